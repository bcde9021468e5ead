// The owner of the device links on pseudo-terminals: what it opens and in which order,
// that every safe stop runs while the ports are still open, and that each device has
// exactly one registration.
#include "devices/Devices.h"
#include "gaugebus/SerialTestKit.h"
#include "peers/PtyPair.h"
#include "yokes/YokeLink.h"

#include <QStringList>
#include <array>
#include <memory>
#include <stdexcept>

namespace {

struct DeviceLine {
    SerialDevice device;
    int16_t StoredTables::*portNr;
    const char* name;
};

const std::array<DeviceLine, 6> Lines{{
    {SerialDevice::Bus, &StoredTables::ComPortBus, "bus"},
    {SerialDevice::EC, &StoredTables::ComPortEC, "EC"},
    {SerialDevice::IOM1, &StoredTables::ComPortIOM1, "IOM1"},
    {SerialDevice::IOM2, &StoredTables::ComPortIOM2, "IOM2"},
    {SerialDevice::Yoke1, &StoredTables::ComPortYoke1, "yoke 1"},
    {SerialDevice::Yoke2, &StoredTables::ComPortYoke2, "yoke 2"},
}};

class DeviceOwnerLines : public SerialLinesFixture {
protected:
    // Device i on port i + 1, on a pty of its own.
    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        for (size_t i = 0; i < Lines.size(); ++i) {
            ptys[i] = std::make_unique<PtyPair>();
            ASSERT_TRUE(ptys[i]->isValid());
            mapPort(int(i) + 1, ptys[i]->slavePath());
            T.*(Lines[i].portNr) = int16_t(i + 1);
        }
    }

    static bool open(SerialDevice d) { return SerialControl(d).PortOpen(); }
    static int openCount()
    {
        int n = 0;
        for (const DeviceLine& l : Lines)
            n += open(l.device) ? 1 : 0;
        return n;
    }

    std::array<std::unique_ptr<PtyPair>, 6> ptys;
    ScriptedBoxes boxes;
};

// Registered out of order, one device never, one without a port number: the owner opens
// in device order, each device between its own two steps, and closes every port after
// every safe stop.
TEST_F(DeviceOwnerLines, OpensInDeviceOrderAndStopsEveryDeviceBeforeAnyPortCloses)
{
    QStringList log;
    DeviceOwner owner;
    for (auto it = Lines.rbegin(); it != Lines.rend(); ++it) {
        const DeviceLine l = *it;
        if (l.device == SerialDevice::IOM2)
            continue;
        DeviceSteps s;
        s.portNr = l.portNr;
        s.beforeOpen = [&log, l] { log << QStringLiteral("before %1 open=%2").arg(l.name).arg(open(l.device)); };
        s.afterOpen = [&log, l](SerialLink& link, const std::function<void(const QString&)>&) {
            log << QStringLiteral("after %1 open=%2").arg(l.name).arg(link.port().PortOpen());
        };
        s.safeStop = [&log, l] { log << QStringLiteral("stop %1 ports open=%2").arg(l.name).arg(openCount()); };
        owner.add(l.device, std::move(s));
    }
    T.ComPortYoke1 = 0;

    owner.openAll();

    EXPECT_EQ(log, QStringList({"before bus open=0", "after bus open=1", "before EC open=0", "after EC open=1",
                                "before IOM1 open=0", "after IOM1 open=1", "before yoke 2 open=0",
                                "after yoke 2 open=1"}));
    EXPECT_FALSE(open(SerialDevice::IOM2));
    EXPECT_FALSE(open(SerialDevice::Yoke1));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();

    // A port nobody registered closes with the others.
    SerialControl(SerialDevice::IOM2).setCommPort(4);
    SerialControl(SerialDevice::IOM2).setPortOpen(true);
    ASSERT_EQ(openCount(), 5);
    log.clear();
    owner.closeAll();
    EXPECT_EQ(log, QStringList({"stop bus ports open=5", "stop EC ports open=5", "stop IOM1 ports open=5",
                                "stop yoke 1 ports open=5", "stop yoke 2 ports open=5"}));
    EXPECT_EQ(openCount(), 0);
}

// The program's own registrations: each device's messages in the order of opening.
TEST_F(DeviceOwnerLines, TheProgramsDevicesTellTheirFailuresInTheOrderOfOpening)
{
    for (int n = 1; n <= 6; ++n)
        mapPort(n, QStringLiteral("/nonexistent/kavix-tty-%1").arg(n));

    OpenSerialPorts();

    QStringList told;
    for (const QString& text : boxes.texts()) {
        const QString first = text.section(QStringLiteral("\r\n"), 0, 0);
        if (told.isEmpty() || told.last() != first)
            told << first;
    }
    QStringList expected;
    for (int n = 1; n <= 6; ++n)
        expected << QStringLiteral("Commmunicaton error COM port nr: %1").arg(n);
    EXPECT_EQ(told, expected) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(openCount(), 0);
}

TEST_F(DeviceOwnerLines, ABusIdADeviceTookGoesToThatDeviceOnly)
{
    DeviceOwner owner;
    QList<int> got;
    DeviceSteps s;
    s.routedBusID = 1000;
    s.compose = [&got](int busID, int command, double value) {
        got << busID << command << int(value);
        return false;
    };
    owner.add(SerialDevice::IOM1, std::move(s));

    EXPECT_EQ(owner.composeRouted(1000, 13, 7), std::optional<bool>(false));
    EXPECT_EQ(owner.composeRouted(2000, 13, 7), std::nullopt);
    EXPECT_EQ(owner.composeRouted(5, 13, 7), std::nullopt);
    EXPECT_EQ(got, QList<int>({1000, 13, 7}));
}

BlockCheck anyBlock(const QByteArray&) { return BlockCheck::WellFormed; }

DeviceSteps reading(const BlockReader& reader)
{
    DeviceSteps s;
    s.reader = reader;
    return s;
}

struct BadRegistration {
    const char* name;
    std::function<void(DeviceOwner&)> add;
};

TEST(DeviceOwner, EachDeviceHasExactlyOneRegistration)
{
    resetProgramState();
    std::vector<SerialDevice> all(AllSerialDevices.begin(), AllSerialDevices.end());
    EXPECT_EQ(deviceOwner().devices(), all) << "every device registered by its subsystem";
    for (SerialDevice d : AllSerialDevices)
        EXPECT_THROW(deviceOwner().add(d, DeviceSteps{}), std::logic_error) << int(d);
    EXPECT_EQ(deviceOwner().devices(), all);

    const BadRegistration cases[] = {
        {"twice",
         [](DeviceOwner& o) {
             const DeviceSteps yoke = reading(BlockReader::byLength(YokeReplyLen));
             EXPECT_NO_THROW(o.add(SerialDevice::Yoke2, yoke));
             o.add(SerialDevice::Yoke2, yoke);
         }},
        {"a block length its link does not read",
         [](DeviceOwner& o) { o.add(SerialDevice::Bus, reading(BlockReader::byLength(24, anyBlock))); }},
        {"the cluster's replies read by the modules' length",
         [](DeviceOwner& o) { o.add(SerialDevice::EC, reading(BlockReader::byLength(25))); }},
    };
    for (const BadRegistration& c : cases) {
        DeviceOwner owner;
        EXPECT_THROW(c.add(owner), std::logic_error) << c.name;
    }
}

} // namespace
