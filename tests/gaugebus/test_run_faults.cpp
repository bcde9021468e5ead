// The run under faults: a bus device that goes away, X-Plane restarting, a unit whose
// output fails, values that must survive ticks that do not read them.
#include "RunWindowKit.h"

#include "TimerTicks.h"
#include "WaitFor.h"
#include "gaugebus/BusClock.h"
#include "devices/GaugeFrames.h"
#include "gaugebus/RunLoop.h"
#include "gaugebus/Serial.h"
#include "iomodules/EcClock.h"
#include "iomodules/ui/frmStatusEC.h"
#include "platform/ui/Controls.h"
#include "platform/CommPort.h"
#include "platform/UdpControl.h"
#include "peers/BusUnits.h"
#include "peers/Stress.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <ctime>

using runkit::group;

namespace {

// CPU time of this thread, in milliseconds.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Port number n opens `path`, and nothing else is mapped.
void remapComPort(int n, const QString& path)
{
    QFile f(QStringLiteral("ComPorts.cfn"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("%1,\"%2\"\r\n").arg(n).arg(path).toLatin1());
}

const QByteArray Poll4 = group({0x00, 0x04, 0x78, 0x01, 0x02, 0xFF});

TEST_F(RunWindowTest, ALostBusDeviceIsToldOnceShownLostLeavesTheCoreQuietAndRunReopensIt)
{
    frmStatus* w = openRunWindow();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return line.received().count(Poll4) >= 2; }));
    ASSERT_EQ(boxes.count(), 0) << boxes.texts().join(" | ").toStdString();

    line.hangUp();
    ASSERT_TRUE(waitFor([&] { return boxes.count() >= 1; })) << "the loss was not told";
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Commmunicaton error COM port nr: 3\r\n")))
        << boxes.texts()[0].toStdString();
    EXPECT_TRUE(boxes.texts()[0].endsWith(
        QStringLiteral("\r\nCheck for correct portnumbers\r\nCurrent ComPort does not exist or isn't operational")));
    EXPECT_FALSE(SerialControl(SerialDevice::Bus).PortOpen());

    // The run goes on (simulator values still flow) without writing to the dead line.
    EXPECT_EQ(runTables.Running, 1);
    const double cpuBefore = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    settle(600);
    const double busy = (threadCpuMs() - cpuBefore) / double(wall.elapsed());
    EXPECT_LT(busy, 0.5) << "the program spins on the lost device";
    EXPECT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
    // The run window shows the loss as the devices' own windows do.
    EXPECT_EQ(text(w, "BoxRun"), ui::PortLostText);

    // The adapter is back (on a new device node); Stop then Run opens it again.
    SimUnit back;
    ASSERT_TRUE(back.isValid());
    remapComPort(3, back.slavePath());
    w->cmdStop_Click();
    EXPECT_EQ(text(w, "BoxRun"), QStringLiteral("Halted"));
    w->cmdRun_Click();
    EXPECT_TRUE(waitFor([&] { return back.received().count(Poll4) >= 2; }));
    EXPECT_EQ(text(w, "BoxRun"), QStringLiteral("Running"));
    EXPECT_EQ(colour(w, "BoxRun"), QColor(255, 0, 0));
    EXPECT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
    w->cmdStop_Click();
}

} // namespace

