#include "ProgramEnds.h"
#include "RunTestKit.h"
#include "RunWindowKit.h"

#include "app/General.h"
#include "configui/ui/FrmMainConfigure.h"
#include "configui/ui/frmTestFunction.h"
#include "gaugebus/BusClock.h"
#include "gaugebus/RunLoop.h"
#include "gaugebus/ui/frmStatus.h"
#include "devices/Devices.h"
#include "iomodules/EngineCluster.h"
#include "iomodules/EcClock.h"
#include "iomodules/EcLoop.h"
#include "iomodules/IomLoop.h"
#include "iomodules/IomTable.h"
#include "iomodules/ui/frmStatusEC.h"
#include "iomodules/ui/frmStatusIOM.h"
#include "iomodules/ui/frmstatusIOM2.h"
#include "platform/CommPort.h"
#include "platform/UdpControl.h"
#include "simlink/ConvertUDP.h"
#include "simlink/Keystrokes.h"
#include "simlink/SimPorts.h"
#include "simlink/SimlinkHooks.h"
#include "yokes/ui/frmConfigY1.h"
#include "yokes/ui/frmStatusFFB.h"

#include "ScriptedBoxes.h"
#include "TempDirFixture.h"
#include "WaitFor.h"
#include "peers/BusUnits.h"
#include "peers/EcUnit.h"
#include "peers/FakeXPlane.h"
#include "peers/IomModule.h"
#include "peers/SimYoke.h"
#include "peers/SimUnit.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QUdpSocket>
#include <QWindow>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using runkit::group;

namespace {

const QByteArray SwitchPath("kavix/test/switch");

// Switch A1 of the I/O module `owner` (a bus ID, or 1000 for stand-alone module 1): on sets
// the dataref SwitchPath to 1, off to 0.
void defineSwitchA1(int owner)
{
    FunctionEntry& f = T.FunctionTable[30];
    f.FunctionFullName = QStringLiteral("#1:") + QString::fromLatin1(SwitchPath) + QStringLiteral("\r\n");
    f.FunctionKind = 4;
    f.FunctionDataType = 7;
    f.FunctionMinimum = 0;
    f.FunctionMaximum = 1;
    IomRow& row = T.IomTable[size_t(*appendIomRow())];
    row.IomOwner = int16_t(owner);
    row.IomKind = 1;
    row.IomIndex = 0;
    row.IomFunction = 30;
    row.IomSeqNr = 1;
    row.IomOnValue = 100;
    row.IomOffValue = 0;
}

// The values X-Plane was sent for the switch's dataref, in order.
QList<float> switchValuesSent(const FakeXPlane& xplane)
{
    QList<float> v;
    for (const auto& d : xplane.datagramsOfKind("DREF"))
        if (d.bytes.size() == 509 && d.bytes.mid(9).startsWith(SwitchPath) && d.bytes[9 + SwitchPath.size()] == '\0') {
            float value;
            std::memcpy(&value, d.bytes.constData() + 5, 4);
            v << value;
        }
    return v;
}

// Every stand-alone unit beside the bus on a pseudo-terminal of its own: the engine cluster,
// both I/O modules and yoke 1, their ports set in the configuration.
struct StandAloneUnits {
    EcUnit ec;
    IomModule module1;
    IomModule module2;
    SimYoke yoke;

