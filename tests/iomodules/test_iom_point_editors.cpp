// The point editors of the I/O module dialog: Apply from control states to rows and frames,
// reopening round trips, refusals and closing without Apply leaving the table as it was.

#include "IomDialogKit.h"
#include "LayoutChecks.h"

#include "iomodules/ui/ConfigAnalogue.h"
#include "iomodules/ui/ConfigOutput.h"
#include "iomodules/ui/ConfigSwitch.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSlider>

namespace {

bool sameRow(const IomRow& a, const IomRow& b)
{
    return a.IomOwner == b.IomOwner && a.IomKind == b.IomKind && a.IomIndex == b.IomIndex && a.IomClass == b.IomClass
        && a.IomFunction == b.IomFunction && a.IomSeqNr == b.IomSeqNr && a.IomOnValue == b.IomOnValue
        && a.IomOffValue == b.IomOffValue && a.IomSwitchType == b.IomSwitchType && a.IomIncDecFlags == b.IomIncDecFlags
        && a.IomLastValue == b.IomLastValue && a.IomKeyOn == b.IomKeyOn && a.IomKeyOff == b.IomKeyOff
        && a.IomPort == b.IomPort;
}

bool sameTable(const std::vector<IomRow>& rows, int16_t count)
{
    if (T.IomCount != count || T.IomTable.size() != rows.size())
        return false;
    for (size_t r = 0; r < rows.size(); ++r)
        if (!sameRow(rows[r], T.IomTable[r]))
            return false;
    return true;
}

bool rowZero(int r) { return sameRow(T.IomTable[size_t(r)], IomRow{}); }

class IomEditors : public IomDialogFixture {
protected:
    void SetUp() override
    {
        IomDialogFixture::SetUp();
        defineFunctions();
    }
    // Category 1 "Engines": switches, analogue inputs, LEDs; category 2 a command.
    static void defineFunctions()
    {
        define(51, 1, 1, "GEAR", 0, 1, 4);
        define(52, 1, 2, "THROTTLE", -10, 10, 4);
        define(53, 1, 3, "GEARLED", 10, 20, 4);
        define(54, 2, 1, "STARTER", 0, 1, 6);
        define(55, 1, 4, "RPM", 0, 3000, 7);
    }
    static void define(int n, int category, int kind, const char* name, float min, float max, int datatype)
    {
        defineGaugeFunction(n, uint8_t(category), uint8_t(kind), QLatin1String(name));
        T.FunctionTable[size_t(n)].FunctionMinimum = min;
        T.FunctionTable[size_t(n)].FunctionMaximum = max;
        T.FunctionTable[size_t(n)].FunctionDataType = uint8_t(datatype);
    }
    // Back to an empty table with module 12 installed and no window open.
    void freshTables()
    {
        Forms::destroyAll();
        d_ = nullptr;
        resetTables();
        InitConstants();
        defineFunctions();
        install(12, 10);
    }
    // Points of other modules in rows 1..n, so a new point has a known row.
    static void otherRows(int n)
    {
        for (int i = 0; i < n; ++i)
            addRow(30, IomSwitch, i, 51);
    }
    ConfigIOM* dialog()
    {
        if (!d_)
            d_ = openBus();
        drain();
        bus.clearFrames();
        return d_;
    }
    ConfigSwitch* switchEditor(int input)
    {
        dialog()->IOMSwitch_Click(input);
        return Forms::existing<ConfigSwitch>();
    }
    ConfigOutput* outputEditor(int output)
    {
        dialog()->BoxDout_Click(output);
        return Forms::existing<ConfigOutput>();
    }
    ConfigAnalogue* analogueEditor(int channel)
    {
        dialog()->AInput_Click(channel);
        return Forms::existing<ConfigAnalogue>();
    }
    static int position(QComboBox* c, const QString& text) { return c->findText(text); }
    static void choose(QComboBox* c, const QString& text)
    {
        const int p = c->findText(text);
        ASSERT_GE(p, 0) << text.toStdString();
        c->setCurrentIndex(p);
    }
    // A function of category "Engines" picked as the user picks it.
    static void chooseEngines(IomPointEditor* e, QComboBox* functions, const QString& function)
    {
        choose(e->ComboClass, QStringLiteral("Engines"));
        choose(functions, function);
    }

    // Apply accepted: no message, the editor closed, and the point of module 12 in the last
    // row `row` with category 1 and the function; returns that row.
    template <class E>
    static const IomRow& applied(E* e, const ScriptedBoxes& boxes, int row, int kind, int index, int function)
    {
        e->CmdSet->click();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
        EXPECT_FALSE(e->isFormLoaded());
        EXPECT_EQ(T.IomCount, row + 1);
        const IomRow& r = T.IomTable.at(size_t(row));
        EXPECT_EQ(r.IomOwner, 12);
        EXPECT_EQ(r.IomKind, kind);
        EXPECT_EQ(r.IomIndex, index);
        EXPECT_EQ(r.IomClass, 1);
        EXPECT_EQ(r.IomFunction, function);
        return r;
    }