namespace {

// Bytes of the run-mode group of a command to a unit.
QByteArray commandGroup(int id, int command, int value)
{
    const auto frame = GaugeFrames::commandFrame(id, command, value);
    return frame ? QByteArray(1, char(255)) + *frame : QByteArray();
}

TEST_F(RunWindowTest, TheLightAircraftClockShowsTheTemperatureThatArrivedOverUdp)
{
    // Function 13 (outside air temperature) subscribed as a dataref; X-Plane has 20 C.
    FunctionEntry& oat = T.FunctionTable[13];
    oat.FunctionXPValue1 = 2;   // per second
    oat.FunctionFullName = QStringLiteral("#1:sim/weather/temperature_ambient_c\r\n");
    xplane.setDataref(QStringLiteral("sim/weather/temperature_ambient_c"), 20.0f);
    T.GaugeRecord[6].GaugeType = 109;   // its cycle: port 11 read at 40..50, sent at 50 and 60

    frmStatus* w = openRunWindow();
    ASSERT_TRUE(waitFor([&] { return PortSingleValue[size_t(runTables.StdPort[11])] == 20.0f; }))
        << "the temperature did not arrive";
    w->cmdRun_Click();
    const QByteArray celsius20 = commandGroup(6, 11, 20);
    const QByteArray fahrenheit68 = commandGroup(6, 12, 68);
    // Two whole cycles of 101 ticks.
    EXPECT_TRUE(waitFor([&] { return line.received().count(fahrenheit68) >= 2; }, 20000))
        << line.received().toHex().constData();
    EXPECT_GE(line.received().count(celsius20), 1);
    EXPECT_EQ(line.received().count(commandGroup(6, 12, 32)), 0) << "0 C shown between the reads";
    w->cmdStop_Click();
}

// The unit's place in the active list; -1 when it has none.
int activeIndexOf(int id)
{
    for (size_t i = 0; i < runTables.Unit.size(); ++i)
        if (runTables.Unit[i].ActiveGaugeID == id) return int(i);
    return -1;
}

TEST_F(RunWindowTest, YesToTheUnitQuestionGoesOnWithTheUnitsNextOperationAndItsPoll)
{
    T.GaugeRecord[7].GaugeType = 106;   // VOR 1: needles, flags, then its poll
    frmStatus* w = openRunWindow();
    const int vor = activeIndexOf(7);
    ASSERT_GE(vor, 0);
    // Its flag function reads a value no flag byte holds.
    runkit::setPortValue(runTables.Unit[size_t(vor)].GaugePort3, 300.0f);

    w->cmdRun_Click();
    const QByteArray poll7 = group({0x00, 0x07, 0x78, 0x01, 0x02, 0xFF});
    EXPECT_TRUE(waitFor([&] { return line.received().count(poll7) >= 2; })) << "the VOR is never polled";
    w->cmdStop_Click();
    ASSERT_GE(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Error 10: An error has occured processing GaugeID:7\r\n")))
        << boxes.texts()[0].toStdString();
    // Its operations after the failed one still run: the flag word (flag A as it was).
    EXPECT_TRUE(line.received().contains(commandGroup(7, 12, 1))) << line.received().toHex().constData();
}

TEST_F(RunWindowTest, AReplyThatFailsOnEveryPollIsAskedOnceARunAndNoStillEndsTheProgram)
{
    // An altimeter at ID 5 reports 29.92 inHg on every poll; the barometer function takes
    // it in hundredths, which a "Byte" cannot hold.
    BusUnits bus;
    ASSERT_TRUE(bus.isValid());
    remapComPort(3, bus.slavePath());
    QByteArray content(20, '\0');   // bytes 5..24
    content[6 - 5] = content[9 - 5] = 'P';
    content[7 - 5] = char(0x0B);   // 2992
    content[8 - 5] = char(0xB0);
    bus.addUnit(5, BusUnits::Unit(101, 1, 1, content));
    T.GaugeRecord[5].GaugeType = 101;
    T.GaugeRecord[5].GaugeModel = 1;
    FunctionEntry& baro = T.FunctionTable[1];
    baro.FunctionDataType = 0;
    baro.FunctionXPIndex1 = 7;
    baro.FunctionDivisor = 100;
    auto polls = [&] {
        int n = 0;
        for (const BusUnits::Frame& f : bus.frames())
            n += f.kind == BusUnits::Frame::Command && f.id == 5 && f.command == 7;
        return n;
    };
    auto baroQuestions = [&] {
        return boxes.texts().filter(QRegularExpression(QStringLiteral("^Error at putting function:1, "))).size();
    };

    frmStatus* w = openRunWindow();
    QStringList dumps;
    int ends = 0;
    simlinkHooks.dump = [&](const QString& reason, int, double) { dumps << reason; };
    simlinkHooks.endProgram = [&] {
        ++ends;
        w->cmdStop_Click();
    };
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return polls() >= 20; }));
    w->cmdStop_Click();
    EXPECT_EQ(baroQuestions(), 1) << boxes.texts().mid(0, 3).join(" | ").toStdString();
    EXPECT_EQ(boxes.count(), 1);
    // Yes went on: the whole number went out in its DATA group all the same.
    bool sent = false;
    for (const auto& d : xplane.datagramsOfKind("DATA")) sent = sent || uint8_t(d.bytes[5]) == 7;
    EXPECT_TRUE(sent);

    // The next run asks again; No writes the dump and ends the program.
    boxes.queueYesNo(false);
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return ends == 1; }));
    EXPECT_EQ(baroQuestions(), 2);
    EXPECT_EQ(dumps, QStringList{QStringLiteral("Put SimPort, Portnr: ")});
    simlinkHooks.dump = nullptr;
    simlinkHooks.endProgram = nullptr;
}

