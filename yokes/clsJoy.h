#pragma once
// The joystick reader of the rudder pedals. Every property read takes a fresh report
// of joystick mvarJoyID (0 the first) and returns one field of it; a missing or
// unplugged joystick reads 0 and never raises an error.
//
// Axis mapping: SDL axis 0 is X, 1 Y, 2 Z, 3 R, 4 U, 5 V, each reported as SDL's value
// + 32768 (0..65535, unsigned as the pedal calibration expects). JoyButState: bit n =
// button n + 1 pressed. JoyCurBut: the number (1-based) of the lowest button pressed,
// 0 for none. JoyPOV: the first hat in hundredths of a degree clockwise from up
// (0, 4500, ... 31500), 65535 when centred or without a hat.

#include "platform/Joystick.h"

#include <array>
#include <cstdint>

class clsJoy {
public:
    // The joystick number; never assigned reads 0, the first joystick.
    int32_t mvarJoyID = 0;
    // No caller in the program; it sets the same number.
    void setJoystickID(int32_t id) { mvarJoyID = id; }

    int32_t JoyX() { return read(X); }
    int32_t JoyY() { return read(Y); }
    int32_t JoyZ() { return read(Z); }
    int32_t JoyR() { return read(R); }
    int32_t JoyU() { return read(U); }
    int32_t JoyV() { return read(V); }
    int32_t JoyButState() { return read(Buttons); }
    int32_t JoyCurBut() { return read(CurBut); }
    int32_t JoyPOV() { return read(Pov); }

    // Assigning only stores the value; the next read replaces it.
    void setJoyX(int32_t v) { last_[X] = v; }
    void setJoyY(int32_t v) { last_[Y] = v; }
    void setJoyZ(int32_t v) { last_[Z] = v; }
    void setJoyR(int32_t v) { last_[R] = v; }
    void setJoyU(int32_t v) { last_[U] = v; }
    void setJoyV(int32_t v) { last_[V] = v; }
    void setJoyButState(int32_t v) { last_[Buttons] = v; }
    void setJoyCurBut(int32_t v) { last_[CurBut] = v; }
    void setJoyPOV(int32_t v) { last_[Pov] = v; }

    // Whether the last read got a report from a present joystick (a 0 may be either).
    bool lastReadOk() const { return lastOk_; }

    // Reads by the pedal axis numbers 1..6: R, X, Y, Z, U, V.
    int32_t readAxisNumber(int axis);

private:
    enum Field { X, Y, Z, R, U, V, Buttons, CurBut, Pov, FieldCount };
    int32_t read(Field f);

    Joystick dev_;
    int32_t openId_ = -1;
    std::array<int32_t, FieldCount> last_{};
    bool lastOk_ = false;
};
