// "Configure and Test Engine Cluster" driven by object name, with the simulated unit
// on a pseudo-terminal reading what the dialog sends.
#include "LayoutChecks.h"
#include "gaugebus/SerialTestKit.h"
#include "peers/EcUnit.h"

#include "config/Constants.h"
#include "configui/CalHandover.h"
#include "configui/ui/FrmMainConfigure.h"
#include "configui/ui/frmCalibrate.h"
#include "iomodules/EcClock.h"
#include "iomodules/ui/frmStatusEC.h"
#include "iomodules/ui/frmTestEC.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

class EcDialog : public SerialLinesFixture {
protected:
    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        InitConstants();
        ASSERT_TRUE(unit.isValid());
        mapPort(3, unit.slavePath());
        T.ComPortEC = 3;

        // Listed: engines and fuel gauges. Not listed: another category, another kind.
        gaugeFunction(10, 1, 4, "RPM");
        gaugeFunction(20, 3, 4, "FUEL");
        gaugeFunction(30, 2, 4, "ALT");
        gaugeFunction(40, 1, 3, "SWITCH");
        T.rebuildPlateTable(4);
        const int categories[] = {1, 6, 2, 3};
        for (int p = 0; p < 4; ++p) {
            T.PlateTable[size_t(p)].PlateName = QStringLiteral("P%1").arg(p);
            T.PlateTable[size_t(p)].PlateValue[0] = categories[p];
        }
    }
    void TearDown() override
    {
        Forms::destroy<frmCalibrate>();
        Forms::destroy<frmTestEC>();
        Forms::destroy<frmStatusEC>();
        SerialLinesFixture::TearDown();
    }

    static void gaugeFunction(int f, int category, int kind, const char* name)
    {
        FunctionEntry& e = T.FunctionTable[size_t(f)];
        e.FunctionShortName = QLatin1String(name);
        e.FunctionClass = uint8_t(category);
        e.FunctionKind = uint8_t(kind);
    }

    frmTestEC* open()
    {
        d = Forms::show<frmTestEC>();
        return d;
    }

    template <class W>
    W* child(const QString& name)
    {
        W* w = d->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QComboBox* combo(const char* name, int i) { return child<QComboBox>(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i)); }
    static QStringList items(QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out.append(c->itemText(i));
        return out;
    }
    QColor lamp(int i)
    {
        return child<QLabel>(QStringLiteral("NeeedleIndicator(%1)").arg(i))->palette().color(QPalette::Window);
    }

    QList<EcUnit::Frame> framesAfter(int before, int n)
    {
        EXPECT_TRUE(waitFor([&] { return unit.frames().size() >= before + n; }));
        return unit.frames().mid(before);
    }

    ScriptedBoxes boxes;
    EcUnit unit;
    frmTestEC* d = nullptr;
};

TEST_F(EcDialog, ListsAndSelections)
{
    T.ECNeedleFunction[0] = 10;
    T.ECNeedlePlate[0] = 3;
    T.ECNeedleFunction[2] = 20;
    T.ECNeedlePlate[2] = 1;
    T.ECSettings[2] = 1;
    T.ECNeedleFunction[3] = 30;   // set but not listed
    T.ECSettings[9] = 2;
    open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Configure and Test Engine Cluster"));
    EXPECT_EQ(d->ListsReady, 1);
    EXPECT_EQ(items(combo("ComboFunction", 0)),
              (QStringList{"-- Not Used --", "010. RPM", "020. FUEL"}));
    EXPECT_EQ(items(combo("ComboPlate", 5)), (QStringList{"-- Not Used --", "000. P0", "001. P1", "003. P3"}));

    EXPECT_EQ(combo("ComboFunction", 0)->currentText(), QStringLiteral("010. RPM"));
    EXPECT_EQ(combo("ComboPlate", 0)->currentText(), QStringLiteral("003. P3"));
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("cmdCalibrate(0)"))->isEnabled());
    EXPECT_FALSE(combo("ComboPlate", 0)->isHidden());
    EXPECT_EQ(child<QPushButton>(QStringLiteral("cmdCalibrate(0)"))->toolTip(), QStringLiteral("Click to calibrate the plate. "));

    EXPECT_EQ(combo("ComboFunction", 1)->currentText(), QStringLiteral("-- Not Used --"));
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("cmdCalibrate(1)"))->isEnabled());
    EXPECT_TRUE(combo("ComboPlate", 1)->isHidden());
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("CheckHasDisplay(1)"))->isHidden());

    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("CheckHasDisplay(2)"))->isChecked());
    EXPECT_EQ(combo("ComboFunction", 3)->currentText(), QString());   // not among the entries
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("OptionDualEngine"))->isChecked());
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("boxComPort"))->text(), QStringLiteral("3"));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("boxECStatus"))->text(), QStringLiteral("Unkown"));
    // Filling the lists wrote nothing back.
    EXPECT_EQ(T.ECNeedleFunction[3], 30);
    EXPECT_EQ(T.ECNeedlePlate[2], 1);
    EXPECT_EQ(T.ECSettings[9], 2);
}

