#include "FunctionsKit.h"

#include "configui/FunctionEdit.h"
#include "configui/ui/GetOffsetlist.h"
#include "configui/ui/frmTestFunction.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWindow>
#include <functional>

namespace {

class FunctionEditor : public FunctionsFixture {
protected:
    GetOffsetlist* open()
    {
        w = Forms::show<GetOffsetlist>();
        list = child<QListWidget>(w, "Configlist");
        return w;
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(w, name); }
    QComboBox* combo(const char* name) { return child<QComboBox>(w, name); }
    QString text(const char* name) { return edit(name)->text(); }
    void set(const char* name, const QString& t) { edit(name)->setText(t); }
    void click(const char* name) { child<QPushButton>(w, name)->click(); }

    // Fills the boxes of a complete function as a user would.
    void fillBoxes()
    {
        set("ShortName", QStringLiteral("Flaps"));
        combo("ComboClass")->setCurrentIndex(2);
        combo("FuncType")->setCurrentIndex(4);
        combo("ComboDT")->setCurrentIndex(1);
        w->setFullNameText(QStringLiteral("Flap \"handle\" position"));
        const char* idx[4] = {"XPindex1", "XPindex2", "XPindex3", "XPindex4"};
        const char* val[4] = {"XPVal1", "XPVal2", "XPVal3", "XPVal4"};
        for (int k = 0; k < 4; ++k) {
            set(idx[k], QString::number(10 + k));
            set(val[k], QString::number(k));
        }
        set("BoxAdd", QStringLiteral("-0.5"));
        set("Multiplier", QStringLiteral("2.5"));
        set("Devider", QStringLiteral("4"));
        set("BoxMacroNr", QStringLiteral("3"));
        set("boxMinimumValue", QStringLiteral("-10"));
        set("boxMaximumValue", QStringLiteral("1E+20"));
    }

    GetOffsetlist* w = nullptr;
    QListWidget* list = nullptr;
};

bool sameEntry(const FunctionEntry& a, const FunctionEntry& b)
{
    return a.FunctionShortName == b.FunctionShortName && a.FunctionFullName == b.FunctionFullName &&
           a.FunctionNumber == b.FunctionNumber && a.FunctionKind == b.FunctionKind &&
           a.FunctionClass == b.FunctionClass && a.FunctionXPIndex1 == b.FunctionXPIndex1 &&
           a.FunctionXPIndex2 == b.FunctionXPIndex2 && a.FunctionXPIndex3 == b.FunctionXPIndex3 &&
           a.FunctionXPIndex4 == b.FunctionXPIndex4 && a.FunctionPreAdd == b.FunctionPreAdd &&
           a.FunctionDataType == b.FunctionDataType && a.FunctionReserved == b.FunctionReserved &&
           a.FunctionMultiplier == b.FunctionMultiplier && a.FunctionDivisor == b.FunctionDivisor &&
           a.FunctionMinimum == b.FunctionMinimum && a.FunctionMaximum == b.FunctionMaximum &&
           a.FunctionMacroNr == b.FunctionMacroNr && a.FunctionXPValue1 == b.FunctionXPValue1 &&
           a.FunctionXPValue2 == b.FunctionXPValue2 && a.FunctionXPValue3 == b.FunctionXPValue3 &&
           a.FunctionXPValue4 == b.FunctionXPValue4;
}

FunctionEntry& defineRpm()
{
    FunctionEntry& f = T.FunctionTable[51];
    f.FunctionShortName = QStringLiteral("Rpm");
    f.FunctionFullName = QStringLiteral("Engine rpm");
    f.FunctionClass = 1;
    f.FunctionKind = 4;
    f.FunctionDataType = 4;
    f.FunctionXPIndex1 = 37;
    f.FunctionXPIndex2 = -2;
    f.FunctionXPValue1 = 1;
    f.FunctionReserved = 7;
    f.FunctionMultiplier = 1.5f;
    f.FunctionDivisor = 2;
    f.FunctionPreAdd = 3;
    f.FunctionMinimum = -1;
    f.FunctionMaximum = 8000;
    f.FunctionMacroNr = 5;
    return f;
}

}  // namespace

