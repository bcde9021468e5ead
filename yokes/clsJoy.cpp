#include "yokes/clsJoy.h"

#include <SDL.h>

namespace {

int32_t povOf(int hat)
{
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 65535;
    }
}

} // namespace

int32_t clsJoy::read(Field f)
{
    if (!dev_.isOpen() || openId_ != mvarJoyID) {
        dev_.close();
        openId_ = -1;
        Joystick::count();   // takes in devices plugged in since the last read
        if (dev_.open(mvarJoyID))
            openId_ = mvarJoyID;
    }
    const JoystickState st = dev_.state();
    lastOk_ = st.ok;
    if (!st.ok) {
        // Unplugged: open afresh on a later read.
        dev_.close();
        openId_ = -1;
        last_[f] = 0;
        return 0;
    }
    // Report order X Y Z R U V against SDL's axis numbers 0..5.
    static constexpr int SdlAxis[6] = {0, 1, 2, 3, 4, 5};
    int32_t v = 0;
    switch (f) {
    case X: case Y: case Z: case R: case U: case V:
        v = int32_t(st.axes[size_t(SdlAxis[f])]) + 32768;
        break;
    case Buttons:
        v = int32_t(st.buttons);
        break;
    case CurBut:
        for (int i = 0; i < 32; ++i)
            if (st.buttons & (1u << i)) {
                v = i + 1;
                break;
            }
        break;
    case Pov:
        v = povOf(st.hat);
        break;
    case FieldCount:
        break;
    }
    last_[f] = v;
    return v;
}

int32_t clsJoy::readAxisNumber(int axis)
{
    switch (axis) {
    case 1: return JoyR();
    case 2: return JoyX();
    case 3: return JoyY();
    case 4: return JoyZ();
    case 5: return JoyU();
    case 6: return JoyV();
    default: lastOk_ = false; return 0;
    }
}