    bool configure()
    {
        if (!(ec.isValid() && module1.isValid() && module2.isValid() && yoke.isValid()))
            return false;
        runkit::mapComPort(5, ec.slavePath());
        runkit::mapComPort(6, module1.slavePath());
        runkit::mapComPort(7, module2.slavePath());
        runkit::mapComPort(8, yoke.slavePath());
        T.ComPortEC = 5;
        T.ComPortIOM1 = 6;
        T.ComPortIOM2 = 7;
        T.ComPortYoke1 = 8;
        T.ECNeedleFunction[0] = 4;
        T.Yoke1.CalibrationSaved = {100, 900, 100, 900, 0};
        // Once started, the yoke puts its positions to X-Plane: as datarefs without a name
        // each would ask whether to go on.
        for (int f = 280; f <= 297; ++f)
            T.FunctionTable[size_t(f)].FunctionDataType = 4;
        return true;
    }
};

TEST_F(RunWindowTest, ControlsCaptionsAndTimersAtCreation)
{
    T.ComPortBus = 0;
    frmStatus* w = Forms::get<frmStatus>();
    const std::pair<const char*, const char*> buttons[] = {
        {"CmdConfig", "Configuration"}, {"cmdDumpKVC", "Force Dump"}, {"CmdExit", "Exit"}, {"CmdHide", "Hide"},
        {"cmdRun", "Run"}, {"cmdStop", "Stop"}, {"cmdShowECStatus", "Show EC"}, {"cmdShowIOM", "Show IOM #1"},
        {"cmdShowIOM2", "Show IOM #2"}, {"cmdShowPorts", "Show"}, {"cmdShowYokes", "Show Yoke(s)"},
    };
    for (const auto& [name, caption] : buttons) EXPECT_EQ(child<QPushButton>(w, name)->text(), caption) << name;
    EXPECT_EQ(text(w, "BoxRun"), "Halted");
    EXPECT_EQ(colour(w, "BoxRun"), QColor(0, 192, 0));
    auto* slider = child<QSlider>(w, "SliderXferTimer");
    EXPECT_EQ(slider->minimum(), 10);
    EXPECT_EQ(slider->maximum(), 200);
    EXPECT_EQ(slider->toolTip(), "Set interval between gauge updates; Lower is faster");
    EXPECT_TRUE(child<QLabel>(w, "LabelVersion")->text().startsWith("Version: "));
    EXPECT_FALSE(busClock().runTimer().isActive());
    EXPECT_TRUE(busClock().configSender().isActive());
    EXPECT_EQ(busClock().configSender().interval(), 5);
    EXPECT_TRUE(busClock().secondTimer().isActive());
    EXPECT_EQ(busClock().secondTimer().interval(), 1000);
}

TEST_F(RunWindowTest, DestroyingTheWindowClearsTheHookThatHoldsIt)
{
    Forms::get<frmStatus>();
    ASSERT_TRUE(bool(RunWindowMinimized));
    Forms::destroy<frmStatus>();
    EXPECT_FALSE(bool(RunWindowMinimized)) << "a keystroke must not ask a deleted window";
}

TEST_F(RunWindowTest, ActivationBuildsOncePerLoad)
{
    frmStatus* w = openRunWindow();
    EXPECT_EQ(runTables.Activated, 1);
    EXPECT_EQ(runTables.Unit[0].ActiveGaugeID, 4);
    EXPECT_EQ(runkit::portsOfUser(4).size(), 1);
    EXPECT_TRUE(SerialControl(SerialDevice::Bus).PortOpen());
    EXPECT_TRUE(WinsockUDP().isBound());
    EXPECT_EQ(busClock().runTimer().interval(), 10);
    EXPECT_EQ(text(w, "BoxXferProcessTimer"), "10");
    // No device ports: their windows are not loaded and their buttons are hidden.
    EXPECT_FALSE(Forms::isLoaded<frmStatusEC>());
    EXPECT_TRUE(child<QPushButton>(w, "cmdShowECStatus")->isHidden());
    EXPECT_TRUE(child<QPushButton>(w, "cmdShowYokes")->isHidden());

    const int ports = PortCount;
    w->Form_Activate();   // switching between windows changes nothing
    EXPECT_EQ(PortCount, ports);

    Forms::unload<frmStatus>();
    T.GaugeRecord[5].GaugeType = 101;
    Forms::show<frmStatus>();
    EXPECT_EQ(runTables.Unit[1].ActiveGaugeID, 5);
}

TEST_F(RunWindowTest, RunTicksOnTheBusStopHaltsExitClosesEverything)
{
    frmStatus* w = openRunWindow();
    w->cmdRun_Click();
    EXPECT_EQ(runTables.Running, 1);
    EXPECT_EQ(text(w, "BoxRun"), "Running");
    EXPECT_EQ(colour(w, "BoxRun"), QColor(255, 0, 0));
    EXPECT_TRUE(busClock().runTimer().isActive());
    EXPECT_FALSE(busClock().configSender().isActive());
    EXPECT_EQ(text(w, "boxNrofOffsets"), QString::number(OpenPortCount));
    EXPECT_TRUE(WinsockUDP().isBound());

    const QByteArray poll4 = group({0x00, 0x04, 0x78, 0x01, 0x02, 0xFF});
    ASSERT_TRUE(waitFor([&] { return line.received().count(poll4) >= 3; }));
    EXPECT_EQ(text(w, "BoxInstrLights"), "OFF");

    w->cmdStop_Click();
    EXPECT_EQ(runTables.Running, 0);
    EXPECT_EQ(text(w, "BoxRun"), "Halted");
    EXPECT_EQ(colour(w, "BoxRun"), QColor(0, 192, 0));
    EXPECT_FALSE(busClock().runTimer().isActive());
    EXPECT_TRUE(busClock().configSender().isActive());
    EXPECT_FALSE(WinsockUDP().isBound());
    EXPECT_TRUE(SerialControl(SerialDevice::Bus).PortOpen());   // Stop leaves the lines open
    line.clearReceived();
    settle(60);
    EXPECT_TRUE(line.received().isEmpty());

    // Halted again: a configuration-mode frame goes out through the 5 ms sender.
    ComposeGaugeCmd(9, 7, 0);
    const QByteArray frame9 = QByteArray::fromHex("0009780102ff");
    EXPECT_TRUE(waitFor([&] { return line.received() == frame9; })) << line.received().toHex().constData();

    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return line.received().contains(poll4); }));
    w->cmdExit_Click();
    EXPECT_EQ(runTables.Running, 0);
    EXPECT_FALSE(SerialControl(SerialDevice::Bus).PortOpen());
    EXPECT_FALSE(WinsockUDP().isBound());
    EXPECT_EQ(PortCount, 0);
    EXPECT_FALSE(Forms::isLoaded<frmStatus>());
}

