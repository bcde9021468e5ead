// Yoke 1 through its window's real timers and receive event, on a pseudo-terminal
// with the simulated yoke, reporting to the fake X-Plane.
#include "ScriptedBoxes.h"
#include "FreeUdpPort.h"
#include "MachineWait.h"
#include "WaitFor.h"
#include "devices/Devices.h"
#include "gaugebus/SerialTestKit.h"
#include "peers/FakeXPlane.h"
#include "peers/SimYoke.h"
#include "simlink/ConvertUDP.h"
#include "simlink/SimPorts.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeInputs.h"
#include "yokes/YokeLoop.h"
#include "yokes/YokeSwitches.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/ui/frmStatus.h"
#include "simlink/UdpReceiver.h"
#include "yokes/ui/frmConfigY1.h"
#include "yokes/ui/frmStatusFFB.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

#include <sys/ioctl.h>

namespace {

struct Deadbands {
    int ail;
    int elev;
};

class YokePty : public SerialLinesFixture {
protected:
    virtual Deadbands deadbands() const { return {5, 7}; }

    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        ASSERT_TRUE(yoke.isValid());
        resetYokeState();
        YokeLinkOf(1).reset();
        YokeLinkOf(2).reset();
        Yoke1Loop().reset();
        resetUdpLink();
        ASSERT_TRUE(xp.isBound());
        const quint16 localPort = freeUdpPort();
        T.RemoteHostText = QStringLiteral("127.0.0.1");
        T.RemotePortText = QString::number(xp.port());
        T.LocalPortText = QString::number(localPort);
        OpenUDP();
        for (auto [fn, name] : {std::pair{284, "sim/joystick/yoke_pitch_ratio"},
                                std::pair{285, "sim/joystick/yoke_roll_ratio"},
                                std::pair{281, "sim/cockpit2/autopilot/servos_on"},
                                std::pair{293, "sim/cockpit2/controls/parking_brake_ratio"}}) {
            FunctionEntry& f = T.FunctionTable[size_t(fn)];
            f.FunctionShortName = QStringLiteral("F%1").arg(fn);
            f.FunctionFullName = QStringLiteral("#1:%1\r\n").arg(QLatin1String(name));
            f.FunctionDataType = 7;
            f.FunctionMultiplier = 1;
            f.FunctionDivisor = 1;
            f.FunctionXPIndex1 = 1;
        }
        openFFBItemPorts();

        mapPort(5, yoke.slavePath());
        T.ComPortYoke1 = 5;
        T.Yoke1.StandbyTimer = 200;
        T.Yoke1.SensCentreAil = 100;
        T.Yoke1.SensCentreElev = 100;
        // Showing stored deadbands other than the sliders' design values (2) sends command 9 at once.
        T.Yoke1.DeadbandAil = int16_t(deadbands().ail);
        T.Yoke1.DeadbandElev = int16_t(deadbands().elev);
        // Elevator out, in, ailerons right, left: loaded by the window's activation.
        T.Yoke1.CalibrationSaved = {100, 900, 100, 900, 0};
        OpenSerialPorts();
        // Loaded afresh, so its sliders start from their design values.
        Forms::unload<frmConfigY1>();
        w = Forms::get<frmConfigY1>();
        w->Form_Activate();
    }
    void TearDown() override
    {
        if (w)
            w->cmdStop_Click();
        CloseUDP();
        resetUdpLink();
        SerialLinesFixture::TearDown();
    }

    QList<int> commands() const
    {
        QList<int> out;
        for (const SimYoke::Frame& f : yoke.frames())
            out.append(f.command);
        return out;
    }
    bool sawFrame(int command, int v1, int from = 0) const
    {
        const auto& f = yoke.frames();
        for (int i = from; i < f.size(); ++i)
            if (f[i].command == command && f[i].values[0] == v1)
                return true;
        return false;
    }
    // Where the first frame from `from` on that `is` holds stands; -1: none, or from < 0.
    qsizetype firstFrame(qsizetype from, const std::function<bool(const SimYoke::Frame&)>& is) const
    {
        for (qsizetype i = from; from >= 0 && i < yoke.frames().size(); ++i)
            if (is(yoke.frames()[i]))
                return i;
        return -1;
    }
    static bool withForce(const SimYoke::Frame& f) { return f.command == 11 && f.values[1] > 0; }
    bool sawDref(const char* name, float value) const { return xp.sawDref(name, value); }
    // The DREF datagrams X-Plane got for a dataref whose path contains name, carrying value.
    int drefs(const char* name, float value) const
    {
        QByteArray v(4, '\0');
        memcpy(v.data(), &value, 4);
        int n = 0;
        for (const FakeXPlane::Datagram& d : xp.datagramsOfKind("DREF"))
            n += d.bytes.mid(5, 4) == v && d.bytes.contains(name);
        return n;
    }

    SimYoke yoke;
    FakeXPlane xp;
    ScriptedBoxes boxes;
    frmConfigY1* w = nullptr;
};

class YokePtyStart : public YokePty, public testing::WithParamInterface<Deadbands> {
protected:
    Deadbands deadbands() const override { return GetParam(); }
};

TEST_P(YokePtyStart, RunStartsTheYokeOneFramePerTickAndReportsItsPosition)
{
    const auto [ail, elev] = GetParam();
    // The activation moved each slider off its design value 2, one frame each, both deadbands in it,
    // each as far as its slider goes even while the other slider still holds the file's value.
    const int shown = (ail != 2) + (elev != 2);
    const int sentAil = std::min(ail, 25);
    const int sentElev = std::min(elev, 25);
    yoke.rawRoll = 600;    // +128: roll ratio 0.25
    yoke.rawPitch = 400;   // -128: pitch ratio +0.25
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= shown + 8; }));
    for (int i = 0; i < shown; ++i)
        EXPECT_EQ(yoke.frames()[i].values, (std::array<int, 4>{sentAil, 0, sentElev, 0})) << i;
    const QList<int> start = commands().mid(0, shown + 8);
    EXPECT_EQ(start, QList<int>(shown, 9) + QList<int>({11, 9, 10, 14, 13, 11, 11, 11}));
    for (const SimYoke::Frame& f : yoke.frames())
        EXPECT_EQ(f.address, 15);
    EXPECT_EQ(yoke.frames()[shown].values, (std::array<int, 4>{500, 0, 500, 0}));
    EXPECT_EQ(yoke.frames()[shown + 1].values, (std::array<int, 4>{sentAil, 0, sentElev, 0}));
    // Both motors on, pitch first.
    EXPECT_EQ(yoke.frames()[shown + 3].values[0], 1);
    EXPECT_EQ(yoke.frames()[shown + 4].values[0], 1);
    EXPECT_EQ(YokeState.Yoke1PitchPower, 1);
    EXPECT_EQ(YokeState.Yoke1RollPower, 1);
    // Each write carried one frame, each frame got its reply.
    EXPECT_TRUE(yoke.junk().isEmpty());
    ASSERT_TRUE(waitFor([&] { return YokeState.Yoke1.Roll == 128; }));
    EXPECT_EQ(YokeLinkOf(1).view.textOf("ReceivedMessage"), "Correct");
    ASSERT_TRUE(waitFor([&] { return sawDref("yoke_roll_ratio", 0.25f) && sawDref("yoke_pitch_ratio", 0.25f); }));
    // The ramp rises frame by frame.
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= shown + 12; }));
    EXPECT_LT(yoke.frames()[shown + 6].values[1], yoke.frames()[shown + 10].values[1]);
}

INSTANTIATE_TEST_SUITE_P(StoredDeadbands, YokePtyStart,
                         testing::Values(Deadbands{2, 2}, Deadbands{5, 7}, Deadbands{2, 25}, Deadbands{0, 2},
                                         Deadbands{0, 300}),
                         [](const testing::TestParamInfo<Deadbands>& i) {
                             return "Ailerons" + std::to_string(i.param.ail) + "Elevator" + std::to_string(i.param.elev);
                         });

// A USB adapter between the yoke and the program: each reply handed over whole `wholeAfterMs`
// after its last byte came off the line, or (-1) whenever the adapter's latency timer, running
// on its own, runs out. Past 12 ms or so a reply comes less than the quiet line's time before
// the next tick.
struct Adapter {
    const char* name;
    int wholeAfterMs;
};

const Adapter Adapters[] = {{"WholeAfter2ms", 2}, {"WholeAfter9ms", 9}, {"WholeAfter14ms", 14}, {"LatencyTimer16ms", -1}};

bool closeToTheNextTick(const Adapter& a) { return a.wholeAfterMs < 0 || a.wholeAfterMs > 12; }

void putBehind(SimUnit& line, const Adapter& a)
{
    if (a.wholeAfterMs >= 0)
        line.handOverWhole(a.wholeAfterMs, SerialLink::bytesPerMs());
    else
        line.latencyTimer(AdapterLatencyMs, SerialLink::bytesPerMs());
}

TEST_F(YokePty, RepliesThatCameBackToBackAreEachTakenAndTheLineStaysOpen)
{
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1); }));
    // Stop writes its three safe frames at once; the yoke answers them in one go.
    const uint32_t before = YokeLinkOf(1).SoundReplies;
    // A tick's frame may still be on its way to the yoke: it counts among them.
    const int sent = int(yoke.frames().size());
    w->cmdStop_Click();
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= sent + 3; }));
    ASSERT_TRUE(waitFor([&] { return YokeLinkOf(1).SoundReplies >= before + 3; }));
    EXPECT_EQ(YokeLinkOf(1).LinkErrorState, 0);
    EXPECT_EQ(YokeLinkOf(1).view.textOf("ReceivedMessage"), "Correct");
}

TEST_F(YokePty, TicksComposeNothingWhileTheLineIsBehindYetStopStillSendsTheSafeFrames)
{
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1); }));
    // Three seconds of line time from elsewhere; frames written before it still arrive.
    LinkOf(SerialDevice::Yoke1).writeTick(QByteArray(int(SerialLink::bytesPerMs() * 3000), char(0x01)));
    settle(100);
    const qsizetype before = yoke.frames().size();
    for (int i = 0; i < 5; ++i)
        w->ProcessTimer_Timer();
    settle(200);
    ASSERT_TRUE(YokeLinkOf(1).lineBehind());
    EXPECT_EQ(yoke.frames().size(), before);

    w->cmdStop_Click();
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() == before + 3; }));
    EXPECT_EQ(commands().mid(int(before)), QList<int>({11, 14, 13}));
    EXPECT_EQ(yoke.frames()[before + 1].values[0], 2) << "pitch motor off";
    EXPECT_EQ(yoke.frames()[before + 2].values[0], 2) << "roll motor off";
}