TEST_F(RunWindowTest, DevicePortsMissingAtRunAreToldOncePerDeviceAndNotAgainOnTheNextRun)
{
    runkit::mapComPort(5, QDir::current().absoluteFilePath(QStringLiteral("no-cluster")));
    runkit::mapComPort(6, QDir::current().absoluteFilePath(QStringLiteral("no-module")));
    T.ComPortEC = 5;
    T.ComPortIOM1 = 6;
    frmStatus* w = openRunWindow();
    w->cmdRun_Click();
    // Every device loop has ticked for a while with its port missing.
    frmStatusEC* ec = Forms::existing<frmStatusEC>();
    ASSERT_NE(ec, nullptr);
    ASSERT_TRUE(waitForTicks(&ecClock().runTimer(), 100));
    ASSERT_EQ(boxes.count(), 2) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("no-cluster")));
    EXPECT_TRUE(boxes.texts()[1].contains(QStringLiteral("no-module")));
    // Never open, so not open rather than lost.
    EXPECT_EQ(ec->BoxRun->text(), ui::PortNotOpenText);

    w->cmdStop_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitForTicks(&ecClock().runTimer(), 20));
    EXPECT_EQ(boxes.count(), 2) << boxes.texts().join(" | ").toStdString();
    w->cmdStop_Click();
}

TEST_F(RunWindowTest, AUnitFaultOnEveryTickIsAskedOnceARunAndNoStillStops)
{
    T.GaugeRecord[7].GaugeType = 106;
    frmStatus* w = openRunWindow();
    const int vor = activeIndexOf(7);
    ASSERT_GE(vor, 0);
    // A flag value no flag byte holds, on every tick.
    runkit::setPortValue(runTables.Unit[size_t(vor)].GaugePort3, 300.0f);

    w->cmdRun_Click();
    ASSERT_TRUE(waitForTicks(&busClock().runTimer(), 300)) << "the run loop stalls";
    ASSERT_EQ(boxes.count(), 1) << boxes.texts().mid(0, 3).join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Error 10: An error has occured processing GaugeID:7\r\n")));
    EXPECT_EQ(runTables.Running, 1);
    // The unit's operations after the failed one still run on every tick.
    const QByteArray poll7 = group({0x00, 0x07, 0x78, 0x01, 0x02, 0xFF});
    const qsizetype polls = line.received().count(poll7);
    EXPECT_TRUE(waitFor([&] { return line.received().count(poll7) >= polls + 2; }));

    // The next run asks again; No ends it.
    w->cmdStop_Click();
    boxes.queueYesNo(false);
    w->cmdRun_Click();
    EXPECT_TRUE(waitFor([&] { return runTables.Running == 0; }));
    const auto questions = boxes.texts().filter(QRegularExpression(QStringLiteral("^Error 10: ")));
    EXPECT_EQ(questions.size(), 2) << boxes.texts().mid(0, 4).join(" | ").toStdString();
}

} // namespace

