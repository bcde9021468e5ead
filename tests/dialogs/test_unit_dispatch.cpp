#include "DialogTestKit.h"
#include "LayoutChecks.h"

#include "configui/ui/frmConfigUnknown.h"
#include "dialogs/needle/ConfigGaugeSN.h"
#include "platform/CommPort.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using UnitDispatch = UnitDialogFixture;

// Every type the dispatch knows, with model or version where they choose.
TEST(UnitDispatchTable, TypeModelAndVersionChooseTheDialog)
{
    struct Case {
        int type, model, version;
        UnitDialog dialog;
    };
    using D = UnitDialog;
    const Case cases[] = {
        {1, 1, 1, D::ConfigGaugeSN},      {4, 2, 1, D::ConfigGaugeSN},          {2, 1, 1, D::ConfigGaugeSD},
        {3, 1, 1, D::ConfigGaugeDN},      {5, 1, 1, D::ConfigGaugeDN},          {6, 1, 1, D::ConfigGaugeDN},
        {8, 1, 1, D::ConfigCessnaEngineCluster}, {10, 1, 1, D::ConfigIOM},      {101, 1, 5, D::ConfigAnalogueAltimeter},
        {101, 1, 4, D::ConfigGaugeAD},    {101, 1, 6, D::ConfigGaugeAD},        {103, 1, 1, D::ConfigGaugeAI},
        {106, 1, 1, D::ConfigGaugeVOR},   {107, 1, 1, D::ConfigGaugeVOR},       {112, 1, 1, D::configCL30Transponder},
        {130, 3, 1, D::ConfigStdRMI737},  {130, 2, 1, D::ConfigRMI},            {140, 1, 1, D::ConfigMTW},
        {0, 1, 1, D::frmConfigUnknown},   {7, 1, 1, D::frmConfigUnknown},       {141, 1, 1, D::frmConfigUnknown},
        {102, 1, 1, D::frmConfigUnknown}, {255, 1, 1, D::frmConfigUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unitDialogFor(uint8_t(c.type), uint8_t(c.model), uint8_t(c.version)), c.dialog) << c.type;
}

TEST_F(UnitDispatch, AClickOpensTheDialogOfTheTypeOnceAndRunsItsInitializerAgain)
{
    ScriptedBoxes boxes;
    defineGaugeFunction(7, 1, 4, QStringLiteral("RPM"));
    install(5, 1);
    install(9, 4);
    T.GaugeRecord[5].GaugeClass1 = 1;
    T.GaugeRecord[5].GaugeFunction1 = 7;
    T.ConfigChanged = 0;

    KForm* d = open(5, UnitDialog::ConfigGaugeSN);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isFormLoaded());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->objectName(), QStringLiteral("ConfigGaugeSN"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Configure Single needle Gauge"));
    EXPECT_EQ(T.CurrentGaugeID, 5);
    EXPECT_EQ(T.ConfigChanged, 1);
    EXPECT_EQ(child<QLineEdit>(d, "BoxGaugename")->text(), QStringLiteral("Small gauge; Single Needle "));
    auto* fn = child<QComboBox>(d, "GaugeFunction");
    EXPECT_EQ(fn->currentText(), QStringLiteral("007.  RPM"));

    // The user clears the choice; the same type at another ID brings the open dialog up,
    // still on ID 5, with its binding shown again.
    fn->setCurrentIndex(-1);
    EXPECT_EQ(open(9, UnitDialog::ConfigGaugeSN), d);
    EXPECT_EQ(T.CurrentGaugeID, 9);
    EXPECT_EQ(child<QLineEdit>(d, "GaugeID")->text(), QStringLiteral("5"));
    EXPECT_EQ(fn->currentText(), QStringLiteral("007.  RPM"));
    EXPECT_EQ(d->findChildren<QLineEdit*>(QStringLiteral("GaugeID")).size(), 1);

    // Closed without a change, the configuration stays marked as changed.
    child<QPushButton>(d, "CmdClose")->click();
    EXPECT_FALSE(d->isFormLoaded());
    EXPECT_EQ(T.ConfigChanged, 1);
}

TEST_F(UnitDispatch, TheIoModuleTypeOpensTheIoModuleDialog)
{
    ScriptedBoxes boxes;
    install(12, 10);
    clickUnit(12);
    EXPECT_EQ(T.CurrentGaugeID, 12);
    EXPECT_TRUE(hasUnitDialog(UnitDialog::ConfigIOM));
    KForm* d = existingUnitDialog(UnitDialog::ConfigIOM);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->objectName(), QStringLiteral("ConfigIOM"));
}

