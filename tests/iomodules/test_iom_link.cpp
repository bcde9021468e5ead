#include "LayoutChecks.h"
#include "gaugebus/SerialTestKit.h"

#include "iomodules/ui/frmStatusIOM.h"
#include "iomodules/ui/frmstatusIOM2.h"
#include "devices/GaugeFrames.h"
#include "peers/BusUnits.h"
#include "peers/IomModule.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QTimer>

namespace {

class IomodulesLink : public SerialLinesFixture {
protected:
    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        ASSERT_TRUE(module.isValid());
        mapPort(2, module.slavePath());
        T.ComPortIOM1 = 2;
        w = Forms::get<frmStatusIOM>();
        w->cmdStop_Click();
        w->boxNrOfUpdates->clear();
        w->SwitchRowMap.fill(0);
        w->OutputRowMap.fill(0);
        w->AnalogueRowMap.fill(0);
    }
    void TearDown() override
    {
        w->cmdStop_Click();
        SerialLinesFixture::TearDown();
    }

    QByteArray lineBytes() { module.line().poll(); return module.line().received(); }

    BusUnits module;
    ScriptedBoxes boxes;
    frmStatusIOM* w = nullptr;
};

// How a module's reports read from what came after one poll, at a channel-7 reading whose
// low byte is the end byte: the first and the last byte are a report's only marks.
TEST(IomReportFraming, OnlyReportsWhoseFramingIsCertainAreRead)
{
    std::array<bool, 48> inputs{};
    inputs[0] = true;
    const std::array<int, 8> readings{300, 0, 0, 0, 0, 0, 0, 1023};
    const QByteArray r = IomModule::report(inputs, readings, 1);
    QByteArray at1000 = r;
    at1000[23] = char(1000 & 0xFF);
    const struct {
        const char* name;
        QByteArray turn;
        QList<qsizetype> replies;
    } cases[] = {
        {"a report", r, {0}},
        {"two reports", r + r, {0, 25}},
        {"a byte after it", r + '\r', {0}},
        {"0x00 before it", '\0' + r, {}},
        {"0x55 before it", '\x55' + r, {1}},
        // The 0x00 may be its start and a byte inside it the stray, whatever channel 7 reads.
        {"0x00 before it, channel 7 at 1000", '\0' + at1000, {}},
        {"0x55 among its input bytes", r.left(5) + '\x55' + r.mid(5), {}},
        {"0x00 among its low bytes", r.left(17) + '\0' + r.mid(17), {}},
        // Fifteen bytes that may hold two strays of a report sharing its bytes: a report that a
        // tick cuts while it still arrives goes on whole into the next turn instead.
        {"the rest of one whose start a tick dropped, then a report", r.mid(10) + r, {}},
        {"its start only", r.left(24), {}},
        {"a reading beyond 1023", IomModule::report(inputs, {300, 0, 0, 0, 0, 0, 0, 1279}, 1), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readTurn(c.turn, iomReportReader(), r).replies, c.replies);
    }
    // A stray inside a report whose end byte is still to come: the end may have cut the
    // report while bytes came less than an adapter's latency time before it, so no report is
    // read then. Once the line has been quiet that long, the turn is whole, and a start byte
    // near its end is data.
    const struct {
        const char* name;
        QByteArray turn;
        QList<qsizetype> open, quiet;
    } cut[] = {
        {"a stray before it", '\0' + r.left(24), {}, {0}},
        {"a stray inside it", r.left(9) + '\x41' + r.mid(9, 15), {}, {0}},
        {"a report, then a start byte", r + '\0', {}, {0}},
        {"a report", r, {}, {0}},
    };
    for (const auto& c : cut) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readTurn(c.turn, iomReportReader(), r, true).replies, c.open);
        EXPECT_EQ(readTurn(c.turn, iomReportReader(), r, false).replies, c.quiet);
    }
    // A report, then the first bytes of the next one, the line still busy, in a turn begun on a
    // quiet line: a rival sharing its bytes would need more strays than a report may hold, so
    // it is read at once. With the next report's first byte alone, two strays inside it and its
    // last two bytes still to come read otherwise.
    for (const int next : {1, 2, 12, 24}) {
        SCOPED_TRACE(next);
        EXPECT_EQ(readTurn(r + r.left(next), iomReportReader(), r, true, false).replies,
                  next == 1 ? QList<qsizetype>{} : QList<qsizetype>{0});
    }
}

