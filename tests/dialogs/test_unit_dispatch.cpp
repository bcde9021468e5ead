#include "DialogTestKit.h"

#include "configui/ui/frmConfigUnknown.h"
#include "dialogs/needle/ConfigGaugeSN.h"

#include <QLineEdit>
#include <QPushButton>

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

} // namespace
