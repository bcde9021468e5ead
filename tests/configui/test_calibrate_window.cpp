// The plate editor driven through its handlers: listing, loading, saving and the new-plate
// sequence, and the needle it moves on a pseudo-terminal per unit type.
#include "gaugebus/SerialTestKit.h"
#include "LayoutChecks.h"
#include "peers/BusUnits.h"

#include "config/Constants.h"
#include "configui/CalHandover.h"
#include "configui/ui/frmCalibrate.h"
#include "configui/ui/frmTestFunction.h"
#include "devices/GaugeFrames.h"
#include "gaugebus/ui/frmStatus.h"
#include "iomodules/EngineCluster.h"
#include "iomodules/ui/frmStatusEC.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

namespace {

class CalibrateFixture : public SerialLinesFixture {
protected:
    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        InitConstants();
        T.CurrentGaugeID = 12;
        T.CurrentGaugeTypeName = QStringLiteral("Single Needle");
        T.GaugeRecord[12].GaugeType = 1;
        CalNeedle = 1;
        CalCategoryName = QStringLiteral("Engines");
        CalFunction = 60;
        CalFunctionName = QStringLiteral("060 RPM");
        CalSeqNr = 1;
        T.FunctionTable[60].FunctionShortName = QStringLiteral("RPM");
        T.FunctionTable[60].FunctionMinimum = 0;
        T.FunctionTable[60].FunctionMaximum = 3000;
        // The configuration-mode sender writes every needle move to a line of its own
        // (a frame that cannot be written stays pending and holds the next one).
        ASSERT_TRUE(quietBus.isValid());
        mapPort(1, quietBus.slavePath());
        Forms::get<frmStatus>();
    }
    void TearDown() override
    {
        Forms::destroy<frmCalibrate>();
        Forms::destroy<frmTestFunction>();
        Forms::destroy<frmStatusEC>();
        Forms::destroy<frmStatus>();
        SerialLinesFixture::TearDown();
    }

    BusUnits quietBus;

    // Plates 0..count-1; plate p of category cat[p] with points 0, 10, 20 at steps 0, 100, 200.
    void makePlates(const std::vector<int>& categories)
    {
        T.rebuildPlateTable(int16_t(categories.size()));
        for (size_t p = 0; p < categories.size(); ++p) {
            PlateEntry& e = T.PlateTable[p];
            e.PlateName = QStringLiteral("Plate%1").arg(p);
            e.PlateValue[0] = categories[p];
            e.PlateValue[1] = 2;
            e.PlateStep[1] = 2;
            e.PlateValue[2] = 0;
            e.PlateValue[3] = 20;
            e.PlateStep[3] = 200;
            for (int k = 0; k <= 2; ++k) {
                e.PlateValue[size_t(4 + k)] = 10.0 * k;
                e.PlateStep[size_t(4 + k)] = int16_t(100 * k);
            }
        }
    }

    frmCalibrate* open() { return Forms::show<frmCalibrate>(); }

    template <class W>
    W* child(const QString& name)
    {
        W* c = w->findChild<W*>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    void click(const char* name) { child<QPushButton>(QString::fromLatin1(name))->click(); }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(QString::fromLatin1(name)); }
    QStringList listLines()
    {
        QStringList l;
        for (int i = 0; i < w->ListPlates->count(); ++i)
            l << w->ListPlates->item(i)->text();
        return l;
    }
    void setRows(std::initializer_list<std::tuple<int, const char*, const char*>> rows)
    {
        for (auto& [k, v, s] : rows) {
            w->Curve1[size_t(k)]->setText(QString::fromLatin1(v));
            w->boxLinearStep[size_t(k)]->setText(QString::fromLatin1(s));
        }
    }

    ScriptedBoxes boxes;
    frmCalibrate* w = nullptr;
};

using CalibrateWindow = CalibrateFixture;

