// The I/O module dialog: grid repaint, opening paths, re-addressing, uninstall, Close with
// the table's compaction, the pin-out window.

#include "IomDialogKit.h"
#include "LayoutChecks.h"

#include "iomodules/ui/ConfigAnalogue.h"
#include "iomodules/ui/ConfigOutput.h"
#include "iomodules/ui/ConfigSwitch.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QKeyEvent>
#include <QMap>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <functional>

namespace {

const QColor FreeBack(0, 64, 64);
const QColor FreeText(255, 255, 192);
const QColor PointBack(128, 255, 128);

class ConfigIomDialog : public IomDialogFixture {};

bool rowIsZero(const IomRow& r)
{
    return r.IomOwner == 0 && r.IomKind == 0 && r.IomIndex == 0 && r.IomClass == 0 && r.IomFunction == 0
        && r.IomSeqNr == 0 && r.IomOnValue == 0 && r.IomOffValue == 0 && r.IomSwitchType == 0
        && r.IomIncDecFlags == 0 && r.IomLastValue == 0 && r.IomKeyOn == 0 && r.IomKeyOff == 0;
}

TEST_F(ConfigIomDialog, RepaintShowsEachPointByItsRowTheLaterRowWinning)
{
    ScriptedBoxes boxes;
    defineGaugeFunction(51, 1, 1, QStringLiteral("GEAR"));
    defineGaugeFunction(52, 1, 1, QStringLiteral("FLAPS"));
    defineGaugeFunction(53, 1, 2, QStringLiteral("THROTTLE"));
    defineGaugeFunction(54, 1, 3, QStringLiteral("GEARLED"));
    const int gear = addRow(12, IomSwitch, 0, 51);
    const int key = addRow(12, IomSwitch, 9, 0, IomKeystrokeSeqNr);
    T.IomTable[size_t(key)].IomKeyOn = int16_t(0xC161);
    addRow(12, IomSwitch, 47, 51);
    const int later = addRow(12, IomSwitch, 47, 52);   // same input: this one is shown
    const int throttle = addRow(12, IomAnalogue, 2, 53);
    T.IomTable[size_t(throttle)].IomOnValue = 511.5f;
    T.IomTable[size_t(throttle)].IomOffValue = 600;
    T.IomTable[size_t(throttle)].IomSwitchType = 900;
    const int led = addRow(12, IomLed, 31, 54);
    addRow(13, IomSwitch, 1, 51);                 // another module
    addRow(12, IomSwitchAndLed, 2, 51);           // a kind the grid does not show
    addRow(12, IomSwitch, 48, 51);                // outside the inputs: ignored
    addRow(12, IomLed, -1, 54);

    ConfigIOM* d = openBus();
    ASSERT_NE(d, nullptr);

    struct Cell {
        IomCell* cell;
        QString text;
        QColor back;
        int row;
        int shownRow;
    };
    const Cell cells[] = {
        {d->IOMSwitch[0], QStringLiteral("GEAR"), PointBack, gear, d->SwitchRow[0]},
        {d->IOMSwitch[9], QStringLiteral("<KB Stroke>"), PointBack, key, d->SwitchRow[9]},
        {d->IOMSwitch[47], QStringLiteral("FLAPS"), PointBack, later, d->SwitchRow[47]},
        {d->IOMSwitch[1], QStringLiteral("Not used"), FreeBack, 0, d->SwitchRow[1]},
        {d->IOMSwitch[2], QStringLiteral("Not used"), FreeBack, 0, d->SwitchRow[2]},
        {d->AInput[2], QStringLiteral("THROTTLE"), PointBack, throttle, d->AnalogueRow[2]},
        {d->AInput[0], QStringLiteral("Not used"), FreeBack, 0, d->AnalogueRow[0]},
        {d->BoxDout[31], QStringLiteral("GEARLED"), PointBack, led, d->OutputRow[31]},
        {d->BoxDout[0], QStringLiteral("Not used"), FreeBack, 0, d->OutputRow[0]},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.cell->objectName().toStdString());
        EXPECT_EQ(c.cell->text(), c.text);
        EXPECT_EQ(back(c.cell), c.back);
        EXPECT_EQ(c.shownRow, c.row);
        if (c.back == FreeBack) {
            EXPECT_EQ(c.cell->palette().color(QPalette::WindowText), FreeText);
        }
    }
    const QStringList analogue[] = {
        {QStringLiteral("0"), QStringLiteral("512"), QStringLiteral("1023")},
        {QStringLiteral("511.5"), QStringLiteral("600"), QStringLiteral("900")},
    };
    for (int ch : {0, 2}) {
        const QStringList& want = analogue[ch == 2];
        EXPECT_EQ(d->BoxMin[size_t(ch)]->text(), want[0]);
        EXPECT_EQ(d->BoxCentre[size_t(ch)]->text(), want[1]);
        EXPECT_EQ(d->BoxMax[size_t(ch)]->text(), want[2]);
    }

