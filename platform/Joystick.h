#pragma once

#include <QString>
#include <cstdint>

// An SDL2 joystick by device index (joystick subsystem only, no video).
class Joystick {
public:
    Joystick() = default;
    ~Joystick();
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;

    // Joysticks attached now; 0 when SDL's joystick subsystem can't start.
    static int count();

    bool open(int deviceIndex);
    void close();
    bool isOpen() const { return joy_ != nullptr; }
    QString name() const;

    int numAxes() const;
    int numButtons() const;
    // Fresh state is read on each call.
    int16_t axis(int i) const;      // -32768..32767; 0 when closed or out of range
    bool button(int i) const;

private:
    void* joy_ = nullptr;
};

// Starts SDL's joystick subsystem (once, reference-counted by Joystick itself).
bool initJoystickSubsystem();