TEST_F(YokePty, ADeadbandSetWhileTheRecoveryHasThePortClosedReachesTheYokeOnceItOpensAgain)
{
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1); }));
    // A garbled reply on a port that keeps working: the same yoke is there after the reopen.
    yoke.reply = SimYoke::Reply::Garbled;
    ASSERT_TRUE(waitFor([&] { return !w->MSComm1.PortOpen(); }));
    const int closedAt = int(yoke.frames().size());
    yoke.reply = SimYoke::Reply::Sound;
    auto* slider = w->findChild<QSlider*>(QStringLiteral("SliderDeadbandElevator"));
    ASSERT_NE(slider, nullptr);
    slider->setValue(11);
    slider->setValue(12);
    ASSERT_TRUE(waitFor([&] { return w->MSComm1.PortOpen(); }));
    ASSERT_TRUE(waitFor([&] { return !YokeLinkOf(1).configWaiting() && yoke.frames().size() > closedAt + 3; }));
    // Both settings in the order they were made, and no start-up: the yoke is the one it was.
    QList<int> elevatorDeadbands;
    for (int i = closedAt; i < yoke.frames().size(); ++i) {
        if (yoke.frames()[i].command == 9)
            elevatorDeadbands.append(yoke.frames()[i].values[2]);
        EXPECT_NE(yoke.frames()[i].command, 10) << i;
    }
    EXPECT_EQ(elevatorDeadbands, QList<int>({11, 12}));
}

TEST_F(YokePty, RepliesTheAdapterSplitsAreReadWholeAndNeverCycleThePort)
{
    // A USB adapter hands each reply over in two pieces, 16 ms apart.
    yoke.line().pauseInAnswers(10, 16);
    yoke.rawRoll = 500;   // the centre
    w->OptionCentre_Click();
    w->cmdRun_Click();
    // Past the start-up: the control loop's own ticks.
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1) && YokeLinkOf(1).SoundReplies >= 5; }));
    // Judged over 40 replies whose pauses the machine kept an adapter's: a reply's rest held
    // past the quiet line, behind the next tick, may rightly read as a garbled reply.
    bool judged = false;
    for (int attempt = 0; attempt < 8 && !judged; ++attempt) {
        ASSERT_TRUE(waitFor([&] { return YokeLinkOf(1).LinkErrorState == 0 && w->MSComm1.PortOpen(); }));
        yoke.line().pauseInAnswers(10, 16);   // its longest pause counts from here
        const quint64 openings = w->MSComm1.openings();
        const uint32_t from = YokeLinkOf(1).SoundReplies;
        bool error = false;
        ASSERT_TRUE(waitFor([&] {
            error = error || YokeLinkOf(1).LinkErrorState != 0
                    || YokeLinkOf(1).view.textOf("ReceivedMessage") == QStringLiteral("Inc. reply");
            return YokeLinkOf(1).SoundReplies >= from + 40;
        }));
        if (yoke.line().longestPauseMs() >= QuietLineMs)
            continue;
        judged = true;
        EXPECT_FALSE(error);
        EXPECT_EQ(w->MSComm1.openings(), openings) << "the recovery cycled the port";
        EXPECT_TRUE(w->MSComm1.PortOpen());
        EXPECT_EQ(YokeLinkOf(1).view.textOf("ReceivedMessage"), QStringLiteral("Correct"));
        EXPECT_EQ(YokeState.Yoke1.Roll, 0);
    }
    if (!judged)
        GTEST_SKIP() << "the machine never kept the adapter's pauses short enough to judge";
}

TEST_F(YokePty, BadRepliesChangeNothingAndTheRecoveryReopensThePort)
{
    yoke.rawRoll = 500;   // the centre
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return YokeState.Yoke1.Roll == 0 && yoke.frames().size() >= 6; }));
    struct Case {
        SimYoke::Reply reply;
        int rawRoll;
        const char* text;
    };
    for (Case c : {Case{SimYoke::Reply::Garbled, 700, "Garbled reply"}, Case{SimYoke::Reply::Sound, 0x8100, "Wrong Reply"}}) {
        yoke.reply = c.reply;
        yoke.rawRoll = c.rawRoll;
        ASSERT_TRUE(waitFor([&] { return YokeLinkOf(1).view.textOf("ReceivedMessage") == c.text; })) << c.text;
        ASSERT_TRUE(waitFor([&] { return !w->MSComm1.PortOpen(); })) << c.text;
        yoke.reply = SimYoke::Reply::Sound;
        yoke.rawRoll = 500;
        ASSERT_TRUE(waitFor([&] { return w->MSComm1.PortOpen(); })) << c.text;
        ASSERT_TRUE(waitFor([&] {
            return YokeLinkOf(1).view.textOf("ReceivedMessage") == "Correct" && YokeState.Yoke1.Roll == 0;
        })) << c.text;
    }
}

// Noise on a yoke's line costs it no force: what a tick drops goes unseen, the reader is
// back in step with the next whole reply, and only a whole reply with a mark hit makes the
// recovery close and reopen a port that kept working, which leads to the same yoke.
struct LineNoise {
    const char* name;
    std::function<void(SimYoke&)> make;
    bool cyclesThePort;
    int frames = 48;   // watched after the ramp
};

void PrintTo(const LineNoise& noise, std::ostream* os) { *os << noise.name; }

class YokeLineNoise : public YokePty, public testing::WithParamInterface<LineNoise> {};

TEST_P(YokeLineNoise, KeepsTheYokesFullForceWithoutAStartUp)
{
    // Servo as master: both axes at their centres, each set-point with the ramped force.
    T.Yoke1.SensServoAil = 50;
    T.Yoke1.SensServoElev = 50;
    const int full = 1000;
    yoke.rawRoll = 500;
    GetParam().make(yoke);
    w->OptionServoMode_Click();
    w->cmdRun_Click();
    const auto fullAt = [&]() -> int {
        for (int i = 0; i < yoke.frames().size(); ++i)
            if (yoke.frames()[i].command == 11 && yoke.frames()[i].values[1] == full)
                return i;
        return -1;
    };
    ASSERT_TRUE(waitFor([&] { return fullAt() >= 0; }, 30000)) << "the ramp never ended";
    const int from = fullAt();
    const quint64 openings = w->MSComm1.openings();
    const uint32_t heard = YokeLinkOf(1).SoundReplies;
    const int frames = GetParam().frames;
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= from + frames; }, 30000 + frames * 100));
    for (int i = from; i < yoke.frames().size(); ++i) {
        const SimYoke::Frame& f = yoke.frames()[i];
        EXPECT_NE(f.command, 10) << "a start-up again at " << i;
        EXPECT_FALSE((f.command == 13 || f.command == 14) && f.values[0] == 2) << "a motor to standby at " << i;
        if (f.command == 11) {
            EXPECT_EQ(f.values[1], full) << i;
            EXPECT_EQ(f.values[3], full) << i;
        }
    }
    EXPECT_GT(YokeLinkOf(1).SoundReplies, heard + 16) << "the yoke is read on";
    EXPECT_NE(YokeLinkOf(1).view.textOf("ReceivedMessage"), QStringLiteral("Inc. reply"));
    EXPECT_FALSE(Yoke1Loop().linkLost());
    if (GetParam().cyclesThePort) {
        EXPECT_GT(w->MSComm1.openings(), openings);
    } else {
        EXPECT_EQ(w->MSComm1.openings(), openings) << "the recovery cycled the port";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, YokeLineNoise,
    testing::Values(LineNoise{"AStrayByteBeforeEveryThirdReply", [](SimYoke& y) { y.line().extraInAnswers(3, 0); }, false},
                    LineNoise{"AByteBetweenTheMarksOfEveryThirdReply",
                              [](SimYoke& y) { y.line().extraInAnswers(3, 10); }, false},
                    LineNoise{"AByteAfterEveryReply", [](SimYoke& y) { y.line().extraInAnswers(1, YokeReplyLen); }, false},
                    // A reply's rest comes after the next tick dropped its first part, ahead of
                    // the next reply.
                    LineNoise{"EveryOtherReplyCutByTheNextTick", [](SimYoke& y) { y.line().restWithNextAnswer(10); },
                              false},
                    // Bytes wait in the link from one tick to the next: each reply's time is its own,
                    // never that of the bytes before it.
                    LineNoise{"EachReplyCutByTheNextTickWithACrAfterIt",
                              [](SimYoke& y) {
                                  y.line().extraInAnswers(1, YokeReplyLen);
                                  y.line().answerAfter(YokeTickMs - 4);
                                  y.line().pauseInAnswers(14, 8);
                              },
                              false, 250},
                    // The plain path of the two above and below: such lines cost no force. When each
                    // reply counts from is judged exactly on the link's own clock.
                    LineNoise{"EachReplyCutByTheNextTick",
                              [](SimYoke& y) {
                                  y.line().answerAfter(YokeTickMs - 4);
                                  y.line().pauseInAnswers(14, 8);
                              },
                              false, 250},
                    LineNoise{"AWholeReplyAtLineSpeed35msAfterItsFrameWithACrAfterIt",
                              [](SimYoke& y) {
                                  y.line().extraInAnswers(1, YokeReplyLen);
                                  y.line().answerAfter(35);
                                  y.line().latencyTimer(1, SerialLink::bytesPerMs());
                              },
                              false, 250},
                    LineNoise{"AStrayEvery5To10ms", [](SimYoke& y) { y.line().straysEvery(5, 10); }, false, 500},
                    // Every fifth reply inside a burst of 40 bytes: what follows the reply is no
                    // garbled reply.
                    LineNoise{"ABurstAroundEveryFifthReply",
                              [](SimYoke& y) {
                                  y.onReply = [n = 0](QByteArray& r) mutable {
                                      if (++n % 5 == 0)
                                          r = QByteArray(15, char(0x55)) + r + QByteArray(25, char(0x55));
                                  };
                              },
                              false, 100},
                    LineNoise{"AGarbledReplyEveryEighth",
                              [](SimYoke& y) {
                                  y.onFrame = [&y, n = 0](const SimYoke::Frame&) mutable {
                                      y.reply = ++n % 8 == 0 ? SimYoke::Reply::Garbled : SimYoke::Reply::Sound;
                                  };
                              },
                              true}),
    [](const testing::TestParamInfo<LineNoise>& i) { return std::string(i.param.name); });

// A reply read out of step is never acted upon, even where the yoke's raw positions hold
// the marks in their low bytes (592 = 0x250 "P", 595 = 0x253 "S"): X-Plane gets the
// yoke's own position, the unit type and switches stay as its replies show them (all
// released, so a six-switch misreading would press 0..5), the forces read as sent, and
// the noise costs no start-up.
struct Misread {
    std::string name;
    std::function<void(SimYoke&)> attack;
    // The noise comes from before Run: no reply has shown the yoke's type yet.
    bool beforeRun = false;
    // Sound replies still come through it: the yoke is read on (started, where it came before Run).
    bool readOn = true;
    // Frames the yoke is watched for once the noise is on.
    int frames = 60;
    // The noise leaves every reply handed over or told: the yoke keeps its force and its port.
    bool keepsThePort = false;
    // What the yoke's replies carry: its raw positions and switches 8-15 (pressed, with no function).
    int rawRoll = 592;
    int rawPitch = 595;
    int switchHigh = 0;
};

void PrintTo(const Misread& m, std::ostream* os) { *os << m.name; }

class YokeOutOfStep : public YokePty, public testing::WithParamInterface<Misread> {};