    // The editor of a point, set up as a case says, refuses Apply with its one message: it
    // stays open, and closing it sends and writes nothing.
    template <class E>
    void expectRefused(const std::function<E*()>& open, const std::function<void(E*)>& set, const QString& message)
    {
        ScriptedBoxes boxes;
        const std::vector<IomRow> rows = T.IomTable;
        const int16_t count = T.IomCount;
        E* e = open();
        ASSERT_NE(e, nullptr);
        set(e);
        e->CmdSet->click();
        EXPECT_EQ(boxes.texts(), QStringList{message});
        EXPECT_TRUE(e->isFormLoaded());
        EXPECT_TRUE(sameTable(rows, count));
        e->CmdExit->click();
        EXPECT_FALSE(e->isFormLoaded());
        drain();
        EXPECT_TRUE(commands().isEmpty());
        EXPECT_TRUE(sameTable(rows, count));
    }

    ConfigIOM* d_ = nullptr;
};

// ---------------- analogue ----------------

TEST_F(IomEditors, AnalogueApplyWritesTheRowAndClosesTheEditor)
{
    struct Case {
        const char* what;
        int otherRows;
        int channel;
        const char* seq;
        int min, centre, max;
        const char* deadband;
        int wantRow;
        uint8_t wantSeq;
    };
    const Case cases[] = {
        {"empty table", 0, 0, "---", 0, 0, 1023, "0", 1, 1},
        {"after four rows", 4, 3, "1", 100, 50, 900, "12", 5, 1},
        {"slot 4, negative deadband", 1, 7, "4", 1, 1023, 2, "-32768", 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedBoxes boxes;
        freshTables();
        otherRows(c.otherRows);
        ConfigAnalogue* e = analogueEditor(c.channel);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->SwitchLabel->text(), QString::number(c.channel + 1));
        chooseEngines(e, e->AnFunction, QStringLiteral("THROTTLE"));
        EXPECT_EQ(e->boxOffsetLow->text(), QStringLiteral("-10"));
        EXPECT_EQ(e->boxOffsetCentre->text(), QStringLiteral("0"));
        EXPECT_EQ(e->boxOffsetHigh->text(), QStringLiteral("10"));
        choose(e->ComboSeqNr, QLatin1String(c.seq));
        e->SliderMin->setValue(c.min);
        e->SliderCentre->setValue(c.centre);
        e->SliderMax->setValue(c.max);
        EXPECT_EQ(e->BoxCentre->text(), QString::number(c.centre));
        e->boxDeadBand->setText(QLatin1String(c.deadband));
        const IomRow& r = applied(e, boxes, c.wantRow, 2, c.channel, 52);
        ASSERT_EQ(T.IomTable.size(), size_t(c.wantRow + 2));
        EXPECT_EQ(r.IomSeqNr, c.wantSeq);
        EXPECT_EQ(r.IomOnValue, float(c.min));
        EXPECT_EQ(r.IomOffValue, float(c.centre));
        EXPECT_EQ(r.IomSwitchType, c.max);
        EXPECT_EQ(r.IomKeyOff, QByteArray(c.deadband).toInt());
        EXPECT_TRUE(rowZero(0));
        EXPECT_TRUE(rowZero(c.wantRow + 1));
        // The grid shows the point once the dialog is active again.
        EXPECT_EQ(d_->AInput[size_t(c.channel)]->text(), QStringLiteral("THROTTLE"));
        EXPECT_EQ(d_->AnalogueRow[size_t(c.channel)], c.wantRow);
    }
}

TEST_F(IomEditors, AnalogueRefusalsWriteNothingAndKeepTheEditorOpen)
{
    struct Case {
        const char* what;
        bool function;
        int min, max;
        const char* deadband;
        QString message;
    };
    const Case cases[] = {
        {"no function", false, 0, 1023, "0", QStringLiteral("No function selected")},
        {"empty range", true, 600, 600, "0", ConfigAnalogue::RangeMessage},
        {"reversed range", true, 700, 300, "0", ConfigAnalogue::RangeMessage},
        {"deadband text", true, 0, 1023, "abc", ConfigAnalogue::DeadbandMessage},
        {"deadband too big", true, 0, 1023, "40000", ConfigAnalogue::DeadbandMessage},
        {"deadband fraction", true, 0, 1023, "1.5", ConfigAnalogue::DeadbandMessage},
        {"deadband empty", true, 0, 1023, "", ConfigAnalogue::DeadbandMessage},
    };
    EXPECT_EQ(ConfigAnalogue::RangeMessage, QStringLiteral("Range is lower or equal to zero"));
    otherRows(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused<ConfigAnalogue>([this] { return analogueEditor(1); }, [&c](ConfigAnalogue* e) {
            if (c.function)
                chooseEngines(e, e->AnFunction, QStringLiteral("THROTTLE"));
            e->SliderMin->setValue(c.min);
            e->SliderMax->setValue(c.max);
            e->boxDeadBand->setText(QLatin1String(c.deadband));
        }, c.message);
    }
}

TEST_F(IomEditors, AnalogueReopensAStoredPointAndStopsAtAValueItCannotShow)
{
    struct Case {
        const char* what;
        float min, centre;
        int max;
        int seq;
        int minSlider, centreSlider, maxSlider;
        QString seqShown, deadband;
    };
    const Case cases[] = {
        {"as stored", 511.5f, 510.5f, 900, 3, 512, 510, 900, QStringLiteral("3"), QStringLiteral("-7")},
        {"slot 6", 100, 200, 900, 6, 100, 200, 900, QStringLiteral("---"), QStringLiteral("10")},
        {"maximum 1100", 100, 200, 1100, 1, 100, 200, 1023, QStringLiteral("---"), QStringLiteral("10")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedBoxes boxes;
        freshTables();
        const int r = addRow(12, IomAnalogue, 4, 52, c.seq);
        IomRow& row = T.IomTable[size_t(r)];
        row.IomClass = 1;
        row.IomOnValue = c.min;
        row.IomOffValue = c.centre;
        row.IomSwitchType = int16_t(c.max);
        row.IomKeyOff = -7;
        ConfigAnalogue* e = analogueEditor(4);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->ComboClass->currentText(), QStringLiteral("Engines"));
        EXPECT_EQ(e->AnFunction->currentText(), QStringLiteral("THROTTLE"));
        EXPECT_EQ(e->SliderMin->value(), c.minSlider);
        EXPECT_EQ(e->SliderCentre->value(), c.centreSlider);
        EXPECT_EQ(e->SliderMax->value(), c.maxSlider);
        EXPECT_EQ(e->ComboSeqNr->currentText(), c.seqShown);
        EXPECT_EQ(e->boxDeadBand->text(), c.deadband);
        e->CmdSet->click();
        EXPECT_EQ(T.IomTable[size_t(r)].IomKeyOff, c.deadband.toInt());
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    }
}

TEST_F(IomEditors, AnalogueNewChannelOpensWithRowZeroAndClearDeletes)
{
    ScriptedBoxes boxes;
    const int r = addRow(12, IomAnalogue, 2, 52);
    ConfigAnalogue* e = analogueEditor(5);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ComboClass->currentIndex(), 0);
    EXPECT_EQ(e->SliderMin->value(), 0);
    EXPECT_EQ(e->SliderCentre->value(), 0);
    EXPECT_EQ(e->SliderMax->value(), 0);
    EXPECT_EQ(e->boxDeadBand->text(), QStringLiteral("0"));
    // Clear on a channel without a point touches nothing.
    const std::vector<IomRow> rows = T.IomTable;
    e->CmdClear->click();
    EXPECT_FALSE(e->isFormLoaded());
    EXPECT_TRUE(sameTable(rows, 2));
    // Clear on a point deletes its row at once.
    e = analogueEditor(2);
    e->CmdClear->click();
    EXPECT_EQ(T.IomTable[size_t(r)].IomOwner, 0);
    EXPECT_EQ(T.IomTable[size_t(r)].IomFunction, 0);
    EXPECT_EQ(T.IomTable[size_t(r)].IomSwitchType, 0);
    EXPECT_EQ(d_->AInput[2]->text(), QStringLiteral("Not used"));
}