TEST_F(RunWindowTest, RunClosesTheConfigurationWindowAndTheFunctionTestTool)
{
    frmStatus* w = openRunWindow();
    Forms::show<frmTestFunction>();
    ASSERT_TRUE(Forms::isLoaded<frmTestFunction>());
    w->cmdRun_Click();
    EXPECT_EQ(runTables.Running, 1);
    EXPECT_FALSE(Forms::isLoaded<frmTestFunction>());
    EXPECT_FALSE(Forms::isLoaded<FrmMainConfigure>());
    w->cmdStop_Click();
}

TEST_F(RunWindowTest, RunWhileRunningOnlyRefreshesCountAndUdp)
{
    frmStatus* w = openRunWindow();
    w->cmdRun_Click();
    runTables.PollIndex = 1;
    UdpPause = 1;
    CloseUDP();
    w->cmdRun_Click();
    EXPECT_EQ(UdpPause, 0);
    EXPECT_TRUE(WinsockUDP().isBound());
    EXPECT_EQ(text(w, "BoxRun"), "Running");
    w->cmdStop_Click();
    w->cmdStop_Click();   // halted: nothing
    EXPECT_EQ(text(w, "BoxRun"), "Halted");
}

TEST_F(RunWindowTest, SliderSetsTheIntervalAtOnce)
{
    frmStatus* w = openRunWindow();
    w->cmdRun_Click();
    child<QSlider>(w, "SliderXferTimer")->setValue(25);
    EXPECT_EQ(text(w, "BoxXferProcessTimer"), "25");
    EXPECT_EQ(T.XferInterval, 25);
    EXPECT_EQ(busClock().runTimer().interval(), 25);
    EXPECT_TRUE(busClock().runTimer().isActive());
}

