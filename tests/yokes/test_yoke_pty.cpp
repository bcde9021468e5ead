// Yoke 1 through its window's real timers and receive event, on a pseudo-terminal
// with the simulated yoke, reporting to the fake X-Plane.
#include "ScriptedBoxes.h"
#include "WaitFor.h"
#include "gaugebus/SerialTestKit.h"
#include "peers/FakeXPlane.h"
#include "peers/SimYoke.h"
#include "simlink/ConvertUDP.h"
#include "simlink/SimPorts.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"
#include "yokes/frmConfigY1.h"

#include <QSlider>
#include <QTimer>
#include <QUdpSocket>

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
        QUdpSocket probe;
        probe.bind(QHostAddress(QHostAddress::LocalHost), 0);
        T.RemoteHostText = QStringLiteral("127.0.0.1");
        T.RemotePortText = QString::number(xp.port());
        T.LocalPortText = QString::number(probe.localPort());
        probe.close();
        OpenUDP();
        for (auto [fn, name] : {std::pair{284, "sim/joystick/yoke_pitch_ratio"},
                                std::pair{285, "sim/joystick/yoke_roll_ratio"}}) {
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
    bool sawDref(const char* name, float value) const { return xp.sawDref(name, value); }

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
    // The activation moved each slider off its design value 2, one frame each, both deadbands in it.
    const int shown = (ail != 2) + (elev != 2);
    yoke.rawRoll = 600;    // +128: roll ratio 0.25
    yoke.rawPitch = 400;   // -128: pitch ratio +0.25
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() >= shown + 8; }));
    for (int i = 0; i < shown; ++i)
        EXPECT_EQ(yoke.frames()[i].values, (std::array<int, 4>{ail, 0, elev, 0})) << i;
    const QList<int> start = commands().mid(0, shown + 8);
    EXPECT_EQ(start, QList<int>(shown, 9) + QList<int>({11, 9, 10, 14, 13, 11, 11, 11}));
    for (const SimYoke::Frame& f : yoke.frames())
        EXPECT_EQ(f.address, 15);
    EXPECT_EQ(yoke.frames()[shown].values, (std::array<int, 4>{500, 0, 500, 0}));
    EXPECT_EQ(yoke.frames()[shown + 1].values, (std::array<int, 4>{ail, 0, elev, 0}));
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
                         testing::Values(Deadbands{2, 2}, Deadbands{5, 7}, Deadbands{2, 25}, Deadbands{0, 2}),
                         [](const testing::TestParamInfo<Deadbands>& i) {
                             return "Ailerons" + std::to_string(i.param.ail) + "Elevator" + std::to_string(i.param.elev);
                         });

TEST_F(YokePty, RepliesThatCameBackToBackAreEachTakenAndTheLineStaysOpen)
{
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1); }));
    // Stop writes its three safe frames at once; the yoke answers them in one go.
    const uint32_t before = YokeLinkOf(1).SoundReplies;
    const int sent = int(yoke.frames().size());
    w->cmdStop_Click();
    ASSERT_TRUE(waitFor([&] { return yoke.frames().size() == sent + 3; }));
    ASSERT_TRUE(waitFor([&] { return YokeLinkOf(1).SoundReplies >= before + 3; }));
    EXPECT_EQ(YokeLinkOf(1).LinkErrorState, 0);
    EXPECT_EQ(YokeLinkOf(1).view.textOf("ReceivedMessage"), "Correct");
}

TEST_F(YokePty, ADeadbandSetWhileTheRecoveryHasThePortClosedReachesTheYokeWhenItReopens)
{
    w->OptionCentre_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitFor([&] { return sawFrame(13, 1); }));
    yoke.reply = SimYoke::Reply::Short;
    ASSERT_TRUE(waitFor([&] { return !w->MSComm1.PortOpen(); }));
    const int closedAt = int(yoke.frames().size());
    yoke.reply = SimYoke::Reply::Sound;
    auto* slider = w->findChild<QSlider*>(QStringLiteral("SliderDeadbandElevator"));
    ASSERT_NE(slider, nullptr);
    slider->setValue(11);
    slider->setValue(12);
    ASSERT_TRUE(waitFor([&] { return w->MSComm1.PortOpen(); }));
    ASSERT_TRUE(waitFor([&] {
        for (int i = closedAt; i < yoke.frames().size(); ++i)
            if (yoke.frames()[i].command == 9 && yoke.frames()[i].values[2] == 12)
                return true;
        return false;
    }));
    // Both settings went out, in the order they were made, and nothing in between was lost.
    QList<int> elevatorDeadbands;
    for (int i = closedAt; i < yoke.frames().size(); ++i)
        if (yoke.frames()[i].command == 9)
            elevatorDeadbands.append(yoke.frames()[i].values[2]);
    EXPECT_EQ(elevatorDeadbands, QList<int>({11, 12}));
    EXPECT_FALSE(YokeLinkOf(1).configWaiting());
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
    for (Case c : {Case{SimYoke::Reply::Short, 700, "Inc. reply"}, Case{SimYoke::Reply::Long, 700, "Inc. reply"},
                   Case{SimYoke::Reply::Garbled, 700, "Garbled reply"},
                   Case{SimYoke::Reply::Sound, 0x8100, "Wrong Reply"}}) {
        yoke.reply = c.reply;
        yoke.rawRoll = c.rawRoll;
        ASSERT_TRUE(waitFor([&] { return YokeLinkOf(1).view.textOf("ReceivedMessage") == c.text; })) << c.text;
        ASSERT_TRUE(waitFor([&] { return !w->MSComm1.PortOpen(); })) << c.text;
        yoke.reply = SimYoke::Reply::Sound;
        yoke.rawRoll = 500;
        ASSERT_TRUE(waitFor([&] { return w->MSComm1.PortOpen(); })) << c.text;
        ASSERT_TRUE(waitFor([&] { return YokeLinkOf(1).view.textOf("ReceivedMessage") == "Correct"; })) << c.text;
        EXPECT_EQ(YokeState.Yoke1.Roll, 0) << c.text;
    }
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
    EXPECT_EQ(w->SwichPowerOffTimer->interval(), 1000);
}

} // namespace
