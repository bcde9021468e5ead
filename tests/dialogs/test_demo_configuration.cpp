// The demonstration's configuration as tools/demo.sh writes it and the program loads it:
// the dialogs a user opens on it show its bindings and accept them.
#include "DialogTestKit.h"
#include "peers/EcUnit.h"
#include "peers/IomModule.h"
#include "peers/PtyPair.h"
#include "peers/StarterConfig.h"

#include "config/FileAccess.h"
#include "configui/ui/frmCalibrate.h"
#include "dialogs/needle/ConfigGaugeSN.h"
#include "iomodules/ui/ConfigIOM.h"
#include "iomodules/ui/ConfigOutput.h"
#include "iomodules/ui/ConfigSwitch.h"
#include "iomodules/ui/frmTestEC.h"

#include <QDir>
#include <QPushButton>

namespace {

class DemoConfiguration : public UnitDialogFixture {
protected:
    void SetUp() override
    {
        UnitDialogFixture::SetUp();
        ASSERT_TRUE(iom.isValid());
        ASSERT_TRUE(ec.isValid());
        ASSERT_TRUE(yoke1.isValid() && yoke2.isValid());
        const uint16_t local = T.LocalPortText.toUShort();
        ASSERT_TRUE(writeDemoConfig(QDir::currentPath(), xp->port(), local));
        QFile f(QStringLiteral("ComPorts.cfn"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("1,\"%1\"\r\n2,\"%2\"\r\n3,\"%3\"\r\n4,\"%4\"\r\n5,\"%5\"\r\n")
                    .arg(bus.slavePath(), iom.slavePath(), ec.slavePath(), yoke1.slavePath(), yoke2.slavePath())
                    .toLatin1());
        f.close();
        resetTables();
        ASSERT_TRUE(loadConfigurationFile(QStringLiteral("Demo.cfg")));
        InitConstants();
        for (int id = 1; id <= 4; ++id) {
            GaugeEntry& g = T.GaugeRecord[size_t(id)];
            g.GaugeStatus = 2;
            bus.addUnit(id, BusUnits::Unit{g.GaugeType, g.GaugeModel, g.GaugeVersion, {}});
        }
    }
    void TearDown() override
    {
        Forms::destroyAll();
        UnitDialogFixture::TearDown();
    }

    IomModule iom;
    EcUnit ec;
    // The yokes' ports only need to open.
    PtyPair yoke1;
    PtyPair yoke2;
};

TEST_F(DemoConfiguration, AirspeedNeedleShowsAppliesAndCalibratesItsBinding)
{
    ScriptedBoxes boxes;
    const GaugeEntry stored = T.GaugeRecord[1];
    KForm* d = open(1, UnitDialog::ConfigGaugeSN);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(child<QComboBox>(d, "ComboClass")->currentText(), QStringLiteral("Plane"));
    EXPECT_EQ(child<QComboBox>(d, "GaugeFunction")->currentText(), QStringLiteral("051.  Airspeed"));
    EXPECT_EQ(child<QComboBox>(d, "ComboPlate")->currentText(), QStringLiteral("000.  Airspeed"));

    child<QPushButton>(d, "cmdAdvanced")->click();
    auto* cal = Forms::existing<frmCalibrate>();
    ASSERT_NE(cal, nullptr);
    EXPECT_TRUE(cal->isFormLoaded());
    EXPECT_EQ(CalCategoryName, QStringLiteral("Plane"));
    EXPECT_EQ(CalFunction, 51);
    EXPECT_EQ(CalPlate, 0);
    child<QPushButton>(cal, "CmdClose")->click();

    child<QPushButton>(d, "CmdApply")->click();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    EXPECT_FALSE(d->isFormLoaded());
    EXPECT_TRUE(sameRecord(T.GaugeRecord[1], stored));
}

TEST_F(DemoConfiguration, EngineClusterSetupShowsItsTwoNeedles)
{
    ScriptedBoxes boxes;
    auto* d = Forms::show<frmTestEC>();
    auto combo = [d](const char* name, int i) {
        return findControl<QComboBox>(d, QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i).toLatin1().constData());
    };
    EXPECT_EQ(combo("ComboFunction", 0)->currentText(), QStringLiteral("052. Engine RPM"));
    EXPECT_EQ(combo("ComboPlate", 0)->currentText(), QStringLiteral("001. Engine RPM"));
    EXPECT_EQ(combo("ComboFunction", 1)->currentText(), QStringLiteral("053. Fuel left"));
    EXPECT_EQ(combo("ComboPlate", 1)->currentText(), QStringLiteral("002. Fuel left"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

TEST_F(DemoConfiguration, ModulePointsShowTheLandingLights)
{
    ScriptedBoxes boxes;
    child<QPushButton>(configWindow(), "cmdGotoIOM")->click();
    auto* m = Forms::existing<ConfigIOM>();
    ASSERT_NE(m, nullptr);

    m->IOMSwitch_Click(0);
    auto* sw = Forms::existing<ConfigSwitch>();
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->ComboClass->currentText(), QStringLiteral("Cockpit"));
    EXPECT_EQ(sw->SwFunction->currentText(), QStringLiteral("070. Landing lights"));
    const std::vector<IomRow> rows = T.IomTable;
    sw->CmdSet->click();
    EXPECT_FALSE(sw->isFormLoaded());
    ASSERT_EQ(T.IomTable.size(), rows.size());
    EXPECT_EQ(T.IomTable[1].IomFunction, 70);
    EXPECT_EQ(T.IomTable[1].IomClass, 6);

    m->BoxDout_Click(0);
    auto* led = Forms::existing<ConfigOutput>();
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(led->ComboClass->currentText(), QStringLiteral("Cockpit"));
    EXPECT_EQ(led->OutFunction->currentText(), QStringLiteral("070. Landing lights"));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

} // namespace