TEST_F(EcDialog, SettingsHandlers)
{
    T.ECNeedlePlate[1] = 3;
    open();
    combo("ComboFunction", 1)->setCurrentIndex(2);
    EXPECT_EQ(T.ECNeedleFunction[1], 20);
    EXPECT_TRUE(child<QPushButton>(QStringLiteral("cmdCalibrate(1)"))->isEnabled());
    EXPECT_FALSE(combo("ComboPlate", 1)->isHidden());
    EXPECT_FALSE(child<QCheckBox>(QStringLiteral("CheckHasDisplay(1)"))->isHidden());
    EXPECT_EQ(T.ECNeedlePlate[1], 3);   // the plate is left as it was
    EXPECT_EQ(combo("ComboPlate", 1)->currentText(), QStringLiteral("003. P3"));

    combo("ComboPlate", 1)->setCurrentIndex(2);
    EXPECT_EQ(T.ECNeedlePlate[1], 1);
    combo("ComboFunction", 1)->setCurrentIndex(0);
    EXPECT_EQ(T.ECNeedleFunction[1], 0);
    EXPECT_FALSE(child<QPushButton>(QStringLiteral("cmdCalibrate(1)"))->isEnabled());
    EXPECT_TRUE(combo("ComboPlate", 1)->isHidden());

    child<QCheckBox>(QStringLiteral("CheckHasDisplay(4)"))->setChecked(true);
    EXPECT_EQ(T.ECSettings[4], 1);
    child<QCheckBox>(QStringLiteral("CheckHasDisplay(4)"))->setChecked(false);
    EXPECT_EQ(T.ECSettings[4], 0);
    child<QRadioButton>(QStringLiteral("OptionDualEngine"))->setChecked(true);
    EXPECT_EQ(T.ECSettings[9], 2);
    child<QRadioButton>(QStringLiteral("OptionSingleEngine"))->setChecked(true);
    EXPECT_EQ(T.ECSettings[9], 1);

    // Every activation refills the rows from the settings.
    T.ECNeedleFunction[6] = 10;
    d->Form_Activate();
    EXPECT_EQ(combo("ComboFunction", 6)->currentText(), QStringLiteral("010. RPM"));
}

TEST_F(EcDialog, BacklightAndDisplaySwitchesSendOneFrameEach)
{
    OpenSerialPorts();
    Forms::get<frmStatusEC>();
    open();
    child<QSlider>(QStringLiteral("SliderBacklight"))->setValue(7);
    child<QRadioButton>(QStringLiteral("OptionAlwaysOn"))->setChecked(true);
    child<QCheckBox>(QStringLiteral("CheckSetDefault"))->setChecked(true);
    child<QPushButton>(QStringLiteral("CmdSetBacklight"))->click();
    EXPECT_EQ(ECBacklightCmd, 35);
    EXPECT_EQ(ECBacklightLevel, 112);
    EXPECT_EQ(ECBacklightOn, 1);
    auto frames = framesAfter(0, 1);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].flags, 1 | 2);   // on/off bits only; displays still off
    EXPECT_EQ(frames[0].command, 170);

    child<QRadioButton>(QStringLiteral("OptionOnAtPowerOn"))->setChecked(true);
    child<QCheckBox>(QStringLiteral("CheckSetDefault"))->setChecked(false);
    child<QPushButton>(QStringLiteral("CmdSetBacklight"))->click();
    EXPECT_EQ(ECBacklightCmd, 65);

    child<QRadioButton>(QStringLiteral("OptionDisplays(2)"))->setChecked(true);
    EXPECT_EQ(ECDisplaysOn, 1);
    child<QRadioButton>(QStringLiteral("OptionDisplays(1)"))->setChecked(true);
    EXPECT_EQ(ECDisplaysOn, 0);
    child<QRadioButton>(QStringLiteral("OptionBackLight(1)"))->setChecked(true);
    EXPECT_EQ(ECBacklightOn, 0);
    frames = framesAfter(0, 5);
    ASSERT_EQ(frames.size(), 5);
    EXPECT_EQ(frames[3].flags, 1 | 2);   // displays off
    for (int w : frames[3].words)
        EXPECT_EQ(w, 0);
    EXPECT_EQ(frames[4].flags, 2);
    EXPECT_TRUE(boxes.texts().isEmpty());

    // The level and the command reach the unit with the run frames, the command once.
    Forms::get<frmStatusEC>()->cmdRun_Click();
    frames = framesAfter(5, 2);
    ASSERT_GE(frames.size(), 2);
    EXPECT_EQ(frames[0].command, 65);
    EXPECT_EQ(frames[0].flags, 0x70 | 2);
    EXPECT_EQ(frames[1].command, 1);
}

