// The main road: the pilot starts the program, X-Plane answers, and the cockpit comes alive
// by itself. Everything crosses real boundaries: files in the current directory, UDP to a
// fake X-Plane on loopback, the gauge bus on a pseudo-terminal held by a simulated unit.

#include "StartTestKit.h"

#include "gaugebus/BusClock.h"
#include "peers/BusUnits.h"
#include "peers/SimYoke.h"
#include "yokes/YokeState.h"
#include "yokes/ui/frmConfigY1.h"
#include "yokes/ui/frmConfigY2.h"
#include "yokes/ui/frmStatusFFB.h"

using namespace startkit;

namespace {

class MainRoad : public StartFixture {
protected:
    // One single-needle gauge (type 1) at bus ID 5, needle 1 bound to the airspeed
    // dataref through a two-point plate: 0 kt at step 100, 200 kt at step 1000.
    void needleConfiguration(bool withVersion = true)
    {
        baseConfiguration(withVersion);
        ASSERT_TRUE(bus.isValid());
        mapComPort(BusPort, bus.slavePath());
        T.ComPortBus = BusPort;
        defineDataref(AirspeedFunction, QStringLiteral("IAS"), AirspeedRef);
        T.rebuildPlateTable(1);
        PlateEntry& p = T.PlateTable[0];
        p.PlateName = QStringLiteral("Airspeed 0-200");
        p.PlateValue[1] = 2;  // last point index
        p.PlateValue[2] = 0;
        p.PlateStep[2] = 100;
        p.PlateValue[3] = 200;
        p.PlateStep[3] = 1000;
        p.PlateValue[4] = 0;
        p.PlateStep[4] = 100;
        p.PlateValue[5] = 200;
        p.PlateStep[5] = 1000;
        GaugeEntry& g = T.GaugeRecord[NeedleId];
        g.GaugeType = 1;
        g.GaugeModel = 1;
        g.GaugeVersion = 1;
        g.GaugeFunction1 = AirspeedFunction;
        g.GaugeSeqNr1 = 1;
        g.GaugePlate1 = 0;
        bus.addUnit(NeedleId, BusUnits::Unit{});
    }

    // USEL datagrams from index from on.
    static int uselCount(const QList<QByteArray>& ds, int from)
    {
        int n = 0;
        for (int i = from; i < ds.size(); ++i)
            n += ds[i].startsWith("USEL") ? 1 : 0;
        return n;
    }

    BusUnits bus;
};

TEST_F(MainRoad, StartsByItselfWhenXPlaneAnswersAndMovesTheNeedle)
{
    needleConfiguration();
    writeFiles(QStringLiteral("Cockpit.cfg"), 2);
    xp.setDataref(VersionRef, 110501.0f);

    frmMain* w = startProgram();
    // First activation: the start file's configuration is loaded and the countdown runs.
    EXPECT_EQ(boxText(w, "FileName"), "Cockpit.cfg");
    EXPECT_EQ(T.GaugeRecord[NeedleId].GaugeFunction1, AirspeedFunction);
    EXPECT_EQ(boxText(w, "BoxAutoStartTime"), "2");
    EXPECT_TRUE(w->WaitForAutostart->isActive());

    // Detection: open, subscribe function 300, read the version, close the link.
    ASSERT_TRUE(waitFor([&] { return w->DetectState == 4; })) << "state " << w->DetectState;
    EXPECT_EQ(labelText(w, "LabelSimulatorName"), "X-Plane");
    EXPECT_EQ(labelText(w, "LabelXplaneVersion"), "11.05.01");
    EXPECT_FALSE(WinsockUDP().isBound());
    QList<QByteArray> expected{rref(2, 0, VersionRef), rref(0, 0, VersionRef)};
    for (int g = 0; g <= 135; ++g)
        expected.append(usel(g));
    ASSERT_TRUE(xp.waitForDatagrams(int(expected.size()), 3000));
    EXPECT_EQ(sent(), expected);
    EXPECT_TRUE(Forms::isLoaded<frmMain>()) << "the countdown is still running";

    // The countdown ends with the version seen: the run starts by itself.
    ASSERT_TRUE(waitFor([] { return !Forms::isLoaded<frmMain>(); }));
    frmStatus* run = Forms::existing<frmStatus>();
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->isVisible());
    EXPECT_TRUE(run->isMinimized());
    EXPECT_EQ(run->Running, 1);
    EXPECT_TRUE(busClock().runTimer().isActive());
    EXPECT_EQ(boxText(run, "BoxCurrentConfig"), "Cockpit.cfg");
    EXPECT_FALSE(w->WaitForAutostart->isActive());
    EXPECT_FALSE(w->TimerWaitForFS->isActive());
    EXPECT_TRUE(WinsockUDP().isBound());
    EXPECT_TRUE(SerialControl(SerialDevice::Bus).PortOpen());
    auto subscribed = [&](const QString& path) {
        for (const auto& s : xp.subscriptions())
            if (s.name == path)
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor([&] { return subscribed(AirspeedRef); }));
    // Of the run's subscriptions only the needle's: port 0 is the needle's first value.
    EXPECT_EQ(rrefsFrom(int(expected.size())), QList<QByteArray>{rref(2, 0, AirspeedRef)});
    EXPECT_EQ(uselCount(sent(), int(expected.size())) % 136, 0) << "USELs come in whole bursts";