// ---------------- LED outputs ----------------

TEST_F(IomEditors, OutputApplyWritesTheRowAndSendsTheMasters)
{
    struct Case {
        const char* what;
        int output;
        bool min, max, cross, free;
        bool m1, m2;
        bool invert;
        const char* freeValue;
        int slider;
        const char* seq;
        int keyOn, keyOff, freeStored, command11;
        uint8_t seqStored;
    };
    const Case cases[] = {
        {"both masters", 5, true, false, false, true, true, true, false, "32767", 25, "---", 9, 3, 32767, 773, 1},
        {"no master", 6, false, true, true, false, false, false, true, "12.5", 0, "4", 6, 0, 12, 6, 4},
        {"master 2", 31, false, false, false, true, false, true, false, "0", 100, "2", 8, 2, 0, 2 * 256 + 31, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedBoxes boxes;
        const int before = T.IomCount;
        ConfigOutput* e = outputEditor(c.output);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->SwitchLabel->text(), iomPointName(IomLed, c.output));
        chooseEngines(e, e->OutFunction, QStringLiteral("053. GEARLED"));
        EXPECT_EQ(e->boxMinimumValue->text(), QStringLiteral("10"));
        EXPECT_EQ(e->boxMaximumValue->text(), QStringLiteral("20"));
        choose(e->ComboSeqNr, QLatin1String(c.seq));
        e->LedOnAtMinimum->setChecked(c.min);
        e->LedOnAtMaximum->setChecked(c.max);
        e->LedOnAtCrossover->setChecked(c.cross);
        e->LedOnFreeValue->setChecked(c.free);
        e->Master1->setChecked(c.m1);
        e->Master2->setChecked(c.m2);
        (c.invert ? e->OutInvert : e->OutNormal)->setChecked(true);
        e->boxFreeValue->setText(QLatin1String(c.freeValue));
        e->Slider1->setValue(c.slider);
        EXPECT_EQ(e->boxCrossoverPercentage->text(), QString::number(c.slider));
        const IomRow& r = applied(e, boxes, before < 1 ? 1 : before, 3, c.output, 53);
        EXPECT_EQ(r.IomSeqNr, c.seqStored);
        EXPECT_EQ(r.IomOnValue, float(c.slider));
        EXPECT_EQ(r.IomOffValue, 0.0f);
        EXPECT_EQ(r.IomSwitchType, c.freeStored);
        EXPECT_EQ(r.IomIncDecFlags, c.invert ? 1 : 0);
        EXPECT_EQ(r.IomKeyOn, c.keyOn);
        EXPECT_EQ(r.IomKeyOff, c.keyOff);
        drain();
        EXPECT_EQ(commands(), (QList<std::pair<int, int>>{{11, c.command11}}));
        EXPECT_TRUE(rowZero(0));
    }
}