TEST_F(RunWindowTest, OneSecondDisplayShowsAndClearsTheCounters)
{
    frmStatus* w = openRunWindow();
    runTables.TickCount = 25;
    PacketCounter = 17;
    ECRecalCountdown = 2;
    ECRecalState = 3;
    w->Timer1_Timer();
    EXPECT_EQ(text(w, "frmXferCount"), "25");
    EXPECT_EQ(text(w, "boxUDPrate"), "17");
    EXPECT_EQ(runTables.TickCount, 0);
    EXPECT_EQ(PacketCounter, 0);
    EXPECT_EQ(ECRecalCountdown, 1);
    EXPECT_EQ(ECRecalState, 3);
    w->Timer1_Timer();
    w->Timer1_Timer();
    EXPECT_EQ(ECRecalCountdown, 0);
    EXPECT_EQ(ECRecalState, 0);
}

TEST_F(RunWindowTest, ConfigurationClosesEverythingAndUnloadsTheRunWindow)
{
    frmStatus* w = openRunWindow();
    w->cmdRun_Click();
    w->CmdConfig_Click();
    EXPECT_EQ(runTables.Running, 0);
    EXPECT_FALSE(SerialControl(SerialDevice::Bus).PortOpen());
    EXPECT_FALSE(WinsockUDP().isBound());
    EXPECT_EQ(PortCount, 0);
    EXPECT_EQ(ConfigFromRunWindow, 1);
    EXPECT_FALSE(Forms::isLoaded<frmStatus>());
    EXPECT_TRUE(Forms::isLoaded<FrmMainConfigure>());
}

TEST_F(RunWindowTest, ForceDumpWritesTheDumpFileWithTheUserReason)
{
    frmStatus* w = openRunWindow();
    w->cmdDumpKVC_Click();
    QFile f(QStringLiteral("KVCDumpFile.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Dump on User Request, Date: "));
}

TEST_F(RunWindowTest, DeviceWindowsFollowTheirPortNumbers)
{
    SimUnit ec;
    runkit::mapComPort(5, ec.slavePath());
    T.ComPortEC = 5;
    frmStatus* w = openRunWindow();
    EXPECT_TRUE(Forms::isLoaded<frmStatusEC>());
    EXPECT_FALSE(Forms::existing<frmStatusEC>()->isVisible());
    EXPECT_FALSE(child<QPushButton>(w, "cmdShowECStatus")->isHidden());
    EXPECT_TRUE(child<QPushButton>(w, "cmdShowIOM")->isHidden());
    w->cmdShowECStatus_Click();
    EXPECT_TRUE(Forms::existing<frmStatusEC>()->isVisible());
}

// Every stand-alone device beside the bus: the run window opens their simulator ports
// (the yokes' first), runs, stops and closes them, and each shows its run state alike.
TEST_F(RunWindowTest, RunAndStopReachEveryConfiguredDevice)
{
    StandAloneUnits units;
    ASSERT_TRUE(units.configure());

    frmStatus* w = openRunWindow();
    const std::vector<std::pair<KForm*, QString>> devices = {
        {Forms::existing<frmStatusEC>(), "Halted"},
        {Forms::existing<frmStatusIOM>(), "Halted"},
        {Forms::existing<frmstatusIOM2>(), "Halted"},
        {Forms::existing<frmStatusFFB>(), "Stopped"},
    };
    for (const auto& [device, halted] : devices) {
        ASSERT_NE(device, nullptr);
        EXPECT_TRUE(device->isFormLoaded());
        EXPECT_FALSE(device->isVisible());
        auto* box = device->findChild<QLineEdit*>("BoxRun");
        EXPECT_EQ(box->text(), halted) << device->objectName().toStdString();
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor(0, 192, 0));
    }
    for (const char* button : {"cmdShowECStatus", "cmdShowIOM", "cmdShowIOM2", "cmdShowYokes"})
        EXPECT_FALSE(child<QPushButton>(w, button)->isHidden()) << button;
    // The port list numbers the yokes' ports before the engine cluster's.
    int lastYokePort = -1;
    int firstEcPort = -1;
    for (int p = 0; p < PortCount; ++p) {
        if (PortUsedBy[p] == 5000) lastYokePort = p;
        if (PortUsedBy[p] == 4000 && firstEcPort < 0) firstEcPort = p;
    }
    ASSERT_GE(lastYokePort, 0);
    ASSERT_GE(firstEcPort, 0);
    EXPECT_LT(lastYokePort, firstEcPort);

    w->cmdRun_Click();
    for (const auto& [device, halted] : devices) {
        auto* box = device->findChild<QLineEdit*>("BoxRun");
        EXPECT_EQ(box->text(), "Running") << device->objectName().toStdString();
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 0, 0));
    }
    EXPECT_EQ(ecLoop().LoopRunning, 1);
    EXPECT_EQ(Forms::existing<frmConfigY1>()->boxRunning->text(), "Running");

    w->cmdStop_Click();
    for (const auto& [device, halted] : devices)
        EXPECT_EQ(device->findChild<QLineEdit*>("BoxRun")->text(), halted) << device->objectName().toStdString();
    EXPECT_EQ(ecLoop().LoopRunning, 0);
    EXPECT_FALSE(ecClock().runTimer().isActive());
    EXPECT_EQ(Forms::existing<frmConfigY1>()->boxRunning->text(), "Stopped");

    w->cmdRun_Click();
    EXPECT_EQ(ecLoop().LoopRunning, 1);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    // Back to the configuration: every device window closes and the cluster's loop stops
    // with its window.
    w->CmdConfig_Click();
    for (const auto& [device, halted] : devices)
        EXPECT_FALSE(device->isFormLoaded()) << device->objectName().toStdString();
    EXPECT_EQ(ecLoop().LoopRunning, 0);
    EXPECT_FALSE(ecClock().runTimer().isActive());
}