TEST_F(UnitDispatch, UnknownTypeDialogUninstallsWithoutAQuestionAndTheListLosesTheLine)
{
    ScriptedBoxes boxes;
    install(7, 141, 3, 4);
    install(8, 1);
    GaugeEntry& g = T.GaugeRecord[7];
    g.GaugeClass1 = 2;
    g.GaugeFunction1 = 30;
    g.GaugeSeqNr1 = 1;
    g.GaugePlate1 = 4;
    g.GaugeClass2 = 3;
    g.GaugeFunction2 = 31;
    g.GaugeSeqNr2 = 2;
    g.GaugePlate2 = 5;

    KForm* d = open(7, UnitDialog::frmConfigUnknown);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Unknown device type"));
    EXPECT_EQ(child<QLineEdit>(d, "GaugeID")->text(), QStringLiteral("7"));
    EXPECT_TRUE(child<QLineEdit>(d, "GaugeID")->isReadOnly());
    EXPECT_EQ(child<QPushButton>(d, "CmdClose")->text(), QStringLiteral("Close"));
    EXPECT_EQ(unitLines().size(), 2);

    child<QPushButton>(d, "Command1")->click();
    EXPECT_EQ(boxes.count(), 0) << qPrintable(boxes.texts().join(QLatin1Char('|')));
    EXPECT_FALSE(d->isFormLoaded());
    EXPECT_EQ(std::tie(g.GaugeType, g.GaugeModel, g.GaugeVersion, g.GaugeClass1, g.GaugeSeqNr1),
              std::make_tuple(uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0)));
    EXPECT_EQ(std::tie(g.GaugeFunction1, g.GaugePlate1), std::make_tuple(int16_t(0), int16_t(0)));
    // Needle 2 and the status stay.
    EXPECT_EQ(std::tie(g.GaugeClass2, g.GaugeSeqNr2, g.GaugeStatus), std::make_tuple(uint8_t(3), uint8_t(2), uint8_t(2)));
    EXPECT_EQ(std::tie(g.GaugeFunction2, g.GaugePlate2), std::make_tuple(int16_t(31), int16_t(5)));
    // The configuration window is active again and has rebuilt its list.
    const QStringList lines = unitLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(UnitList::idFromLine(lines[0]), 8);
}

// A double-click begins with a click, which opens the dialog: the ports open and the
// dialog's initializer runs as often as for a single click, not once more.
TEST_F(UnitDispatch, ADoubleClickOpensTheDialogOnceAsAClickDoes)
{
    ScriptedBoxes boxes;
    defineGaugeFunction(7, 1, 4, QStringLiteral("RPM"));
    install(5, 1);
    T.GaugeRecord[5].GaugeClass1 = 1;
    T.GaugeRecord[5].GaugeFunction1 = 7;
    FrmMainConfigure* w = configWindow();
    auto* list = child<QListWidget>(w, "Configlist");
    ASSERT_EQ(list->count(), 1);
    const QPoint at = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    KForm* d = existingUnitDialog(UnitDialog::ConfigGaugeSN);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->isVisible());
    auto* fn = child<QComboBox>(d, "GaugeFunction");
    int refills = 0;
    QObject::connect(fn->model(), &QAbstractItemModel::rowsInserted, d, [&refills] { ++refills; });

    // What an opening costs, with the dialog up: as a click, then as a double-click the way
    // the window system delivers it (a click, then a press that is a double-click).
    const CommPort& port = SerialControl(SerialDevice::Bus);
    auto cost = [&](const std::function<void()>& gesture) {
        const quint64 openings = port.openings();
        refills = 0;
        gesture();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(fn->currentText(), QStringLiteral("007.  RPM"));
        return std::pair{port.openings() - openings, refills};
    };
    const auto click = cost([&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at); });
    const auto doubleClick = cost([&] {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    });
    EXPECT_GT(click.first, 0u) << "a click opens the ports";
    EXPECT_GT(click.second, 0) << "a click runs the initializer";
    EXPECT_EQ(doubleClick, click);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