TEST_F(IomEditors, OutputRefusalsSendAndWriteNothing)
{
    struct Case {
        const char* what;
        bool function;
        const char* freeValue;
        bool condition;
        QString message;
    };
    const Case cases[] = {
        {"no function", false, "0", true, QStringLiteral("No function selected")},
        {"free value too big", true, "32768", true, ConfigOutput::FreeValueMessage},
        {"free value negative", true, "-1", true, ConfigOutput::FreeValueMessage},
        {"free value text", true, "abc", true, IomEditorTexts::InputBoxWrong},
        {"no condition", true, "0", false, ConfigOutput::NoConditionMessage},
    };
    EXPECT_EQ(ConfigOutput::FreeValueMessage,
              QStringLiteral("The Free Value is out of limits; Value must be between 0 and 32767"));
    EXPECT_EQ(IomEditorTexts::InputBoxWrong,
              QStringLiteral("One of the input boxes contains incorrect value; Is empty or not numeric,\r\n"
                             "or the selected function is incorrectly defined."));
    otherRows(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused<ConfigOutput>([this] { return outputEditor(3); }, [&c](ConfigOutput* e) {
            if (c.function)
                chooseEngines(e, e->OutFunction, QStringLiteral("053. GEARLED"));
            e->LedOnAtMaximum->setChecked(c.condition);
            e->boxFreeValue->setText(QLatin1String(c.freeValue));
        }, c.message);
    }
}

TEST_F(IomEditors, OutputTestOptionsSwitchTheLedAtOnce)
{
    ScriptedBoxes boxes;
    ConfigOutput* e = outputEditor(31);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->OptionLedOn->isChecked());
    EXPECT_FALSE(e->OptionLedOff->isChecked());
    e->OptionLedOn->click();
    e->OptionLedOff->click();
    drain();
    EXPECT_EQ(commands(), (QList<std::pair<int, int>>{{10, 7937}, {10, 7936}}));
    EXPECT_EQ(T.IomCount, 0);
}