// Whatever the units report while the devices start reaches X-Plane: a stand-alone I/O
// module's Run takes its first second while the bus already runs, and a switch on an I/O
// module on the bus that changes in that second, on the first Run and on a Run after
// Stop, is sent.
TEST_F(RunWindowTest, EveryInputDecodedWhileAnIoModuleStartsReachesXPlane)
{
    BusUnits bus;
    IomModule standAlone;
    ASSERT_TRUE(bus.isValid() && standAlone.isValid());
    runkit::mapComPort(4, bus.slavePath());
    runkit::mapComPort(6, standAlone.slavePath());
    T.ComPortBus = 4;
    T.ComPortIOM1 = 6;

    // Switch A1 of the bus module at ID 9.
    defineSwitchA1(9);
    T.GaugeRecord[9].GaugeType = 10;
    bus.addUnit(9, BusUnits::Unit{10, 1, 1, QByteArray(20, '\0')});

    // On the third turn of the module in each run, while the stand-alone module still
    // waits for its first second, the switch flips.
    int turns = 0;
    int flipsInFirstSecond = 0;
    bus.onFrame = [&](const BusUnits::Frame& frame) {
        if (frame.kind != BusUnits::Frame::Command || frame.id != 9 || frame.command != 6 || ++turns != 3)
            return;
        const IomLoop& starting = IomLoopOf(1);
        if (starting.link.LoopRunning == 1 && !starting.ProcessTimer->isActive())
            ++flipsInFirstSecond;
        char& inputs = bus.unit(9).content[1];
        inputs = char(inputs == 0 ? 0x80 : 0);
    };
    auto switchValues = [&] { return switchValuesSent(xplane); };

    frmStatus* w = openRunWindow();
    // The first report acts on every input (A1 off), then the flip turns it on.
    w->cmdRun_Click();
    ASSERT_EQ(IomLoopOf(1).link.LoopRunning, 1);
    ASSERT_TRUE(waitFor([&] { return switchValues().size() >= 2; })) << switchValues().size();
    w->cmdStop_Click();
    turns = 0;
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return switchValues().size() >= 3; })) << switchValues().size();
    EXPECT_EQ(switchValues(), (QList<float>{0, 1, 0}));
    EXPECT_EQ(flipsInFirstSecond, 2);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    w->cmdStop_Click();
}