TEST_F(CalibrateWindow, LoadListsTheCategoryAndLoadsTheHandedPlate)
{
    std::vector<int> cats(9, 2);
    cats[7] = 1;
    cats[3] = 1;
    makePlates(cats);
    T.PlateTable[7].PlateName = QStringLiteral("N1 gauge");
    T.PlateTable[7].PlateValue[5] = 12.5;
    CalPlate = 7;
    w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Gaugeplate calibration"));
    EXPECT_EQ(listLines(), (QStringList{QStringLiteral("003.   Plate3"), QStringLiteral("007.   N1 gauge")}));
    EXPECT_EQ(w->selectedPlate(), 7);
    EXPECT_EQ(edit("CurrentPlateName")->text(), QStringLiteral("N1 gauge"));
    EXPECT_EQ(edit("boxCurrentPlateNr")->text(), QStringLiteral("7"));
    EXPECT_EQ(w->Curve1[1]->text(), QStringLiteral("12.5"));
    EXPECT_EQ(w->boxLinearStep[2]->text(), QStringLiteral("200"));
    EXPECT_FALSE(w->Curve1[3]->isEnabled());
    EXPECT_EQ(edit("CaliFunctionName")->text(), QStringLiteral("RPM"));
    EXPECT_EQ(edit("CalMaximumValue")->text(), QStringLiteral("3000"));
    EXPECT_EQ(child<QGroupBox>(QStringLiteral("FrameFunction"))->title(), QStringLiteral("Simulator Function Nr: 60"));
    EXPECT_EQ(edit("boxGaugeID")->text(), QStringLiteral("12"));
    EXPECT_EQ(w->PlateCategory, 1);
    EXPECT_FALSE(w->Frame1->isEnabled());
    EXPECT_EQ(w->CalibrationAction->text(), QStringLiteral("Current Plate Calibration Settings"));

    // Clicking the other line loads it.
    w->ListPlates->setCurrentRow(0);
    w->ListPlates_Click();
    EXPECT_EQ(edit("CurrentPlateName")->text(), QStringLiteral("Plate3"));
    EXPECT_EQ(w->Curve1[1]->text(), QStringLiteral("10"));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// The list by keyboard: the line the keys go to is the plate loaded, shown and given to the
// unit by "-> Gauge"; Return and Space load the current line again as a click on it does,
// and a click still loads what it picks.
TEST_F(CalibrateWindow, APlateChosenByKeyboardIsTheOneLoadedAndAssigned)
{
    makePlates({1, 1, 1, 1});
    const QString names[] = {QStringLiteral("Oil"), QStringLiteral("Fuel left"), QStringLiteral("Fuel right"),
                             QStringLiteral("Flaps")};
    for (size_t p = 0; p < 4; ++p) {
        T.PlateTable[p].PlateName = names[p];
        T.PlateTable[p].PlateValue[5] = 11.0 + double(p);
    }
    CalPlate = 1;
    w = open();
    QListWidget* list = w->ListPlates;
    ASSERT_EQ(w->focusWidget(), list);
    auto expectShown = [&](int p, const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(w->selectedPlate(), p);
        EXPECT_EQ(edit("boxCurrentPlateNr")->text(), QString::number(p));
        EXPECT_EQ(edit("CurrentPlateName")->text(), names[p]);
        EXPECT_EQ(w->Curve1[1]->text(), QString::number(11 + p));
        click("cmdSetPlateToGauge");
        EXPECT_EQ(T.GaugeRecord[12].GaugePlate1, p);
    };
    expectShown(1, "opened");

    QTest::keyClick(list, Qt::Key_Down);
    expectShown(2, "Down");
    layout::saveScreenshot(w, QStringLiteral("plate-chosen-by-keys"));
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    expectShown(0, "Up, Up");
    QTest::keyClick(list, Qt::Key_End);
    expectShown(3, "End");

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        setRows({{1, "99", "990"}});
        QTest::keyClick(list, key);
        expectShown(3, key == Qt::Key_Return ? "Return" : "Space");
    }

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    expectShown(1, "click on another line");
    setRows({{1, "99", "990"}});
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    expectShown(1, "click on the current line");
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

TEST_F(CalibrateWindow, SaveCurrentPlateStoresOnlyACheckedPlate)
{
    makePlates({2, 1, 1});
    CalPlate = 1;
    w = open();
    const PlateEntry before = T.PlateTable[1];
    click("CmdUpdatePlate");
    EXPECT_TRUE(w->Frame1->isEnabled());
    EXPECT_EQ(w->CalibrationAction->text(), QStringLiteral("Updating Current Plate Calibration"));

    // Values not rising: the check's message, nothing stored, the grid stays editable.
    setRows({{2, "5", "300"}});
    click("cmdSavePlate");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("At valuebox 2: value lower than or equal to previous; Please correct.")});
    EXPECT_EQ(T.PlateTable[1].PlateValue, before.PlateValue);
    EXPECT_TRUE(w->Frame1->isEnabled());

    // A "?" left by Range: a message, never a throw, nothing stored.
    boxes.clear();
    setRows({{2, "", ""}, {4, "40", "400"}});
    click("cmdSetValue");
    EXPECT_EQ(w->Curve1[2]->text(), QStringLiteral("?"));
    click("cmdSavePlate");
    EXPECT_EQ(boxes.texts(), QStringList{PlateText::valueNotNumber(2)});
    EXPECT_EQ(T.PlateTable[1].PlateValue, before.PlateValue);

    // Answered No: nothing stored, but the grid is closed.
    boxes.clear();
    setRows({{2, "20", "200"}, {3, "30", "300"}});
    click("CmdRenamePlate");
    EXPECT_FALSE(edit("CurrentPlateName")->isReadOnly());
    edit("CurrentPlateName")->setText(QStringLiteral("Renamed"));
    boxes.queueYesNo(false);
    click("cmdSavePlate");
    EXPECT_EQ(boxes.texts(), (QStringList{PlateText::Verified, QStringLiteral("This will update the current plate settings. Continue?")}));
    EXPECT_EQ(T.PlateTable[1].PlateValue, before.PlateValue);
    EXPECT_FALSE(w->Frame1->isEnabled());

    // Yes: the plate on screen is stored, the others are untouched.
    click("CmdUpdatePlate");
    boxes.clear();
    const PlateEntry other0 = T.PlateTable[0];
    const PlateEntry other2 = T.PlateTable[2];
    click("cmdSavePlate");
    EXPECT_EQ(boxes.count(), 2);
    const PlateEntry& p = T.PlateTable[1];
    EXPECT_EQ(p.PlateName, QStringLiteral("Renamed"));
    EXPECT_DOUBLE_EQ(p.PlateValue[1], 4);
    EXPECT_DOUBLE_EQ(p.PlateValue[3], 40);
    EXPECT_EQ(p.PlateStep[3], 400);
    EXPECT_DOUBLE_EQ(p.PlateValue[7], 30);
    EXPECT_EQ(p.PlateStep[8], 400);
    EXPECT_DOUBLE_EQ(p.PlateValue[0], 1);
    EXPECT_EQ(T.PlateTable[0].PlateValue, other0.PlateValue);
    EXPECT_EQ(T.PlateTable[2].PlateValue, other2.PlateValue);
    EXPECT_TRUE(edit("CurrentPlateName")->isReadOnly());
}