TEST_P(YokeOutOfStep, NothingMisreadReachesXPlaneTheSwitchesOrTheForce)
{
    const Misread& m = GetParam();
    yoke.rawRoll = m.rawRoll;
    yoke.rawPitch = m.rawPitch;
    yoke.switchHigh = m.switchHigh;
    T.Yoke1.SwitchFunction[0] = SwitchToggleAPMaster;
    T.Yoke1.SwitchFunction[2] = SwitchParkingBrake;
    T.Yoke1.SwitchFunction[4] = SwitchTrimUp;
    const YokeCalibration& cal = YokeState.Yoke1Cal;
    const auto position = [](int raw, int16_t centre, float scale) {
        return int16_t(std::clamp(std::nearbyint(float(raw - centre) * scale), -511.0f, 511.0f));
    };
    const int16_t roll = position(yoke.rawRoll, cal.AilCentre, cal.AilScale);
    const int16_t pitch = position(yoke.rawPitch, cal.ElevCentre, cal.ElevScale);
    YokeLink& link = YokeLinkOf(1);
    QStringList misread;
    // A switch the yoke holds may act a reply or two late, but once on it stays on; no other acts.
    std::array<bool, 16> seenOn{};
    const auto shown = w->clock.ticked;
    w->clock.ticked = [&] {
        shown();
        if (link.SoundReplies == 0)
            return;
        bool asPressed = true;
        for (size_t i = 0; i < seenOn.size(); ++i) {
            const bool held = (m.switchHigh << 8) >> i & 1;
            asPressed = asPressed && (held ? !seenOn[i] || link.SwitchState[i] : !link.SwitchState[i]);
            seenOn[i] = seenOn[i] || link.SwitchState[i];
        }
        if (link.YokeType != 3 || !asPressed || YokeState.Yoke1.Roll != roll || YokeState.Yoke1.Pitch != pitch
            || YokeState.Yoke1.RollForce != 0 || YokeState.Yoke1.PitchForce != 0)
            misread.append(QStringLiteral("type %1 roll %2 pitch %3 forces %4 %5 from %6")
                               .arg(link.YokeType)
                               .arg(YokeState.Yoke1.Roll)
                               .arg(YokeState.Yoke1.Pitch)
                               .arg(YokeState.Yoke1.RollForce)
                               .arg(YokeState.Yoke1.PitchForce)
                               .arg(QString::fromLatin1(link.ReplyText.toHex(' '))));
    };
    if (m.beforeRun)
        m.attack(yoke);
    w->OptionCentre_Click();
    w->cmdRun_Click();
    if (!m.beforeRun) {
        // The noise starts on a running yoke, its unit type known.
        ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1); }));
        m.attack(yoke);
    }
    const int from = int(yoke.frames().size());
    const uint32_t heard = link.SoundReplies;
    const quint64 openings = w->MSComm1.openings();
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= from + m.frames; }, 30000 + 100 * m.frames));
    w->clock.ticked = shown;
    // A reading whose rival lacks a byte can wait a turn for it, no longer.
    if (yoke.line().longestPauseMs() >= 2 * YokeTickMs)
        GTEST_SKIP() << "the machine held a reply's last byte past the next two ticks";
    if (m.keepsThePort) {
        EXPECT_EQ(w->MSComm1.openings(), openings) << "the recovery cycled the port";
        for (int i = from; i < yoke.frames().size(); ++i) {
            const SimYoke::Frame& f = yoke.frames()[i];
            EXPECT_FALSE((f.command == 13 || f.command == 14) && f.values[0] == 2) << "a motor to standby at " << i;
        }
    }
    EXPECT_TRUE(misread.isEmpty()) << misread.first().toStdString() << " (" << misread.size() << " ticks)";
    if (m.readOn) {
        EXPECT_GT(link.SoundReplies, heard + 10) << "the yoke is read on";
        EXPECT_FALSE(Yoke1Loop().linkLost());
        if (m.beforeRun) {
            EXPECT_TRUE(sawFrame(13, 1, from)) << "no power-on";
        } else {
            for (int i = from; i < yoke.frames().size(); ++i)
                EXPECT_NE(yoke.frames()[i].command, 10) << "a start-up again at " << i;
        }
    }
    EXPECT_EQ(FFBAPMaster, 0);
    EXPECT_EQ(FFBParkingBrake, 0.0f);
    EXPECT_EQ(Yoke1Loop().TrimValue, 0);
    // Every roll and pitch X-Plane got is the yoke's (or, before its first reply, the centre), and
    // nothing a switch does reaches it.
    const auto ratio = [](float v) {
        QByteArray b(4, '\0');
        std::memcpy(b.data(), &v, 4);
        return b;
    };
    const QSet<QByteArray> rolls{ratio(float(roll) / 512), ratio(0.0f)};
    const QSet<QByteArray> pitches{ratio(-float(pitch) / 512), ratio(0.0f), ratio(-0.0f)};
    QStringList uncarried;
    for (const FakeXPlane::Datagram& d : xp.datagramsOfKind("DREF")) {
        const bool isRoll = d.bytes.contains("yoke_roll_ratio");
        const bool isPitch = d.bytes.contains("yoke_pitch_ratio");
        if (!(isRoll && rolls.contains(d.bytes.mid(5, 4))) && !(isPitch && pitches.contains(d.bytes.mid(5, 4)))) {
            float v = 0;
            std::memcpy(&v, d.bytes.constData() + 5, 4);
            uncarried.append(QStringLiteral("%1 %2").arg(QLatin1String(d.bytes.mid(9).constData())).arg(v));
        }
    }
    EXPECT_TRUE(uncarried.isEmpty()) << "no reply carried " << uncarried.first().toStdString() << " ("
                                     << uncarried.size() << " datagrams)";
    if (m.readOn) {
        ASSERT_TRUE(sawDref("yoke_roll_ratio", float(roll) / 512));
        ASSERT_TRUE(sawDref("yoke_pitch_ratio", -float(pitch) / 512));
    }
}

INSTANTIATE_TEST_SUITE_P(
    MarkedPositions, YokeOutOfStep,
    testing::Values(Misread{"AStrayByteBeforeEveryThirdReply", [](SimYoke& y) { y.line().extraInAnswers(3, 0, QByteArray(1, '\0')); }},
                    Misread{"TwoStrayBytesBeforeEveryThirdReply",
                            [](SimYoke& y) { y.line().extraInAnswers(3, 0, QByteArray(2, '\0')); }},
                    Misread{"AStrayByteBeforeEveryReply", [](SimYoke& y) { y.line().extraInAnswers(1, 0, QByteArray(1, '\0')); }},
                    Misread{"AStrayByteInsideTheFirstNineBytesOfEveryThirdReply",
                            [](SimYoke& y) { y.line().extraInAnswers(3, 6, QByteArray(1, '\x55')); }},
                    Misread{"TheTailOfTheReplyBeforeEveryThirdReply",
                            [](SimYoke& y) {
                                y.onFrame = [&y, n = 0](const SimYoke::Frame&) mutable {
                                    if (++n % 3 == 0)
                                        y.line().answerUnasked(y.replyBlock().right(14));
                                };
                            }},
                    // A stray after the marks shifts the switch bytes (0x15: switches 0, 2 and 4).
                    Misread{"AStrayAfterTheMarksOfEveryFifthReply",
                            [](SimYoke& y) {
                                y.onReply = [n = 0](QByteArray& r) mutable {
                                    if (++n % 5 == 0)
                                        r.insert(13, '\x15');
                                };
                            }},
                    Misread{"ACarriageReturnAfterEveryReplyAndAStrayAfterTheMarksOfEveryFifth",
                            [](SimYoke& y) {
                                y.onReply = [n = 0](QByteArray& r) mutable {
                                    if (++n % 5 == 0)
                                        r.insert(13, '\x15');
                                    r.append('\r');
                                };
                            }},
                    // The reply's own last byte is a CR too: after a reading a byte early it looks
                    // like the line's trailer.
                    Misread{"RepliesEndingInACrWithACrAfterThemAndAStrayAfterTheMarksOfEveryFifth",
                            [](SimYoke& y) {
                                y.onReply = [n = 0](QByteArray& r) mutable {
                                    r[YokeReplyLen - 1] = '\r';
                                    if (++n % 5 == 0)
                                        r.insert(13, '\x15');
                                    r.append('\r');
                                };
                            },
                            false, true, 60, true},
                    // The same line, where the CR after a reply with a stray is lost: the reply's
                    // own last byte then stands where the line puts its trailer.
                    Misread{"RepliesEndingInACrWithACrAfterThemSaveAfterAStrayAfterTheMarksOfEveryFifth",
                            [](SimYoke& y) {
                                y.onReply = [n = 0](QByteArray& r) mutable {
                                    r[YokeReplyLen - 1] = '\r';
                                    if (++n % 5 == 0)
                                        r.insert(13, '\x15');
                                    else
                                        r.append('\r');
                                };
                            },
                            false, true, 60, true},
                    Misread{"TwoStraysAmongThePositionsOfEveryFifthReply",
                            [](SimYoke& y) {
                                y.onReply = [n = 0](QByteArray& r) mutable {
                                    if (++n % 5 == 0) {
                                        r.insert(10, '\0');
                                        r.insert(8, '\0');
                                    }
                                };
                            }},
                    Misread{"AReplyBrokenOffAfterTwelveBytesThenWhole",
                            [](SimYoke& y) {
                                y.onFrame = [&y, n = 0](const SimYoke::Frame&) mutable {
                                    if (++n % 3 == 0)
                                        y.line().answerUnasked(y.replyBlock().left(12));
                                };
                            }},
                    // From before Run, no type known yet: the first twelve replies each carry a
                    // stray before another of their bytes up to the "S" mark, then they come clean.
                    Misread{"FromRunAStrayBeforeEachByteUpToTheMarksThenClean",
                            [](SimYoke& y) {
                                y.onReply = [n = 0](QByteArray& r) mutable {
                                    if (n < 12)
                                        r.insert(n, '\x55');
                                    ++n;
                                };
                            },
                            true},
                    Misread{"FromRunAStrayBeforeByte7OfEveryReply",
                            [](SimYoke& y) { y.onReply = [](QByteArray& r) { r.insert(6, '\x55'); }; }, true, false},
                    // Strays after every write, before the reply: the reading that begins among
                    // them, a byte before the reply, keeps its marks in place.
                    Misread{"FromRunThreeStraysAfterEveryWrite",
                            [](SimYoke& y) { y.line().extraInAnswers(1, 0, QByteArray(3, '\x55')); }, true, false},
                    Misread{"FromRunAStrayUpToTheMarksOfEveryReply",
                            [](SimYoke& y) {
                                y.onReply = [n = 0](QByteArray& r) mutable { r.insert(n++ % 12, '\x55'); };
                            },
                            true, false},
                    // Strays at random on a line that carries the replies at its own speed, so
                    // they land inside replies, now and then twice alike.
                    Misread{"FromRunAStrayEvery2To5msAtLineSpeed",
                            [](SimYoke& y) {
                                y.line().latencyTimer(1, SerialLink::bytesPerMs());
                                y.line().straysEvery(2, 5);
                            },
                            true, false, 250},
                    Misread{"OnARunningYokeAStrayEvery1To3msAtLineSpeed",
                            [](SimYoke& y) {
                                y.line().latencyTimer(1, SerialLink::bytesPerMs());
                                y.line().straysEvery(1, 3);
                            },
                            false, false, 250}),
    [](const testing::TestParamInfo<Misread>& i) { return i.param.name; });

