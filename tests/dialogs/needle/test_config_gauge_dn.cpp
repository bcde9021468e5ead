#include "../DialogTestKit.h"
#include "LayoutChecks.h"

#include "config/FileAccess.h"
#include "configui/ui/frmCalibrate.h"
#include "dialogs/needle/ConfigGaugeDN.h"
#include "dialogs/needle/ConfigGaugeSD.h"
#include "dialogs/UnitDialogRow.h"

#include <QApplication>
#include <QBuffer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <vector>

namespace {

using Commands = QList<std::pair<int, int>>;

class DualNeedleDialog : public MemberDialogFixture<ConfigGaugeDN> {
public:
    static constexpr int Id = 6;

    void SetUp() override
    {
        MemberDialogFixture::SetUp();
        defineGaugeFunction(7, 1, 4, QStringLiteral("RPM"));
        defineGaugeFunction(9, 1, 6, QStringLiteral("RPM macro"));
        defineGaugeFunction(11, 1, 5, QStringLiteral("Dedicated"));
        defineGaugeFunction(12, 1, 4, QStringLiteral("Oil"));
        defineGaugeFunction(20, 2, 4, QStringLiteral("Flaps"));
        defineGaugeFunction(21, 2, 4, QStringLiteral("Trim"));
        defineGaugeFunction(22, 2, 4, QStringLiteral("Gear"));
        definePlates({{1, QStringLiteral("Cessna RPM")},
                      {2, QStringLiteral("Flaps 40")},
                      {1, QStringLiteral("Piper RPM")},
                      {2, QStringLiteral("Trim 10")}});
    }

    // Needle 1 on RPM (plate 2), needle 2 on Trim (plate 3) unless told otherwise.
    ConfigGaugeDN* openDN(int16_t function1 = 7, int16_t function2 = 21)
    {
        install(Id, 3);
        GaugeEntry& g = T.GaugeRecord[Id];
        g.GaugeClass1 = 1;
        g.GaugeFunction1 = function1;
        g.GaugeSeqNr1 = 2;
        g.GaugePlate1 = 2;
        g.GaugeClass2 = 2;
        g.GaugeFunction2 = function2;
        g.GaugeSeqNr2 = 3;
        g.GaugePlate2 = 3;
        return reopen();
    }
    ConfigGaugeDN* reopen() { return openUnit(Id); }

    // The unit's line in the "Gauges" section of the saved configuration.
    static QString savedGaugesLine(int id)
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        WriteConfiguration(out);
        const QStringList lines = QString::fromLatin1(out.data()).split(QStringLiteral("\r\n"));
        const qsizetype at = lines.indexOf(QStringLiteral("\"Gauges\""));
        return at < 0 ? QString() : lines.value(at + 1 + id);
    }
};