TEST_F(FunctionEditor, ListLinesFollowTheirThreeLayouts)
{
    defineRpm();
    EXPECT_EQ(functionListLine(51, FunctionLineLayout::Load),
              QStringLiteral("051,   Rpm,   Engines,   Gauge,   Engine rpm, 04,  037,   -002,   000,   000,   7,   1.5, 2"));
    EXPECT_EQ(functionListLine(51, FunctionLineLayout::Save),
              QStringLiteral("051,   Rpm,   Engines,   Gauge,   Engine rpm, 04,  037,   -002,   000,   000,   1,   0,   "
                             "0,   0,   7,   1.5, 2"));
    EXPECT_EQ(functionListLine(51, FunctionLineLayout::Delete),
              QStringLiteral("051,   Rpm,   Engines,   Gauge,   Engine rpm, 04,  037,   -002,   000,   000,   1,   0,   "
                             "0,   0,   1.5, 2"));
    EXPECT_EQ(functionListLine(0, FunctionLineLayout::Load),
              QStringLiteral("000,   ,   ,   --,   , 00,  000,   000,   000,   000,   0,   0, 0"));
    // Numbers written as the shortest single text.
    EXPECT_EQ(generalNumberText(0.1f), QStringLiteral("0.1"));
    EXPECT_EQ(generalNumberText(12345678.0f), QStringLiteral("1.234568E+07"));
    EXPECT_EQ(generalNumberText(-2.5f), QStringLiteral("-2.5"));
}

TEST_F(FunctionEditor, LoadListsAllFunctionsAndShowsOne)
{
    defineRpm();
    T.FunctionTable[52].FunctionMultiplier = 9;  // free entry: its values are not shown
    T.FunctionTable[52].FunctionMinimum = 9;
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Creation and Maintenance of Kavix Functions"));
    ASSERT_EQ(list->count(), 301);
    EXPECT_EQ(list->item(51)->text(), functionListLine(51, FunctionLineLayout::Load));
    EXPECT_EQ(combo("ComboClass")->count(), 12);
    EXPECT_EQ(combo("FuncType")->count(), 8);
    EXPECT_EQ(combo("ComboDT")->itemText(3), QStringLiteral("Long "));
    EXPECT_EQ(text("boxMaximumValue"), QStringLiteral("1"));

    list->setCurrentRow(51);
    EXPECT_EQ(text("BoxFxNr"), QStringLiteral("51"));
    EXPECT_EQ(text("ShortName"), QStringLiteral("Rpm"));
    EXPECT_EQ(combo("ComboClass")->currentText(), QStringLiteral("Engines"));
    EXPECT_EQ(combo("FuncType")->currentText(), QStringLiteral("Gauge"));
    EXPECT_EQ(combo("ComboDT")->currentIndex(), 4);
    EXPECT_EQ(w->fullNameText(), QStringLiteral("Engine rpm"));
    EXPECT_EQ(text("XPindex2"), QStringLiteral("-2"));
    EXPECT_EQ(text("XPVal1"), QStringLiteral("1"));
    EXPECT_EQ(text("BoxAdd"), QStringLiteral("3"));
    EXPECT_EQ(text("Multiplier"), QStringLiteral("1.5"));
    EXPECT_EQ(text("Devider"), QStringLiteral("2"));
    EXPECT_EQ(text("boxMinimumValue"), QStringLiteral("-1"));
    EXPECT_EQ(text("boxMaximumValue"), QStringLiteral("8000"));
    EXPECT_EQ(text("BoxMacroNr"), QStringLiteral("5"));

    list->setCurrentRow(52);
    EXPECT_EQ(text("ShortName"), QString());
    for (auto [box, expected] : {std::pair{"BoxAdd", "0"}, {"Multiplier", "1"}, {"Devider", "1"},
                                 {"boxMinimumValue", "0"}, {"boxMaximumValue", "1"}, {"BoxMacroNr", "0"}})
        EXPECT_EQ(text(box), QString::fromLatin1(expected)) << box;

    list->setCurrentRow(0);  // line 0 shows nothing
    EXPECT_EQ(text("BoxFxNr"), QStringLiteral("52"));
}

