#include "devices/Devices.h"

#include "platform/CommPort.h"
#include "platform/ResetRegistry.h"

#include <stdexcept>
#include <string>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The reply checks of the links, as their devices register them.
std::array<BlockCheck (*)(const QByteArray&), 6> registeredChecks{};

template <SerialDevice D>
BlockCheck registeredCheck(const QByteArray& block)
{
    const auto check = registeredChecks[size_t(D)];
    return check ? check(block) : BlockCheck::WellFormed;
}

template <SerialDevice D>
BlockReader registeredReader(int length)
{
    return BlockReader::byLength(length, registeredCheck<D>);
}

std::string deviceName(SerialDevice device) { return LinkOf(device).name().toStdString(); }

} // namespace

SerialLink& LinkOf(SerialDevice device)
{
    // The length of each device's replies, its port's receive threshold; the checks come
    // with the devices' registrations, which must name the same length.
    static std::array<SerialLink, 6> links{{
        {registeredReader<SerialDevice::Bus>(25), QStringLiteral("Gauge bus")},
        {registeredReader<SerialDevice::EC>(16), QStringLiteral("Engine cluster")},
        {registeredReader<SerialDevice::IOM1>(25), QStringLiteral("IO Module #1")},
        {registeredReader<SerialDevice::IOM2>(25), QStringLiteral("IO Module #2")},
        {registeredReader<SerialDevice::Yoke1>(25), QStringLiteral("Yoke #1")},
        {registeredReader<SerialDevice::Yoke2>(25), QStringLiteral("Yoke #2")},
    }};
    // Told once per loss; Run (OpenSerialPorts) opens the port again.
    static const bool watched = [] {
        for (SerialLink& l : links) {
            CommPort* port = &l.port();
            QObject::connect(port, &CommPort::DeviceLost, port, [port, &l](const QString& why) {
                l.tellFailure(commErrorMessage(port->commPort(), why));
            });
        }
        return true;
    }();
    (void)watched;
    return links[size_t(device)];
}

CommPort& SerialControl(SerialDevice device) { return LinkOf(device).port(); }

QString commErrorMessage(int portNr, const QString& description)
{
    return QStringLiteral("Commmunicaton error COM port nr:") + QStringLiteral(" ") + QString::number(portNr) + CrLf
        + description + CrLf + QStringLiteral("Check for correct portnumbers") + CrLf
        + QStringLiteral("Current ComPort does not exist or isn't operational");
}

void DeviceOwner::add(SerialDevice device, DeviceSteps steps)
{
    if (registered(device))
        throw std::logic_error("device registered twice: " + deviceName(device));
    const BlockReader& mine = steps.reader;
    const BlockReader& links = LinkOf(device).reader();
    // A registration without a reader takes the link as it was made.
    const bool given = mine.length != 0 || mine.check || mine.fits;
    if (given && mine.length != links.length)
        throw std::logic_error("replies of " + deviceName(device) + " are not cut as its link cuts them");
    if (mine.check)
        registeredChecks[size_t(device)] = mine.check;
    if (mine.fits)
        LinkOf(device).readTurns(mine);
    steps_[size_t(device)] = std::move(steps);
}

std::vector<SerialDevice> DeviceOwner::devices() const
{
    std::vector<SerialDevice> out;
    for (SerialDevice d : AllSerialDevices)
        if (registered(d))
            out.push_back(d);
    return out;
}

void DeviceOwner::openOne(SerialDevice device, const DeviceSteps& steps, int n) const
{
    SerialLink& link = LinkOf(device);
    if (steps.beforeOpen)
        steps.beforeOpen();
    // Each failing step is reported and the next one runs; a step that fails the same
    // way as one before it (the reopen of a missing port) is not told twice.
    const auto failed = [n, &link](const QString& why) { link.tellFailure(commErrorMessage(n, why)); };
    link.open(n, failed, false);
    if (steps.afterOpen)
        steps.afterOpen(link, failed);
}

void DeviceOwner::openAll() const
{
    for (SerialDevice d : AllSerialDevices)
        open(d);
}

void DeviceOwner::open(SerialDevice device) const
{
    const std::optional<DeviceSteps>& s = steps_[size_t(device)];
    if (!s || !s->portNr)
        return;
    const int n = T.*(s->portNr);
    if (n > 0)
        openOne(device, *s, n);
}

void DeviceOwner::closeAll() const
{
    // Every way out passes here: no yoke may keep its last force once its port is gone.
    for (const std::optional<DeviceSteps>& s : steps_)
        if (s && s->safeStop)
            s->safeStop();
    try {
        for (SerialDevice d : AllSerialDevices) {
            CommPort& p = SerialControl(d);
            if (p.PortOpen())
                p.setPortOpen(false);
        }
    } catch (const std::exception&) {
    }
}

void DeviceOwner::registerResets(ResetRegistry& registry) const
{
    for (SerialDevice d : AllSerialDevices) {
        const std::optional<DeviceSteps>& s = steps_[size_t(d)];
        if (s && s->reset)
            registry.add(deviceName(d), ResetStage::Links, s->reset);
    }
}

std::optional<bool> DeviceOwner::composeRouted(int busID, int command, double value) const
{
    for (const std::optional<DeviceSteps>& s : steps_)
        if (s && s->compose && s->routedBusID == busID)
            return s->compose(busID, command, value);
    return std::nullopt;
}

DeviceOwner& deviceOwner()
{
    static DeviceOwner owner;
    return owner;
}

void OpenSerialPorts() { deviceOwner().openAll(); }

void OpenSerialPort(SerialDevice device) { deviceOwner().open(device); }

void CloseSerialPorts() { deviceOwner().closeAll(); }
