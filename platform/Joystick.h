#pragma once

#include <QString>
#include <array>
#include <cstdint>

// One report of a joystick, taken after a single SDL update.
struct JoystickState {
    bool ok = false;                  // false: closed, unplugged or no such device
    int numAxes = 0;
    std::array<int16_t, 6> axes{};    // SDL axes 0..5; 0 beyond numAxes
    uint32_t buttons = 0;             // bit n: button n pressed (first 32 buttons)
    int hat = -1;                     // SDL hat bits of the first hat; -1 without a hat
};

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
    // Everything at once, from one fresh update; not ok once the device is unplugged.
    JoystickState state() const;

private:
    void* joy_ = nullptr;
};

// Starts SDL's joystick subsystem (once, reference-counted by Joystick itself).
bool initJoystickSubsystem();