// Without a mouse: the list marks its current line when the keyboard brings the focus to
// it, the arrow keys only move, and Return, Space or a double-click open the dialog of the
// current line as a click does. A closed dialog leaves the keys on its line.
TEST_F(UnitDispatch, TheKeyboardOpensTheDialogOfTheCurrentLine)
{
    ScriptedBoxes boxes;
    install(5, 1);
    install(9, 141);
    install(11, 4);
    FrmMainConfigure* w = configWindow();
    T.ConfigChanged = 0;
    auto* list = child<QListWidget>(w, "Configlist");
    ASSERT_EQ(list->count(), 3);
    ASSERT_TRUE(waitFor([w] { return w->isActiveWindow(); }));
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list->hasFocus());
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(list->currentItem()->isSelected()) << "the line the keys start from is marked";
    layout::settle(w);
    layout::saveScreenshot(w, QStringLiteral("unit-list-on-focus"));

    auto anyDialog = [] {
        for (int d = 0; d <= int(UnitDialog::frmConfigUnknown); ++d)
            if (KForm* f = existingUnitDialog(UnitDialog(d)); f && f->isVisible())
                return true;
        return false;
    };
    auto shownId = [list] { return list->currentItem() ? UnitList::idFromLine(list->currentItem()->text()) : std::nullopt; };
    // The arrows move from the marked line, and open nothing.
    for (const auto& [key, id] : {std::pair{Qt::Key_Down, 9}, std::pair{Qt::Key_Down, 11}, std::pair{Qt::Key_Up, 9},
                                  std::pair{Qt::Key_Home, 5}}) {
        QTest::keyClick(list, key);
        EXPECT_EQ(shownId(), id);
        EXPECT_TRUE(list->currentItem()->isSelected());
    }
    EXPECT_FALSE(anyDialog());
    EXPECT_EQ(T.ConfigChanged, 0);

    struct Case {
        std::function<void()> choose;
        int id;
        UnitDialog dialog;
    };
    auto key = [list](Qt::Key k) { return [list, k] { QTest::keyClick(list, k); }; };
    const Case cases[] = {
        {key(Qt::Key_Return), 5, UnitDialog::ConfigGaugeSN},
        {[key] { key(Qt::Key_Down)(); key(Qt::Key_Space)(); }, 9, UnitDialog::frmConfigUnknown},
        {[key] { key(Qt::Key_Down)(); key(Qt::Key_Enter)(); }, 11, UnitDialog::ConfigGaugeSN},
        {[list] {
             // As a window system delivers it: a click, then a press that is a double-click.
             const QPoint at = list->visualItemRect(list->item(1)).center();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
             QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
         },
         9, UnitDialog::frmConfigUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        c.choose();
        KForm* d = existingUnitDialog(c.dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(T.CurrentGaugeID, c.id);
        EXPECT_EQ(T.ConfigChanged, 1);
        // Escape closes it; the rebuilt list keeps the keys on the unit's line.
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
        ASSERT_TRUE(waitFor([w] { return w->isActiveWindow(); }));
        EXPECT_EQ(shownId(), c.id);
        EXPECT_TRUE(list->currentItem()->isSelected());
        EXPECT_FALSE(anyDialog());
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

} // namespace