TEST_F(EcDialog, NeedleTestSingleEngineSkipsUnassignedNeedles)
{
    for (int i : {0, 2, 3, 5, 6, 7})
        T.ECNeedleFunction[size_t(i)] = 10;
    T.ECSettings[9] = 1;
    OpenSerialPorts();
    open();
    frmStatusEC* link = Forms::get<frmStatusEC>();
    link->cmdRun_Click();
    framesAfter(0, 1);
    d->cmdStartTest_Click();
    EXPECT_TRUE(d->Timer2->isActive());
    EXPECT_EQ(d->Timer2->interval(), 1000);
    EXPECT_FALSE(ecClock().runTimer().isActive());
    EXPECT_EQ(link->LoopRunning, 1);
    d->Timer2->stop();   // the test drives the steps
    settle(40);
    unit.clearFrames();

    // (needle moved, steps) per tick; -1: no frame that tick.
    struct Step {
        int needle;
        int steps;
        QColor lamp;
    };
    const Step steps[] = {
        {0, 1500, frmTestEC::MoveUpColour}, {0, 0, frmTestEC::MoveDownColour}, {0, -1, frmTestEC::StoppedColour},
        {1, -1, frmTestEC::StoppedColour},   // needle 2 unassigned: only marked done
        {2, 1500, frmTestEC::MoveUpColour}, {2, 0, frmTestEC::MoveDownColour}, {2, -1, frmTestEC::StoppedColour},
        {3, 1500, {}}, {3, 0, {}}, {3, -1, {}},
        {4, -1, frmTestEC::StoppedColour},
        {5, 1500, {}}, {5, 0, {}}, {5, -1, {}},
        {6, 1500, {}}, {6, 0, {}}, {6, -1, {}},
        {7, 1500, {}}, {7, 0, {}}, {7, -1, frmTestEC::StoppedColour},
        {0, 1500, frmTestEC::MoveUpColour},   // wraps after 7
    };
    int frames = 0;
    for (const Step& s : steps) {
        d->Timer2_Timer();
        if (s.lamp.isValid()) {
            EXPECT_EQ(lamp(s.needle), s.lamp) << s.needle;
        }
        if (s.steps < 0)
            continue;
        ++frames;
        const auto got = framesAfter(0, frames);
        ASSERT_EQ(got.size(), frames);
        // Needle 8 of engine 1 shares its bytes with needle 1 of engine 2.
        const int pos = NeedleBytePos[size_t(s.needle)];
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(got.last().words[size_t(i)], NeedleBytePos[size_t(i)] == pos ? s.steps : 0) << "needle " << s.needle;
    }
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("boxECStatus"))->text(), QStringLiteral("Unknown"));
    EXPECT_TRUE(child<QLabel>(QStringLiteral("LabelConnected"))->isHidden());
    ECVersion = "12";
    d->Timer2_Timer();
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("boxECStatus"))->text(), QStringLiteral("Version: 1.2"));
    EXPECT_FALSE(child<QLabel>(QStringLiteral("LabelConnected"))->isHidden());

    // Stop Test: every lamp green and the run frames back.
    d->cmdStopTest_Click();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(lamp(i), frmTestEC::StoppedColour);
    EXPECT_FALSE(d->Timer2->isActive());
    EXPECT_TRUE(ecClock().runTimer().isActive());
    const int before = int(unit.frames().size());
    const auto runFrames = framesAfter(before, 2);
    EXPECT_EQ(runFrames.last().command, 0);   // a run frame, not a single-needle frame
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(EcDialog, NeedleTestDualEngineVisitsSixteenNeedles)
{
    for (int i = 0; i < 8; ++i)
        T.ECNeedleFunction[size_t(i)] = 10;
    T.ECSettings[9] = 2;
    OpenSerialPorts();
    open();
    d->cmdStartTest_Click();
    d->Timer2->stop();
    // The first needle of a run moves even without a function.
    d->TestNeedle = 7;
    d->TestPhase = 2;
    d->Timer2_Timer();
    EXPECT_EQ(d->TestNeedle, 8);
    d->Timer2_Timer();
    auto got = framesAfter(0, 1);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].raw.mid(15, 2), QByteArray::fromHex("05dc"));   // index 8: bytes 16-17
    d->TestNeedle = 15;
    d->TestPhase = 2;
    d->Timer2_Timer();
    EXPECT_EQ(d->TestNeedle, 0);
    EXPECT_EQ(d->TestPhase, 0);
}