    // A point cleared in the table shows free again at the next activation.
    T.IomTable[size_t(gear)].IomOwner = 0;
    Forms::activate(d);
    EXPECT_EQ(d->IOMSwitch[0]->text(), QStringLiteral("Not used"));
    EXPECT_EQ(d->SwitchRow[0], 0);
}

TEST_F(ConfigIomDialog, OpenedFromTheUnitListForABusModule)
{
    ScriptedBoxes boxes;
    install(5, 1);
    ConfigIOM* d = openBus(12);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Configure IO Module"));
    EXPECT_EQ(T.CurrentGaugeID, 12);
    EXPECT_EQ(T.ConfigChanged, 1);
    EXPECT_EQ(DebounceTime, 3);
    EXPECT_EQ(d->GaugeID->text(), QStringLiteral("12"));
    EXPECT_TRUE(d->FrameAddressing->isVisibleTo(d));
    EXPECT_FALSE(d->FrameStandAloneAddress->isVisibleTo(d));
    EXPECT_TRUE(Forms::isLoaded<frmStatusIOM>());
    EXPECT_TRUE(Forms::isLoaded<frmstatusIOM2>());
    // Free IDs only, in rising order, nothing chosen.
    QStringList free;
    for (int id = 1; id <= 255; ++id)
        if (id != 5 && id != 12)
            free << QString::number(id);
    EXPECT_EQ(items(d->NewGaugeID), free);
    EXPECT_TRUE(d->NewGaugeID->currentText().isEmpty());
    EXPECT_TRUE(T.IomTable.size() >= 1);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

TEST_F(ConfigIomDialog, OpenedForStandAloneModuleOneOpensItsPort)
{
    ScriptedBoxes boxes;
    T.ConfigChanged = 0;
    ConfigIOM* d = openStandAlone();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(T.CurrentGaugeID, 1000);
    EXPECT_EQ(T.ConfigChanged, 0);
    EXPECT_FALSE(d->FrameAddressing->isVisibleTo(d));
    EXPECT_TRUE(d->FrameStandAloneAddress->isVisibleTo(d));
    EXPECT_EQ(d->ComPortNr->text(), QStringLiteral("3"));
    EXPECT_EQ(d->BoxModel->text(), QStringLiteral("---"));
    EXPECT_TRUE(IomLinkOf(1).port().PortOpen());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

TEST_F(ConfigIomDialog, OpeningForAnotherModuleClosesTheOpenOneFirst)
{
    ScriptedBoxes boxes;
    addRow(12, IomSwitch, 0, 0);
    addRow(1000, IomSwitch, 1, 0);
    T.IomTable[1].IomOwner = 12;
    ConfigIOM* d = openBus();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->SwitchRow[0], 1);
    T.IomTable[2].IomOwner = 0;   // deleted meanwhile: the close compacts it away
    ConfigIOM* s = openStandAlone();
    ASSERT_EQ(s, d);
    EXPECT_EQ(s->GaugeID->text(), QStringLiteral("1000"));
    EXPECT_TRUE(s->FrameStandAloneAddress->isVisibleTo(s));
    EXPECT_EQ(T.IomCount, 2);
    EXPECT_EQ(s->SwitchRow[0], 0);
    // Opened again for the module it shows, it only comes up again.
    T.IomTable[1].IomOwner = 0;
    openStandAlone();
    EXPECT_EQ(T.IomCount, 2);
}

TEST_F(ConfigIomDialog, CellClicksHandThePointOver)
{
    ScriptedBoxes boxes;
    const int sw = addRow(12, IomSwitch, 10, 0);
    const int out = addRow(12, IomLed, 5, 0);
    const int an = addRow(12, IomAnalogue, 7, 0);
    ConfigIOM* d = openBus();
    ASSERT_NE(d, nullptr);

    struct Click {
        IomCell* cell;
        int index;
        QString name;
        int row;
    };
    CurrentIoName = QStringLiteral("unchanged");
    const Click clicks[] = {
        {d->IOMSwitch[10], 10, QStringLiteral("B3"), sw}, {d->IOMSwitch[47], 47, QStringLiteral("F8"), 0},
        {d->BoxDout[5], 5, QStringLiteral("A6"), out},     {d->BoxDout[31], 31, QStringLiteral("D8"), 0},
        {d->AInput[7], 7, QStringLiteral("D8"), an},        // the channel keeps the last name
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.cell->objectName().toStdString());
        QTest::mouseClick(c.cell, Qt::LeftButton);
        EXPECT_EQ(CurrentIoIndex, c.index);
        EXPECT_EQ(CurrentIoName, c.name);
        EXPECT_EQ(CurrentIoRow, c.row);
    }
}

