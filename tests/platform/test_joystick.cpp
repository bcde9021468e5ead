#include "platform/Joystick.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// An SDL virtual joystick stands in for the pedals.
class PlatformJoystick : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(initJoystickSubsystem()) << SDL_GetError();
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 3, 4, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        handle = SDL_JoystickOpen(index);
        ASSERT_NE(handle, nullptr) << SDL_GetError();
    }
    void TearDown() override
    {
        if (handle)
            SDL_JoystickClose(handle);
        if (index >= 0)
            SDL_JoystickDetachVirtual(index);
    }

    int index = -1;
    SDL_Joystick* handle = nullptr;
};

TEST_F(PlatformJoystick, ReadsAxesAndButtonsByDeviceIndex)
{
    EXPECT_GE(Joystick::count(), index + 1);
    Joystick j;
    ASSERT_TRUE(j.open(index));
    EXPECT_EQ(j.numAxes(), 3);
    EXPECT_EQ(j.numButtons(), 4);

    ASSERT_EQ(SDL_JoystickSetVirtualAxis(handle, 0, -32768), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(handle, 1, 12345), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(handle, 2, 32767), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(handle, 2, SDL_PRESSED), 0);
    EXPECT_EQ(j.axis(0), -32768);
    EXPECT_EQ(j.axis(1), 12345);
    EXPECT_EQ(j.axis(2), 32767);
    EXPECT_FALSE(j.button(0));
    EXPECT_TRUE(j.button(2));

    ASSERT_EQ(SDL_JoystickSetVirtualButton(handle, 2, SDL_RELEASED), 0);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(handle, 1, -5), 0);
    EXPECT_FALSE(j.button(2));
    EXPECT_EQ(j.axis(1), -5);

    // Out of range reads are harmless.
    EXPECT_EQ(j.axis(3), 0);
    EXPECT_FALSE(j.button(-1));
    j.close();
    EXPECT_FALSE(j.isOpen());
    EXPECT_EQ(j.axis(0), 0);
}

TEST_F(PlatformJoystick, MissingDeviceDoesNotOpen)
{
    Joystick j;
    EXPECT_FALSE(j.open(Joystick::count() + 5));
    EXPECT_FALSE(j.open(-1));
    EXPECT_FALSE(j.isOpen());
    EXPECT_EQ(j.numAxes(), 0);
}

} // namespace