// A pilot closes a device window during a run to tidy the screen (title bar, task bar or
// Alt+F4, all a close from the window system): the window only hides, as its Hide button
// does. The unit goes on being polled and driven, its inputs reach X-Plane, both windows
// say "Running", and the run window's Show button brings the window back.
TEST_F(RunWindowTest, ClosingADeviceWindowDuringARunOnlyHidesIt)
{
    EcUnit ec;
    IomModule module;
    ASSERT_TRUE(ec.isValid() && module.isValid());
    runkit::mapComPort(5, ec.slavePath());
    runkit::mapComPort(6, module.slavePath());
    T.ComPortEC = 5;
    T.ComPortIOM1 = 6;
    T.ECNeedleFunction[0] = 4;

    // Switch A1 of stand-alone I/O module 1.
    defineSwitchA1(1000);
    auto switchValues = [&] { return switchValuesSent(xplane); };

    struct Case {
        const char* name;
        const char* showButton;
        KForm* (*window)();
        std::function<int()> traffic;  // what the unit has had from the loop so far
    };
    const Case cases[] = {
        {"engine cluster", "cmdShowECStatus", [] { return static_cast<KForm*>(Forms::existing<frmStatusEC>()); },
         [&] { return int(ec.frames().size()); }},
        {"I/O module 1", "cmdShowIOM", [] { return static_cast<KForm*>(Forms::existing<frmStatusIOM>()); },
         [&] { return module.pollCount(); }},
    };

    frmStatus* w = openRunWindow();
    w->cmdRun_Click();
    ASSERT_EQ(text(w, "BoxRun"), "Running");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* show = child<QPushButton>(w, c.showButton);
        show->click();
        KForm* device = c.window();
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(waitFor([device] { return device->isVisible(); }));
        const int before = c.traffic();
        ASSERT_TRUE(waitFor([&] { return c.traffic() > before; })) << "the unit runs before the close";

        ASSERT_TRUE(device->windowHandle()->close() || !device->isVisible());
        EXPECT_FALSE(device->isVisible());
        EXPECT_TRUE(device->isFormLoaded());
        const int closed = c.traffic();
        EXPECT_TRUE(waitFor([&] { return c.traffic() >= closed + 20; })) << c.traffic() - closed << " after the close";
        EXPECT_EQ(text(w, "BoxRun"), "Running");
        EXPECT_EQ(device->findChild<QLineEdit*>("BoxRun")->text(), "Running");

        show->click();
        EXPECT_TRUE(waitFor([device] { return device->isVisible(); })) << "shown again";
        EXPECT_EQ(device->findChild<QLineEdit*>("BoxRun")->text(), "Running");
        const int shown = c.traffic();
        EXPECT_TRUE(waitFor([&] { return c.traffic() > shown; }));
        // Minimised by the user, it comes back in its normal state.
        device->showMinimized();
        show->click();
        EXPECT_TRUE(device->isVisible() && !device->isMinimized()) << "shown again from minimised";
        ASSERT_TRUE(device->windowHandle()->close() || !device->isVisible());
    }
    // With the module's window closed, its switch still reaches X-Plane.
    module.inputs[0] = true;
    ASSERT_TRUE(waitFor([&] { return switchValues().contains(1.0f); })) << switchValues().size();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    w->cmdStop_Click();
}