TEST_F(FunctionEditor, SaveStoresEveryFieldAndRebuildsTheList)
{
    open();
    list->setCurrentRow(60);
    fillBoxes();
    set("boxCmdNumber", QStringLiteral("3"));
    click("CmdSave");
    const FunctionEntry& f = T.FunctionTable[60];
    EXPECT_EQ(f.FunctionNumber, 60);
    EXPECT_EQ(f.FunctionShortName, QStringLiteral("Flaps"));
    EXPECT_EQ(f.FunctionFullName, QStringLiteral("Flap 'handle' position"));
    EXPECT_EQ(f.FunctionClass, 2);
    EXPECT_EQ(f.FunctionKind, 4);
    EXPECT_EQ(f.FunctionDataType, 1);
    EXPECT_EQ(f.FunctionXPIndex3, 12);
    EXPECT_EQ(f.FunctionXPValue4, 3);
    EXPECT_EQ(f.FunctionPreAdd, -0.5f);
    EXPECT_EQ(f.FunctionMultiplier, 2.5f);
    EXPECT_EQ(f.FunctionDivisor, 4.0f);
    EXPECT_EQ(f.FunctionMinimum, -10.0f);
    EXPECT_EQ(f.FunctionMaximum, 1e20f);
    EXPECT_EQ(f.FunctionMacroNr, 3);
    EXPECT_EQ(list->item(60)->text(), functionListLine(60, FunctionLineLayout::Save));
    EXPECT_TRUE(list->item(60)->text().contains(QStringLiteral("Flap 'handle' position")));
    EXPECT_EQ(list->currentRow(), 60);
    EXPECT_EQ(w->fullNameText(), QStringLiteral("Flap 'handle' position"));
    EXPECT_EQ(T.ConfigChanged, 1);
    EXPECT_EQ(w->UpdatesPending, 1);
    EXPECT_EQ(text("boxCmdNumber"), QStringLiteral("0"));
    EXPECT_TRUE(boxes.texts().isEmpty());

    // Line 0 is accepted too.
    list->setCurrentRow(0);
    fillBoxes();
    click("CmdSave");
    EXPECT_EQ(T.FunctionTable[0].FunctionShortName, QStringLiteral("Flaps"));
}

TEST_F(FunctionEditor, SaveWithABadFieldStoresNothing)
{
    // Whatever field is wrong, the function keeps every old value, and the message says
    // which box and what it takes.
    const QString whole16 = QStringLiteral(" must be a whole number from -32768 to 32767.");
    const QString byte = QStringLiteral(" must be a whole number from 0 to 255.");
    const QString number = QStringLiteral(" must be a number.");
    const struct {
        const char* box;
        const char* value;
        QString says;
    } bad[] = {
        {"XPindex3", "40000", "X-Plane index 3" + whole16}, {"XPindex1", "", "X-Plane index 1" + whole16},
        {"XPVal1", "256", "X-Plane value pointer 1" + byte}, {"XPVal4", "-1", "X-Plane value pointer 4" + byte},
        {"Multiplier", "abc", "Multiplier" + number}, {"Devider", "", "Divisor" + number},
        {"BoxAdd", "1e40", "Pre-Add/Subtract" + number}, {"boxMinimumValue", "x", "Minimum Value" + number},
        {"boxMaximumValue", "1,5", "Maximum Value" + number}, {"BoxMacroNr", "32768", "Macro#" + whole16},
    };
    defineRpm();
    open();
    for (const auto& b : bad) {
        const char* box = b.box;
        list->setCurrentRow(51);
        const FunctionEntry before = T.FunctionTable[51];
        fillBoxes();
        set(box, QString::fromLatin1(b.value));
        boxes.clear();
        click("CmdSave");
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Incorrect data\n") + b.says}) << box;
        EXPECT_TRUE(sameEntry(T.FunctionTable[51], before)) << box;
        EXPECT_EQ(T.ConfigChanged, 0) << box;
        EXPECT_EQ(w->UpdatesPending, 0) << box;
    }
    // A signal type without a datatype is incomplete as well.
    list->setCurrentRow(51);
    fillBoxes();
    combo("ComboDT")->setCurrentIndex(-1);
    boxes.clear();
    click("CmdSave");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Incorrect data\nDatatype must be selected.")});
    EXPECT_EQ(T.FunctionTable[51].FunctionShortName, QStringLiteral("Rpm"));
}

TEST_F(FunctionEditor, SaveGuardsAndSaveWithoutSignalType)
{
    open();
    click("CmdSave");  // no line selected
    list->setCurrentRow(70);
    fillBoxes();
    combo("ComboClass")->setCurrentIndex(-1);
    click("CmdSave");
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_TRUE(T.FunctionTable[70].FunctionShortName.isEmpty());

    combo("ComboClass")->setCurrentIndex(2);
    set("ShortName", QString());
    click("CmdSave");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("The Short name of the function is missing")});
    EXPECT_EQ(T.FunctionTable[70].FunctionNumber, 0);

    // Without a signal type the fields are stored but kind and datatype stay, the list
    // stays and nothing is marked.
    T.FunctionTable[70].FunctionKind = 6;
    T.FunctionTable[70].FunctionDataType = 8;
    const QString lineBefore = list->item(70)->text();
    fillBoxes();
    combo("FuncType")->setCurrentIndex(-1);
    click("CmdSave");
    EXPECT_EQ(T.FunctionTable[70].FunctionShortName, QStringLiteral("Flaps"));
    EXPECT_EQ(T.FunctionTable[70].FunctionKind, 6);
    EXPECT_EQ(T.FunctionTable[70].FunctionDataType, 8);
    EXPECT_EQ(list->item(70)->text(), lineBefore);
    EXPECT_EQ(T.ConfigChanged, 0);
    EXPECT_EQ(w->UpdatesPending, 0);
}

