#pragma once
// The owner of the six device links: the gauge bus, the engine cluster, the two
// stand-alone I/O modules and the two yokes. It holds their serial links, opens and
// closes them and runs the steps each device registers for itself: its port number,
// what goes before and after its port opens, its safe stop before any port closes, its
// reset. The device subsystems reach each other only through here.

#include "config/Tables.h"
#include "platform/SerialLink.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CommPort;
class ResetRegistry;

// In the order the ports are opened.
enum class SerialDevice { Bus, EC, IOM1, IOM2, Yoke1, Yoke2 };
inline constexpr std::array<SerialDevice, 6> AllSerialDevices{SerialDevice::Bus,  SerialDevice::EC,
                                                              SerialDevice::IOM1, SerialDevice::IOM2,
                                                              SerialDevice::Yoke1, SerialDevice::Yoke2};

// The link of a device: its serial control, block reader, configuration-frame
// queue and run-time deferral. Lives as long as the program.
SerialLink& LinkOf(SerialDevice device);
// The serial control of a device (the MSComm1 of its window).
CommPort& SerialControl(SerialDevice device);

// What a device registers with the owner.
struct DeviceSteps {
    // Its port number in the tables; none (0 or less) leaves the port alone on open.
    int16_t StoredTables::*portNr = nullptr;
    // How its link cuts the replies, with the device's check: the shape must be the one
    // its link was made with, the check is the device's own. None: the link as made.
    BlockReader reader;
    // Right before its port is set up, and right after (with the way failures are told).
    std::function<void()> beforeOpen;
    std::function<void(SerialLink& link, const std::function<void(const QString& why)>& failed)> afterOpen;
    // Before any port closes: no command the device would go on acting on by itself.
    std::function<void()> safeStop;
    // Back to the start state of the device, its link included.
    std::function<void()> reset;
    // Configuration frames composed for this bus ID go to the device instead of the bus.
    int routedBusID = -1;
    std::function<bool(int busID, int command, double value)> compose;
};

// What the run loop asks of the engine cluster each tick it changes them: the
// instrument-light level of the dimmer (sent with the command flag), and whether the
// backlight and the displays are on.
struct EngineClusterRequests {
    std::function<void(uint8_t level)> backlightLevel;
    std::function<void(bool backlightOn, bool displaysOn)> power;
    // The run window's second: the recalibration countdown steps on.
    std::function<void()> second;
};

// What the yokes ask of the gauge bus's run loop.
struct GaugeBusServices {
    // The simulator's airspeed and altitude as the run loop last read them.
    std::function<float()> airspeed;
    std::function<float()> altitude;
    // A trim-wheel switch of wheel 1 or 2 (direction bit 1 or 2) pressed or let go.
    std::function<void(int wheel, int bit, bool pressed)> trimWheel;
};

// What the I/O modules on the gauge bus ask of the I/O modules' point logic: the action of
// an I/O-table row. False for a row or function outside the tables (nothing done).
struct IoPointActions {
    std::function<bool(int row, bool on)> switchAction;
    std::function<bool(int row, int reading)> analogueAction;
};

class DeviceOwner {
public:
    // A device registered twice is a fault of the program (std::logic_error), as is a
    // reader shaped unlike its link's.
    void add(SerialDevice device, DeviceSteps steps);
    bool registered(SerialDevice device) const { return steps_[size_t(device)].has_value(); }
    std::vector<SerialDevice> devices() const;

    // Opens, in device order, every registered device that has a port number; a device
    // nobody registered stays closed.
    void openAll() const;
    void open(SerialDevice device) const;
    // Every registered safe stop first (the ports still open), then every open port
    // closes, registered or not.
    void closeAll() const;
    // Each registered device's reset with the program's resets, in device order, under
    // its link's name.
    void registerResets(ResetRegistry& registry) const;
    // Where a configuration frame for busID goes when a device took that ID; none when
    // no device did.
    std::optional<bool> composeRouted(int busID, int command, double value) const;

    EngineClusterRequests engineCluster;
    GaugeBusServices gaugeBus;
    IoPointActions ioPoints;

private:
    void openOne(SerialDevice device, const DeviceSteps& steps, int portNr) const;

    std::array<std::optional<DeviceSteps>, 6> steps_;
};

// The program's owner; each device subsystem registers with it once at the start.
DeviceOwner& deviceOwner();

void OpenSerialPorts();
// Closes and reopens one device's port only (when it has a port number).
void OpenSerialPort(SerialDevice device);
void CloseSerialPorts();

QString commErrorMessage(int portNr, const QString& description);