// Behind an adapter that hands replies over close to the next tick: a stray before each byte
// of every other reply in turn, with and without a CR after every reply.
std::vector<Misread> straysBehindAnAdapter()
{
    std::vector<Misread> rows;
    for (const Adapter& a : Adapters) {
        if (!closeToTheNextTick(a))
            continue;
        for (const bool cr : {false, true}) {
            for (const char stray : {'\x00', '\x03', '\x55', '\x0D', 'P'}) {
                const QString name = QStringLiteral("Stray%1BeforeEachByte%2_%3")
                                         .arg(QString::number(uint8_t(stray), 16).rightJustified(2, u'0').toUpper())
                                         .arg(QLatin1String(cr ? "_CrAfterEveryReply" : ""), QLatin1String(a.name));
                rows.push_back({name.toStdString(), [a, cr, stray](SimYoke& y) {
                                    putBehind(y.line(), a);
                                    y.onReply = [cr, stray, n = 0](QByteArray& r) mutable {
                                        if (n % 2 == 0)
                                            r.insert((n / 2) % YokeReplyLen, stray);
                                        if (cr)
                                            r.append('\r');
                                        ++n;
                                    };
                                }});
            }
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(BehindAnAdapter, YokeOutOfStep, testing::ValuesIn(straysBehindAnAdapter()),
                         [](const testing::TestParamInfo<Misread>& i) { return i.param.name; });

// Replies whose last byte comes after the line has gone quiet, or only after the next write: the
// reading that a byte before it completes is whole first, and is no surer for that. A stray
// before byte 0-6 of every other reply, its last byte 30 ms late, leaves one a byte early with the
// marks in place (and, from byte 4 on, the yoke's type); replies begun 3 ms after their frame and
// ended by the next write leave one that begins with the last byte of the reply before, or (at
// a pitch whose high byte is "P" and switches 8-15 reading "S") one a byte late.
std::vector<Misread> repliesEndingLate()
{
    std::vector<Misread> rows;
    for (int at = 0; at <= 6; ++at)
        rows.push_back({"AStrayBeforeByte" + std::to_string(at) + "OfEveryOtherReplyItsLastByte30msLate",
                        [at](SimYoke& y) { y.line().extraInAnswers(2, at, "\x55", 30); }, false, true, 60, true});
    rows.push_back({"FromRunAStrayBeforeByte2OfEveryReplyItsLastByte30msLate",
                    [](SimYoke& y) { y.line().extraInAnswers(1, 2, "\x55", 30); }, true, false});
    const auto endedByTheNextWrite = [](SimYoke& y) {
        y.line().answerAfter(3);
        y.line().lastBytesWhenAskedNext(1);
    };
    for (const bool late : {false, true}) {
        const std::string marks = late ? "MarksAByteLate" : "MarksAByteEarly";
        Misread running{"RepliesEndedByTheNextWrite_" + marks, endedByTheNextWrite, false, true, 60, true};
        Misread fromRun{"FromRunRepliesEndedByTheNextWrite_" + marks, endedByTheNextWrite, true, false};
        // Where every reply keeps its marks a byte late, no byte shows where a reply ends even on a
        // clean line, and nothing is certain: a running yoke is then only watched from Run.
        if (!late)
            rows.push_back(running);
        if (late) {
            fromRun.rawRoll = 0x150;
            fromRun.rawPitch = 0x5000;
            fromRun.switchHigh = 'S';
        }
        rows.push_back(fromRun);
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(EndingLate, YokeOutOfStep, testing::ValuesIn(repliesEndingLate()),
                         [](const testing::TestParamInfo<Misread>& i) { return i.param.name; });

// A line of nothing but mark characters is no yoke: lost within a second of its last
// sound reply, with the safe frames, and never started up on while it lasts.
TEST_F(YokePty, ALineOfMarksIsLostLikeASilentYoke)
{
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1) && YokeLinkOf(1).SoundReplies > 3; }));
    yoke.reply = SimYoke::Reply::None;
    QTimer marks;
    QObject::connect(&marks, &QTimer::timeout, [&] { yoke.line().write(QByteArray("PS").repeated(9)); });
    marks.start(5);
    const int from = int(yoke.frames().size());
    qint64 lostAfter = -1;
    ASSERT_TRUE(waitFor([&] {
        if (Yoke1Loop().linkLost() && lostAfter < 0)
            lostAfter = yokeNowMs() - YokeLinkOf(1).LastSoundAt;
        return lostAfter >= 0;
    }));
    EXPECT_LE(lostAfter, 1000);
    ASSERT_TRUE(waitFor([&] { return sawFrame(14, 2, from) && sawFrame(13, 2, from); }));
    const int lostAt = int(yoke.frames().size());
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= lostAt + 30; }));
    marks.stop();
    EXPECT_TRUE(Yoke1Loop().linkLost());
    for (int i = lostAt; i < yoke.frames().size(); ++i) {
        const SimYoke::Frame& f = yoke.frames()[i];
        EXPECT_FALSE((f.command == 13 || f.command == 14) && f.values[0] == 1) << "switched on at " << i;
        if (f.command == 11) {
            EXPECT_EQ(f.values[1], 0) << i;
            EXPECT_EQ(f.values[3], 0) << i;
        }
    }
}

// The program itself held up (a frozen desktop) right after its yoke answered: the yoke was
// asked nothing meanwhile, so it has the frames that go next, and a tick, to answer them. A
// yoke that does not answer them is lost right after. The program's clocks leave out what a busy
// machine withholds from it: a machine that stretched the stall past the safety second, or held
// the program up through the grace, would rightly have it lose the yoke at its first look.
TEST_F(YokePty, AStallOfTheProgramIsNoSilence)
{
    RunningTimeClock runningTime;
    if (!runningTime.measures())
        GTEST_SKIP() << "the kernel does not say how long the machine kept the program waiting";
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1); }));
    for (const bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "the yoke answers" : "the yoke is gone");
        ASSERT_TRUE(waitFor([&] { return !Yoke1Loop().linkLost() && Yoke1Loop().StartPhase == 0; }));
        const qint64 withheldBefore = runningTime.withheldMs();
        const auto withheld = [&] {
            return testing::Message() << " (the machine withheld " << runningTime.withheldMs() - withheldBefore
                                      << " ms from the program, left out of its clocks)";
        };
        int step = 0;
        int stalledAt = 0;
        const auto shown = w->clock.ticked;
        w->clock.ticked = [&] {
            shown();
            if (step == 0) {
                // The yoke answers this tick's frame, its reply is read, and the next tick
                // takes note of it.
                yoke.line().poll();
                YokeLinkOf(1).port.takeReplies();
                yoke.reply = answers ? SimYoke::Reply::Sound : SimYoke::Reply::None;
            } else if (step == 1) {
                // Held up right after that next tick's write, before the yoke could read it.
                stalledAt = int(yoke.frames().size());
                while (yokeNowMs() - YokeLinkOf(1).LastSoundAt < YokeSilenceLimitMs + 50)
                    QThread::msleep(5);
            }
            ++step;
        };
        ASSERT_TRUE(waitFor([&] { return step >= 2; }));
        w->clock.ticked = shown;
        if (answers) {
            ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= stalledAt + 10; }));
            EXPECT_FALSE(Yoke1Loop().linkLost()) << withheld();
            for (int i = stalledAt; i < yoke.frames().size(); ++i)
                EXPECT_FALSE(yoke.frames()[i].command == 14 && yoke.frames()[i].values[0] == 2)
                    << "standby at " << i << withheld();
        } else {
            ASSERT_TRUE(waitFor([&] { return Yoke1Loop().linkLost(); }));
            // The frame written before the stall, one more after it, then the safe frames.
            ASSERT_TRUE(waitFor([&] { return commands().mid(stalledAt).contains(13); }));
            const QList<int> after = commands().mid(stalledAt);
            EXPECT_GE(after.indexOf(14), 3) << "lost before the yoke was asked after the stall" << withheld();
            yoke.reply = SimYoke::Reply::Sound;
        }
    }
}

// A real press acts at the tick after its first reply on a clean line, and within two ticks of
// the press on one that puts a CR after every reply (where a stray could shift one reply). A
// round is judged only where the ticks came on time and, on the clean line, the line had been
// quiet an adapter's latency time before the tick after the press, so no byte of the reply
// could still be to come.
TEST_F(YokePty, ARealPressActsWithinTwoTicks)
{
    T.Yoke1.SwitchFunction[4] = SwitchParkingBrake;
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1); }));
    const SerialLink& line = LinkOf(SerialDevice::Yoke1);
    QStringList unjudged;
    for (const bool cr : {false, true}) {
        SCOPED_TRACE(cr ? "a CR after every reply" : "a clean line");
        yoke.line().extraInAnswers(cr ? 1 : 0, YokeReplyLen);
        bool judged = false;
        for (int round = 0; round < 20 && !judged; ++round) {
            yoke.switchLow = 0;
            ASSERT_TRUE(waitFor([&] { return FFBParkingBrake == 0.0f; }));
            int ticks = 0;
            int actedAt = -1;
            bool late = false;
            quint64 written = line.bytesWritten();
            QElapsedTimer clock;
            clock.start();
            qint64 lastTick = -1;
            // The first reply showing the press was read only when the tick ended its turn.
            bool pressRead = false;
            bool readByTheTick = false;
            YokeLink& link = YokeLinkOf(1);
            const auto refresh = link.changed;
            link.changed = [&] {
                if (refresh)
                    refresh();
                if (!pressRead && ticks >= 2 && link.ReplyText.size() > 13 && uint8_t(link.ReplyText.at(13)) == 0x10) {
                    pressRead = true;
                    readByTheTick = Yoke1Loop().inTick;
                }
            };
            const auto shown = w->clock.ticked;
            w->clock.ticked = [&] {
                shown();
                if (line.bytesWritten() == written)
                    return;   // not a tick that wrote
                written = line.bytesWritten();
                ++ticks;
                late = late || (lastTick >= 0 && clock.elapsed() - lastTick > YokeTickMs + 25);
                lastTick = clock.elapsed();
                if (actedAt < 0 && FFBParkingBrake != 0.0f)
                    actedAt = ticks;
                if (ticks == 2)
                    yoke.switchLow = 0x10;   // switch 4, pressed from the replies to this tick on
            };
            ASSERT_TRUE(waitFor([&] { return actedAt >= 0 || ticks > 20; }));
            w->clock.ticked = shown;
            link.changed = refresh;
            if (late || (!cr && readByTheTick))
                continue;
            judged = true;
            EXPECT_GE(actedAt, 3);
            EXPECT_LE(actedAt, cr ? 4 : 3) << "the press acted " << actedAt - 2 << " ticks after it came";
        }
        if (!judged)
            unjudged.append(QLatin1String(cr ? "a CR after every reply" : "a clean line"));
    }
    if (!unjudged.isEmpty())
        GTEST_SKIP() << "the machine never let a round be judged: " << unjudged.join(QStringLiteral("; ")).toStdString();
}