TEST_F(DualNeedleDialog, InitializerShowsBothStoredBindings)
{
    struct Case {
        const char* what;
        int16_t function1, function2;
        uint8_t class2;
        QString function1Text, function2Text;
        QStringList function2Items;
        QString seq1, seq2, description2;
    };
    const QStringList flapsList{QStringLiteral("020.  Flaps"), QStringLiteral("021.  Trim"), QStringLiteral("022.  Gear")};
    const Case cases[] = {
        {"both bound", 7, 21, 2, QStringLiteral("007.  RPM"), QStringLiteral("021.  Trim"), flapsList,
         QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("Trim full")},
        {"needle 2 without function", 7, 255, 2, QStringLiteral("007.  RPM"), {}, {}, QStringLiteral("2"), {}, {}},
        {"neither has a function", 255, 255, 2, {}, {}, flapsList, {}, {}, {}},
        {"a stored function of another category selects none", 20, 7, 2, {}, {}, flapsList, QStringLiteral("2"),
         QStringLiteral("3"), QStringLiteral("RPM full")},
        // A needle-2 category that is no category ends the initializer after needle 1's.
        {"needle 2 category 255", 7, 0, 255, {}, {}, {}, {}, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        install(Id, 3);
        openDN(k.function1, k.function2);
        T.GaugeRecord[Id].GaugeClass2 = k.class2;
        Forms::destroyAll();
        reopen();
        EXPECT_EQ(combo("ComboClass")->currentText(), QStringLiteral("Engines"));
        EXPECT_EQ(combo("GaugeFunction")->currentText(), k.function1Text);
        EXPECT_EQ(combo("ComboSeqNr")->currentText(), k.seq1);
        EXPECT_EQ(items(combo("GaugeFunction1")), k.function2Items);
        EXPECT_EQ(combo("GaugeFunction1")->currentText(), k.function2Text);
        EXPECT_EQ(combo("ComboSeqNr1")->currentText(), k.seq2);
        EXPECT_EQ(c<QLineEdit>("FunctionFullName1")->text(), k.description2);
        // Plates come from each needle's own category.
        EXPECT_EQ(combo("ComboPlate")->currentText(), QStringLiteral("002.  Piper RPM"));
        if (k.class2 == 2) {
            EXPECT_EQ(items(combo("ComboPlate1")), (QStringList{QStringLiteral("001.  Flaps 40"), QStringLiteral("003.  Trim 10")}));
            EXPECT_EQ(combo("ComboPlate1")->currentText(), QStringLiteral("003.  Trim 10"));
        }
        EXPECT_TRUE(boxes.texts().isEmpty());
        Forms::destroyAll();
    }
}

TEST_F(DualNeedleDialog, CategoryPicksFillTheirNeedlesListsAndWriteAtOnce)
{
    ScriptedBoxes boxes;
    openDN(255, 21);
    // Needle 1's stored function is 255: its pick fills and writes nothing.
    combo("ComboClass")->setCurrentIndex(2);
    EXPECT_EQ(combo("GaugeFunction")->count(), 0);
    EXPECT_EQ(combo("ComboPlate")->count(), 0);
    EXPECT_EQ(T.GaugeRecord[Id].GaugeClass1, 1);
    // Needle 2 has no such guard, even with a stored 255; its plates come with none chosen.
    T.GaugeRecord[Id].GaugeFunction2 = 255;
    combo("ComboClass1")->setCurrentIndex(1);
    EXPECT_EQ(items(combo("GaugeFunction1")),
              (QStringList{QStringLiteral("007.  RPM"), QStringLiteral("009.  RPM macro"), QStringLiteral("012.  Oil")}));
    EXPECT_EQ(items(combo("ComboPlate1")), (QStringList{QStringLiteral("000.  Cessna RPM"), QStringLiteral("002.  Piper RPM")}));
    EXPECT_EQ(combo("ComboPlate1")->currentIndex(), -1);
    EXPECT_EQ(T.GaugeRecord[Id].GaugeClass2, 1);
    combo("GaugeFunction1")->setCurrentIndex(2);
    EXPECT_EQ(c<QLineEdit>("FunctionFullName1")->text(), QStringLiteral("Oil full"));
    click("CmdClose");
    EXPECT_EQ(T.GaugeRecord[Id].GaugeClass2, 1);   // stays after Cancel
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(DualNeedleDialog, ApplyAsksItsQuestionsAndANoLeavesTheRecordAsItWas)
{
    auto unbindNeedle2 = [](DualNeedleDialog& t) {
        t.combo("ComboClass1")->setCurrentIndex(-1);
        t.combo("ComboSeqNr1")->setCurrentIndex(-1);
        t.combo("ComboPlate1")->setCurrentIndex(-1);
    };
    struct Case {
        const char* what;
        std::function<void(DualNeedleDialog&)> act;
        QList<bool> answers;
        QStringList asked;
        bool applied;
        QString line;   // the saved "Gauges" line afterwards
    };
    const QString unchanged = QStringLiteral("3,1,1,1,7,2,2,21,3,2,3");
    const Case cases[] = {
        {"all chosen", [](DualNeedleDialog&) {}, {}, {}, true, unchanged},
        {"needle 2 unbound, Yes to both", unbindNeedle2, {true, true},
         {ConfigGaugeDN::NoFunctionNeedle2, ConfigGaugeDN::NoPlateNeedle2}, true,
         QStringLiteral("3,1,1,1,7,2,255,0,0,2,0")},
        {"needle 2 unbound, No to the first", unbindNeedle2, {false}, {ConfigGaugeDN::NoFunctionNeedle2}, false,
         unchanged},
        {"needle 2 unbound, Yes then No", unbindNeedle2, {true, false},
         {ConfigGaugeDN::NoFunctionNeedle2, ConfigGaugeDN::NoPlateNeedle2}, false, unchanged},
        {"needle 1 without function, Yes",
         [](DualNeedleDialog& t) { t.combo("GaugeFunction")->setCurrentIndex(-1); }, {true},
         {ConfigGaugeDN::NoFunctionNeedle1}, true, QStringLiteral("3,1,1,1,0,2,2,21,3,2,3")},
        {"needle 1 without plate, No",
         [](DualNeedleDialog& t) { t.combo("ComboPlate")->setCurrentIndex(-1); }, {false},
         {ConfigGaugeDN::NoPlateNeedle1}, false, unchanged},
        {"typed category that is none",
         [](DualNeedleDialog& t) { t.combo("ComboClass1")->setEditText(QStringLiteral("Surface")); }, {},
         {FrameText::AssignmentIncorrect}, false, unchanged},
        {"other choices",
         [](DualNeedleDialog& t) {
             t.combo("GaugeFunction")->setCurrentIndex(2);   // Oil
             t.combo("ComboSeqNr")->setCurrentIndex(3);
             t.combo("GaugeFunction1")->setCurrentIndex(2);   // Gear
             t.combo("ComboPlate1")->setCurrentIndex(0);
         },
         {}, {}, true, QStringLiteral("3,1,1,1,12,4,2,22,3,2,1")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        openDN();
        ASSERT_EQ(savedGaugesLine(Id), unchanged);
        k.act(*this);
        for (bool a : k.answers)
            boxes.queueYesNo(a);
        click("CmdApply");
        EXPECT_EQ(boxes.texts(), k.asked);
        EXPECT_EQ(dlg->isFormLoaded(), !k.applied);
        EXPECT_EQ(savedGaugesLine(Id), k.line);
        Forms::destroyAll();
    }
}

TEST_F(DualNeedleDialog, AfterSavingAnUnboundNeedle2NoNeedleShowsAFunction)
{
    ScriptedBoxes boxes;
    openDN();
    combo("ComboClass1")->setCurrentIndex(-1);
    combo("ComboSeqNr1")->setCurrentIndex(-1);
    click("CmdApply");   // Yes to both questions
    ASSERT_EQ(T.GaugeRecord[Id].GaugeClass2, 255);
    reopen();
    EXPECT_EQ(combo("ComboClass")->currentText(), QStringLiteral("Engines"));
    EXPECT_EQ(combo("ComboClass1")->currentIndex(), -1);
    for (const char* name : {"GaugeFunction", "ComboSeqNr", "GaugeFunction1", "ComboSeqNr1"})
        EXPECT_EQ(combo(name)->currentText(), QString()) << name;
    EXPECT_EQ(c<QLineEdit>("FunctionFullName")->text(), QString());
}

TEST_F(DualNeedleDialog, ControlsSendTheirCommands)
{
    // The list's own array ends with the call: the step keeps a copy.
    auto press = [](std::initializer_list<const char*> names) {
        return [names = std::vector<const char*>(names)](DualNeedleDialog& t) {
            for (const char* n : names)
                t.click(n);
        };
    };
    struct Case {
        const char* what;
        std::function<void(DualNeedleDialog&)> act;
        Commands sent;
    };
    const Case cases[] = {
        {"both clockwise", press({"cmdSetDirection1"}), {{4, 0}}},
        {"needle 1 counter-clockwise", press({"Needle1CCW", "CmdSetDirection2"}), {{4, 1}}},
        {"needle 2 counter-clockwise", press({"Needle2CCW", "cmdSetDirection1"}), {{4, 0x100}}},
        {"both counter-clockwise", press({"Needle1CCW", "Needle2CCW", "CmdSetDirection2"}), {{4, 0x101}}},
        {"options alone send nothing", press({"Needle1CCW", "Needle2CCW", "Needle2CW"}), {}},
        {"lights", press({"LightOn", "LightOff"}), {{8, 64}, {8, 15}}},
        {"backlight", press({"OptionAlwaysOn", "CmdSetBacklight"}), {{8, 0x15F}}},
        {"speed",
         [](DualNeedleDialog& t) {
             t.c<QSlider>("SliderSpeed")->setValue(0);
             t.c<QSlider>("SliderSpeed")->setValue(100);
         },
         {{3, 4200}, {3, 200}}},
        {"needles", [](DualNeedleDialog& t) {
             t.c<QSlider>("SliderValue1")->setValue(300);
             t.c<QSlider>("SliderValue2")->setValue(945);
             t.click("Command1");
             t.click("Command2");
         },
         {{5, 300}, {6, 945}, {5, 472}, {6, 472}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScriptedBoxes boxes;
        openDN();
        EXPECT_TRUE(c<QGroupBox>("FrameBacklight")->isVisible());
        k.act(*this);
        drain();
        EXPECT_EQ(commands(), k.sent);
        EXPECT_TRUE(boxes.texts().isEmpty());
        Forms::destroyAll();
        bus.clearFrames();
    }
}

TEST_F(DualNeedleDialog, OneEndStopWarningServesBothNeedles)
{
    ScriptedBoxes boxes;
    openDN();
    auto* one = c<QSlider>("SliderValue1");
    auto* two = c<QSlider>("SliderValue2");
    // Needle 2 asks in its own words; after it needle 1 goes beyond without a question.
    two->setValue(946);
    EXPECT_EQ(boxes.texts(), (QStringList{FrameText::EndStopQuestionNeedle2, FrameText::centreMessage(540)}));
    one->setValue(1079);
    click("Command1");
    click("Command2");
    EXPECT_EQ(c<QLineEdit>("BoxTestValue2")->text(), QStringLiteral("540"));
    drain();
    EXPECT_EQ(commands(), (Commands{{6, 946}, {5, 1079}, {5, 540}, {6, 540}}));

    // The next activation arms it again, with the centre back at 472; a No sends nothing.
    Forms::activate(dlg);
    boxes.clear();
    bus.clearFrames();
    boxes.queueYesNo(false);
    one->setValue(1000);
    EXPECT_EQ(boxes.texts(), QStringList{FrameText::EndStopQuestion});
    EXPECT_EQ(c<QLineEdit>("BoxtestValue1")->text(), QStringLiteral("1000"));
    two->setValue(1000);
    click("Command1");
    drain();
    EXPECT_EQ(commands(), (Commands{{6, 1000}, {5, 472}}));
    EXPECT_EQ(boxes.texts().size(), 1);
}

TEST_F(DualNeedleDialog, EachCalibrateHandsOverItsNeedleAndWritesItsPlate)
{
    ScriptedBoxes boxes;
    openDN();
    combo("ComboPlate1")->setCurrentIndex(0);   // plate 1
    click("cmdPlate2");
    EXPECT_EQ(CalNeedle, 2);
    EXPECT_EQ(CalFunctionName, QStringLiteral("021.  Trim"));
    EXPECT_EQ(CalCategoryName, QStringLiteral("Surfaces"));
    EXPECT_EQ(CalSeqNr, 3);
    EXPECT_EQ(CalPlate, 1);
    EXPECT_EQ(CalFunction, 21);
    EXPECT_EQ(T.GaugeRecord[Id].GaugePlate2, 1);
    EXPECT_EQ(T.GaugeRecord[Id].GaugePlate1, 2);
    auto* cal = Forms::existing<frmCalibrate>();
    ASSERT_NE(cal, nullptr);
    findControl<QPushButton>(cal, "CmdClose")->click();
    EXPECT_EQ(combo("ComboPlate1")->currentText(), QStringLiteral("001.  Flaps 40"));

    click("cmdPlate1");
    EXPECT_EQ(CalNeedle, 1);
    EXPECT_EQ(CalFunction, 7);
    EXPECT_EQ(CalPlate, 2);
    findControl<QPushButton>(Forms::existing<frmCalibrate>(), "CmdClose")->click();

    combo("GaugeFunction1")->setCurrentIndex(-1);
    click("cmdPlate2");
    EXPECT_EQ(boxes.texts(), QStringList{FrameText::CalibrateUnassigned});
}

// The needle-and-display dialog (ID 5) and the dual-needle dialog (ID 6) open at once, each
// list filled after the other's: each Apply stores the function of its own list's item.
TEST_F(DualNeedleDialog, TwoOpenDialogsEachApplyTheirOwnListsFunction)
{
    ScriptedBoxes boxes;
    install(5, 2);
    GaugeEntry& sd = T.GaugeRecord[5];
    sd.GaugeClass1 = 1;
    sd.GaugeFunction1 = 7;
    sd.GaugePlate1 = 0;
    clickUnit(5);
    auto* display = Forms::existing<ConfigGaugeSD>();
    ASSERT_NE(display, nullptr);
    openDN();
    // Needle-and-display: category 1 lists 7, 9, 12; the dual needle's needle 1 lists the
    // same category and its needle 2 lists 20, 21, 22.
    findControl<QComboBox>(display, "GaugeFunction")->setCurrentIndex(2);   // 12
    combo("ComboClass")->setCurrentIndex(2);                                 // refills, now 20, 21, 22
    combo("GaugeFunction")->setCurrentIndex(0);                              // 20
    combo("ComboPlate")->setCurrentIndex(0);
    combo("GaugeFunction1")->setCurrentIndex(1);                             // 21
    findControl<QPushButton>(display, "CmdApply")->click();
    click("CmdApply");
    EXPECT_EQ(T.GaugeRecord[5].GaugeFunction1, 12);
    EXPECT_EQ(T.GaugeRecord[Id].GaugeFunction1, 20);
    EXPECT_EQ(T.GaugeRecord[Id].GaugeFunction2, 21);
    EXPECT_EQ(T.GaugeRecord[Id].GaugeClass1, 2);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// A description longer than its box shows from its start: the dataref's leading "#" is
// where the box begins, for either needle.
TEST_F(DualNeedleDialog, LongDescriptionShowsItsStart)
{
    const QString dataref = QStringLiteral("#sim/cockpit2/engine/indicators/prop_speed_rpm[0] - left propeller");
    T.FunctionTable[7].FunctionFullName = dataref;
    T.FunctionTable[21].FunctionFullName = dataref;
    ConfigGaugeDN* d = openDN();
    d->show();
    for (const char* name : {"FunctionFullName", "FunctionFullName1"}) {
        SCOPED_TRACE(name);
        auto* box = d->findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(box, nullptr);
        QApplication::processEvents();
        ASSERT_EQ(box->text(), dataref);
        ASSERT_GT(box->fontMetrics().horizontalAdvance(dataref), box->width());
        // The character drawn at the box's left is the first one.
        EXPECT_EQ(box->cursorPositionAt(QPoint(box->contentsRect().left() + 4, box->height() / 2)), 0);
    }
    layout::saveScreenshot(d, QStringLiteral("ConfigGaugeDN-long"));
}

} // namespace
