#include "FunctionsKit.h"

#include "config/ui/SaveConfig.h"
#include "configui/ui/FrmMainConfigure.h"
#include "configui/FunctionListing.h"
#include "configui/ui/GetOffsetlist.h"
#include "configui/ui/frmListFunctions.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <functional>

#include "LayoutChecks.h"
#include "WaitFor.h"

namespace {

const QString FirstSeparator =
    QStringLiteral("----------------- Standard Functions for internal use ------------------------");
const QString SecondSeparator =
    QStringLiteral("051----------------------- Configurable Functions -------------------------------");

class FunctionList : public FunctionsFixture {
protected:
    void defineSome()
    {
        define(0, QStringLiteral("Zero"));  // never listed
        define(5, QStringLiteral("Airspeed"), 4, 4, 8).FunctionFullName = QStringLiteral("Indicated airspeed");
        define(51, QStringLiteral("Gear"), 0, 1, 7).FunctionFullName = QStringLiteral("Gear lever");
        define(60, QStringLiteral("Beacon"), 6, 1, 6).FunctionFullName = QStringLiteral("#0:sim/b_on\r\n#1:sim/b_off\r\n");
        define(61, QStringLiteral("Rpm"), 4, 4, 1);
        define(62, QStringLiteral("Fuel"), 4, 4, 3);
    }
    frmListFunctions* open()
    {
        w = Forms::show<frmListFunctions>();
        list = child<QListWidget>(w, "Configlist");
        return w;
    }
    QStringList lines() const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out.append(list->item(i)->text());
        return out;
    }
    // Clicks the line that starts with the text.
    void clickLine(const QString& start)
    {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text().startsWith(start)) {
                list->setCurrentRow(i);
                w->Configlist_Click();
                return;
            }
        }
        ADD_FAILURE() << "no line " << start.toStdString();
    }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(w, name); }
    void click(const char* name) { child<QPushButton>(w, name)->click(); }

    frmListFunctions* w = nullptr;
    QListWidget* list = nullptr;
};

}  // namespace

TEST_F(FunctionList, ListsDefinedFunctionsUnderTwoSeparators)
{
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("List available functions"));
    EXPECT_EQ(lines(), (QStringList{FirstSeparator, SecondSeparator}));

    defineSome();
    click("Command1");
    EXPECT_EQ(lines(), (QStringList{
                           FirstSeparator,
                           QStringLiteral("005\tAirspeed\tPosition\tGauge\tIndicated airspeed"),
                           SecondSeparator,
                           QStringLiteral("051\tGear\tPlane\tInput Switch\tGear lever"),
                           QStringLiteral("060\tBeacon\tCockpit\tInput Switch\t#0:sim/b_on\r\n#1:sim/b_off\r\n"),
                           QStringLiteral("061\tRpm\tEngines\tGauge\t"),
                           QStringLiteral("062\tFuel\tFuel\tGauge\t"),
                       }));
}

TEST_F(FunctionList, FiltersMatchNamesExactly)
{
    defineSome();
    FunctionListFilter f;
    f.typeOn = true;
    f.type = QStringLiteral("Gauge");
    EXPECT_EQ(functionListingLines(f).size(), 2 + 3);
    f.categoryOn = true;
    f.category = QStringLiteral("Engines");
    EXPECT_EQ(functionListingLines(f),
              (QStringList{FirstSeparator, SecondSeparator, QStringLiteral("061\tRpm\tEngines\tGauge\t")}));
    f.category = QStringLiteral("engines");
    EXPECT_EQ(functionListingLines(f).size(), 2);
    f.typeOn = false;
    f.category = QStringLiteral("Plane");
    EXPECT_EQ(functionListingLines(f).size(), 3);

    // Through the window: a clicked line gives the criteria.
    open();
    clickLine(QStringLiteral("061"));
    EXPECT_EQ(edit("Category")->text(), QStringLiteral("Engines"));
    EXPECT_EQ(edit("Signaltype")->text(), QStringLiteral("Gauge"));
    click("CmdFilterTypeOn");
    EXPECT_EQ(w->TypeFilterOn, 1);
    EXPECT_EQ(list->count(), 2 + 3);
    click("CmdFilterClassOn");
    EXPECT_EQ(list->count(), 3);
    edit("Category")->setText(QStringLiteral("ENGINES"));
    click("Command1");
    EXPECT_EQ(list->count(), 2);
    click("CmdFilterTypeOff");
    edit("Category")->setText(QStringLiteral("Cockpit"));
    click("Command1");
    EXPECT_EQ(lines().last(), QStringLiteral("060\tBeacon\tCockpit\tInput Switch\t#0:sim/b_on\r\n#1:sim/b_off\r\n"));
    click("cmdFilterClassOff");
    EXPECT_EQ(w->CategoryFilterOn, 0);
    EXPECT_EQ(list->count(), 7);
}

TEST_F(FunctionList, LineClickShowsTheFunction)
{
    defineSome();
    open();
    clickLine(QStringLiteral("005"));
    EXPECT_EQ(w->SelectedFunction, 5);
    EXPECT_EQ(edit("BoxFxNr")->text(), QStringLiteral("5"));
    EXPECT_EQ(edit("ShortName")->text(), QStringLiteral("Airspeed"));
    EXPECT_EQ(w->fullNameText(), QStringLiteral("Indicated airspeed"));
    clickLine(QStringLiteral("---"));  // no number: the boxes stay
    EXPECT_EQ(w->SelectedFunction, 0);
    EXPECT_EQ(edit("ShortName")->text(), QStringLiteral("Airspeed"));
    clickLine(SecondSeparator);  // the second separator stands for 51
    EXPECT_EQ(w->SelectedFunction, 51);
    EXPECT_EQ(edit("ShortName")->text(), QStringLiteral("Gear"));
    clickLine(QStringLiteral("060"));
    EXPECT_EQ(w->fullNameText(), QStringLiteral("#0:sim/b_on\r\n#1:sim/b_off\r\n"));
}