TEST_F(IomEditors, OutputReopensAStoredPointAndShowsTheCrossoverLevel)
{
    ScriptedBoxes boxes;
    const int r = addRow(12, IomLed, 9, 52, 0);
    IomRow& row = T.IomTable[size_t(r)];
    row.IomClass = 1;
    row.IomOnValue = 25;
    row.IomSwitchType = 77;
    row.IomIncDecFlags = 1;
    row.IomKeyOn = 9;
    row.IomKeyOff = 2;
    const std::vector<IomRow> rows = T.IomTable;
    ConfigOutput* e = outputEditor(9);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->ComboClass->currentText(), QStringLiteral("Engines"));
    EXPECT_EQ(e->OutFunction->currentText(), QStringLiteral("052. THROTTLE"));
    EXPECT_EQ(e->ComboSeqNr->currentText(), QStringLiteral("---"));
    EXPECT_EQ(e->Slider1->value(), 25);
    // 25 steps of (10 - -10) / 100, no minimum added.
    EXPECT_EQ(e->boxSliderValue->text(), QStringLiteral("5"));
    EXPECT_EQ(e->boxFreeValue->text(), QStringLiteral("77"));
    EXPECT_TRUE(e->OutInvert->isChecked());
    EXPECT_TRUE(e->LedOnAtMinimum->isChecked());
    EXPECT_FALSE(e->LedOnAtMaximum->isChecked());
    EXPECT_FALSE(e->LedOnAtCrossover->isChecked());
    EXPECT_TRUE(e->LedOnFreeValue->isChecked());
    EXPECT_FALSE(e->Master1->isChecked());
    EXPECT_TRUE(e->Master2->isChecked());
    e->CmdExit->click();
    EXPECT_TRUE(sameTable(rows, 2));

    // A category the list does not offer ends the loading there.
    row.IomClass = 10;
    e = outputEditor(9);
    EXPECT_EQ(e->ComboClass->currentIndex(), -1);
    EXPECT_EQ(e->boxFreeValue->text(), QStringLiteral("0"));
    EXPECT_EQ(e->ComboSeqNr->currentText(), QStringLiteral("---"));
}

TEST_F(IomEditors, OutputNewPointKeepsTheCreationState)
{
    ScriptedBoxes boxes;
    ConfigOutput* e = outputEditor(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->OutFunction->count(), 0);
    EXPECT_EQ(e->ComboSeqNr->currentText(), QStringLiteral("---"));
    EXPECT_EQ(e->boxCrossoverPercentage->text(), QStringLiteral("50"));
    EXPECT_EQ(e->boxSliderValue->text(), QStringLiteral("------"));
    EXPECT_EQ(e->boxMinimumValue->text(), QStringLiteral("----"));
    EXPECT_TRUE(e->OutNormal->isChecked());
    // Without a function the slider changes nothing.
    e->Slider1->setValue(80);
    EXPECT_EQ(e->boxCrossoverPercentage->text(), QStringLiteral("50"));
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Digital Output Configuration / LED"));
}

// ---------------- switches ----------------

TEST_F(IomEditors, SwitchApplyForFunctionSwitches)
{
    struct Case {
        const char* what;
        int input;
        int type;
        bool absolute;
        bool useOn, useOff;
        int on, off;
        bool stepOn, stepOff;
        const char* stepOnText;
        const char* stepOffText;
        const char* seq;
        float wantOn, wantOff;
        int wantFlags;
        int command13;
        uint8_t wantSeq;
    };
    const Case cases[] = {
        {"absolute both", 0, 0, true, true, true, 80, 20, false, false, "", "", "---", 80, 20, 0, 1, 1},
        {"absolute none, repeat", 10, 4, true, false, false, 80, 20, false, false, "", "", "1", -1, -1, 0, 11, 1},
        {"decrement at Off->On, encoder B", 47, 3, false, false, false, 0, 0, true, false, "-0.5", "9", "4", -0.5f, 0,
         1, 816, 4},
        {"steps on both edges, toggle", 8, 1, false, false, false, 0, 0, true, true, "2", "-3.25", "3", 2, -3.25f, 3,
         256 + 9, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedBoxes boxes;
        const int before = T.IomCount;
        ConfigSwitch* e = switchEditor(c.input);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->SwitchLabel->text(), iomPointName(IomSwitch, c.input));
        chooseEngines(e, e->SwFunction, QStringLiteral("051. GEAR"));
        choose(e->ComboSeqNr, QLatin1String(c.seq));
        e->OptionSwitchType[size_t(c.type)]->setChecked(true);
        (c.absolute ? e->OptionAbsolute : e->OptionIncrementDecrement)->setChecked(true);
        e->SliderOffOnValue->setValue(c.on);
        e->SliderOnOffValue->setValue(c.off);
        e->UseOffOnValue->setChecked(c.useOn);
        e->UseOnOffValue->setChecked(c.useOff);
        e->CheckOffOnIncrementDecrement->setChecked(c.stepOn);
        e->CheckOnOffIncrementDecrement->setChecked(c.stepOff);
        e->boxOffOnIncrement->setText(QLatin1String(c.stepOnText));
        e->boxOnOffIncrement->setText(QLatin1String(c.stepOffText));
        const IomRow& r = applied(e, boxes, before < 1 ? 1 : before, 1, c.input, 51);
        EXPECT_EQ(r.IomSeqNr, c.wantSeq);
        EXPECT_EQ(r.IomSwitchType, c.type);
        EXPECT_EQ(r.IomOnValue, c.wantOn);
        EXPECT_EQ(r.IomOffValue, c.wantOff);
        EXPECT_EQ(r.IomIncDecFlags, c.wantFlags);
        drain();
        EXPECT_EQ(commands(), (QList<std::pair<int, int>>{{13, c.command13}}));
        EXPECT_TRUE(rowZero(0));
    }
}