TEST_F(FunctionEditor, DeleteClearsTheDefinitionOnly)
{
    defineRpm();
    T.FunctionTable[51].FunctionNumber = 51;
    open();
    list->setCurrentRow(51);
    click("Command1");
    const FunctionEntry& f = T.FunctionTable[51];
    EXPECT_TRUE(f.FunctionShortName.isEmpty());
    EXPECT_TRUE(f.FunctionFullName.isEmpty());
    EXPECT_EQ(f.FunctionClass, 0);
    EXPECT_EQ(f.FunctionKind, 0);
    EXPECT_EQ(f.FunctionDataType, 0);
    EXPECT_EQ(f.FunctionXPIndex1, 0);
    EXPECT_EQ(f.FunctionXPIndex2, 0);
    EXPECT_EQ(f.FunctionMultiplier, 0.0f);
    EXPECT_EQ(f.FunctionDivisor, 0.0f);
    // Kept.
    EXPECT_EQ(f.FunctionNumber, 51);
    EXPECT_EQ(f.FunctionXPValue1, 1);
    EXPECT_EQ(f.FunctionPreAdd, 3.0f);
    EXPECT_EQ(f.FunctionMinimum, -1.0f);
    EXPECT_EQ(f.FunctionMaximum, 8000.0f);
    EXPECT_EQ(f.FunctionMacroNr, 5);
    EXPECT_EQ(f.FunctionReserved, 7);

    EXPECT_EQ(list->item(51)->text(),
              QStringLiteral("051,   ,   ,   --,   , 00,  000,   000,   000,   000,   1,   0,   0,   0,   0, 0"));
    EXPECT_EQ(list->currentRow(), 51);
    EXPECT_EQ(text("Multiplier"), QStringLiteral("1"));
    EXPECT_EQ(text("Devider"), QStringLiteral("1"));
    EXPECT_EQ(text("boxMaximumValue"), QStringLiteral("1"));
    EXPECT_EQ(T.ConfigChanged, 0);
    EXPECT_EQ(w->UpdatesPending, 0);
}

TEST_F(FunctionEditor, CopyPasteReproducesAFunctionWithAWholeDivisor)
{
    FunctionEntry& src = defineRpm();
    src.FunctionDivisor = 2.5f;
    src.FunctionFullName = QStringLiteral("#1:sim/a\r\n#2:sim/b\r\n");
    src.FunctionDataType = 7;
    open();

    list->setCurrentRow(50);
    click("cmdPasteFunction");  // nothing copied yet
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("The Short name of the function is missing")});
    EXPECT_TRUE(T.FunctionTable[50].FunctionShortName.isEmpty());

    list->setCurrentRow(51);
    click("cmdCopyFunction");
    list->setCurrentRow(80);
    click("cmdPasteFunction");
    FunctionEntry expected = src;
    expected.FunctionNumber = 80;
    expected.FunctionDivisor = 2;
    expected.FunctionReserved = 0;  // never edited: entry 80 keeps its own
    EXPECT_TRUE(sameEntry(T.FunctionTable[80], expected));
    EXPECT_EQ(T.FunctionTable[80].FunctionFullName, src.FunctionFullName);
    EXPECT_EQ(w->UpdatesPending, 1);

    // A box that holds no number leaves the clipboard as it was.
    set("XPVal2", QStringLiteral("many"));
    boxes.clear();
    click("cmdCopyFunction");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral(
                                 "Incorrect data\nX-Plane value pointer 2 must be a whole number from -32768 to 32767.")});
    EXPECT_EQ(w->FunctionClipboard.xpValue[1], 0);
    EXPECT_EQ(w->FunctionClipboard.shortName, QStringLiteral("Rpm"));
}