TEST_F(CalibrateWindow, WithoutASelectionNoPlateIsTouched)
{
    // The handed plate is of another category: nothing is selected, plate 0 must stay.
    makePlates({2, 1});
    CalPlate = 0;
    w = open();
    EXPECT_EQ(w->selectedPlate(), -1);
    // The list taking the focus chooses no line either.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w->ListPlates, &focusIn);
    EXPECT_EQ(w->selectedPlate(), -1);
    const PlateEntry before = T.PlateTable[0];
    click("CmdUpdatePlate");
    setRows({{0, "0", "0"}, {1, "50", "500"}});
    click("cmdSavePlate");
    click("cmdLoadPlate");
    click("cmdSetPlateToGauge");
    EXPECT_EQ(T.PlateTable[0].PlateValue, before.PlateValue);
    EXPECT_EQ(T.PlateTable[0].PlateStep, before.PlateStep);
    EXPECT_EQ(T.GaugeRecord[12].GaugePlate1, 0);
    EXPECT_EQ(w->Curve1[1]->text(), QStringLiteral("50"));
}

TEST_F(CalibrateWindow, NewPlateSequence)
{
    makePlates(std::vector<int>(12, 1));
    CalPlate = 3;
    w = open();
    QPushButton* create = child<QPushButton>(QStringLiteral("CmdCreateNewPlate"));
    QPushButton* name = child<QPushButton>(QStringLiteral("cmdSetNewName"));
    QPushButton* calibrate = child<QPushButton>(QStringLiteral("CmdCalibrateNewPlate"));
    QPushButton* save = child<QPushButton>(QStringLiteral("CmdSaveNewPlate"));
    EXPECT_TRUE(create->isEnabled());
    EXPECT_FALSE(name->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(edit("boxNewPlateNumber")->text(), QStringLiteral("----"));

    create->click();
    EXPECT_EQ(edit("boxNewPlateNumber")->text(), QStringLiteral("12"));
    EXPECT_FALSE(edit("BoxNameNewPlate")->isReadOnly());
    EXPECT_FALSE(child<QGroupBox>(QStringLiteral("FrameCurrentPlate"))->isEnabled());
    name->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Plate name missing or incorrect")});
    edit("BoxNameNewPlate")->setText(QStringLiteral("Oil temp"));
    name->click();
    EXPECT_FALSE(create->isEnabled());
    EXPECT_TRUE(calibrate->isEnabled());
    EXPECT_TRUE(edit("BoxNameNewPlate")->isReadOnly());
    calibrate->click();
    EXPECT_TRUE(w->Frame1->isEnabled());
    EXPECT_EQ(w->CalibrationAction->text(), QStringLiteral("Creating New Plate Calibration"));
    EXPECT_EQ(edit("BoxValueToTransfer")->text(), QStringLiteral("0"));   // the function's minimum

    // A new plate that fails the check is not added.
    boxes.clear();
    click("cmdResetVal");
    click("cmdClearStep");
    setRows({{0, "0", "0"}, {1, "100", "500"}, {2, "50", "900"}});
    save->click();
    EXPECT_EQ(boxes.texts(), QStringList{PlateText::notRising(2)});
    EXPECT_EQ(T.PlateCount, 12);

    boxes.clear();
    setRows({{2, "", ""}});
    save->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    ASSERT_EQ(T.PlateCount, 13);
    EXPECT_EQ(T.PlateTable.size(), 14u);
    const PlateEntry& p = T.PlateTable[12];
    EXPECT_EQ(p.PlateName, QStringLiteral("Oil temp"));
    EXPECT_DOUBLE_EQ(p.PlateValue[0], 1);
    EXPECT_DOUBLE_EQ(p.PlateValue[1], 1);
    EXPECT_DOUBLE_EQ(p.PlateValue[3], 100);
    EXPECT_EQ(p.PlateStep[3], 500);
    EXPECT_EQ(CalPlate, 12);
    EXPECT_EQ(listLines().last(), QStringLiteral("012.   Oil temp"));
    EXPECT_EQ(w->selectedPlate(), 12);
    EXPECT_TRUE(w->Frame1->isEnabled());
    EXPECT_TRUE(create->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(edit("boxNewPlateNumber")->text(), QStringLiteral("---"));

    // Cancel leaves editing.
    create->click();
    click("cmdCancelAdd");
    EXPECT_FALSE(w->Frame1->isEnabled());
    EXPECT_TRUE(child<QGroupBox>(QStringLiteral("FrameCurrentPlate"))->isEnabled());
    EXPECT_EQ(T.PlateCount, 13);

    // Save without a name adds nothing.
    boxes.clear();
    save->setEnabled(true);
    save->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Platename missing")});
    EXPECT_EQ(T.PlateCount, 13);
}

TEST_F(CalibrateWindow, TransferValueAndFunctionLimits)
{
    w = open();
    QLineEdit* transfer = edit("BoxValueToTransfer");
    click("CmdCalValuePlus");
    EXPECT_EQ(transfer->text(), QStringLiteral("1"));
    w->OptionScale[3]->setChecked(true);
    click("CmdCalValMin");
    EXPECT_EQ(transfer->text(), QStringLiteral("0.9"));
    click("CmdMaximum");
    EXPECT_EQ(transfer->text(), QStringLiteral("3000"));
    w->boxValue_Click(4);
    EXPECT_EQ(w->Curve1[4]->text(), QStringLiteral("3000"));
    EXPECT_EQ(w->Curve1[4]->palette().color(QPalette::Text), QColor(192, 0, 0));
    transfer->setText(QStringLiteral("abc"));
    click("CmdCalValuePlus");
    EXPECT_EQ(transfer->text(), QStringLiteral("abc"));
    EXPECT_EQ(boxes.count(), 1);

    boxes.clear();
    edit("CalMinimumValue")->setText(QStringLiteral("-10.5"));
    edit("CalMaximumValue")->setText(QStringLiteral("2500"));
    boxes.queueYesNo(false);
    click("cmdUpdateMinMax");
    EXPECT_FLOAT_EQ(T.FunctionTable[60].FunctionMaximum, 3000);
    click("cmdUpdateMinMax");
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("This will modify the function definition\r\nAre you sure?"));
    EXPECT_FLOAT_EQ(T.FunctionTable[60].FunctionMinimum, -10.5f);
    EXPECT_FLOAT_EQ(T.FunctionTable[60].FunctionMaximum, 2500);
    edit("CalMaximumValue")->setText(QStringLiteral("x"));
    click("cmdUpdateMinMax");
    EXPECT_EQ(boxes.texts().last(), PlateText::MinMaxMissing);
    EXPECT_FLOAT_EQ(T.FunctionTable[60].FunctionMaximum, 2500);
    EXPECT_EQ(T.ConfigChanged, 0);
}

TEST_F(CalibrateWindow, PlateToGauge)
{
    makePlates(std::vector<int>(13, 1));
    CalPlate = 12;
    CalNeedle = 2;
    w = open();
    click("cmdSetPlateToGauge");
    EXPECT_EQ(T.GaugeRecord[12].GaugePlate2, 12);
    EXPECT_EQ(T.GaugeRecord[12].GaugePlate1, 0);
    Forms::unload<frmCalibrate>();

    T.CurrentGaugeID = 0;
    w = open();
    // Loading sets the needle slider from its design value to the plate, which moves the
    // engine cluster's needle; there is no engine-cluster port here.
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Comm Port for Engine Cluster not found")});
    boxes.clear();
    click("cmdSetPlateToGauge");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral(
                                 "Plate selection in Engine Cluster can only be changed in the Engine Cluster Config page.")});
    EXPECT_EQ(T.GaugeRecord[0].GaugePlate2, 0);
}