TEST_F(IomEditors, SwitchApplyForKeystrokesComposesTheKeyCodes)
{
    struct Key {
        bool ctrl, shift;
        const char* list;
        const char* typed;
    };
    struct Case {
        const char* what;
        Key on, off;
        int wantOn, wantOff;
    };
    const Case cases[] = {
        {"Ctrl + typed a", {true, false, "KEYTOP: --> ", "a"}, {false, false, "- NONE - ", ""}, 0x8161 - 0x10000, 0},
        {"Ctrl Shift a both edges", {true, true, "KEYTOP: --> ", "a"}, {true, true, "KEYTOP: --> ", "a"}, 0xC161 - 0x10000,
         0xC161 - 0x10000},
        {"ENTER on both edges", {false, false, "ENTER", ""}, {false, false, "ENTER", ""}, 0x0800, 0x0820},
        {"BREAK", {false, false, "BREAK", ""}, {false, true, "F16", ""}, 0x0300, 0x4000 + 37 * 256 + 32},
        {"only On->Off", {false, false, "- NONE - ", ""}, {false, false, "SCROLLOCK", ""}, 0, 19 * 256 + 32},
    };
    int input = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedBoxes boxes;
        const int before = T.IomCount;
        ConfigSwitch* e = switchEditor(++input);
        ASSERT_NE(e, nullptr);
        e->OptionKeyStroke->setChecked(true);
        EXPECT_FALSE(e->FrameValues->isEnabled());
        const auto set = [&](const Key& k, QCheckBox* ctrl, QCheckBox* shift, QComboBox* list, QLineEdit* typed) {
            ctrl->setChecked(k.ctrl);
            shift->setChecked(k.shift);
            choose(list, QLatin1String(k.list));
            typed->setText(QLatin1String(k.typed));
        };
        set(c.on, e->KeyOnCtrl, e->KeyOnShift, e->KeyTopOn, e->KeytopKeyOn);
        set(c.off, e->KeyOffCtrl, e->KeyOffShift, e->KeyTopOff, e->KeytopKeyOff);
        e->CmdSet->click();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
        const int row = before < 1 ? 1 : before;
        ASSERT_EQ(T.IomCount, row + 1);
        const IomRow& r = T.IomTable[size_t(row)];
        EXPECT_EQ(r.IomSeqNr, 100);
        EXPECT_EQ(r.IomFunction, 0);
        EXPECT_EQ(r.IomKind, 1);
        EXPECT_EQ(r.IomKeyOn, c.wantOn);
        EXPECT_EQ(r.IomKeyOff, c.wantOff);
        drain();
        EXPECT_EQ(commands(), (QList<std::pair<int, int>>{{13, input + 1}}));
        // The grid shows the keystroke switch.
        EXPECT_EQ(d_->IOMSwitch[size_t(input)]->text(), QStringLiteral("<KB Stroke>"));
    }
}