TEST_F(FunctionEditor, SearchMovesTheSelectionWithoutShowing)
{
    define(120, QStringLiteral("Gear lever"));
    define(300, QStringLiteral("Version"));
    open();
    set("SearchTextFunction", QStringLiteral("GEAR"));
    click("CmdSearchInFunctions");
    EXPECT_EQ(list->currentRow(), 120);
    EXPECT_EQ(w->SearchPosition, 121);
    EXPECT_TRUE(text("ShortName").isEmpty());  // found, not shown

    click("CmdSearchInFunctions");  // no further hit
    EXPECT_EQ(list->currentRow(), 300);
    EXPECT_EQ(w->SearchPosition, 300);
    click("CmdSearchInFunctions");  // starts again at 0
    EXPECT_EQ(list->currentRow(), 120);

    set("SearchTextFunction", QStringLiteral("version"));
    click("CmdSearchInFunctions");
    EXPECT_EQ(list->currentRow(), 300);
    EXPECT_EQ(w->SearchPosition, 301);
    set("SearchTextFunction", QString());  // empty text: one line per click, from 0 again
    click("CmdSearchInFunctions");
    EXPECT_EQ(list->currentRow(), 0);
    click("CmdSearchInFunctions");
    EXPECT_EQ(list->currentRow(), 1);

    w->SearchPosition = 299;  // a hit on 299 restarts at 0 without trying 300
    click("CmdSearchInFunctions");
    EXPECT_EQ(list->currentRow(), 299);
    click("CmdSearchInFunctions");
    EXPECT_EQ(list->currentRow(), 0);

    list->setCurrentRow(300);  // clicks work normally after a search
    EXPECT_EQ(text("ShortName"), QStringLiteral("Version"));
}

// Closed by its Close or from the window system (title bar, Alt+F4), alike.
TEST_F(FunctionEditor, CloseAsksWhileUpdatesAreUnsaved)
{
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Close", [this] { click("CmdClose"); }},
        {"the window system", [this] { w->windowHandle()->close(); }},
    };
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        boxes.clear();
        open();
        close();
        EXPECT_TRUE(boxes.texts().isEmpty());
        EXPECT_FALSE(Forms::isLoaded<GetOffsetlist>());

        open();
        list->setCurrentRow(60);
        fillBoxes();
        click("CmdSave");
        auto* commands = child<QListWidget>(w, "ListXplaneCmnds");
        ASSERT_GT(commands->count(), 0);
        boxes.queueYesNo(false);
        close();
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Updates are not saved yet; Continue?")});
        EXPECT_TRUE(Forms::isLoaded<GetOffsetlist>());
        EXPECT_TRUE(w->isVisible());
        EXPECT_GT(commands->count(), 0) << "No changes nothing";
        close();  // Yes
        EXPECT_FALSE(Forms::isLoaded<GetOffsetlist>());
        EXPECT_EQ(commands->count(), 0) << "the command list goes with the window";

        open();  // the pending flag survives unload and load
        EXPECT_EQ(w->UpdatesPending, 1);
        EXPECT_TRUE(text("ShortName").isEmpty());
        click("cmdSaveConfig");
        EXPECT_EQ(w->UpdatesPending, 0);
        boxes.clear();
        close();
        EXPECT_TRUE(boxes.texts().isEmpty());
        EXPECT_FALSE(Forms::isLoaded<GetOffsetlist>());
    }
}

TEST_F(FunctionEditor, TestButtonsOpenTheTestToolOnTheStoredFunction)
{
    FunctionEntry& f = defineRpm();
    f.FunctionXPIndex3 = 44;
    f.FunctionXPValue3 = 6;
    open();
    list->setCurrentRow(51);
    set("ShortName", QStringLiteral("Unsaved"));
    click("Command3");
    ASSERT_TRUE(Forms::isLoaded<frmTestFunction>());
    auto* tool = Forms::existing<frmTestFunction>();
    EXPECT_EQ(tool->TestFunction, 51);
    EXPECT_EQ(child<QLineEdit>(tool, "ShortName")->text(), QStringLiteral("Rpm"));
    EXPECT_EQ(child<QLineEdit>(tool, "BoxSeqNr")->text(), QStringLiteral("3"));
    EXPECT_EQ(child<QLineEdit>(tool, "boxOffset")->text(), QStringLiteral("44"));
    EXPECT_EQ(child<QLineEdit>(tool, "boxValueNr")->text(), QStringLiteral("6"));
    EXPECT_EQ(PortCount, 1);

    set("BoxFxNr", QStringLiteral("abc"));  // no number: nothing happens
    click("cmdTestFunction");
    EXPECT_EQ(PortCount, 1);
}