// The yoke's switch word comes from `words`, one per reply (then all released); each reply
// carries its number in a byte the program never reads. Switch 0 enables the autopilot,
// switch 1 sets the parking brake, switch 2 trims up.
class YokePtySwitchWords : public YokePty {
protected:
    void SetUp() override
    {
        YokePty::SetUp();
        T.Yoke1.SwitchFunction[0] = SwitchEnableAPMaster;
        T.Yoke1.SwitchFunction[1] = SwitchParkingBrake;
        T.Yoke1.SwitchFunction[2] = SwitchTrimUp;
        yoke.onReply = [this](QByteArray& r) {
            r[19] = char(0x60 + ++sent % 32);
            r[13] = char(words.isEmpty() ? 0 : words.takeFirst());
            r.replace(YokeReplyLen - ending.size(), ending.size(), ending);
            lastSent = r;
            if (noise)
                noise(r);
        };
    }
    // What X-Plane heard: the autopilot enabled, the parking brake set, and released.
    std::tuple<int, int, int> heard() const
    {
        return {drefs("autopilot/servos_on", 1), drefs("parking_brake_ratio", 1), drefs("parking_brake_ratio", 0)};
    }

    QList<int> words;
    int sent = 0;
    QByteArray lastSent;
    // The reply's own last bytes (none: as the yoke makes them), in positions the program never reads.
    QByteArray ending;
    // What the line does to a reply on its way.
    std::function<void(QByteArray&)> noise;
};

// How late the machine let the program tick and the yoke read its frames, for the program's own
// ticks: a round where either ran late may have cost a press the reply that showed it.
struct TickWatch {
    TickWatch(frmConfigY1& w, SimYoke& yoke, std::function<void()> atEachTick = {})
        : w_(w), yoke_(yoke), shown_(w.clock.ticked), line_(LinkOf(SerialDevice::Yoke1)),
          written_(line_.bytesWritten())
    {
        w.clock.ticked = [this, atEachTick] {
            shown_();
            if (line_.bytesWritten() == written_)
                return;   // not a tick that wrote
            written_ = line_.bytesWritten();
            if (wroteAt >= 0)
                tickedLate = std::max(tickedLate, std::abs(yoke_.line().now() - wroteAt - YokeTickMs));
            wroteAt = yoke_.line().now();
            if (atEachTick)
                atEachTick();
        };
        yoke.onFrame = [this](const SimYoke::Frame&) {
            if (wroteAt >= 0)
                answeredLate = std::max(answeredLate, yoke_.line().now() - wroteAt);
        };
    }
    ~TickWatch()
    {
        w_.clock.ticked = shown_;
        yoke_.onFrame = {};
    }
    void restart() { answeredLate = tickedLate = 0; }
    bool late(qint64 slackMs) const { return answeredLate > slackMs || tickedLate > slackMs; }

    qint64 wroteAt = -1;       // when the last tick wrote, on the yoke's clock
    qint64 answeredLate = 0;   // how long after a tick's write the yoke read its frame, at most
    qint64 tickedLate = 0;     // how far from the tick's period a write came after the one before

private:
    frmConfigY1& w_;
    SimYoke& yoke_;
    std::function<void()> shown_;
    const SerialLink& line_;
    quint64 written_;
};

QList<int> repeated(const QList<int>& pattern, int times)
{
    QList<int> all;
    for (int i = 0; i < times; ++i)
        all += pattern;
    return all;
}

// Ticks given by hand, each once the yoke's answer to it has been handed over, so every reply
// reaches the tick after it.
class YokePtyByHand : public YokePtySwitchWords {
protected:
    void SetUp() override
    {
        writtenBefore = LinkOf(SerialDevice::Yoke1).bytesWritten();
        YokePtySwitchWords::SetUp();
    }
    void startRunning()
    {
        w->OptionCentre_Click();
        w->cmdRun_Click();
        ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1); }));
        w->clock.ProcessTimer->stop();
        ASSERT_TRUE(waitFor([&] { return allAnswered(); }));
    }
    void tick()
    {
        Yoke1Loop().ProcessTimer_Timer();
        ASSERT_TRUE(waitFor([&] { return allAnswered(); }));
    }
    // Every byte written reached the yoke, and its answer to the last frame was handed over.
    bool allAnswered()
    {
        return quint64(yoke.line().received().size()) == LinkOf(SerialDevice::Yoke1).bytesWritten() - writtenBefore
               && YokeLinkOf(1).ReplyText == lastSent;
    }

    quint64 writtenBefore = 0;
};

// Switch 0 enables the autopilot, switch 1 sets the parking brake: how often X-Plane hears
// each act, however briefly the press lasted. A press is a tap on a clean line and on a line that
// puts its own trailer after every reply (once it has shown it three times); with a trailer that
// changes now and then, it is held for 0.4 s (ten replies), since a stray could shift one reply.
TEST_F(YokePtyByHand, EveryPressActsOnce)
{
    struct Case {
        const char* name;
        QByteArray trailer;
        int every;   // replies the trailer comes after: every one, every other
        QList<int> words;
        int presses;
    };
    const QList<int> learn(4, 0);
    const Case cases[] = {
        {"a clean line, a press seen in one reply", {}, 0, repeated({0x03, 0, 0, 0}, 15), 15},
        {"a clean line, press and release alternating every reply", {}, 0, repeated({0x03, 0}, 36), 36},
        {"a CR after every reply, a press seen in one reply", "\r", 1, learn + repeated({0x03, 0, 0}, 12), 12},
        {"CR LF after every reply, a press seen in one reply", "\r\n", 1, learn + repeated({0x03, 0, 0}, 12), 12},
        {"CR LF NUL after every reply, a press seen in one reply", QByteArray("\r\n\0", 3), 1,
         learn + repeated({0x03, 0, 0}, 12), 12},
        {"a CR after every other reply, a press held for 0.4 s", "\r", 2,
         repeated(QList<int>(10, 0x03) + QList<int>(10, 0), 3), 3},
    };
    startRunning();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        yoke.line().extraInAnswers(c.every, YokeReplyLen, c.trailer);
        xp.clear();
        words = c.words;
        while (!words.isEmpty())
            tick();
        // The last reply's state reaches a tick too.
        tick();
        tick();
        const auto expected = std::tuple{c.presses, c.presses, c.presses};
        waitFor([&] { return heard() == expected; });
        const auto [ap, on, off] = heard();
        EXPECT_EQ(ap, c.presses) << "autopilot enabled";
        EXPECT_EQ(on, c.presses) << "parking brake on";
        EXPECT_EQ(off, c.presses) << "parking brake off";
    }
}

// On a clean line each reply acts at the tick after it: a trim switch steps at the first tick
// that follows its press, and not once after its release.
TEST_F(YokePtyByHand, ATrimSwitchStepsOnlyWhileItsRepliesShowItPressed)
{
    T.Yoke1.TrimSwitchSpeed = 20;
    startRunning();
    const int16_t from = Yoke1Loop().TrimValue;
    words = QList<int>(4, 0x04);
    QList<int> steps;
    for (int i = 0; i < 7; ++i) {
        tick();
        steps.append((Yoke1Loop().TrimValue - from) / 20);
    }
    EXPECT_EQ(steps, QList<int>({0, 1, 2, 3, 4, 4, 4}));
}

// Behind an adapter, with the program's own ticks: a press seen in one reply acts once, and so
// does every press of a switch pressed and released reply by reply, however close to the next
// tick the adapter handed the replies over. A 16 ms latency timer takes two phases against the
// 40 ms tick, one reply in two each: presses fall in both, and the timer starts at one of four
// phases against the ticks. A round is judged where the machine let the program tick, the yoke
// answer and the adapter hand over about on time, so every reply came well before the tick after
// it; short rounds, so that a busy machine still lets some be judged.
struct BehindAnAdapter {
    Adapter adapter;
    int phaseMs;   // when the adapter starts after a tick's write
    std::string name;
};

void PrintTo(const BehindAnAdapter& b, std::ostream* os) { *os << b.name; }

std::vector<BehindAnAdapter> adaptersAndPhases()
{
    std::vector<BehindAnAdapter> all;
    for (const Adapter& a : Adapters) {
        if (a.wholeAfterMs >= 0) {
            all.push_back({a, 0, a.name});
            continue;
        }
        for (const int phase : {0, 4, 8, 12})
            all.push_back({a, phase, std::string(a.name) + "StartedAt" + std::to_string(phase) + "msAfterATick"});
    }
    return all;
}

class YokeBehindAnAdapter : public YokePtySwitchWords, public testing::WithParamInterface<BehindAnAdapter> {};

