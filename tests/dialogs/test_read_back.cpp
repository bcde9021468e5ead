// The read-back of a unit dialog against simulated units sharing one line.
#include "DialogTestKit.h"

#include "dialogs/needle/ConfigGaugeSN.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class ReadBack : public UnitDialogFixture {
protected:
    static constexpr int Id = 5;
    static constexpr int Neighbour = 9;

    LongerReplyWait longerWait;

    ConfigGaugeSN* openEdited()
    {
        install(Id, 1);
        install(Neighbour, 4);
        clickUnit(Id);
        auto* d = Forms::existing<ConfigGaugeSN>();
        EXPECT_NE(d, nullptr);
        return d;
    }
    static QByteArray payloadBytes(std::initializer_list<int> bytes)
    {
        QByteArray p;
        for (int b : bytes)
            p.append(char(b));
        return p;
    }
};

TEST_F(ReadBack, TakesOnlyTheBlockOfTheEditedId)
{
    struct Case {
        const char* what;
        std::function<void(BusUnits&)> setup;
        bool answered;
    };
    const Case cases[] = {
        {"answers", [](BusUnits&) {}, true},
        {"answers late", [](BusUnits& b) { b.unit(Id).lateMs = 120; }, true},
        {"silent", [](BusUnits& b) { b.unit(Id).silent = true; }, false},
        {"answers with the neighbour's ID", [](BusUnits& b) { b.unit(Id).answerAs = Neighbour; }, false},
        {"neighbour's block comes first",
         [](BusUnits& b) {
             b.unit(Id).lateMs = 120;
             b.onFrame = [&b](const BusUnits::Frame& f) {
                 if (f.kind == BusUnits::Frame::Command && f.command == 7)
                     b.line().write(BusUnits::pollReply(Neighbour, b.unit(Neighbour)));
             };
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedBoxes boxes;
        ConfigGaugeSN* d = openEdited();
        ASSERT_NE(d, nullptr);
        bus.unit(Id).payloads = {payloadBytes({1, 0, 0, 0x46, 0x50})};
        c.setup(bus);
        const std::optional<QByteArray> block = d->readBack();
        bus.onFrame = {};
        if (c.answered) {
            ASSERT_TRUE(block.has_value());
            EXPECT_EQ(block->size(), 25);
            EXPECT_EQ(uint8_t(block->at(1)), Id);
            EXPECT_EQ(block->mid(3, 5), payloadBytes({1, 0, 0, 0x46, 0x50}));
            EXPECT_TRUE(boxes.texts().isEmpty());
        } else {
            EXPECT_FALSE(block.has_value());
            EXPECT_EQ(boxes.texts(), QStringList{noResponseMessage(Id)});
        }
        Forms::destroyAll();
        resetTables();
        InitConstants();
        bus.removeUnit(Id);
        bus.removeUnit(Neighbour);
        settle(150);   // a late block of this case is not the next case's
        resetBusState();
    }
}

TEST_F(ReadBack, EachPollGetsTheNextReplyAndTheLastOneStays)
{
    ScriptedBoxes boxes;
    ConfigGaugeSN* d = openEdited();
    ASSERT_NE(d, nullptr);
    bus.unit(Id).payloads = {payloadBytes({1, 2}), payloadBytes({3, 4})};
    QList<QByteArray> seen;
    for (int k = 0; k < 3; ++k) {
        const std::optional<QByteArray> block = d->readBack();
        ASSERT_TRUE(block.has_value()) << k;
        seen << block->mid(3, 2);
    }
    EXPECT_EQ(seen, (QList<QByteArray>{payloadBytes({1, 2}), payloadBytes({3, 4}), payloadBytes({3, 4})}));
}

TEST_F(ReadBack, ADialogClosedDuringTheWaitTakesNothing)
{
    ScriptedBoxes boxes;
    ConfigGaugeSN* d = openEdited();
    ASSERT_NE(d, nullptr);
    bus.unit(Id).lateMs = 100;
    bus.onFrame = [](const BusUnits::Frame& f) {
        if (f.kind == BusUnits::Frame::Command && f.command == 7)
            Forms::unload<ConfigGaugeSN>();
    };
    EXPECT_FALSE(d->readBack().has_value());
    bus.onFrame = {};
    EXPECT_FALSE(d->isFormLoaded());
}

TEST_F(ReadBack, APollTickNeverStartsWhileTheLastOneWaitsAndStopsWithTheDialog)
{
    ScriptedBoxes boxes;
    ConfigGaugeSN* d = openEdited();
    ASSERT_NE(d, nullptr);
    bus.unit(Id).lateMs = 60;
    int inside = 0, most = 0, ticks = 0, answers = 0;
    d->startPoll(5, [&] {
        ++ticks;
        most = std::max(most, ++inside);
        if (d->readBack())
            ++answers;
        --inside;
    });
    ASSERT_TRUE(waitFor([&] { return answers >= 3; }));
    EXPECT_EQ(most, 1);
    child<QPushButton>(d, "CmdClose")->click();
    const int atClose = ticks;
    settle(100);
    EXPECT_LE(ticks, atClose + 1);   // at most the tick that was waiting
    const int afterClose = ticks;
    settle(60);
    EXPECT_EQ(ticks, afterClose);
    EXPECT_TRUE(boxes.texts().isEmpty()) << qPrintable(boxes.texts().join(QLatin1Char('|')));
}

TEST(BusUnitsDefaults, DialogsFindPlausibleValuesWhereTheyRead)
{
    auto word = [](int type, int at) {
        const QByteArray b = BusUnits::pollReply(1, BusUnits::Unit{type, 1, 1, {}});
        return uint8_t(b.at(at - 1)) * 256 + uint8_t(b.at(at));
    };
    EXPECT_EQ(word(110, 7) + 100000, 118000);    // radio active frequency
    EXPECT_EQ(word(120, 16) + 100000, 113900);   // NAV standby
    EXPECT_EQ(word(101, 7), 2992);               // 29.92 inHg
    EXPECT_EQ(word(105, 7), 1080);               // heading disk at 90 degrees
    EXPECT_EQ(word(108, 7), 813);                // course 90
    EXPECT_EQ(word(140, 7) - 512, 256);          // trim wheel at 50 percent
    EXPECT_EQ(word(122, 7), 0x7000);             // transponder code 7000 as nibbles
    const QByteArray clock = BusUnits::pollReply(3, BusUnits::Unit{104, 1, 1, {}});
    EXPECT_EQ(QStringLiteral("%1-%2-%3").arg(uint8_t(clock[6]) + 2000).arg(uint8_t(clock[7])).arg(uint8_t(clock[8])),
              QStringLiteral("2024-5-17"));
    EXPECT_EQ(uint8_t(clock[0]), 0);
    EXPECT_EQ(uint8_t(clock[24]), 255);
}

} // namespace
