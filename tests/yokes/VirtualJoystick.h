#pragma once
// One SDL virtual joystick with six axes, four buttons and a hat, in the reader's
// raw units (0..65535).

#include "yokes/Pedals.h"
#include "yokes/clsJoy.h"
#include "platform/Joystick.h"

#include <SDL.h>
#include <gtest/gtest.h>

class VirtualJoystick {
public:
    void attach()
    {
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 4, 1);
        ASSERT_GE(index, 0) << SDL_GetError();
        handle = SDL_JoystickOpen(index);
        ASSERT_NE(handle, nullptr) << SDL_GetError();
    }
    void detach()
    {
        if (handle)
            SDL_JoystickClose(handle);
        if (index >= 0)
            SDL_JoystickDetachVirtual(index);
        handle = nullptr;
        index = -1;
        SDL_JoystickUpdate();
    }
    // SDL axis 0..5 (X Y Z R U V) to a raw reading.
    void setAxis(int sdlAxis, int raw) { ASSERT_EQ(SDL_JoystickSetVirtualAxis(handle, sdlAxis, int16_t(raw - 32768)), 0); }
    // Lets the program's reader go of a detached device.
    static void releaseReader()
    {
        pedalJoystick().mvarJoyID = 0;
        pedalJoystick().JoyX();
    }

    int index = -1;
    SDL_Joystick* handle = nullptr;
};