    // The needle's first frame: no value yet, so 0 kt, step 100 (run mode: 255 before the frame).
    const QByteArray firstFrame = QByteArray::fromHex("ff0005586502ff");
    ASSERT_TRUE(waitFor([&] { return bus.line().received().size() >= firstFrame.size(); }));
    EXPECT_EQ(bus.line().received(), firstFrame);

    // X-Plane reports 150 kt: step 100 + 0.75 x 900 = 775 = 0x0307.
    xp.setDataref(AirspeedRef, 150.0f);
    const QByteArray secondFrame = QByteArray::fromHex("ff00055b0703ff");
    ASSERT_TRUE(waitFor([&] { return bus.line().received().size() >= firstFrame.size() + secondFrame.size(); }));
    EXPECT_EQ(bus.line().received(), firstFrame + secondFrame);
    settle(60);  // several ticks: an unchanged value sends nothing
    EXPECT_EQ(bus.line().received(), firstFrame + secondFrame);

    // Exit from the run window: the needle is unsubscribed, ports and link closed.
    const int before = int(xp.datagrams().size());
    run->cmdExit_Click();
    EXPECT_FALSE(WinsockUDP().isBound());
    EXPECT_FALSE(SerialControl(SerialDevice::Bus).PortOpen());
    EXPECT_EQ(RrefCount, 0);
    EXPECT_EQ(PortCount, 0);
    ASSERT_TRUE(xp.waitForDatagrams(before + 1, 3000));
    settle(20);
    EXPECT_EQ(rrefsFrom(before), QList<QByteArray>{rref(0, 0, AirspeedRef)});
    EXPECT_TRUE(xp.subscriptions().isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(MainRoad, WithoutAnAnswerItWaitsAndRetriesInThreeTicksThenStartsOnTheFirstValue)
{
    needleConfiguration();
    writeFiles(QStringLiteral("Cockpit.cfg"), 1);
    frmMain* w = startProgram(10, 60);

    // After the countdown: the waiting text, the seconds counted up, the link opened,
    // subscribed and tested in turn.
    struct Tick {
        QString box;
        int state;
        bool bound;
        int subscriptions;
    };
    QList<Tick> ticks;
    QObject::connect(w->TimerWaitForFS, &QTimer::timeout, w, [&] {
        ticks.append({boxText(w, "BoxAutoStartTime"), w->DetectState, WinsockUDP().isBound(), int(RrefCount)});
    });
    ASSERT_TRUE(waitFor([&] { return ticks.size() >= 6; }));
    EXPECT_EQ(labelText(w, "TextAutostart"), "                            Waiting for X-Plane ready: ");
    EXPECT_FALSE(child(w, "BoxAutoStartTime")->isHidden());
    EXPECT_FALSE(w->WaitForAutostart->isActive());
    const Tick cycle[6] = {
        {"1", 1, true, 0}, {"2", 2, true, 1}, {"3", 0, false, 0},
        {"4", 1, true, 0}, {"5", 2, true, 1}, {"6", 0, false, 0},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ticks[i].box, cycle[i].box) << "tick " << i;
        EXPECT_EQ(ticks[i].state, cycle[i].state) << "tick " << i;
        EXPECT_EQ(ticks[i].bound, cycle[i].bound) << "tick " << i;
        EXPECT_EQ(ticks[i].subscriptions, cycle[i].subscriptions) << "tick " << i;
    }
    EXPECT_EQ(labelText(w, "LabelSimulatorName"), "Checking");
    EXPECT_EQ(labelText(w, "LabelXplaneVersion"), "Checking");
    EXPECT_TRUE(Forms::isLoaded<frmMain>());
    // Each test cycle subscribes and unsubscribes function 300, nothing else.
    ASSERT_TRUE(waitFor([&] { return rrefsFrom(0).size() >= 4; }));
    const auto rrefs = rrefsFrom(0);
    for (int i = 0; i < rrefs.size(); ++i)
        EXPECT_EQ(rrefs[i], rref(i % 2 == 0 ? 2 : 0, 0, VersionRef)) << "RREF " << i;

    // X-Plane comes up: the next test tick that reads the version starts the run.
    xp.setDataref(VersionRef, 120105.0f);
    ASSERT_TRUE(waitFor([] { return !Forms::isLoaded<frmMain>(); }));
    EXPECT_EQ(labelText(w, "LabelSimulatorName"), "X-Plane");
    EXPECT_EQ(labelText(w, "LabelXplaneVersion"), "12.01.05");
    frmStatus* run = Forms::existing<frmStatus>();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->Running, 1);
    EXPECT_TRUE(run->isMinimized());
    EXPECT_FALSE(w->TimerWaitForFS->isActive());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(MainRoad, WithoutFunction300ItCannotDetectXPlaneAndStops)
{
    needleConfiguration(false);
    writeFiles(QStringLiteral("NoVersion.cfg"), 1);
    frmMain* w = startProgram(10, 60);

    // The countdown finds no function 300 and leaves the detection idle.
    ASSERT_TRUE(waitFor([&] { return w->DetectState == 4; }));
    EXPECT_EQ(w->SimVersionPort, -1);
    ASSERT_TRUE(waitFor([&] { return !boxes.texts().isEmpty(); }));
    EXPECT_EQ(boxes.texts(), QStringList{"Cannot detect X-Plane status."});
    EXPECT_FALSE(w->TimerWaitForFS->isActive());
    EXPECT_FALSE(w->WaitForAutostart->isActive());
    EXPECT_EQ(w->DetectState, 1);
    EXPECT_FALSE(WinsockUDP().isBound());
    EXPECT_EQ(boxText(w, "BoxAutoStartTime"), "2");

    // Nothing runs any more until the user acts.
    settle(200);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxText(w, "BoxAutoStartTime"), "2");
    EXPECT_TRUE(Forms::isLoaded<frmMain>());
    EXPECT_EQ(Forms::existing<frmStatus>(), nullptr);
    EXPECT_TRUE(rrefsFrom(0).isEmpty());
}