// The pilot closes the run window from the window system during a run, with the engine
// cluster's or an I/O module's window shown or already closed (which only hides it): the
// program leaves as Exit does. Every unit stops at once: the yoke gets its safe frames, the
// ports and X-Plane's link are closed, so neither the cluster nor the modules are driven
// on; and the program ends rather than run on with nothing left on the screen to stop it.
TEST_F(RunWindowTest, ClosingTheRunWindowDuringARunEndsTheProgramAsExitDoes)
{
    StandAloneUnits units;
    ASSERT_TRUE(units.configure());
    EcUnit& ec = units.ec;
    IomModule& module1 = units.module1;
    IomModule& module2 = units.module2;
    SimYoke& yoke = units.yoke;
    int programEnds = 0;
    programEnd = [&programEnds] { ++programEnds; };
    struct Case {
        const char* name;
        const char* showButton;
        KForm* (*window)();
        bool closedFirst;  // the device window closed by the user before the run window
    };
    auto ecWindow = [] { return static_cast<KForm*>(Forms::existing<frmStatusEC>()); };
    const Case cases[] = {
        {"engine-cluster window shown", "cmdShowECStatus", ecWindow, false},
        {"engine-cluster window closed", "cmdShowECStatus", ecWindow, true},
        {"I/O module 1's window shown", "cmdShowIOM", [] { return static_cast<KForm*>(Forms::existing<frmStatusIOM>()); }, false},
        {"I/O module 2's window closed", "cmdShowIOM2", [] { return static_cast<KForm*>(Forms::existing<frmstatusIOM2>()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        programEnds = 0;

        frmStatus* w = openRunWindow();
        w->cmdRun_Click();
        ASSERT_EQ(text(w, "BoxRun"), "Running");
        const std::function<int()> traffic[] = {
            [&] { return int(line.received().size()); },
            [&] { return int(ec.frames().size()); },
            [&] { return module1.pollCount(); },
            [&] { return module2.pollCount(); },
            [&] { return int(yoke.frames().size()); },
        };
        for (const auto& t : traffic) {
            const int before = t();
            ASSERT_TRUE(waitFor([&] { return t() > before; })) << "every unit is driven before the close";
        }
        child<QPushButton>(w, c.showButton)->click();
        KForm* device = c.window();
        ASSERT_NE(device, nullptr);
        ASSERT_TRUE(waitFor([device] { return device->isVisible(); }));
        if (c.closedFirst) {
            ASSERT_TRUE(device->windowHandle()->close() || !device->isVisible());
            ASSERT_FALSE(device->isVisible());
        }

        ASSERT_TRUE(w->windowHandle()->close() || !w->isVisible());
        EXPECT_EQ(programEnds, 1) << "the program ends";
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(runTables.Running, 0);
        for (const SerialDevice d : AllSerialDevices)
            EXPECT_FALSE(SerialControl(d).PortOpen()) << int(d);
        EXPECT_FALSE(WinsockUDP().isBound());
        EXPECT_EQ(PortCount, 0);
        for (KForm* f : {static_cast<KForm*>(Forms::existing<frmStatusEC>()),
                         static_cast<KForm*>(Forms::existing<frmStatusIOM>()),
                         static_cast<KForm*>(Forms::existing<frmstatusIOM2>())})
            EXPECT_FALSE(f->isFormLoaded()) << f->objectName().toStdString();
        // What was on its way when the ports closed has come; nothing follows.
        std::vector<int> closed;
        waitFor([&] {
            std::vector<int> now;
            for (const auto& t : traffic) now.push_back(t());
            const bool still = now == closed;
            closed = now;
            return still;
        }, 1000);
        settle(500);
        for (size_t i = 0; i < std::size(traffic); ++i)
            EXPECT_EQ(traffic[i](), closed[i]) << "unit " << i << " driven after the close";
        expectYoke1LeftWithoutForce(yoke.frames());
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        Forms::destroyAll();
    }
    programEnd = {};
}

// An engine-cluster window unloaded while its unit runs stops the loop: nothing writes to
// the unit from a closed window, and a later load starts halted.
TEST_F(RunWindowTest, UnloadingTheEngineClusterWindowStopsItsLoop)
{
    EcUnit ec;
    runkit::mapComPort(5, ec.slavePath());
    T.ComPortEC = 5;
    frmStatusEC* w = Forms::get<frmStatusEC>();
    w->cmdRun_Click();
    ASSERT_EQ(ecLoop().LoopRunning, 1);
    Forms::unload<frmStatusEC>();
    EXPECT_EQ(ecLoop().LoopRunning, 0);
    EXPECT_FALSE(ecClock().runTimer().isActive());
    EXPECT_FALSE(ecClock().secondTimer().isActive());
    Forms::get<frmStatusEC>();
    EXPECT_EQ(w->findChild<QLineEdit*>("BoxRun")->text(), "Halted");
}

} // namespace