// Escape, pressed in whatever control has the focus, is the window's Exit.
TEST_F(EcDialog, ExitStopsTheTestAndBringsTheRunBack)
{
    OpenSerialPorts();
    frmStatusEC* link = Forms::get<frmStatusEC>();
    link->cmdRun_Click();
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Exit", [&] { child<QPushButton>(QStringLiteral("CmdExit"))->click(); }},
        {"Escape", [&] { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        open();
        d->cmdStartTest_Click();
        const int before = int(unit.frames().size());
        d->Timer2_Timer();
        framesAfter(before, 1);   // the needle's move has reached the unit
        EXPECT_EQ(lamp(0), frmTestEC::MoveUpColour);
        EXPECT_FALSE(ecClock().runTimer().isActive());
        leave();
        EXPECT_FALSE(Forms::isLoaded<frmTestEC>());
        EXPECT_FALSE(d->isVisible());
        EXPECT_FALSE(d->Timer2->isActive());
        EXPECT_EQ(lamp(0), frmTestEC::StoppedColour);
        EXPECT_TRUE(ecClock().runTimer().isActive());
    }

    // Stopped loop: Stop Test leaves its timer off.
    link->cmdStop_Click();
    open();
    d->cmdStartTest_Click();
    d->cmdStopTest_Click();
    EXPECT_FALSE(ecClock().runTimer().isActive());

    // Reset requests the recalibration pair and starts the loop.
    unit.clearFrames();
    child<QPushButton>(QStringLiteral("CmdReset"))->click();
    EXPECT_EQ(link->LoopRunning, 1);
    const auto frames = framesAfter(0, 2);
    ASSERT_GE(frames.size(), 2);
    EXPECT_EQ(frames[0].kind, 'A');
}

TEST_F(EcDialog, CalibrateHandsTheNeedleToThePlateEditor)
{
    T.ECNeedleFunction[2] = 20;
    T.ECNeedlePlate[2] = 3;
    T.FunctionTable[20].FunctionMaximum = 100;
    OpenSerialPorts();
    open();
    combo("ComboFunction", 4)->setCurrentIndex(-1);
    d->cmdCalibrate_Click(4);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Before calibrating the gauge must be assigned to a function and category")});
    EXPECT_FALSE(Forms::isLoaded<frmCalibrate>());

    T.CurrentGaugeID = 12;
    child<QPushButton>(QStringLiteral("cmdCalibrate(2)"))->click();
    EXPECT_EQ(T.CurrentGaugeID, 0);
    EXPECT_EQ(T.CurrentGaugeTypeName, QStringLiteral("Engine Cluster"));
    EXPECT_EQ(CalNeedle, 3);
    EXPECT_EQ(CalFunctionName, QStringLiteral("020. FUEL"));
    EXPECT_EQ(CalFunction, 20);
    EXPECT_EQ(CalCategoryName, QStringLiteral("Engines"));
    EXPECT_EQ(CalSeqNr, 1);
    EXPECT_EQ(CalPlate, 3);
    ASSERT_TRUE(Forms::isLoaded<frmCalibrate>());

    frmCalibrate* cal = Forms::existing<frmCalibrate>();
    cal->SliderMoveNeedle->setValue(300);
    const auto frames = framesAfter(0, 1);
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.last().words[2], 1200);
}

TEST_F(EcDialog, ConfigurationWindowOpensTheDialog)
{
    FrmMainConfigure* cfg = Forms::get<FrmMainConfigure>();
    cfg->cmdGotoEC_Click();
    EXPECT_TRUE(Forms::isLoaded<frmTestEC>());
    EXPECT_TRUE(Forms::existing<frmTestEC>()->isVisible());
    EXPECT_TRUE(Forms::isLoaded<frmStatusEC>());
    EXPECT_TRUE(SerialControl(SerialDevice::EC).PortOpen());
    Forms::destroy<FrmMainConfigure>();
}

TEST_F(EcDialog, ShowsItsTextsWhole)
{
    layout::expectWholeAndOnScreen(open(), QStringLiteral("frmTestEC"));
}

// Every needle in use, with its plate and display shown: each frame still holds its
// controls whole.
TEST_F(EcDialog, ShowsEveryFrameWholeWithEveryNeedleInUse)
{
    for (int i = 0; i < 8; ++i) {
        T.ECNeedleFunction[size_t(i)] = i % 2 ? 20 : 10;
        T.ECNeedlePlate[size_t(i)] = i % 2 ? 1 : 3;
    }
    T.ECSettings[9] = 2;
    layout::expectWholeAndOnScreen(open(), QStringLiteral("frmTestEC-used"));
}

} // namespace