// Needles driven over the bus and the engine-cluster link.
class NeedleMoveFixture : public CalibrateFixture {
protected:
    void SetUp() override
    {
        CalibrateFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(placeBusAndCluster(bus, ec));
        Forms::get<frmStatus>();
        Forms::get<frmStatusEC>();
        OpenSerialPorts();
    }

    // Frames that reach the unit after the slider went to `position`.
    QList<BusUnits::Frame> moveTo(int position, int expected)
    {
        bus.clearFrames();
        w->SliderMoveNeedle->setValue(position);
        if (expected > 0)
            EXPECT_TRUE(waitFor([&] { return bus.frames().size() >= expected; }));
        else
            settle(40);
        return bus.frames();
    }

    BusUnits bus;
    SimUnit ec;
};

using NeedleMove = NeedleMoveFixture;

TEST_F(NeedleMove, CommandsPerUnitType)
{
    struct Case {
        int type;
        int needle;
        int command;   // 0 = nothing sent
    };
    const Case cases[] = {{1, 1, 5}, {1, 0, 5}, {3, 2, 6}, {3, 3, 0}, {8, 1, 4}, {8, 4, 9}, {8, 8, 13}, {8, 9, 0}};
    int position = 100;
    for (const Case& c : cases) {
        T.GaugeRecord[12].GaugeType = uint8_t(c.type);
        CalNeedle = int16_t(c.needle);
        Forms::unload<frmCalibrate>();
        w = open();
        ++position;
        const auto frames = moveTo(position, c.command ? 1 : 0);
        if (c.command == 0) {
            EXPECT_TRUE(frames.isEmpty()) << c.type << "/" << c.needle;
            continue;
        }
        ASSERT_EQ(frames.size(), 1) << c.type << "/" << c.needle;
        EXPECT_EQ(frames[0].raw, *GaugeFrames::commandFrame(12, c.command, position));
        EXPECT_EQ(frames[0].id, 12);
        EXPECT_EQ(frames[0].command, c.command);
        EXPECT_EQ(frames[0].value, position);
        EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("boxSliderNeedle"))->text(), QString::number(position));
    }
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(NeedleMove, SingleNeedleAt500IsOneExactFrame)
{
    w = open();
    const auto frames = moveTo(500, 1);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].raw.toHex(' '), QByteArray("00 0c 58 f5 03 ff"));
}