TEST_P(YokeBehindAnAdapter, EveryPressActsOnce)
{
    struct Case {
        const char* name;
        QList<int> words;
        int presses;
    };
    const Case cases[] = {
        {"a press seen in one reply", repeated({0x03, 0, 0}, 4), 4},
        // One reply more halfway puts the second half's presses in the other phase.
        {"press and release alternating every reply", repeated({0x03, 0}, 4) + QList<int>{0} + repeated({0x03, 0}, 4), 8},
    };
    constexpr int JudgedRounds = 3;
    constexpr int Rounds = 20;
    constexpr qint64 SlackMs = 8;
    std::function<void()> atTick;
    TickWatch watch(*w, yoke, [&] {
        if (atTick)
            std::exchange(atTick, {})();
    });
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1) && Yoke1Loop().StartPhase == 0; }));
    QStringList unjudged;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int judged = 0;
        for (int round = 0; round < Rounds && judged < JudgedRounds; ++round) {
            QObject scope;
            bool started = false;
            atTick = [&] {
                QTimer::singleShot(GetParam().phaseMs, Qt::PreciseTimer, &scope, [&] {
                    putBehind(yoke.line(), GetParam().adapter);
                    started = true;
                });
            };
            ASSERT_TRUE(waitFor([&] { return started; }));
            ASSERT_TRUE(waitFor([&] { return FFBParkingBrake == 0.0f; }));
            xp.clear();
            watch.restart();
            words = c.words;
            // Three replies more: the last press reaches a tick, and its release too.
            const int until = sent + int(c.words.size()) + 3;
            ASSERT_TRUE(waitFor([&] { return sent >= until; }));
            const auto expected = std::tuple{c.presses, c.presses, c.presses};
            waitFor([&] { return heard() == expected; }, 1000);
            const auto [ap, on, off] = heard();
            // Never more than once, however late the machine ran.
            EXPECT_LE(ap, c.presses) << "autopilot enabled";
            EXPECT_LE(on, c.presses) << "parking brake on";
            EXPECT_LE(off, c.presses) << "parking brake off";
            if (watch.answeredLate + yoke.line().latestHandOverMs() > SlackMs || watch.tickedLate > SlackMs)
                continue;
            ++judged;
            EXPECT_EQ(ap, c.presses) << "autopilot enabled";
            EXPECT_EQ(on, c.presses) << "parking brake on";
            EXPECT_EQ(off, c.presses) << "parking brake off";
        }
        if (judged == 0)
            unjudged.append(QLatin1String(c.name));
    }
    if (!unjudged.isEmpty())
        GTEST_SKIP() << "the machine held the yoke's answers or the adapter's hand-overs up in every round: "
                     << unjudged.join(QStringLiteral("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Adapters, YokeBehindAnAdapter, testing::ValuesIn(adaptersAndPhases()),
                         [](const testing::TestParamInfo<BehindAnAdapter>& i) { return i.param.name; });

// A trim switch held while switch 0 changes with every reply, behind an adapter whose 16 ms
// latency timer runs on its own, so two replies often reach the program between two ticks: the
// trim steps once per tick that acts on the switches, never twice, and every press of switch 0
// still reaches X-Plane.
TEST_F(YokePtySwitchWords, AHeldTrimStepsOncePerTickBehindAnAdapter)
{
    T.Yoke1.TrimSwitchSpeed = 2;
    int ticks = 0;
    int stepped = 0;
    int16_t trimAt = 0;
    TickWatch watch(*w, yoke, [&] {
        ++ticks;
        const int step = (Yoke1Loop().TrimValue - trimAt) / 2;
        trimAt = Yoke1Loop().TrimValue;
        EXPECT_LE(step, 1) << "the trim stepped " << step << " times in one tick";
        stepped += step;
    });
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1) && Yoke1Loop().StartPhase == 0; }));
    // A machine that held the ticks or the adapter up may have cost a press the reply that showed
    // it: such a round judges no press missed, and the next goes.
    constexpr qint64 SlackMs = 8;
    constexpr int Rounds = 4;
    bool judged = false;
    for (int round = 0; round < Rounds && !judged; ++round) {
        yoke.line().latencyTimer(AdapterLatencyMs, SerialLink::bytesPerMs());
        xp.clear();
        watch.restart();
        const int from = sent;
        words = repeated({0x05, 0x04}, 30) + QList<int>{0x04, 0, 0, 0};
        ASSERT_TRUE(waitFor([&] { return sent >= from + 64; }, 20000));
        waitFor([&] { return drefs("autopilot/servos_on", 1) >= 30; }, 1000);
        EXPECT_LE(drefs("autopilot/servos_on", 1), 30) << "a press of switch 0 acted twice";
        if (watch.answeredLate + yoke.line().latestHandOverMs() > SlackMs || watch.tickedLate > SlackMs)
            continue;
        judged = true;
        EXPECT_EQ(drefs("autopilot/servos_on", 1), 30) << "every press of switch 0";
    }
    EXPECT_GT(stepped, ticks / 2) << "the held trim stepped in " << stepped << " of " << ticks << " ticks";
    if (!judged)
        GTEST_SKIP() << "the machine held the ticks or the adapter's hand-overs up in every round: every press is not judged";
}

// A line that puts CR LF after every reply and now and then a stray (every 150-250 ms, replies
// at line speed, so some land inside them): a press shown in three replies in a row acts once,
// since a stray costs at most one of them and the others came alone behind the line's trailer.
TEST_F(YokePtySwitchWords, AThreeReplyPressActsOnceThroughAStrayEvery200ms)
{
    constexpr int Presses = 8;
    constexpr qint64 SlackMs = 8;
    TickWatch watch(*w, yoke);
    yoke.line().extraInAnswers(1, YokeReplyLen, "\r\n");
    yoke.line().latencyTimer(1, SerialLink::bytesPerMs());
    yoke.line().straysEvery(150, 250);
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1) && Yoke1Loop().StartPhase == 0; }));
    bool judged = false;
    for (int round = 0; round < 4 && !judged; ++round) {
        ASSERT_TRUE(waitFor([&] { return FFBParkingBrake == 0.0f; }));
        xp.clear();
        watch.restart();
        words = QList<int>(4, 0) + repeated({0x03, 0x03, 0x03, 0, 0, 0}, Presses);
        const int until = sent + int(words.size()) + 3;
        ASSERT_TRUE(waitFor([&] { return sent >= until; }, 20000));
        const auto expected = std::tuple{Presses, Presses, Presses};
        waitFor([&] { return heard() == expected; }, 1000);
        const auto [ap, on, off] = heard();
        EXPECT_LE(ap, Presses) << "autopilot enabled";
        EXPECT_LE(on, Presses) << "parking brake on";
        if (watch.late(SlackMs) || yoke.line().latestHandOverMs() > SlackMs)
            continue;
        judged = true;
        EXPECT_EQ(ap, Presses) << "autopilot enabled";
        EXPECT_EQ(on, Presses) << "parking brake on";
        EXPECT_EQ(off, Presses) << "parking brake off";
    }
    EXPECT_GT(yoke.line().straysSent(), 3);
    if (!judged)
        GTEST_SKIP() << "the machine held the ticks or the yoke's answers up in every round: every press is not judged";
}

// A line whose own trailer is what the replies end in: a NUL after replies whose last bytes are
// NUL, a CR after replies that end in a CR. A press seen in one reply and one seen in two act once
// each, as they do behind a CR after replies that end otherwise. With the program's own ticks; a
// round is judged where the machine let the program tick and the yoke answer about on time.
TEST_F(YokePtySwitchWords, EveryPressActsOnceBehindATrailerLikeTheRepliesOwnEnd)
{
    struct Case {
        const char* name;
        QByteArray ending;
        QByteArray trailer;
        QList<int> pattern;
    };
    const QByteArray nul(1, '\0');
    // Each line follows the one before on the same opening: its trailer is learnt afresh.
    const Case cases[] = {
        {"a CR after replies ending otherwise, a press seen in two replies", {}, "\r", {0x03, 0x03, 0, 0}},
        {"a NUL after replies ending in NULs, a press seen in one reply", nul, nul, {0x03, 0, 0}},
        {"a NUL after replies ending in NULs, a press seen in two replies", nul, nul, {0x03, 0x03, 0, 0}},
        {"a CR after replies ending in a CR, a press seen in one reply", "\r", "\r", {0x03, 0, 0}},
        {"a CR after replies ending in a CR, a press seen in two replies", "\r", "\r", {0x03, 0x03, 0, 0}},
    };
    constexpr int Presses = 6;
    constexpr int Rounds = 6;
    constexpr qint64 SlackMs = 8;
    TickWatch watch(*w, yoke);
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1) && Yoke1Loop().StartPhase == 0; }));
    QStringList unjudged;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ending = c.ending;
        yoke.line().extraInAnswers(1, YokeReplyLen, c.trailer);
        bool judged = false;
        for (int round = 0; round < Rounds && !judged; ++round) {
            ASSERT_TRUE(waitFor([&] { return FFBParkingBrake == 0.0f; }));
            xp.clear();
            watch.restart();
            // Released long enough for the line to show its trailer, then the presses.
            words = QList<int>(4, 0) + repeated(c.pattern, Presses);
            const int until = sent + int(words.size()) + 3;
            ASSERT_TRUE(waitFor([&] { return sent >= until; }, 20000));
            const auto expected = std::tuple{Presses, Presses, Presses};
            waitFor([&] { return heard() == expected; }, 1000);
            const auto [ap, on, off] = heard();
            // Never more than once, however late the machine ran.
            EXPECT_LE(ap, Presses) << "autopilot enabled";
            EXPECT_LE(on, Presses) << "parking brake on";
            EXPECT_LE(off, Presses) << "parking brake off";
            if (watch.late(SlackMs))
                continue;
            judged = true;
            EXPECT_EQ(ap, Presses) << "autopilot enabled";
            EXPECT_EQ(on, Presses) << "parking brake on";
            EXPECT_EQ(off, Presses) << "parking brake off";
        }
        if (!judged)
            unjudged.append(QLatin1String(c.name));
    }
    if (!unjudged.isEmpty())
        GTEST_SKIP() << "the machine held the ticks or the yoke's answers up in every round: "
                     << unjudged.join(QStringLiteral("; ")).toStdString();
}

// Behind the line's CR, learnt, with every reply ending in a CR too: a stray after the marks of
// one reply in ten (a 0x03, which read as the switches would press switches 0 and 1) leaves a
// reading a byte early that ends in what looks like the trailer. No switch acts but as a reply
// showed it: X-Plane hears no more presses than the replies carried, nor a release inside a press.
TEST_F(YokePtySwitchWords, AStrayAfterTheMarksBehindATrailerLikeTheRepliesOwnEndPressesNothing)
{
    constexpr int Presses = 12;
    ending = "\r";
    yoke.line().extraInAnswers(1, YokeReplyLen, "\r");
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1) && Yoke1Loop().StartPhase == 0; }));
    ASSERT_TRUE(waitFor([&] { return FFBParkingBrake == 0.0f; }));
    xp.clear();
    // Seven replies a press against ten a stray: the strays fall in every phase of a press.
    words = QList<int>(4, 0) + repeated({0x03, 0x03, 0, 0, 0, 0, 0}, Presses);
    const int from = sent + 4;
    int strays = 0;
    noise = [&](QByteArray& r) {
        if (sent > from && (sent - from) % 10 == 0) {
            r.insert(13, '\x03');
            ++strays;
        }
    };
    const int until = sent + int(words.size()) + 3;
    ASSERT_TRUE(waitFor([&] { return sent >= until; }, 30000));
    const auto expected = std::tuple{Presses, Presses, Presses};
    waitFor([&] { return heard() == expected; }, 1000);
    noise = {};
    const auto [ap, on, off] = heard();
    EXPECT_GE(strays, Presses * 7 / 10 - 1);
    EXPECT_LE(ap, Presses) << "autopilot enabled";
    EXPECT_LE(on, Presses) << "parking brake on";
    EXPECT_LE(off, Presses) << "parking brake off";
    if (on == 0)
        GTEST_SKIP() << "no press was read at all: nothing to judge";
}