TEST_F(IomEditors, SwitchRefusalsAndClosingLeaveTheTableAsItWas)
{
    otherRows(2);
    // A keystroke point, reopened as a function switch and closed: nothing reaches the table.
    const int key = addRow(12, IomSwitch, 4, 0, IomKeystrokeSeqNr);
    T.IomTable[size_t(key)].IomKeyOn = int16_t(0x8161);
    const std::vector<IomRow> rows = T.IomTable;
    {
        ScriptedBoxes boxes;
        ConfigSwitch* e = switchEditor(4);
        ASSERT_NE(e, nullptr);
        e->OptionFsFunction->setChecked(true);
        EXPECT_TRUE(e->FrameValues->isEnabled());
        e->CmdExit->click();
        EXPECT_TRUE(sameTable(rows, 4));
    }

    struct Case {
        const char* what;
        std::function<void(ConfigSwitch*)> set;
        QString message;
    };
    const Case cases[] = {
        {"no function", [](ConfigSwitch*) {}, QStringLiteral("No function selected")},
        {"no keys", [](ConfigSwitch* s) { s->OptionKeyStroke->setChecked(true); }, ConfigSwitch::NoKeystrokeMessage},
        {"step not a number",
         [](ConfigSwitch* s) {
             chooseEngines(s, s->SwFunction, QStringLiteral("051. GEAR"));
             s->OptionIncrementDecrement->setChecked(true);
             s->CheckOnOffIncrementDecrement->setChecked(true);
             s->boxOnOffIncrement->setText(QStringLiteral("x1"));
         },
         IomEditorTexts::DefinitionWrong},
    };
    EXPECT_EQ(IomEditorTexts::DefinitionWrong, QStringLiteral("One of the definitions is incorrect or out of limits"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new input: its row 0 must stay all zero whatever the editor does.
        expectRefused<ConfigSwitch>([this] { return switchEditor(30); }, c.set, c.message);
        EXPECT_TRUE(sameTable(rows, 4));
    }
}

TEST_F(IomEditors, SwitchReopensKeystrokeStepAndAbsolutePoints)
{
    ScriptedBoxes boxes;
    const int key = addRow(12, IomSwitch, 1, 0, IomKeystrokeSeqNr);
    T.IomTable[size_t(key)].IomKeyOn = int16_t(0x8161);
    T.IomTable[size_t(key)].IomKeyOff = int16_t(0x4820);
    T.IomTable[size_t(key)].IomSwitchType = 2;
    const int step = addRow(12, IomSwitch, 2, 51, 3);
    T.IomTable[size_t(step)].IomClass = 1;
    T.IomTable[size_t(step)].IomOnValue = -0.5f;
    T.IomTable[size_t(step)].IomIncDecFlags = 1;
    const int abs = addRow(12, IomSwitch, 3, 51, 2);
    T.IomTable[size_t(abs)].IomClass = 1;
    T.IomTable[size_t(abs)].IomOnValue = -1;
    T.IomTable[size_t(abs)].IomOffValue = 40;
    const std::vector<IomRow> rows = T.IomTable;

    ConfigSwitch* e = switchEditor(1);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->OptionKeyStroke->isChecked());
    EXPECT_EQ(e->OptionKeyStroke->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    EXPECT_EQ(e->OptionFsFunction->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(e->KeyTopOn->currentText(), QStringLiteral("KEYTOP: --> "));
    EXPECT_EQ(e->KeytopKeyOn->text(), QStringLiteral("a"));
    EXPECT_TRUE(e->KeytopKeyOn->isEnabled());
    EXPECT_TRUE(e->KeyOnCtrl->isChecked());
    EXPECT_FALSE(e->KeyOnShift->isChecked());
    EXPECT_EQ(e->KeyTopOff->currentText(), QStringLiteral("ENTER"));
    EXPECT_FALSE(e->KeytopKeyOff->isEnabled());
    EXPECT_TRUE(e->KeyOffShift->isChecked());
    EXPECT_TRUE(e->OptionSwitchType[2]->isChecked());
    // Apply unchanged writes the same codes back.
    e->CmdSet->click();
    EXPECT_TRUE(sameRow(T.IomTable[size_t(key)], rows[size_t(key)]));

    e = switchEditor(2);
    EXPECT_TRUE(e->OptionIncrementDecrement->isChecked());
    EXPECT_EQ(e->SwFunction->currentText(), QStringLiteral("051. GEAR"));
    EXPECT_EQ(e->ComboSeqNr->currentText(), QStringLiteral("3"));
    EXPECT_EQ(e->boxOffOnIncrement->text(), QStringLiteral("-0.50"));
    EXPECT_EQ(e->boxOnOffIncrement->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(e->CheckOffOnIncrementDecrement->isChecked());
    EXPECT_FALSE(e->CheckOnOffIncrementDecrement->isChecked());
    e->CmdExit->click();

    e = switchEditor(3);
    EXPECT_TRUE(e->OptionAbsolute->isChecked());
    EXPECT_EQ(e->SliderOffOnValue->value(), 0);
    EXPECT_FALSE(e->UseOffOnValue->isChecked());
    EXPECT_EQ(e->SliderOnOffValue->value(), 40);
    EXPECT_EQ(e->boxOnOffValue->text(), QStringLiteral("40"));
    EXPECT_TRUE(e->UseOnOffValue->isChecked());
    e->CmdSet->click();
    EXPECT_TRUE(sameTable(rows, 4));
}

TEST_F(IomEditors, SwitchNewInputStopsAtTheEmptyListWithTheCreationState)
{
    ScriptedBoxes boxes;
    DebounceTime = 7;
    ConfigSwitch* e = switchEditor(0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->windowTitle(), QStringLiteral("Configure Switch"));
    EXPECT_EQ(e->ComboSeqNr->currentText(), QStringLiteral("---"));
    EXPECT_EQ(e->SwFunction->count(), 0);
    EXPECT_EQ(e->boxDebounceTime->text(), QStringLiteral("3"));
    EXPECT_EQ(e->OffOnActual->text(), QStringLiteral("No Action"));
    EXPECT_TRUE(e->CheckOffOnIncrementDecrement->isChecked());
    EXPECT_EQ(items(e->ComboClass).size(), 12);
    EXPECT_EQ(items(e->KeyTopOn).size(), 38);
    EXPECT_EQ(e->KeyTopOn->itemText(19), QStringLiteral("SCROLLOCK"));
    EXPECT_TRUE(rowZero(0));
}

TEST_F(IomEditors, SwitchFunctionDetailsPreviewAndDatatypes)
{
    ScriptedBoxes boxes;
    ConfigSwitch* e = switchEditor(0);
    ASSERT_NE(e, nullptr);
    choose(e->ComboClass, QStringLiteral("Engines"));
    EXPECT_EQ(items(e->SwFunction), (QStringList{"051. GEAR", "052. THROTTLE", "053. GEARLED", "055. RPM"}));
    choose(e->SwFunction, QStringLiteral("053. GEARLED"));
    EXPECT_EQ(e->boxDataType->text(), QStringLiteral("Data Float"));
    e->UseOffOnValue->setChecked(true);
    e->SliderOffOnValue->setValue(50);
    // The preview adds the minimum.
    EXPECT_EQ(e->OffOnActual->text(), QStringLiteral("15"));
    EXPECT_EQ(e->OnOffActual->text(), QStringLiteral("No Action "));
    choose(e->SwFunction, QStringLiteral("055. RPM"));
    EXPECT_EQ(e->boxDataType->text(), QStringLiteral("Not Used"));

    // A simulator command presets Off->On 100 % and no On->Off action.
    e->UseOnOffValue->setChecked(true);
    choose(e->ComboClass, QStringLiteral("Surfaces"));
    choose(e->SwFunction, QStringLiteral("054. STARTER"));
    EXPECT_EQ(e->boxDataType->text(), QStringLiteral("Xplane CMND"));
    EXPECT_EQ(e->SliderOffOnValue->value(), 100);
    EXPECT_TRUE(e->UseOffOnValue->isChecked());
    EXPECT_FALSE(e->UseOnOffValue->isChecked());
    EXPECT_EQ(e->OffOnActual->text(), QStringLiteral("Xplne Cmnd"));

    e->CommandHelpSwitch->click();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.texts()[0].split(QStringLiteral("\r\n")).size(), 6);
    EXPECT_TRUE(boxes.texts()[0].startsWith(
        QStringLiteral("Toggle switches will aternately go On and Off every time the switch is depressed.\r\n")));
}

TEST_F(IomEditors, DebounceTimeIsSentAtOnce)
{
    struct Case {
        const char* typed;
        int sent;   // -1: refused
        int stored;
    };
    const Case cases[] = {{"20", 5140, 20}, {"2.5", 642, 2}, {"0", 0, 0}, {"", 0, 0},
                          {"3 ms", 771, 3}, {"21", -1, 0},  {"-1", -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedBoxes boxes;
        DebounceTime = 9;
        ConfigSwitch* e = switchEditor(0);
        ASSERT_NE(e, nullptr);
        e->boxDebounceTime->setText(QLatin1String(c.typed));
        e->cmdSetDebounceTime->click();
        drain();
        if (c.sent < 0) {
            EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("A debounce time must be between 0 and 20")});
            EXPECT_TRUE(commands().isEmpty());
            EXPECT_EQ(DebounceTime, 9);
        } else {
            EXPECT_TRUE(boxes.texts().isEmpty());
            EXPECT_EQ(commands(), (QList<std::pair<int, int>>{{14, c.sent}}));
            EXPECT_EQ(DebounceTime, c.stored);
        }
        EXPECT_TRUE(e->isFormLoaded());
        EXPECT_EQ(T.IomCount, 0);
        e->CmdExit->click();
    }
}

TEST_F(IomEditors, EditorsFitTheScreenWithTheirTextsWhole)
{
    ScriptedBoxes boxes;
    const int r = addRow(12, IomSwitch, 0, 51);
    T.IomTable[size_t(r)].IomClass = 1;
    ConfigSwitch* s = switchEditor(0);
    ASSERT_NE(s, nullptr);
    layout::expectWholeAndOnScreen(s, QStringLiteral("ConfigSwitch"));
    ConfigOutput* o = outputEditor(0);
    chooseEngines(o, o->OutFunction, QStringLiteral("053. GEARLED"));
    layout::expectWholeAndOnScreen(o, QStringLiteral("ConfigOutput"));
    ConfigAnalogue* a = analogueEditor(0);
    chooseEngines(a, a->AnFunction, QStringLiteral("THROTTLE"));
    layout::expectWholeAndOnScreen(a, QStringLiteral("ConfigAnalogue"));
}

TEST_F(IomEditors, ClosingTheDialogClosesItsEditors)
{
    ScriptedBoxes boxes;
    addRow(12, IomSwitch, 0, 51);
    ConfigSwitch* e = switchEditor(0);
    ASSERT_NE(e, nullptr);
    d_->CmdClose->click();
    EXPECT_FALSE(e->isFormLoaded());
}

} // namespace