namespace {

TEST_F(RunWindowTest, AfterXPlaneRestartsTheSubscriptionsAreSentAgain)
{
    // The radio's frequency as a subscribed dataref; function 1 (baro) as a DATA group.
    const QString com1 = QStringLiteral("sim/cockpit/radios/com1_freq_hz");
    FunctionEntry& freq = T.FunctionTable[20];
    freq.FunctionXPValue1 = 5;
    freq.FunctionFullName = QStringLiteral("#1:") + com1 + QStringLiteral("\r\n");
    T.FunctionTable[1].FunctionDataType = 4;
    T.FunctionTable[1].FunctionXPIndex1 = 13;
    xplane.setDataref(com1, 11800.0f);

    frmStatus* w = openRunWindow();
    w->cmdRun_Click();
    auto subscribed = [&] {
        for (const FakeXPlane::Subscription& s : xplane.subscriptions())
            if (s.name == com1 && s.frequency == 5) return true;
        return false;
    };
    ASSERT_TRUE(subscribed());
    const int entries = RrefCount;
    auto* silent = w->findChild<QLabel*>(QStringLiteral("LabelSimSilent"));
    ASSERT_NE(silent, nullptr);

    // X-Plane restarts: it forgets us and sends nothing.
    xplane.forgetSubscriptions();
    xplane.clear();
    ASSERT_TRUE(waitFor(subscribed, 12000)) << "never subscribed again";
    EXPECT_TRUE(silent->isVisible() || !silent->isHidden());
    EXPECT_FALSE(xplane.datagramsOfKind("DSEL").isEmpty());
    bool group13 = false;
    for (const auto& d : xplane.datagramsOfKind("DSEL")) group13 = group13 || uint8_t(d.bytes[5]) == 13;
    EXPECT_TRUE(group13);
    EXPECT_EQ(RrefCount, entries);
    // Its answer ends the silence.
    EXPECT_TRUE(waitFor([&] { return silent->isHidden(); }));
    EXPECT_EQ(boxes.count(), 0) << boxes.texts().join(" | ").toStdString();
    w->cmdStop_Click();
}

TEST_F(RunWindowTest, XPlaneBackWithItsDataOutputOnlyStillGetsTheDatarefsSubscribedAgain)
{
    const QString com1 = QStringLiteral("sim/cockpit/radios/com1_freq_hz");
    FunctionEntry& freq = T.FunctionTable[20];
    freq.FunctionXPValue1 = 5;
    freq.FunctionFullName = QStringLiteral("#1:") + com1 + QStringLiteral("\r\n");
    xplane.setDataref(com1, 11800.0f);

    frmStatus* w = openRunWindow();
    w->cmdRun_Click();
    int port = -1;
    for (const FakeXPlane::Subscription& s : xplane.subscriptions())
        if (s.name == com1) port = s.id;
    ASSERT_GE(port, 0) << "never subscribed";
    ASSERT_TRUE(waitFor([&] { return PortSingleValue[size_t(port)] == 11800.0f; }));

    // X-Plane restarts: the subscriptions are gone, its DATA output streams at once.
    xplane.forgetSubscriptions();
    xplane.setDataref(com1, 12100.0f);
    FakeXPlane::DataRecord baro{13, {29.92f, 0, 0, 0, 0, 0, 0, 0}};
    QTimer dataOutput;
    QObject::connect(&dataOutput, &QTimer::timeout, [&] { xplane.sendData(quint16(LocalPortNr), {baro}); });
    dataOutput.start(100);
    ASSERT_TRUE(waitFor([&] { return DataValue[13][0] == 29.92f; })) << "the DATA output did not arrive";

    EXPECT_TRUE(waitFor([&] { return PortSingleValue[size_t(port)] == 12100.0f; }, 12000))
        << "the dataref is frozen: its subscription was never sent again";
    EXPECT_EQ(boxes.count(), 0) << boxes.texts().join(" | ").toStdString();
    dataOutput.stop();
    w->cmdStop_Click();
}

} // namespace

namespace {

TEST_F(RunWindowTest, TicksReachTheLineDuringAFloodAndValuesStillArriveAfterIt)
{
    frmStatus* w = openRunWindow();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return line.received().count(Poll4) >= 2; }));
    const int radio = runTables.Unit[0].GaugePort1;
    ASSERT_GE(radio, 0);
    const quint16 local = quint16(T.LocalPortText.toUInt());

    // Datagrams as fast as the loopback takes them, from X-Plane's address, until the
    // run loop has polled a few times beside them.
    line.clearReceived();
    UdpFlood flood(local, FakeXPlane::rrefDatagram({{radio, 1.0f}}));
    ASSERT_TRUE(flood.isRunning());
    EXPECT_TRUE(waitFor([&] { return line.received().count(Poll4) >= 5; }, 30000)) << "the flood held the run loop";
    EXPECT_TRUE(flood.isRunning());
    flood.stop();

    // The flood's backlog may still fill the socket's queue, which drops what comes
    // meanwhile: a first value is sent again until it arrives.
    QElapsedTimer resend;
    ASSERT_TRUE(waitFor([&] {
        if (PortSingleValue[size_t(radio)] == 100.0f)
            return true;
        if (!resend.isValid() || resend.elapsed() > 200) {
            xplane.sendRref(local, {{radio, 100.0f}});
            resend.start();
        }
        return false;
    }, 30000)) << "reception did not resume after the flood";
    // Then a slow stream: every value arrives.
    for (int i = 1; i <= 10; ++i) {
        xplane.sendRref(local, {{radio, 100.0f + float(i)}});
        ASSERT_TRUE(waitFor([&] { return PortSingleValue[size_t(radio)] == 100.0f + float(i); }))
            << "value " << i << " never arrived";
    }
    w->cmdStop_Click();
}

} // namespace