TEST_F(IomodulesLink, ComposedCommandsLeaveOnePerSenderTick)
{
    OpenSerialPorts();
    ComposeGaugeCmd(1000, 10, 5 * 256 + 1);
    ComposeGaugeCmd(1000, 13, -3);
    // The second waited for the sender to take the first, and waits for the next tick itself.
    EXPECT_EQ(w->CmdPending, 1);
    EXPECT_EQ(w->OutBuf, hexBytes("000add0302ff"));
    ASSERT_TRUE(waitFor([&] { return lineBytes().size() >= 6; }));
    EXPECT_EQ(lineBytes(), hexBytes("000aa90107ff"));
    ASSERT_TRUE(waitFor([&] { return lineBytes().size() >= 12; }));
    EXPECT_EQ(lineBytes(), hexBytes("000aa90107ff" "000add0302ff"));
    EXPECT_EQ(w->CmdPending, 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(IomodulesLink, NestedComposesReachTheModuleInTheOrderComposed)
{
    OpenSerialPorts();
    w->loop.WriteCmdDuringConfig->stop();
    ASSERT_TRUE(ComposeGaugeCmd(1000, 10, 1));
    QList<bool> results;
    composeNested([](int v) { return ComposeGaugeCmd(1000, 10, v); }, {2, 3, 4},
                  [&] { w->loop.WriteCmdDuringConfig->start(); }, results);
    EXPECT_EQ(results, QList<bool>(3, true));
    ASSERT_TRUE(waitFor([&] { return module.frames().size() >= 4; }));
    QList<int> values;
    for (const BusUnits::Frame& f : module.frames())
        values.append(f.value);
    EXPECT_EQ(values, (QList<int>{1, 2, 3, 4}));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

TEST_F(IomodulesLink, ComposeWaitEndsAtItsDeadline)
{
    OpenSerialPorts();
    w->loop.WriteCmdDuringConfig->stop();
    w->ComposeCmd(1000, 10, 1);
    const QByteArray pending = w->OutBuf;
    QElapsedTimer t;
    t.start();
    w->ComposeCmd(1000, 10, 2);
    EXPECT_GE(t.elapsed(), ComposeWaitMs - 20);
    EXPECT_LT(t.elapsed(), 2 * ComposeWaitMs) << "waited past its deadline";
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("IO Module #1 busy"))) << boxes.texts()[0].toStdString();
    EXPECT_EQ(w->OutBuf, pending);
    EXPECT_EQ(w->CmdPending, 1);
}

TEST_F(IomodulesLink, RunAndStop)
{
    OpenSerialPorts();
    w->cmdRun_Click();
    EXPECT_EQ(w->LoopRunning, 1);
    EXPECT_EQ(w->BoxRun->text(), QStringLiteral("Running"));
    EXPECT_EQ(w->BoxRun->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_TRUE(w->loop.ProcessTimer->isActive());
    EXPECT_EQ(w->loop.ProcessTimer->interval(), 30);
    EXPECT_TRUE(w->TimerSeconds->isActive());
    EXPECT_FALSE(w->loop.WriteCmdDuringConfig->isActive());
    // Run waited for the first one-second tick, which showed the rate.
    EXPECT_FALSE(w->boxNrOfUpdates->text().isEmpty());
    EXPECT_EQ(w->InputBytes, QByteArray(6, char(255)));

    // Already running: nothing happens, nothing waits.
    QElapsedTimer t;
    t.start();
    w->cmdRun_Click();
    EXPECT_LT(t.elapsed(), ComposeWaitMs / 2);

    // A command during the run doesn't wait; it leaves when the link halts.
    w->ComposeCmd(1000, 10, 5 * 256 + 1);
    EXPECT_LT(t.elapsed(), ComposeWaitMs / 2);
    EXPECT_EQ(w->CmdPending, 0);

    w->cmdStop_Click();
    EXPECT_EQ(w->LoopRunning, 0);
    EXPECT_EQ(w->BoxRun->text(), QStringLiteral("Halted"));
    EXPECT_EQ(w->BoxRun->palette().color(QPalette::Base), QColor(0, 192, 0));
    EXPECT_FALSE(w->loop.ProcessTimer->isActive());
    EXPECT_FALSE(w->TimerSeconds->isActive());
    EXPECT_TRUE(w->loop.WriteCmdDuringConfig->isActive());
    ASSERT_TRUE(waitFor([&] { return lineBytes().size() >= 7; }));
    EXPECT_EQ(lineBytes(), hexBytes("ff" "000aa90107ff"));
    EXPECT_TRUE(w->MSComm1.PortOpen());
}

TEST_F(IomodulesLink, StopDuringTheRunWaitEndsIt)
{
    OpenSerialPorts();
    QTimer::singleShot(50, w, [this] { w->cmdStop_Click(); });
    QElapsedTimer t;
    t.start();
    w->cmdRun_Click();
    EXPECT_LT(t.elapsed(), 900);
    EXPECT_FALSE(w->loop.ProcessTimer->isActive());
    EXPECT_TRUE(w->loop.WriteCmdDuringConfig->isActive());
}

TEST_F(IomodulesLink, OpenPortsMapsTheModulesRows)
{
    defineFunctions(1, 20);
    T.FunctionTable[4].FunctionMacroNr = 3;
    auto row = [](int16_t owner, int16_t kind, int16_t index, int16_t fn, int16_t type = 0, int16_t flags = 0) {
        IomRow r;
        r.IomOwner = owner;
        r.IomKind = kind;
        r.IomIndex = index;
        r.IomFunction = fn;
        r.IomSeqNr = 0;
        r.IomSwitchType = type;
        r.IomIncDecFlags = flags;
        return r;
    };
    T.rebuildIomTable(8);
    T.IomTable[1] = row(1000, 1, 5, 1);           // plain switch: not read
    T.IomTable[2] = row(2000, 1, 6, 2, 4);        // the other module's
    T.IomTable[3] = row(1000, 1, 7, 3, 4, 1);     // Repeat, increment: read
    T.IomTable[4] = row(1000, 7, 8, 4);           // switch with lamp, macro: read
    T.IomTable[5] = row(1000, 2, 2, 5);
    T.IomTable[6] = row(1000, 3, 31, 6);
    T.IomTable[7] = row(1000, 1, 9, 400);         // function beyond the table
    w->OpenPorts();

    EXPECT_EQ(CurrentPortUser, 1000);
    EXPECT_EQ(w->SwitchRowMap[5], 1);
    EXPECT_EQ(w->SwitchRowMap[6], 0);
    EXPECT_EQ(w->SwitchRowMap[7], 3);
    EXPECT_EQ(w->SwitchRowMap[8], 4);
    EXPECT_EQ(w->SwitchRowMap[9], 7);
    EXPECT_EQ(w->AnalogueRowMap[2], 5);
    EXPECT_EQ(w->OutputRowMap[31], 6);
    EXPECT_EQ(w->RepeatCount, 1);
    EXPECT_EQ(w->RepeatList, std::vector<uint8_t>{7});
    EXPECT_EQ(T.IomTable[6].IomLastValue, -1234567.0f);
    EXPECT_EQ(T.IomTable[7].IomPort, -1);
    EXPECT_EQ(T.IomTable[1].IomSeqNr, 1);   // slot 0 opens as slot 1
    auto readOf = [](int r) { return PortReadEnabled[size_t(T.IomTable[size_t(r)].IomPort)]; };
    EXPECT_EQ(readOf(1), 0);
    EXPECT_NE(readOf(3), 0);
    EXPECT_NE(readOf(4), 0);
    EXPECT_EQ(readOf(5), 0);
    EXPECT_NE(readOf(6), 0);
    for (int r : {1, 3, 4, 5, 6})
        EXPECT_EQ(PortUsedBy[size_t(T.IomTable[size_t(r)].IomPort)], 1000);
}

TEST_F(IomodulesLink, ModuleTwoIsItsOwnLink)
{
    BusUnits second;
    mapPort(4, second.slavePath());
    T.ComPortIOM2 = 4;
    frmstatusIOM2* w2 = Forms::get<frmstatusIOM2>();
    EXPECT_EQ(w2->objectName(), QStringLiteral("frmstatusIOM2"));
    EXPECT_EQ(w2->windowTitle(), QStringLiteral("Stand Alone IO Module #2. USB version "));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stand Alone IO Module. USB version "));
    EXPECT_EQ(w2->ModuleCode, 2000);
    OpenSerialPorts();
    ComposeGaugeCmd(2000, 14, 5 * 256 + 5);
    ASSERT_TRUE(waitFor([&] { second.line().poll(); return second.line().received().size() >= 6; }));
    EXPECT_EQ(second.line().received(), *GaugeFrames::commandFrame(10, 14, 5 * 256 + 5));
    settle(20);
    EXPECT_TRUE(lineBytes().isEmpty());
}

TEST_F(IomodulesLink, WindowsShowTheirTextsWhole)
{
    w->show();
    layout::expectWholeAndOnScreen(w, QStringLiteral("frmStatusIOM"));
    auto* w2 = Forms::show<frmstatusIOM2>();
    layout::expectWholeAndOnScreen(w2, QStringLiteral("frmstatusIOM2"));
}

// Each column number stands over its column of switch cells, each connector letter over
// its column of LED cells, in both modules' windows.
TEST_F(IomodulesLink, ColumnHeadingsStandOverTheirColumns)
{
    for (KForm* win : {static_cast<KForm*>(w), static_cast<KForm*>(Forms::get<frmstatusIOM2>())}) {
        SCOPED_TRACE(win->objectName().toStdString());
        win->show();
        layout::settle(win);
        auto check = [&](const char* cells, const QStringList& headings, int step) {
            for (int k = 0; k < headings.size(); ++k) {
                SCOPED_TRACE(headings[k].toStdString());
                auto* cell = win->findChild<QLineEdit*>(QStringLiteral("%1(%2)").arg(QLatin1String(cells)).arg(k * step));
                ASSERT_NE(cell, nullptr);
                QLabel* heading = nullptr;
                for (QLabel* l : cell->parentWidget()->findChildren<QLabel*>())
                    if (l->text().trimmed() == headings[k])
                        heading = l;
                ASSERT_NE(heading, nullptr);
                const QFontMetrics fm(heading->font());
                const QRect drawn = QStyle::alignedRect(heading->layoutDirection(), heading->alignment(),
                                                        fm.size(0, heading->text()), heading->contentsRect())
                                        .translated(heading->pos());
                EXPECT_GE(drawn.left(), cell->geometry().left()) << drawn.left() << " " << cell->geometry().left();
                EXPECT_LE(drawn.right(), cell->geometry().right()) << drawn.right() << " " << cell->geometry().right();
                EXPECT_LE(heading->geometry().bottom(), cell->geometry().top());
            }
        };
        check("boxSwitchIndicator", {"1", "2", "3", "4", "5", "6", "7", "8"}, 1);
        check("boxLedIndicator", {"A", "B", "C", "D"}, 8);
    }
}

// No status window is ever loaded: the module's own loop clocks its link.
class IomodulesWithoutWindow : public SerialLinesFixture {};

TEST_F(IomodulesWithoutWindow, ComposedCommandsReachEachModule)
{
    struct Case {
        int module;
        int portNr;
        int16_t GeneralSettings::*port;
    };
    for (const Case& c : {Case{1, 2, &GeneralSettings::ComPortIOM1}, Case{2, 4, &GeneralSettings::ComPortIOM2}}) {
        SCOPED_TRACE(c.module);
        BusUnits module;
        ScriptedBoxes boxes;
        mapPort(c.portNr, module.slavePath());
        T.*c.port = int16_t(c.portNr);
        OpenSerialPorts();
        // The second waits for the sender to take the first: without a clock it would
        // end in the busy message.
        ASSERT_TRUE(ComposeGaugeCmd(c.module * 1000, 10, 1));
        ASSERT_TRUE(ComposeGaugeCmd(c.module * 1000, 10, 2));
        ASSERT_TRUE(waitFor([&] { return module.frames().size() >= 2; }));
        QList<int> values;
        for (const BusUnits::Frame& f : module.frames())
            values.append(f.value);
        EXPECT_EQ(values, (QList<int>{1, 2}));
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
        EXPECT_EQ(Forms::existing<frmStatusIOM>(), nullptr);
        EXPECT_EQ(Forms::existing<frmstatusIOM2>(), nullptr);
        CloseSerialPorts();
        resetProgramState();
    }
}

} // namespace