// The grid by keyboard: inputs, outputs and analogue channels are one Tab stop each, the
// arrow keys move within them, and Return or Space open the point's editor as a click does.
TEST_F(ConfigIomDialog, KeyboardOpensThePointEditors)
{
    ScriptedBoxes boxes;
    const int sw = addRow(12, IomSwitch, 9, 0);
    const int an = addRow(12, IomAnalogue, 2, 0);
    ConfigIOM* d = openBus();
    ASSERT_NE(d, nullptr);
    // It opens on its new ID, which starts nothing.
    EXPECT_TRUE(d->focusWidget() == d->NewGaugeID || d->NewGaugeID->isAncestorOf(d->focusWidget()));
    EXPECT_FALSE(d->TimerTestLeds->isActive());

    auto press = [d](Qt::Key key) { QTest::keyClick(d->focusWidget(), key); };
    // Tab round the window as it reads, from A1: each part of the grid is reached once, at its
    // first cell, and all of them before the addressing and the window's own buttons.
    for (int i = 0; i < 100 && d->focusWidget() != d->IOMSwitch[0]; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(d->focusWidget(), d->IOMSwitch[0]);
    QList<QWidget*> stops;
    QWidget* first = d->focusWidget();
    for (int i = 0; i < 100; ++i) {
        stops << d->focusWidget();
        press(Qt::Key_Tab);
        if (d->focusWidget() == first)
            break;
    }
    EXPECT_EQ(d->focusWidget(), first);
    QList<QWidget*> cellStops = stops;
    cellStops.removeIf([](QWidget* w) { return !qobject_cast<IomCell*>(w); });
    EXPECT_EQ(cellStops, (QList<QWidget*>{d->IOMSwitch[0], d->BoxDout[0], d->AInput[0]}));
    for (const char* name : {"NewGaugeID", "CmdSetNewGaugeID", "CmdUninstall", "cmdTest", "cmdStop", "cmdShowPCB", "CmdClose"}) {
        SCOPED_TRACE(name);
        QWidget* stop = d->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(stop, nullptr);
        const auto at = std::find_if(stops.begin(), stops.end(), [stop](QWidget* w) { return w == stop || stop->isAncestorOf(w); });
        ASSERT_NE(at, stops.end());
        EXPECT_GT(at - stops.begin(), stops.indexOf(d->AInput[0]));
    }

    auto tabTo = [&](QWidget* stop) {
        for (int i = 0; i < 100 && d->focusWidget() != stop; ++i)
            press(Qt::Key_Tab);
        ASSERT_EQ(d->focusWidget(), stop);
    };
    struct Case {
        IomCell* stop;
        std::vector<Qt::Key> moves;
        IomCell* reached;
        Qt::Key open;
        std::function<IomPointEditor*()> editor;
        QString label;
        int index;
        int row;
    };
    const Case cases[] = {
        // The edges hold: Left and Up from A1 stay there.
        {d->IOMSwitch[0], {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}, d->IOMSwitch[9], Qt::Key_Return,
         [] { return Forms::existing<ConfigSwitch>(); }, QStringLiteral("B2"), 9, sw},
        {d->BoxDout[0], {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_End, Qt::Key_Right},
         d->BoxDout[25], Qt::Key_Space, [] { return Forms::existing<ConfigOutput>(); }, QStringLiteral("D2"), 25, 0},
        {d->AInput[0], {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down}, d->AInput[2], Qt::Key_Return,
         [] { return Forms::existing<ConfigAnalogue>(); }, QStringLiteral("3"), 2, an},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        tabTo(c.stop);
        for (Qt::Key k : c.moves)
            press(k);
        ASSERT_EQ(d->focusWidget(), c.reached);
        layout::saveScreenshot(d, QStringLiteral("iom-keys-on-") + c.label);
        // The Tab stop stays with the cell the keys left it on.
        press(Qt::Key_Tab);
        EXPECT_NE(d->focusWidget(), c.reached);
        QTest::keyClick(d->focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(d->focusWidget(), c.reached);

        press(c.open);
        IomPointEditor* e = c.editor();
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->isVisible());
        EXPECT_EQ(e->SwitchLabel->text(), c.label);
        EXPECT_EQ(CurrentIoIndex, c.index);
        EXPECT_EQ(CurrentIoRow, c.row);
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

// Return on the unit list opens a bus module's dialog as the key goes down. Held, it repeats
// into the dialog (flagged as a repeat or not, as the window system has it): that starts
// nothing. A Return the user gives on A1 opens its switch editor.
TEST_F(ConfigIomDialog, AReturnHeldFromTheUnitListStartsNothing)
{
    ScriptedBoxes boxes;
    install(12, 10);
    FrmMainConfigure* w = configWindow();
    auto* list = child<QListWidget>(w, "Configlist");
    ASSERT_EQ(list->count(), 1);
    list->setCurrentRow(0);
    list->setFocus(Qt::TabFocusReason);
    QTest::keyPress(list, Qt::Key_Return);
    ConfigIOM* d = Forms::existing<ConfigIOM>();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isVisible());
    bus.clearFrames();
    for (int i = 0; i < 6; ++i) {
        QWidget* to = d->focusWidget();
        ASSERT_NE(to, nullptr);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), i % 2 == 1);
        QApplication::sendEvent(to, &repeat);
    }
    QTest::keyRelease(d->focusWidget(), Qt::Key_Return);
    layout::saveScreenshot(d, QStringLiteral("iom-opened-by-return"));
    for (KForm* editor : std::initializer_list<KForm*>{Forms::existing<ConfigSwitch>(), Forms::existing<ConfigOutput>(),
                                                       Forms::existing<ConfigAnalogue>()})
        EXPECT_TRUE(!editor || !editor->isVisible()) << editor->objectName().toStdString();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->GaugeID->text(), QStringLiteral("12"));
    EXPECT_FALSE(d->TimerTestLeds->isActive());
    EXPECT_FALSE(d->TimerGetInputs->isActive());
    settle(30);
    EXPECT_TRUE(bus.frames().isEmpty()) << BusUnits::describe(bus.frames().first()).toStdString();

    for (int i = 0; i < 100 && d->focusWidget() != d->IOMSwitch[0]; ++i)
        QTest::keyClick(d->focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(d->focusWidget(), d->IOMSwitch[0]);
    QTest::keyClick(d->IOMSwitch[0], Qt::Key_Return);
    ASSERT_NE(Forms::existing<ConfigSwitch>(), nullptr);
    EXPECT_TRUE(Forms::existing<ConfigSwitch>()->isVisible());
    EXPECT_EQ(CurrentIoName, QStringLiteral("A1"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

// The stand-alone module opens on its inputs, with no test started; Return there opens A1.
TEST_F(ConfigIomDialog, StandAloneModuleOpensOnItsInputs)
{
    ScriptedBoxes boxes;
    ConfigIOM* d = openStandAlone();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->focusWidget(), d->IOMSwitch[0]);
    EXPECT_FALSE(d->TimerTestLeds->isActive());
    EXPECT_FALSE(d->TimerGetInputs->isActive());
    QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    ASSERT_NE(Forms::existing<ConfigSwitch>(), nullptr);
    EXPECT_TRUE(Forms::existing<ConfigSwitch>()->isVisible());
    EXPECT_EQ(CurrentIoName, QStringLiteral("A1"));
    EXPECT_FALSE(d->TimerTestLeds->isActive());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

// Closed by its Close or from the window system (title bar, Alt+F4), alike.
TEST_F(ConfigIomDialog, CloseCompactsTheTable)
{
    const std::pair<const char*, std::function<void(ConfigIOM*)>> ways[] = {
        {"Close", [](ConfigIOM* d) { d->CmdClose->click(); }},
        {"the window system", [](ConfigIOM* d) { d->windowHandle()->close(); }},
    };
    struct Case {
        const char* what;
        std::vector<int> owners;   // rows 1..n
        std::vector<int> kept;     // former rows, in order
    };
    const Case cases[] = {
        {"rows 3 and 5 deleted", {12, 13, 0, 14, 0, 15}, {1, 2, 4, 6}},
        {"nothing deleted", {12, 13, 14}, {1, 2, 3}},
        {"everything deleted", {0, 0}, {}},
    };
    for (const auto& [way, close] : ways)
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(way) + ", " + c.what);
        ScriptedBoxes boxes;
        resetTables();
        for (size_t i = 0; i < c.owners.size(); ++i) {
            const int r = addRow(50, IomSwitch, int(i), 0);
            T.IomTable[size_t(r)].IomKeyOff = int16_t(r);   // remembers where it was
            T.IomTable[size_t(r)].IomOwner = int16_t(c.owners[i]);
        }
        ConfigIOM* d = openBus();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(Forms::isLoaded<frmStatusIOM>());
        ASSERT_TRUE(Forms::isLoaded<frmstatusIOM2>());
        close(d);
        EXPECT_FALSE(d->isFormLoaded());
        EXPECT_FALSE(d->isVisible());
        EXPECT_FALSE(Forms::isLoaded<frmStatusIOM>());
        EXPECT_FALSE(Forms::isLoaded<frmstatusIOM2>());
        const int n = int(c.kept.size());
        EXPECT_EQ(T.IomCount, n + 1);
        ASSERT_EQ(T.IomTable.size(), size_t(n + 2));
        EXPECT_TRUE(rowIsZero(T.IomTable[0]));
        EXPECT_TRUE(rowIsZero(T.IomTable[size_t(n + 1)]));
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(T.IomTable[size_t(i + 1)].IomKeyOff, c.kept[size_t(i)]);
        Forms::destroyAll();
    }
}

TEST_F(ConfigIomDialog, CloseWithAnEmptyTableOnlyStopsTheDisplayAndUnloads)
{
    ScriptedBoxes boxes;
    ConfigIOM* d = openBus();
    ASSERT_NE(d, nullptr);
    d->cmdTest->click();
    EXPECT_TRUE(d->TimerGetInputs->isActive());
    d->CmdClose->click();
    EXPECT_FALSE(d->isFormLoaded());
    EXPECT_FALSE(d->TimerGetInputs->isActive());
    EXPECT_EQ(T.IomCount, 0);
    EXPECT_TRUE(Forms::isLoaded<frmStatusIOM>());
    EXPECT_TRUE(Forms::isLoaded<frmstatusIOM2>());
}

TEST_F(ConfigIomDialog, UninstallZeroesItsFieldsDeletesItsPointsAndCloses)
{
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        ScriptedBoxes boxes;
        resetTables();
        bus.removeUnit(12);
        addRow(30, IomSwitch, 0);
        addRow(12, IomSwitch, 1);
        addRow(30, IomLed, 2);
        addRow(12, IomLed, 3);
        ConfigIOM* d = openBus();
        ASSERT_NE(d, nullptr);
        GaugeEntry& g = T.GaugeRecord[12];
        g.GaugeClass1 = 2, g.GaugeFunction1 = 3, g.GaugeSeqNr1 = 4, g.GaugePlate1 = 5;
        g.GaugeClass2 = 6, g.GaugeFunction2 = 7, g.GaugeSeqNr2 = 8, g.GaugePlate2 = 9;
        const GaugeEntry before = g;
        const std::vector<IomRow> rows = T.IomTable;
        boxes.queueYesNo(yes);
        d->CmdUninstall->click();
        ASSERT_EQ(boxes.texts(), QStringList{ConfigIOM::UninstallQuestion});
        EXPECT_EQ(ConfigIOM::UninstallQuestion,
                  QStringLiteral("This will delete this gauge from the current configuration!\r\nContinue anyway?"));
        if (!yes) {
            EXPECT_TRUE(sameRecord(g, before));
            EXPECT_EQ(T.IomCount, 5);
            EXPECT_TRUE(d->isFormLoaded());
        } else {
            GaugeEntry want;
            want.GaugeClass2 = 6, want.GaugeFunction2 = 7, want.GaugeSeqNr2 = 8, want.GaugePlate2 = 9;
            want.GaugeStatus = 2;
            EXPECT_TRUE(sameRecord(g, want));
            EXPECT_FALSE(d->isFormLoaded());
            ASSERT_EQ(T.IomCount, 3);
            EXPECT_EQ(T.IomTable[1].IomKind, IomSwitch);
            EXPECT_EQ(T.IomTable[2].IomKind, IomLed);
            EXPECT_EQ(T.IomTable[1].IomOwner, 30);
            EXPECT_EQ(T.IomTable[2].IomOwner, 30);
        }
        Forms::destroyAll();
    }
}