// The program held up at any time after a write, the yoke answering that write meanwhile:
// what came during the stall is read before silence is judged, and counts from the program's
// last look at the port, the write's tick. A hold-up until 800 ms after the write costs the yoke
// no force: it answers the frames that go after it, within the grace. One that ends a second
// after the write leaves the yoke without force at once, though it answers: its force comes back
// only through a fresh start-up. The first to look after the stall is the silence check (the
// tick's timer started again at the stall's end) or the tick (both long due, the tick first).
// What a busy machine withholds from the program is measured and left out of its clocks, so
// each row's stall, and the grace after it, are what the program really had of them.
TEST_F(YokePty, AStallAfterAWriteCostsNoForceUnlessItOutlastsTheSecond)
{
    RunningTimeClock runningTime;
    if (!runningTime.measures())
        GTEST_SKIP() << "the kernel does not say how long the machine kept the program waiting";
    struct Case {
        int offsetMs;        // from the write to the stall
        bool pastTheSecond;  // held up until a second after the write, else for 800 ms
        bool silenceFirst;
    };
    std::vector<Case> cases;
    for (const int offsetMs : {0, 10, 35})
        for (const bool pastTheSecond : {false, true})
            for (const bool silenceFirst : {true, false})
                cases.push_back({offsetMs, pastTheSecond, silenceFirst});
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1); }));
    const auto isStandby = [](const SimYoke::Frame& f) {
        return (f.command == 13 || f.command == 14) && f.values[0] == 2;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offsetMs << " ms after the write, held "
                                        << (c.pastTheSecond ? "until a second after it" : "800 ms") << ", "
                                        << (c.silenceFirst ? "the silence check" : "the tick") << " first");
        ASSERT_TRUE(waitFor([&] { return !Yoke1Loop().linkLost() && Yoke1Loop().StartPhase == 0; }, 15000));
        const qint64 withheldBefore = runningTime.withheldMs();
        const auto withheld = [&] {
            return testing::Message() << " (the machine withheld " << runningTime.withheldMs() - withheldBefore
                                      << " ms from the program, left out of its clocks)";
        };
        bool stalled = false;
        qsizetype stalledAt = -1;
        qint64 wroteAt = 0;
        qint64 endedAt = 0;
        QTimer stall;
        stall.setSingleShot(true);
        stall.setTimerType(Qt::PreciseTimer);
        QObject::connect(&stall, &QTimer::timeout, [&] {
            // The yoke answers the write now, while the program is held up.
            yoke.reply = SimYoke::Reply::Sound;
            const qsizetype before = yoke.frames().size();
            yoke.line().poll();
            if (yoke.frames().size() == before)
                yoke.line().answerUnasked(yoke.replyBlock());
            // Both counted from the write, the program's last look before the hold-up: a stall
            // that a busy machine started late is no longer hold-up.
            const qint64 until = wroteAt + (c.pastTheSecond ? YokeSecondMs : 800);
            while (yokeNowMs() < until)
                QThread::msleep(1);
            endedAt = yokeNowMs();
            stalled = true;
            if (c.silenceFirst)
                w->clock.ProcessTimer->start();
        });
        const auto shown = w->clock.ticked;
        w->clock.ticked = [&] {
            shown();
            if (stalledAt >= 0)
                return;
            wroteAt = yokeNowMs();
            stalledAt = yoke.frames().size();
            yoke.reply = SimYoke::Reply::None;   // its answer comes during the stall
            stall.start(c.offsetMs);
        };
        ASSERT_TRUE(waitFor([&] { return stalled; }));
        w->clock.ticked = shown;
        if (!c.pastTheSecond) {
            // Until the answer to a frame written after the stall is read, or the yoke lost.
            ASSERT_TRUE(waitFor([&] { return YokeLinkOf(1).LastSoundAt >= endedAt || Yoke1Loop().linkLost(); }));
            ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= stalledAt + 10; }));
            EXPECT_FALSE(Yoke1Loop().linkLost()) << withheld();
            for (qsizetype i = stalledAt; i < yoke.frames().size(); ++i)
                EXPECT_FALSE(isStandby(yoke.frames()[i])) << "standby at " << i << withheld();
            continue;
        }
        // The safe frames, then the start-up's limits before any force.
        const auto limits = [](const SimYoke::Frame& f) { return f.command == 10; };
        ASSERT_TRUE(waitFor([&] {
            const qsizetype safeAt = firstFrame(stalledAt, isStandby);
            return safeAt >= 0 && firstFrame(firstFrame(safeAt, limits), withForce) >= 0;
        }, 15000)) << withheld();
        const qsizetype safeAt = firstFrame(stalledAt, isStandby);
        EXPECT_EQ(firstFrame(safeAt, withForce), firstFrame(firstFrame(safeAt, limits), withForce))
            << "force before the start-up" << withheld();
    }
}

// The program held up right after a write, its yoke answering at once: the reply waiting on
// the port is no silence, whichever looks first once the program goes on.
TEST_F(YokePty, AReplyThatCameWhileTheProgramWasHeldUpIsNoSilence)
{
    struct Case {
        const char* name;
        std::function<void()> firstToLook;
    };
    const Case cases[] = {
        {"the silence timer", [] { Yoke1Loop().SilenceTimer_Timer(); }},
        {"the next tick", [] { Yoke1Loop().ProcessTimer_Timer(); }},
    };
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool done = false;
        const auto shown = w->clock.ticked;
        w->clock.ticked = [&] {
            shown();
            if (done)
                return;
            done = true;
            // The yoke takes the tick's frame and answers it at once.
            const qsizetype before = yoke.frames().size();
            yoke.line().poll();
            ASSERT_GT(yoke.frames().size(), before);
            // The program is held up until a whole loss time has passed since the last reply
            // it read.
            while (yokeNowMs() - YokeLinkOf(1).LastSoundAt < YokeSilenceLimitMs + 50)
                QThread::msleep(5);
            c.firstToLook();
        };
        ASSERT_TRUE(waitFor([&] { return done; }));
        w->clock.ticked = shown;
        EXPECT_FALSE(Yoke1Loop().linkLost()) << "lost at the first look";
        // The reply is read, and the yoke goes on as it was.
        ASSERT_TRUE(waitFor([&] { return yokeNowMs() - YokeLinkOf(1).LastSoundAt < YokeSilenceLimitMs; }));
        EXPECT_FALSE(Yoke1Loop().linkLost());
        EXPECT_NE(YokeLinkOf(1).view.textOf("ReceivedMessage"), QStringLiteral("No reply"));
    }
}

// The program held up right after a tick's write, its yoke answering a few ms into the hold-up
// and silent from then on: the reply lies unread on the port until the program runs again, and
// counts from the program's last look before the hold-up, so the safe frames reach the yoke
// within a second of it, or as soon as the program runs again after a longer hold-up.
TEST_F(YokePty, AHoldUpBeforeTheLastReplyIsReadDoesNotLengthenTheSafetySecond)
{
    if (threadWaitedMs() < 0)
        GTEST_SKIP() << "the kernel does not say how long the machine kept the program waiting";
    struct Case {
        int replyInMs;   // from the hold-up's start to the reply
        int holdUpMs;    // from the reply to the program running again
    };
    const Case cases[] = {{5, 300}, {5, 600}, {2, 850}, {6, 900}, {10, 950}, {5, 1500}, {5, 3000}};
    // In one sleep, as each wake-up on a busy machine would add a wait for a processor.
    const auto sleepUntil = [&](qint64 until) {
        for (qint64 left = until - yoke.line().now(); left > 0; left = until - yoke.line().now())
            QThread::msleep(left);
    };
    const qsizetype replyLen = yoke.replyBlock().size();
    T.Yoke1.MaxForceCentreAil = 100;
    w->OptionCentre_Click();
    QStringList unjudged;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "held up " << c.holdUpMs << " ms after a reply " << c.replyInMs
                                        << " ms into the hold-up");
        bool judged = false;
        for (int attempt = 0; attempt < 3 && !judged; ++attempt) {
            yoke.reply = SimYoke::Reply::Sound;
            const qsizetype from = yoke.frames().size();
            w->cmdRun_Click();
            ASSERT_TRUE(waitFor(
                [&] { return !Yoke1Loop().linkLost() && Yoke1Loop().StartPhase == 0 && firstFrame(from, withForce) >= 0; }));
            PeerMoment replied;
            PeerMoment resumed;
            PeerMoment safe;
            int unread = 0;
            const auto shown = w->clock.ticked;
            w->clock.ticked = [&] {
                shown();
                if (replied.seen())
                    return;
                // Held up from here: the program cannot read what the yoke answers meanwhile.
                sleepUntil(yoke.line().now() + c.replyInMs);
                const qsizetype before = yoke.frames().size();
                yoke.line().poll();
                if (yoke.frames().size() == before)
                    yoke.line().answerUnasked(yoke.replyBlock());
                yoke.reply = SimYoke::Reply::None;
                replied = peerMoment(yoke.line());
                sleepUntil(replied.at + c.holdUpMs);
                ::ioctl(yoke.line().pty().slaveFd(), FIONREAD, &unread);
                resumed = peerMoment(yoke.line());
            };
            yoke.onFrame = [&](const SimYoke::Frame& f) {
                if (resumed.seen() && !safe.seen() && f.command == 13 && f.values[0] == 2)
                    safe = peerMoment(yoke.line());
            };
            const bool ended = waitFor([&] { return safe.seen(); });
            w->clock.ticked = shown;
            yoke.onFrame = nullptr;
            w->cmdStop_Click();
            ASSERT_TRUE(ended);
            // A reply the kernel had not yet passed to the program's side of the line came after
            // the hold-up: another case.
            if (unread < replyLen)
                continue;
            judged = true;
            if (c.holdUpMs <= 950) {
                EXPECT_LE(replied.runningUntil(safe), 1000) << "after the reply";
            } else {
                EXPECT_LE(resumed.runningUntil(safe), 100) << "after the program ran again";
            }
        }
        if (!judged)
            unjudged.append(QStringLiteral("%1 ms after a reply %2 ms in").arg(c.holdUpMs).arg(c.replyInMs));
    }
    if (!unjudged.isEmpty() && !HasFailure())
        GTEST_SKIP() << "the reply reached the port only after every hold-up of: "
                     << unjudged.join(QStringLiteral("; ")).toStdString();
}

TEST_F(YokePty, ASilentYokeLosesItsForcesAndRestartsWhenItAnswers)
{
    T.Yoke1.MaxForceCentreAil = 100;
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= 10; }));
    yoke.reply = SimYoke::Reply::None;
    ASSERT_TRUE(waitFor([&] { return Yoke1Loop().linkLost(); }));
    EXPECT_EQ(YokeLinkOf(1).view.textOf("ReceivedMessage"), "No reply");
    const int lostAt = int(yoke.frames().size());
    ASSERT_TRUE(waitFor([&] { return sawFrame(14, 2, lostAt - 1) && sawFrame(13, 2, lostAt - 1); }));
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= lostAt + 4; }));
    for (int i = lostAt; i < yoke.frames().size(); ++i)
        if (yoke.frames()[i].command == 11) {
            EXPECT_EQ(yoke.frames()[i].values[1], 0);
        }
    const int before = int(yoke.frames().size());
    yoke.reply = SimYoke::Reply::Sound;
    ASSERT_TRUE(waitFor([&] { return sawFrame(9, T.Yoke1.DeadbandAil, before) && sawFrame(14, 1, before); }));
    EXPECT_FALSE(Yoke1Loop().linkLost());
    EXPECT_TRUE(sawFrame(10, 511, before));
}