// Both yokes on pseudo-terminals beside the fake X-Plane: the run starts by itself, yoke 1
// (master, centre mode) goes through its start-up, powers on and ramps up its force and
// reports its position to X-Plane; yoke 2 (slave) gets its start frames only. Exit leaves
// both without force.
TEST_F(MainRoad, YokesStartFeelAndReportThenExitWithoutForce)
{
    SimYoke yoke1;
    SimYoke yoke2;
    ASSERT_TRUE(yoke1.isValid() && yoke2.isValid());
    baseConfiguration();
    constexpr int Yoke1Port = 3;
    constexpr int Yoke2Port = 4;
    mapComPort(Yoke1Port, yoke1.slavePath());
    mapComPort(Yoke2Port, yoke2.slavePath());
    T.ComPortYoke1 = Yoke1Port;
    T.ComPortYoke2 = Yoke2Port;
    defineDataref(284, QStringLiteral("Yoke pitch"), QStringLiteral("sim/joystick/yoke_pitch_ratio"));
    defineDataref(285, QStringLiteral("Yoke roll"), QStringLiteral("sim/joystick/yoke_roll_ratio"));
    T.Yoke1.StandbyTimer = 200;
    T.Yoke1.SensCentreAil = 100;
    T.Yoke1.SensCentreElev = 100;
    T.Yoke1.CalibrationSaved = {100, 900, 100, 900, 0};
    T.FFBMasterAtStartup = 0;
    T.FFBModeSlaveToMasterY1 = 0;   // yoke 1: centre mode
    T.FFBModeMasterToSlaveY2 = 4;   // yoke 2: OFF, so its start-up sends zero maxima
    T.FFBAutoSwitchForce = 90;
    T.FFBOverruleTime = 50;
    writeFiles(QStringLiteral("Yokes.cfg"), 1);
    xp.setDataref(VersionRef, 120012.0f);
    yoke1.rawRoll = 600;    // +128: roll ratio 0.25
    yoke1.rawPitch = 400;   // -128: pitch ratio +0.25

    startProgram();
    ASSERT_TRUE(waitFor([] { return !Forms::isLoaded<frmMain>(); }));
    frmStatus* run = Forms::existing<frmStatus>();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->Running, 1);
    // The item ports were opened once in this activation: one port for each defined item.
    for (int fn : {284, 285}) {
        int ports = 0;
        for (int p = 0; p < PortCount; ++p)
            ports += PortFunction[size_t(p)] == fn && PortUsedBy[size_t(p)] == 5000 ? 1 : 0;
        EXPECT_EQ(ports, 1) << fn;
        EXPECT_EQ(PortFunction[size_t(FFBPorts[size_t(fn - 280)])], fn);
    }
    frmStatusFFB* ffb = Forms::existing<frmStatusFFB>();
    ASSERT_NE(ffb, nullptr);
    EXPECT_EQ(ffb->BoxRun->text(), QStringLiteral("Running"));
    EXPECT_EQ(YokeState.YokeMasterIndex, 0);
    EXPECT_EQ(YokeState.Yoke1Mode, 0);
    EXPECT_EQ(YokeState.Yoke2Mode, 4);

    auto commands = [](const SimYoke& y) {
        QList<int> out;
        for (const SimYoke::Frame& f : y.frames())
            out.append(f.command);
        return out;
    };
    // Yoke 1: its last start-up (each activation restarts it), both motors powered on, then
    // the centre frames with a rising force. The stored deadbands (0) differ from the sliders'
    // design values, so showing the settings sent deadband frames before.
    const QList<int> startUp{11, 9, 10};
    auto startAt = [&] {
        const QList<int> c = commands(yoke1);
        for (int i = int(c.size()) - int(startUp.size()); i >= 0; --i)
            if (c.mid(i, startUp.size()) == startUp)
                return i;
        return -1;
    };
    ASSERT_TRUE(waitFor([&] { return startAt() >= 0 && yoke1.frames().size() >= startAt() + 12; }));
    int s = startAt() + 3;
    QList<int> powered;
    for (; s < yoke1.frames().size() && yoke1.frames()[s].command != 11; ++s) {
        EXPECT_EQ(yoke1.frames()[s].values[0], 1);   // motor on
        powered.append(yoke1.frames()[s].command);
    }
    EXPECT_EQ(powered, QList<int>({14, 13}));   // pitch, then roll
    ASSERT_GE(yoke1.frames().size(), s + 6);
    EXPECT_EQ(commands(yoke1).mid(s, 6), QList<int>({11, 11, 11, 11, 11, 11}));
    EXPECT_LT(yoke1.frames()[s].values[1], yoke1.frames()[s + 5].values[1]);
    for (const SimYoke::Frame& f : yoke1.frames())
        EXPECT_EQ(f.address, 15);

    // Its position reaches X-Plane.
    ASSERT_TRUE(waitFor([&] { return xp.sawDref("yoke_roll_ratio", 0.25f) && xp.sawDref("yoke_pitch_ratio", 0.25f); }));
    EXPECT_EQ(YokeState.Yoke1.Roll, 128);

    // Yoke 2: start-up frames only (a restart may cut an earlier one short), the last one
    // whole, address 0, zero maxima in OFF, and nothing after it.
    ASSERT_TRUE(waitFor([&] {
        const QList<int> c = commands(yoke2);
        return c.size() >= 3 && c.mid(c.size() - 3) == QList<int>({11, 9, 10});
    }));
    const QList<int> c2 = commands(yoke2);
    for (int c : c2)
        EXPECT_TRUE(c == 11 || c == 9 || c == 10) << c;
    settle(200);
    EXPECT_EQ(commands(yoke2), c2);
    for (const SimYoke::Frame& f : yoke2.frames()) {
        EXPECT_EQ(f.address, 0);
        if (f.command == 10) {
            EXPECT_EQ(f.values, (std::array<int, 4>{0, 0, 0, 0}));
        }
    }

    // Exit: the last frames each yoke gets leave it without force, then its port closes.
    run->cmdExit_Click();
    EXPECT_FALSE(Forms::get<frmConfigY1>()->MSComm1.PortOpen());
    EXPECT_FALSE(Forms::get<frmConfigY2>()->MSComm1.PortOpen());
    auto last = [&](const SimYoke& y, int n) { return commands(y).mid(commands(y).size() - n); };
    ASSERT_TRUE(waitFor([&] { return last(yoke1, 3) == QList<int>({11, 14, 13}); }));
    ASSERT_TRUE(waitFor([&] { return last(yoke2, 2) == QList<int>({11, 10}); }));
    const SimYoke::Frame& centre = yoke1.frames()[yoke1.frames().size() - 3];
    EXPECT_EQ(centre.values[1], 0);
    EXPECT_EQ(centre.values[3], 0);
    EXPECT_EQ(yoke1.frames().last().values[0], 2);
    EXPECT_EQ(yoke2.frames()[yoke2.frames().size() - 2].values[1], 0);
    EXPECT_EQ(yoke2.frames()[yoke2.frames().size() - 2].values[3], 0);
    EXPECT_EQ(yoke2.frames().last().values, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

} // namespace