// The keys reach what a click does: the line they move to shows its function, and Return
// on a line shows it again over what was typed into the boxes.
TEST_F(FunctionList, KeysShowTheFunctionOfTheLineTheyReach)
{
    defineSome();
    open();
    ASSERT_TRUE(waitFor([this] { return w->isActiveWindow(); }));
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(list->item(0)->isSelected()) << "the line the keys start from is marked";
    EXPECT_TRUE(edit("ShortName")->text().isEmpty());

    struct Case {
        Qt::Key key;
        int nr;
        const char *name, *category, *type, *description;
    };
    const Case cases[] = {
        {Qt::Key_Down, 5, "Airspeed", "Position", "Gauge", "Indicated airspeed"},
        {Qt::Key_Down, 51, "Gear", "Plane", "Input Switch", "Gear lever"},  // the second separator
        {Qt::Key_End, 62, "Fuel", "Fuel", "Gauge", ""},
        {Qt::Key_Up, 61, "Rpm", "Engines", "Gauge", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nr);
        QTest::keyClick(list, c.key);
        EXPECT_EQ(w->SelectedFunction, c.nr);
        EXPECT_EQ(edit("BoxFxNr")->text(), QString::number(c.nr));
        EXPECT_EQ(edit("ShortName")->text(), QLatin1String(c.name));
        EXPECT_EQ(edit("Category")->text(), QLatin1String(c.category));
        EXPECT_EQ(edit("Signaltype")->text(), QLatin1String(c.type));
        EXPECT_EQ(w->fullNameText(), QLatin1String(c.description));
        layout::settle(w);
        layout::saveScreenshot(w, QStringLiteral("function-list-keys-on-%1").arg(c.nr));
    }

    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(edit("ShortName")->text(), QStringLiteral("Rpm")) << "a line without a number keeps the boxes";
    QTest::keyClick(list, Qt::Key_Down);
    edit("Category")->setText(QStringLiteral("typed"));
    w->setFullNameText(QStringLiteral("typed"));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(edit("Category")->text(), QStringLiteral("Position"));
    EXPECT_EQ(w->fullNameText(), QStringLiteral("Indicated airspeed"));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(FunctionList, UpdateChangesOnlyTheFunctionShown)
{
    defineSome();
    T.FunctionTable[0].FunctionFullName = QStringLiteral("zero");
    open();
    click("CmdSave");  // nothing shown yet
    EXPECT_EQ(T.FunctionTable[0].FunctionFullName, QStringLiteral("zero"));
    EXPECT_EQ(w->DescriptionsChanged, 0);

    clickLine(QStringLiteral("005"));
    clickLine(QStringLiteral("---"));
    w->setFullNameText(QStringLiteral("IAS in knots\nsecond line"));
    click("CmdSave");
    EXPECT_EQ(T.FunctionTable[5].FunctionFullName, QStringLiteral("IAS in knots\r\nsecond line"));
    EXPECT_EQ(T.FunctionTable[0].FunctionFullName, QStringLiteral("zero"));
    EXPECT_EQ(lines()[1], QStringLiteral("005\tAirspeed\tPosition\tGauge\tIAS in knots\r\nsecond line"));
    EXPECT_EQ(w->DescriptionsChanged, 1);
    EXPECT_EQ(T.ConfigChanged, 0);

    clickLine(QStringLiteral("060"));
    click("CmdSave");  // slot lines come back unchanged
    EXPECT_EQ(T.FunctionTable[60].FunctionFullName, QStringLiteral("#0:sim/b_on\r\n#1:sim/b_off\r\n"));
}

// Closed by its Close or from the window system (title bar, Alt+F4), alike.
TEST_F(FunctionList, CloseAsksAfterAnUnsavedUpdate)
{
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Close", [this] { click("CmdClose"); }},
        {"the window system", [this] { w->windowHandle()->close(); }},
    };
    defineSome();
    for (const auto& [way, close] : ways) {
        SCOPED_TRACE(way);
        boxes.clear();
        open();
        clickLine(QStringLiteral("051"));
        click("CmdSave");
        boxes.queueYesNo(false);
        close();
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Updates are not saved yet; Continue?")});
        EXPECT_TRUE(Forms::isLoaded<frmListFunctions>());
        EXPECT_TRUE(w->isVisible());
        close();
        EXPECT_FALSE(Forms::isLoaded<frmListFunctions>());
        EXPECT_FALSE(w->isVisible());

        open();
        clickLine(QStringLiteral("051"));
        click("CmdSave");
        click("CmdFile");
        EXPECT_TRUE(Forms::isLoaded<SaveConfig>());
        Forms::unload<SaveConfig>();
        boxes.clear();
        close();
        EXPECT_TRUE(boxes.texts().isEmpty());
        EXPECT_FALSE(Forms::isLoaded<frmListFunctions>());
    }
}

TEST_F(FunctionList, ConfigurationWindowOpensTheFunctionWindows)
{
    auto* config = Forms::get<FrmMainConfigure>();
    config->CmdConfig_Click();
    EXPECT_TRUE(Forms::isLoaded<frmListFunctions>());
    config->cmdGetOffset_Click();
    ASSERT_TRUE(Forms::isLoaded<GetOffsetlist>());
    EXPECT_EQ(child<QListWidget>(Forms::existing<GetOffsetlist>(), "Configlist")->count(), 301);
}