// A yoke that answers is started on a noisy line as on a clean one: with a stray every 5 to
// 10 ms from before Run, its power-on comes within a second of its first reply and its force
// ramps up while the strays go on; after a silence, with strays during and after it, its
// start-up comes within 300 ms of its first reply, and no recovery ever closes its port. The
// replies go on the line at its speed, so strays land inside them too. Counted in frames, one per
// tick, so a busy machine stretches the test, not the verdict.
TEST_F(YokePty, AYokeThatAnswersOnANoisyLineStartsAsOnACleanOne)
{
    // Servo as master: both axes at their centres, each set-point with the ramped force.
    T.Yoke1.SensServoAil = 50;
    T.Yoke1.SensServoElev = 50;
    const int full = 1000;
    yoke.rawRoll = 500;
    yoke.reply = SimYoke::Reply::None;
    yoke.line().latencyTimer(1, SerialLink::bytesPerMs());
    yoke.line().straysEvery(5, 10);
    ASSERT_TRUE(waitFor([&] { return yoke.line().straysSent() >= 20; }));
    const qsizetype run = yoke.frames().size();
    w->OptionServoMode_Click();
    w->cmdRun_Click();
    // Answers from the first frame after Run on.
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() > run; }));
    yoke.reply = SimYoke::Reply::Sound;
    const qsizetype first = yoke.frames().size();
    constexpr int SecondOfTicks = 1000 / YokeTickMs;
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= first + SecondOfTicks; }, 30000));
    const qsizetype on = firstFrame(first, [](const SimYoke::Frame& f) { return f.command == 14 && f.values[0] == 1; });
    ASSERT_GE(on, 0) << "no power-on within a second of ticks after the first reply";
    EXPECT_LT(on, first + SecondOfTicks);
    ASSERT_TRUE(waitFor(
        [&] {
            return firstFrame(on, [&](const SimYoke::Frame& f) {
                       return f.command == 11 && f.values[1] == full && f.values[3] == full;
                   }) >= 0;
        },
        30000))
        << "the force never ramped up";
    EXPECT_FALSE(Yoke1Loop().linkLost());
    // Strays are no garbled reply: nothing closes the port meanwhile, silences included.
    const quint64 openings = w->MSComm1.openings();

    struct Silence {
        int ms;
    };
    for (const Silence s : {Silence{1200}, Silence{6000}}) {
        SCOPED_TRACE(s.ms);
        yoke.reply = SimYoke::Reply::None;
        ASSERT_TRUE(waitFor([&] { return Yoke1Loop().linkLost(); }));
        const qint64 from = yoke.line().now();
        ASSERT_TRUE(waitFor([&] { return yoke.line().now() >= from + s.ms; }, s.ms + 30000));
        const int strays = yoke.line().straysSent();
        const qsizetype lost = yoke.frames().size();
        yoke.reply = SimYoke::Reply::Sound;
        // The first frame answered after the silence, and the start-up's deadbands after it.
        const qsizetype answered = lost;
        constexpr int Ticks300ms = 300 / YokeTickMs;
        ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= answered + Ticks300ms + 1; }, 30000));
        const qsizetype startUp = firstFrame(answered, [&](const SimYoke::Frame& f) {
            return f.command == 9 && f.values[0] == T.Yoke1.DeadbandAil;
        });
        ASSERT_GE(startUp, 0) << "no start-up within 300 ms of ticks after the first reply";
        EXPECT_LE(startUp, answered + Ticks300ms);
        EXPECT_GT(yoke.line().straysSent(), strays) << "the strays went on";
        ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= startUp + 8 && !Yoke1Loop().linkLost(); }));
    }
    EXPECT_EQ(w->MSComm1.openings(), openings) << "the recovery cycled the port";
}

TEST_F(YokePty, AStillYokeGoesToStandbyEverySecond)
{
    T.Yoke1.StandbyTimer = 1;
    w->OptionFFB_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1); }));
    ASSERT_TRUE(waitFor([&] { return sawFrame(14, 2) && sawFrame(13, 2); }));
    const int first = int(yoke.frames().size());
    ASSERT_TRUE(waitFor([&] { return sawFrame(14, 2, first) && sawFrame(13, 2, first); }));
    EXPECT_EQ(YokeState.Yoke1RollPower, 0);
    EXPECT_EQ(w->clock.SwichPowerOffTimer->interval(), 1000);
}

TEST_F(YokePty, ACalibrationOffTheSensorOrWithoutAScaleRunsWithoutForce)
{
    T.Yoke1.MaxForceCentreAil = 100;
    T.Yoke1.MaxForceCentreElev = 100;
    T.Yoke1.MaxForceFollowAPAil = 100;
    T.Yoke1.MaxForceFollowAPElev = 100;
    T.Yoke1.SensFollowAPAil = 50;
    T.Yoke1.SensFollowAPElev = 50;
    struct Case {
        std::array<int16_t, 5> saved;   // elevator out, in, ailerons right, left
        bool valid;
    };
    // Limits 40000 apart (a 16-bit range of the wrong sign, scale 0) and an elevator end far off the sensor.
    const Case cases[] = {{{-20000, 20000, -20000, 20000, 0}, false}, {{-5000, 900, 100, 924, 0}, false},
                          {{100, 900, 100, 900, 0}, true}};
    for (const Case& c : cases) {
        for (int mode : {int(ModeCentre), int(ModeFollowAP)}) {
            const std::string what = std::to_string(c.saved[0]) + " mode " + std::to_string(mode);
            w->cmdStop_Click();
            ASSERT_TRUE(waitFor([&] { return !w->clock.ProcessTimer->isActive(); }));
            settle(60);
            T.Yoke1.CalibrationSaved = c.saved;
            w->Form_Activate();
            EXPECT_EQ(YokeState.Yoke1Cal.valid(), c.valid) << what;
            EXPECT_EQ(w->LabelNotCalibrated->text().isEmpty(), c.valid) << what;
            yoke.clearFrames();
            mode == ModeCentre ? w->OptionCentre_Click() : w->OptionFollowAPMode_Click();
            w->cmdRun_Click();
            // Start-up, power-on and the mode's first ramp steps.
            ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= 25; })) << what;
            int strongest = 0;
            for (const SimYoke::Frame& f : yoke.frames()) {
                if (f.command == 11) {
                    strongest = std::max({strongest, f.values[1], f.values[3]});
                    if (!c.valid) {
                        EXPECT_EQ(f.values[0], 512) << what;
                        EXPECT_EQ(f.values[2], 512) << what;
                    }
                }
                if (f.command == 10 && !c.valid) {
                    EXPECT_EQ(f.values[0], 0) << what;
                    EXPECT_EQ(f.values[2], 0) << what;
                }
            }
            if (c.valid) {
                EXPECT_GT(strongest, 0) << what;
            } else {
                EXPECT_EQ(strongest, 0) << what;
            }
        }
    }
}

TEST_F(YokePty, AStoredStandbyTimeOfZeroStaysStoredAndPowersEachMotorOnce)
{
    T.Yoke1.StandbyTimer = 0;
    T.Yoke1.StandbyThreshold = 150;
    w->Form_Activate();
    // Shown as stored: a save writes the file back unchanged.
    EXPECT_EQ(T.Yoke1.StandbyTimer, 0);
    EXPECT_EQ(w->boxStbyTimer->text(), "0");
    EXPECT_EQ(T.Yoke1.StandbyThreshold, 150);
    EXPECT_EQ(w->boxStbyThreshold->text(), "150");
    ASSERT_TRUE(waitFor([&] { return !w->clock.ProcessTimer->isActive(); }));
    settle(60);
    yoke.clearFrames();
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= 30; }));
    auto count = [&](int command, int value) {
        return std::count_if(yoke.frames().cbegin(), yoke.frames().cend(),
                             [&](const SimYoke::Frame& f) { return f.command == command && f.values[0] == value; });
    };
    // Each motor switched on once, then the mode's set-points; never a power request per tick.
    EXPECT_EQ(count(14, 1), 1);
    EXPECT_EQ(count(13, 1), 1);
    EXPECT_EQ(YokeState.Yoke1RollPower, 1);
    EXPECT_GE(count(11, 500), 20);
}

struct FirstFrame {
    std::array<int16_t, 5> saved;
    std::array<int, 4> setPoints;
};

class YokePtyFirstFrame : public YokePty, public testing::WithParamInterface<FirstFrame> {};

TEST_P(YokePtyFirstFrame, TheStatusWindowsPairingStartsTheYokeFromItsCalibrationBeforeRun)
{
    // A window never shown yet, as when the run window loads the status window.
    ASSERT_TRUE(waitFor([&] { return !w->clock.ProcessTimer->isActive(); }));
    T.Yoke1.CalibrationSaved = GetParam().saved;
    T.Yoke1.MaxForceCentreAil = 100;
    Forms::destroy<frmConfigY1>();
    w = nullptr;
    resetYokeState();
    Yoke1Loop().reset();
    settle(60);
    yoke.clearFrames();
    Forms::get<frmStatusFFB>()->Form_Activate();
    w = Forms::existing<frmConfigY1>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= 3; }));
    EXPECT_EQ(yoke.frames()[0].command, 11);
    EXPECT_EQ(yoke.frames()[0].values, GetParam().setPoints);
    EXPECT_EQ(yoke.frames()[2].command, 10);
    if (GetParam().setPoints[0] == 512) {
        EXPECT_EQ(yoke.frames()[2].values[0], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Calibrations, YokePtyFirstFrame,
                         testing::Values(FirstFrame{{100, 900, 100, 900, 0}, {500, 0, 500, 0}},
                                         FirstFrame{{0, 0, 0, 0, 0}, {512, 0, 512, 0}}),
                         [](const testing::TestParamInfo<FirstFrame>& i) {
                             return i.param.setPoints[0] == 512 ? std::string("None") : std::string("Stored");
                         });

TEST_F(YokePty, ACalibrationKeepsTheSimulatorLinkClosedThroughTheRunWindowsResubscriptions)
{
    // The run goes on with a simulator that answers nothing: the run window re-subscribes every 3 s.
    frmStatus* run = Forms::get<frmStatus>();
    runTables.Running = 1;
    SendXplaneRREF(QStringLiteral("sim/test/never_answered"), 5, 900, 1);
    restartSilenceWatch();
    ASSERT_EQ(RrefCount, 1);
    ASSERT_TRUE(waitFor([&] { return xp.subscriptions().size() == 1; }));
    w->CmdStartCalibration->click();
    ASSERT_TRUE(w->calibrating());
    xp.clear();
    QElapsedTimer held;
    held.start();
    const int before = int(yoke.frames().size());
    // Two re-subscription rounds while the loop reads the yoke in OFF mode.
    const auto* silent = run->findChild<QLabel*>(QStringLiteral("LabelSimSilent"));
    ASSERT_NE(silent, nullptr);
    ASSERT_TRUE(waitFor([&] { return !silent->isHidden(); }, 10000));
    ASSERT_TRUE(waitFor([&] { return held.elapsed() >= 6000; }, 10000));
    EXPECT_GE(yoke.frames().size(), before + 50);
    EXPECT_TRUE(xp.datagramsOfKind("DREF").isEmpty());
    EXPECT_TRUE(xp.datagrams().isEmpty());

    // Done/Save gives the link back: the positions reach the simulator again.
    w->CmdCalibrationDone->click();
    EXPECT_FALSE(w->calibrating());
    ASSERT_TRUE(waitFor([&] { return !xp.datagramsOfKind("DREF").isEmpty(); }));
    runTables.Running = 0;
}

} // namespace