TEST_F(NeedleMove, DragSendsOnlyAtTheEnd)
{
    w = open();
    w->SliderMoveNeedle->setSliderDown(true);
    w->SliderMoveNeedle->setSliderPosition(300);   // moved while held: shown, not sent
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("boxSliderNeedle"))->text(), QStringLiteral("300"));
    settle(40);
    EXPECT_TRUE(bus.frames().isEmpty());
    w->SliderMoveNeedle->setSliderDown(false);   // released
    ASSERT_TRUE(waitFor([&] { return bus.frames().size() == 1; }));
    EXPECT_EQ(bus.frames()[0].value, 300);
}

TEST_F(NeedleMove, StepButtonsStayInRange)
{
    w = open();
    moveTo(944, 1);
    auto frames = [&](const char* button, int expected) {
        bus.clearFrames();
        w->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        if (expected)
            EXPECT_TRUE(waitFor([&] { return bus.frames().size() >= expected; }));
        else
            settle(40);
        return bus.frames();
    };
    auto f = frames("cmdSliderPlus", 1);
    ASSERT_EQ(f.size(), 1);
    EXPECT_EQ(f[0].value, 945);
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("boxSliderNeedle"))->text(), QStringLiteral("945"));

    moveTo(1079, 1);
    EXPECT_TRUE(frames("cmdSliderPlus", 0).isEmpty());
    EXPECT_EQ(w->SliderMoveNeedle->value(), 1079);
    moveTo(0, 1);
    EXPECT_TRUE(frames("cmdSliderMin", 0).isEmpty());
    EXPECT_EQ(w->SliderMoveNeedle->value(), 0);
}