TEST_F(ConfigIomDialog, IdChangeMovesTheModuleAndItsPoints)
{
    ScriptedBoxes boxes;
    addRow(12, IomSwitch, 0);
    addRow(30, IomSwitch, 0);
    addRow(12, IomLed, 4);
    ConfigIOM* d = openBus();
    ASSERT_NE(d, nullptr);
    T.GaugeRecord[12].GaugeFunction1 = 77;
    drain();
    bus.clearFrames();

    d->NewGaugeID->setEditText(QStringLiteral("40"));
    d->CmdSetNewGaugeID->click();
    ASSERT_TRUE(waitFrames(1));
    drain();
    ASSERT_EQ(sent().size(), 1);
    EXPECT_EQ(sent()[0].kind, BusUnits::Frame::SetId);
    EXPECT_EQ(sent()[0].id, 12);
    EXPECT_EQ(sent()[0].newId, 40);
    EXPECT_TRUE(bus.hasUnit(40));

    EXPECT_EQ(T.GaugeRecord[12].GaugeType, 0);
    EXPECT_EQ(T.GaugeRecord[12].GaugeStatus, 1);
    EXPECT_EQ(T.GaugeRecord[12].GaugeFunction1, 77);   // needle fields stay
    EXPECT_EQ(T.GaugeRecord[40].GaugeType, 10);
    EXPECT_EQ(T.GaugeRecord[40].GaugeModel, 1);
    EXPECT_EQ(T.GaugeRecord[40].GaugeStatus, 2);
    EXPECT_EQ(T.IomTable[1].IomOwner, 40);
    EXPECT_EQ(T.IomTable[2].IomOwner, 30);
    EXPECT_EQ(T.IomTable[3].IomOwner, 40);
    EXPECT_EQ(d->GaugeID->text(), QStringLiteral("40"));
    EXPECT_EQ(T.CurrentGaugeID, 40);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

TEST_F(ConfigIomDialog, IdChangeRefusalsLeaveTheTablesAlone)
{
    struct Case {
        const char* typed;
        int status;   // of the module
        QString message;
    };
    const QString notConnected =
        QStringLiteral("Gauge is not connected; Search/Check connections\r\nNew GaugeID cannot be written to Gauge");
    const Case cases[] = {
        {"", 2, QString()},
        {"40", 1, notConnected},
        {"5", 2, WrongGaugeIdMessage},     // taken by another unit
        {"12", 2, WrongGaugeIdMessage},    // its own
        {"0", 2, WrongGaugeIdMessage},
        {"256", 2, WrongGaugeIdMessage},
        {"4x", 2, WrongGaugeIdMessage},
        {"-3", 2, WrongGaugeIdMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedBoxes boxes;
        resetTables();
        install(5, 1);
        addRow(12, IomSwitch, 0);
        ConfigIOM* d = openBus();
        ASSERT_NE(d, nullptr);
        T.GaugeRecord[12].GaugeStatus = uint8_t(c.status);
        drain();
        bus.clearFrames();
        const auto records = T.GaugeRecord;
        const std::vector<IomRow> rows = T.IomTable;
        d->NewGaugeID->setEditText(QLatin1String(c.typed));
        d->CmdSetNewGaugeID->click();
        settle(30);
        EXPECT_EQ(boxes.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_TRUE(bus.frames().isEmpty());
        for (int id = 0; id <= 255; ++id)
            ASSERT_TRUE(sameRecord(records[size_t(id)], T.GaugeRecord[size_t(id)])) << id;
        EXPECT_EQ(T.IomTable[1].IomOwner, 12);
        EXPECT_EQ(d->GaugeID->text(), QStringLiteral("12"));
        EXPECT_EQ(T.CurrentGaugeID, 12);
        Forms::destroyAll();
    }
}

TEST_F(ConfigIomDialog, PinOutWindowShowsItsNotesAndCloses)
{
    ScriptedBoxes boxes;
    ConfigIOM* d = openBus();
    ASSERT_NE(d, nullptr);
    d->cmdShowPCB->click();
    auto* pins = Forms::existing<frmConnectorPinsIOM>();
    ASSERT_NE(pins, nullptr);
    EXPECT_TRUE(pins->isVisible());
    EXPECT_EQ(pins->windowTitle(), QStringLiteral("Kavix Control Program"));
    QStringList texts;
    for (auto* l : pins->findChildren<QLabel*>())
        texts << l->text();
    for (auto* g : pins->findChildren<QGroupBox*>())
        texts << g->title();
    for (const char* t :
         {" Digital Input Connector 1", "Digital Input Connector2", "Digital Input Connector 3",
          "Digital output connector 1 ", "Digital output connector 2", "Analogue Input Connector", "Bus", "USB",
          "Input pin", "Ground", "+ 5 Volts", "Output (LED)", "Master 1", "Master 2", "Not Connected", " Pin Locator",
          "Input/Ouput Module", "Depending on model the IO module can be either a Bus type OR direct USB. ",
          "LEDs don't need a resistor.The outputs are current controlled (max 15 mA). Two LEDS can be connectied in "
          "series on each output as long as the total forward voltage remains below 4 Volts.",
          "Analogue inputs have a range of 0 Volt to +5Volts. Connect e.g. a potentiometer (minimal 5K) between "
          "ground and +5 Volts.   ",
          "Input pins have an internal Pull Up Resistor. An input  is active when it is connected to ground.  "})
        EXPECT_TRUE(texts.contains(QLatin1String(t))) << t;
    pins->cmdClose->click();
    EXPECT_FALSE(pins->isFormLoaded());
}

// Cells one above the other share their left edge, and must share their right one: a cell
// wider than its column sticks out past the cells below it. As "cell: its width / the column's".
QStringList cellsOutOfTheirColumns(QWidget* window)
{
    QMap<std::pair<QWidget*, int>, int> columnRight;
    QStringList out;
    const QList<IomCell*> cells = window->findChildren<IomCell*>();
    for (IomCell* c : cells)
        columnRight[{c->parentWidget(), c->x()}] = qMin(columnRight.value({c->parentWidget(), c->x()}, INT_MAX),
                                                        c->geometry().right());
    for (IomCell* c : cells)
        if (c->geometry().right() != columnRight[{c->parentWidget(), c->x()}])
            out << QStringLiteral("%1 \"%2\": %3").arg(c->objectName(), c->text()).arg(c->width());
    return out;
}

TEST_F(ConfigIomDialog, WindowsFitTheScreenWithTheirTextsWhole)
{
    ScriptedBoxes boxes;
    defineGaugeFunction(51, 1, 1, QStringLiteral("GEAR HNDL"));
    defineGaugeFunction(53, 1, 2, QStringLiteral("THROTTLE 1"));
    defineGaugeFunction(54, 1, 1, QStringLiteral("Landing lights"));
    for (int i = 0; i < 48; i += 5)
        addRow(12, IomSwitch, i, 51);
    // Long names keep clear of their cells' lines.
    addRow(12, IomSwitch, 1, 54);
    addRow(12, IomLed, 9, 54);
    addRow(12, IomSwitch, 3, 0, IomKeystrokeSeqNr);
    addRow(12, IomLed, 7, 51);
    const int a = addRow(12, IomAnalogue, 1, 53);
    T.IomTable[size_t(a)].IomOnValue = 1023;
    ConfigIOM* d = openBus();
    ASSERT_NE(d, nullptr);
    layout::expectWholeAndOnScreen(d, QStringLiteral("ConfigIOM"));
    EXPECT_TRUE(cellsOutOfTheirColumns(d).isEmpty()) << cellsOutOfTheirColumns(d).join('\n').toStdString();
    d->cmdShowPCB->click();
    layout::expectWholeAndOnScreen(Forms::existing<frmConnectorPinsIOM>(), QStringLiteral("frmConnectorPinsIOM"));
    d->CmdClose->click();
    ConfigIOM* s = openStandAlone();
    ASSERT_NE(s, nullptr);
    layout::expectWholeAndOnScreen(s, QStringLiteral("ConfigIOM-standalone"));
}

} // namespace
