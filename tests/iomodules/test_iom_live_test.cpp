// The I/O module dialog's live input display and LED walk, against a simulated bus
// module and a simulated stand-alone module.

#include "IomDialogKit.h"

#include "iomodules/IomDialogWords.h"

namespace {

const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);
const QColor LightGrey(192, 192, 192);
const QColor DarkGrey(64, 64, 64);
const QColor DarkGreen(0, 128, 0);
const QColor DarkRed(192, 0, 0);

QByteArray reportWith(std::initializer_list<std::pair<int, int>> chars, int size = 25)
{
    QByteArray r(size, '\0');
    for (const auto& [pos, v] : chars)
        r[pos - 1] = char(v);
    return r;
}

TEST(IomLiveWords, ReportsDecodeIntoInputsAndChannels)
{
    struct Case {
        const char* what;
        QByteArray report;
        std::vector<int> active;
        std::array<int, 8> channel;
    };
    const Case cases[] = {
        {"nothing", reportWith({}), {}, {}},
        {"A1 only", reportWith({{6, 128}}), {0}, {}},
        {"last bit of each byte", reportWith({{6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}}),
         {7, 15, 23, 31, 39, 47}, {}},
        {"channels 0 and 1", reportWith({{13, 0x12}, {17, 0x34}, {18, 0x56}}), {}, {308, 598, 0, 0, 0, 0, 0, 0}},
        {"channels 6 and 7 full", reportWith({{16, 255}, {23, 255}, {24, 255}}), {}, {0, 0, 0, 0, 0, 0, 4095, 4095}},
        // A short report reads as zeros where it has no characters.
        {"short", reportWith({{6, 255}, {17, 9}, {20, 3}}, 20), {0, 1, 2, 3, 4, 5, 6, 7}, {9, 0, 0, 3, 0, 0, 0, 0}},
        {"empty", QByteArray(), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const IomWords::LiveReport l = IomWords::decodeLiveReport(c.report);
        std::array<bool, 48> want{};
        for (int i : c.active)
            want[size_t(i)] = true;
        EXPECT_EQ(l.active, want);
        EXPECT_EQ(l.channel, c.channel);
    }
    EXPECT_EQ(IomWords::primeReport(), QByteArray(25, '\0') + ' ');
}

TEST(IomLiveWords, LedWalkBlinksEachLedEightTicksAndWraps)
{
    int16_t tick = 0, index = 0;
    QList<int> values;
    for (int t = 0; t < 9; ++t)
        values << IomWords::ledWalkTick(tick, index, false).value;
    // LED 0: off, on, off, on, off, on, off; LED 1 starts on.
    EXPECT_EQ(values, (QList<int>{0, 1, 0, 1, 0, 1, 0, 257, 256}));
    // Paused, the current LED keeps blinking.
    tick = 6, index = 5;
    values.clear();
    for (int t = 0; t < 4; ++t)
        values << IomWords::ledWalkTick(tick, index, true).value;
    EXPECT_EQ(values, (QList<int>{1280, 1281, 1280, 1281}));
    // After LED 31 the walk starts again at LED 0.
    tick = 7, index = 31;
    EXPECT_EQ(IomWords::ledWalkTick(tick, index, false).value, 1);
    EXPECT_EQ(index, 0);
}

class IomLiveTest : public IomDialogFixture {
protected:
    // Polls (command 6, value 1) the bus module 12 has received.
    int busPolls() const
    {
        int n = 0;
        for (const auto& [c, v] : commands())
            n += c == 6 && v == 1;
        return n;
    }
};

TEST_F(IomLiveTest, BusModuleShowsEachReplyAndPollsOncePerReply)
{
    ScriptedBoxes boxes;
    addRow(12, IomSwitch, 0, 0);    // a point: red / green
    addRow(12, IomSwitch, 9, 0);
    ConfigIOM* d = openBus();
    ASSERT_NE(d, nullptr);
    std::array<bool, 48> inputs{};
    inputs[0] = inputs[1] = true;   // A1 a point, A2 free
    std::array<int, 8> readings{308, 598, 0, 0, 0, 0, 4095, 1};
    bus.unit(12).payloads = {IomModule::report(inputs, readings, 7).mid(3, 21)};
    drain();
    bus.clearFrames();

    d->cmdTest->click();
    // The prime: everything inactive, values 0, and the first poll.
    ASSERT_TRUE(waitFor([&] { return busPolls() >= 1; }));
    ASSERT_TRUE(waitFor([&] { return d->boxADC[0]->text() == QStringLiteral("308"); }));
    EXPECT_EQ(back(d->IOMSwitch[0]), Red);
    EXPECT_EQ(back(d->IOMSwitch[1]), LightGrey);
    EXPECT_EQ(back(d->IOMSwitch[9]), Green);
    EXPECT_EQ(back(d->IOMSwitch[10]), DarkGrey);
    const QStringList values{"308", "598", "0", "0", "0", "0", "4095", "1"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(d->boxADC[size_t(c)]->text(), values[c]) << c;
    // Texts stay.
    EXPECT_EQ(d->IOMSwitch[1]->text(), QStringLiteral("Not used"));

    // Silent module: one poll stays outstanding, nothing more goes out.
    bus.unit(12).silent = true;
    const int before = busPolls();
    settle(200);
    const int after = busPolls();
    EXPECT_LE(after - before, 1);
    settle(200);
    EXPECT_EQ(busPolls(), after);

    d->cmdStop->click();
    EXPECT_FALSE(d->TimerGetInputs->isActive());
    EXPECT_EQ(back(d->IOMSwitch[0]), Red);   // last colours stay
}

TEST_F(IomLiveTest, StandAloneModuleShowsModelInputsAndValues)
{
    ScriptedBoxes boxes;
    ConfigIOM* d = openStandAlone();
    ASSERT_NE(d, nullptr);
    module.model = 42;
    module.inputs[47] = true;
    module.readings[3] = 1023;

    d->cmdTest->click();
    ASSERT_TRUE(waitFor([&] { return d->BoxModel->text() == QStringLiteral("42"); }));
    EXPECT_EQ(back(d->IOMSwitch[47]), LightGrey);
    EXPECT_EQ(back(d->IOMSwitch[0]), DarkGrey);
    EXPECT_EQ(d->boxADC[3]->text(), QStringLiteral("1023"));

    // The display advances with each report: an input let go shows inactive.
    module.inputs[47] = false;
    ASSERT_TRUE(waitFor([&] { return back(d->IOMSwitch[47]) == DarkGrey; }));
    d->cmdStop->click();
    settle(150);
    const int polls = module.pollCount();
    settle(300);
    EXPECT_EQ(module.pollCount(), polls);
    // Every frame on the stand-alone link is a configuration frame, one at a time.
    for (const IomModule::Command& c : module.commands())
        EXPECT_FALSE(c.prefixed);
}

TEST_F(IomLiveTest, StandAloneWithoutModuleShowsThePrimeOnceAndPollsOnce)
{
    ScriptedBoxes boxes;
    ConfigIOM* d = openStandAlone();
    ASSERT_NE(d, nullptr);
    module.reply = IomModule::Reply::Silent;
    d->cmdTest->click();
    ASSERT_TRUE(waitFor([&] { return d->BoxModel->text() == QStringLiteral("0"); }));
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(d->boxADC[size_t(c)]->text(), QStringLiteral("0"));
    EXPECT_EQ(back(d->IOMSwitch[5]), DarkGrey);
    settle(500);
    EXPECT_EQ(module.pollCount(), 1);
}

TEST_F(IomLiveTest, LedWalkOnTheStandAloneLinkWithPause)
{
    ScriptedBoxes boxes;
    defineGaugeFunction(54, 1, 3, QStringLiteral("GEARLED"));
    addRow(1000, IomLed, 0, 54);
    ConfigIOM* d = openStandAlone();
    ASSERT_NE(d, nullptr);

    d->CmdTestLeds->click();
    EXPECT_TRUE(d->TimerTestLeds->isActive());
    EXPECT_EQ(buttonBack(d->CmdTestLeds), DarkRed);
    // Eight ticks by hand: LED 0's seven, then LED 1 on; one frame per 100 ms on the line.
    d->TimerTestLeds->setInterval(600000);
    for (int t = 0; t < 8; ++t)
        d->TimerTestLeds_Timer();
    EXPECT_EQ(back(d->BoxDout[0]), DarkGreen);
    EXPECT_EQ(back(d->BoxDout[1]), Red);
    d->CmdPauseLedTest->click();
    EXPECT_EQ(buttonBack(d->CmdPauseLedTest), DarkRed);
    for (int t = 0; t < 9; ++t)   // stays on LED 1
        d->TimerTestLeds_Timer();
    d->CmdPauseLedTest->click();
    EXPECT_EQ(buttonBack(d->CmdPauseLedTest), buttonFace());
    d->CmdTestLeds->click();   // stop
    EXPECT_FALSE(d->TimerTestLeds->isActive());
    ASSERT_TRUE(waitFor([&] { return module.commands().size() >= 19; }));
    settle(250);

    QList<std::pair<int, int>> got;
    for (const IomModule::Command& c : module.commands())
        got.append({c.command, c.value});
    QList<std::pair<int, int>> want{{8, 192}};
    for (int v : {0, 1, 0, 1, 0, 1, 0, 257, 256, 257, 256, 257, 256, 257, 256, 257, 256})
        want.append({10, v});
    want.append({8, 192});
    EXPECT_EQ(got, want);
    // Back to the assignment colours, both buttons to the button face.
    EXPECT_EQ(back(d->BoxDout[0]), QColor(128, 255, 128));
    EXPECT_EQ(back(d->BoxDout[1]), QColor(0, 64, 64));
    EXPECT_EQ(buttonBack(d->CmdTestLeds), buttonFace());
}

TEST_F(IomLiveTest, LedWalkOnABusModuleAddressesTheCurrentModule)
{
    ScriptedBoxes boxes;
    ConfigIOM* d = openBus();
    ASSERT_NE(d, nullptr);
    drain();
    bus.clearFrames();
    d->CmdTestLeds->click();
    d->TimerTestLeds->setInterval(600000);
    d->TimerTestLeds_Timer();
    d->TimerTestLeds_Timer();
    drain();
    const QList<std::pair<int, int>> want{{8, 192}, {10, 0}, {10, 1}};
    EXPECT_EQ(commands(), want);
    for (const BusUnits::Frame& f : bus.frames())
        EXPECT_EQ(f.id, 12);
    // Closing ends the walk with the window, without command 8.
    ASSERT_TRUE(d->TimerTestLeds->isActive());
    d->CmdClose->click();
    EXPECT_FALSE(d->TimerTestLeds->isActive());
    drain();
    EXPECT_EQ(commands().size(), 3);
}

} // namespace