TEST_F(NeedleMove, TakeStepAndRowSelector)
{
    makePlates({1});
    T.PlateTable[0].PlateValue[1] = 5;
    T.PlateTable[0].PlateValue[3] = 50;
    for (int k = 0; k <= 5; ++k) {
        T.PlateTable[0].PlateValue[size_t(4 + k)] = 10.0 * k;
        T.PlateTable[0].PlateStep[size_t(4 + k)] = int16_t(100 * k);
    }
    T.PlateTable[0].PlateStep[9] = 945;
    CalPlate = 0;
    w = open();
    // Reload put the selector on row 5 and moved the needle to its step.
    EXPECT_EQ(w->UpDown1->value(), 5);
    EXPECT_EQ(w->UpDown1->maximum(), 5);
    ASSERT_TRUE(waitFor([&] { return !bus.frames().isEmpty(); }));
    EXPECT_EQ(bus.frames().last().value, 945);
    EXPECT_EQ(w->SliderMoveNeedle->value(), 945);
    EXPECT_EQ(w->Curve1[5]->palette().color(QPalette::Text), QColor(192, 0, 0));
    EXPECT_EQ(w->LabelCalibrationPoint[5]->palette().color(QPalette::WindowText), QColor(192, 0, 0));

    // Up one row: the needle goes to row 4's step.
    const auto f = [&] {
        bus.clearFrames();
        w->UpDown1->setValue(4);
        EXPECT_TRUE(waitFor([&] { return !bus.frames().isEmpty(); }));
        return bus.frames();
    }();
    ASSERT_FALSE(f.isEmpty());
    EXPECT_EQ(f.last().value, 400);
    EXPECT_NE(w->Curve1[5]->palette().color(QPalette::Text), QColor(192, 0, 0));

    // A step box without a whole number: no move.
    w->boxLinearStep[3]->setText(QStringLiteral("x"));
    bus.clearFrames();
    w->UpDown1->setValue(3);
    settle(40);
    EXPECT_TRUE(bus.frames().isEmpty());
    EXPECT_EQ(w->SliderMoveNeedle->value(), 400);

    // "<-" takes the slider position into a row.
    w->SetStep_Click(2);
    EXPECT_EQ(w->boxLinearStep[2]->text(), QStringLiteral("400"));
}

TEST_F(NeedleMove, EngineClusterUnitThroughItsLink)
{
    T.CurrentGaugeID = 0;
    CalNeedle = 1;
    w = open();
    ec.clearReceived();
    w->SliderMoveNeedle->setValue(1079);
    ASSERT_TRUE(waitFor([&] { ec.poll(); return ec.received().size() >= 40; }));
    EXPECT_EQ(ec.received().toHex(' '),
              singleNeedleFrame(0, 4316, ECBacklightOn, ECDisplaysOn)->toHex(' '));
    settle(20);
    EXPECT_TRUE(bus.frames().isEmpty());
    EXPECT_TRUE(boxes.texts().isEmpty());
}

}  // namespace
