// The engine-cluster gauge dialog: eight plate lists packed into one record, the test
// sliders, and the hand-over of a meter to the calibration editor.
#include "../DialogTestKit.h"
#include "LayoutChecks.h"

#include "config/FileAccess.h"
#include "configui/ui/frmCalibrate.h"
#include "dialogs/needle/ConfigCessnaEngineCluster.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

using Commands = QList<std::pair<int, int>>;

constexpr uint8_t Engines = 1, Fuel = 3, Cockpit = 6, Radios = 5;

class EngineClusterDialog : public UnitDialogFixture {
public:
    static constexpr int Id = 7;

    void SetUp() override
    {
        UnitDialogFixture::SetUp();
        // Plates 0..7: categories mixed so each list gets only its own.
        definePlates({{Fuel, QStringLiteral("Tank L")},
                      {Engines, QStringLiteral("EGT 1")},
                      {Cockpit, QStringLiteral("Suction")},
                      {Engines, QStringLiteral("Flow")},
                      {Fuel, QStringLiteral("Tank R")},
                      {Radios, QStringLiteral("Radio")},
                      {Cockpit, QStringLiteral("Amps")},
                      {Engines, QStringLiteral("Oil")}});
    }

    ConfigCessnaEngineCluster* openCluster()
    {
        if (T.GaugeRecord[Id].GaugeType == 0)
            install(Id, 8);
        clickUnit(Id);
        dlg = Forms::existing<ConfigCessnaEngineCluster>();
        EXPECT_NE(dlg, nullptr);
        drain();
        bus.clearFrames();
        return dlg;
    }
    QComboBox* list(int k) { return dlg->ComboPlate[size_t(k)]; }
    // The plate numbers selected in the eight lists; -1 for none.
    std::array<int, 8> selected()
    {
        std::array<int, 8> a{};
        for (int k = 0; k < 8; ++k)
            a[size_t(k)] = list(k)->currentIndex() < 0 ? -1 : list(k)->currentData().toInt();
        return a;
    }
    void select(int k, int plate) { list(k)->setCurrentIndex(list(k)->findData(plate)); }
    void click(const char* name) { findControl<QAbstractButton>(dlg, name)->click(); }
    static void storePlates(GaugeEntry& g, std::array<int, 6> fields)
    {
        g.GaugeClass1 = uint8_t(fields[0]);
        g.GaugeSeqNr1 = uint8_t(fields[1]);
        g.GaugePlate1 = int16_t(fields[2]);
        g.GaugeClass2 = uint8_t(fields[3]);
        g.GaugeSeqNr2 = uint8_t(fields[4]);
        g.GaugePlate2 = int16_t(fields[5]);
    }
    static QByteArray savedConfiguration()
    {
        T.CurrentConfigFile = QStringLiteral("cluster.cfg");
        EXPECT_TRUE(SaveConfiguration());
        QFile f(QStringLiteral("cluster.cfg"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    ConfigCessnaEngineCluster* dlg = nullptr;
};

TEST_F(EngineClusterDialog, ListsHoldTheirCategorysPlatesAndSelectTheStoredOnes)
{
    openCluster();
    const QStringList fuel{QStringLiteral("000.  Tank L"), QStringLiteral("004.  Tank R")};
    const QStringList engines{QStringLiteral("001.  EGT 1"), QStringLiteral("003.  Flow"), QStringLiteral("007.  Oil")};
    const QStringList cockpit{QStringLiteral("002.  Suction"), QStringLiteral("006.  Amps")};
    const QStringList expected[8] = {fuel, fuel, engines, engines, engines, engines, cockpit, cockpit};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(items(list(k)), expected[k]) << k;
    Forms::destroyAll();

    struct Case {
        const char* what;
        std::array<int, 6> stored;   // Class1, SeqNr1, Plate1, Class2, SeqNr2, Plate2
        std::array<int, 8> shown;
    };
    const Case cases[] = {
        {"one of each", {4, 0, 1 * 256 + 3, 7, 1, 2 * 256 + 6}, {4, 0, 1, 3, 7, 1, 2, 6}},
        // Plate 0 is a fuel plate: only the fuel lists find it.
        {"all zero", {0, 0, 0, 0, 0, 0}, {0, 0, -1, -1, -1, -1, -1, -1}},
        {"another category selects nothing", {1, 2, 0 * 256 + 4, 5, 6, 7 * 256 + 1}, {-1, -1, -1, -1, -1, -1, -1, -1}},
        {"a negative high byte matches nothing", {0, 4, int16_t(uint16_t(0x8003)), 3, 3, 0}, {0, 4, -1, 3, 3, 3, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storePlates(T.GaugeRecord[Id], c.stored);
        openCluster();
        EXPECT_EQ(selected(), c.shown);
        Forms::destroyAll();
    }
}

TEST_F(EngineClusterDialog, ApplyPacksThePlatesAndReopeningShowsThem)
{
    openCluster();
    GaugeEntry& g = T.GaugeRecord[Id];
    g.GaugeModel = 3;
    g.GaugeVersion = 2;
    const std::array<int, 8> chosen{4, 0, 3, 7, 1, -1, 6, 2};
    for (int k = 0; k < 8; ++k)
        select(k, chosen[size_t(k)]);
    click("CmdApply");
    EXPECT_FALSE(dlg->isFormLoaded());
    EXPECT_EQ(std::make_tuple(g.GaugeType, g.GaugeModel, g.GaugeVersion), std::make_tuple(8, 3, 2));
    EXPECT_EQ(std::make_tuple(g.GaugeFunction1, g.GaugeFunction2), std::make_tuple(299, 0));
    EXPECT_EQ(std::make_tuple(g.GaugeClass1, g.GaugeSeqNr1, g.GaugePlate1), std::make_tuple(4, 0, 3 * 256 + 7));
    // Oil Pressure had no selection: plate 0.
    EXPECT_EQ(std::make_tuple(g.GaugeClass2, g.GaugeSeqNr2, g.GaugePlate2), std::make_tuple(1, 0, 6 * 256 + 2));
    openCluster();
    EXPECT_EQ(selected(), (std::array<int, 8>{4, 0, 3, 7, 1, -1, 6, 2}));

    // Without any plates every list stays empty and Apply stores plate 0 everywhere.
    Forms::destroyAll();
    definePlates({});
    openCluster();
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(list(k)->count(), 0);
    click("CmdApply");
    EXPECT_EQ(std::make_tuple(g.GaugeClass1, g.GaugeSeqNr1, g.GaugePlate1, g.GaugeClass2, g.GaugeSeqNr2, g.GaugePlate2),
              std::make_tuple(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(g.GaugeFunction1, 299);
}

TEST_F(EngineClusterDialog, APlateThatDoesNotFitItsPlaceIsRefusedAndNothingChanges)
{
    // Plates up to 1000, every one an engine plate except 1000 itself (a cockpit plate).
    std::vector<std::pair<uint8_t, QString>> plates;
    for (int p = 0; p <= 1000; ++p)
        plates.push_back({p == 1000 ? Cockpit : Engines, QStringLiteral("P%1").arg(p)});
    definePlates(plates);
    struct Case {
        const char* what;
        int meter;
        int plate;
    };
    const Case cases[] = {
        {"EGT 130", 2, 130},
        {"EGT 128", 2, 128},
        {"Fuel Flow 256", 3, 256},
        {"Oil Temp 300", 4, 300},
        {"Oil Pressure 256", 5, 256},
        {"AMP 1000, whose text begins with 100", 7, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedBoxes boxes;
        GaugeEntry& g = T.GaugeRecord[Id];
        install(Id, 8, 2, 1);
        storePlates(g, {0, 0, 1 * 256 + 3, 7, 5, 0});
        g.GaugeFunction1 = 299;
        const GaugeEntry held = g;
        openCluster();
        const QByteArray saved = savedConfiguration();
        select(c.meter, c.plate);
        ASSERT_EQ(dlg->plateOf(c.meter), c.plate);
        findControl<QComboBox>(dlg, "NewGaugeID")->setEditText(QStringLiteral("40"));
        // However often the user tries.
        for (int attempt = 0; attempt < 2; ++attempt) {
            click("CmdApply");
            EXPECT_TRUE(dlg->isFormLoaded());
            EXPECT_TRUE(sameRecord(g, held));
        }
        drain();
        EXPECT_EQ(boxes.texts(), QStringList(2, FrameText::AssignmentIncorrect));
        EXPECT_TRUE(sent().isEmpty());
        EXPECT_EQ(T.GaugeRecord[40].GaugeType, 0);
        EXPECT_EQ(savedConfiguration(), saved);
        Forms::destroyAll();
        bus.clearFrames();
    }
}

TEST_F(EngineClusterDialog, SlidersSpeedAndLightsSendTheirCommands)
{
    openCluster();
    const int meterCommands[8] = {4, 5, 6, 9, 10, 11, 12, 13};
    Commands expected;
    for (int k = 0; k < 8; ++k) {
        auto* s = findControl<QSlider>(dlg, qPrintable(QStringLiteral("SliderValue1(%1)").arg(k)));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(std::make_pair(s->minimum(), s->maximum()), std::make_pair(0, 400));
        s->setValue(400 - k);
        expected.append({meterCommands[k], 400 - k});
    }
    // The needle speed: the delay the unit keeps, whether dragged or set.
    auto* speed = findControl<QSlider>(dlg, "SliderSpeed");
    speed->setValue(0);
    speed->setSliderDown(true);
    speed->setValue(40);
    speed->setSliderDown(false);
    // The drag's value, and the final one once more at the release.
    expected.append({{3, 110}, {3, 70}, {3, 70}});
    click("LightOn");
    click("LightOff");
    expected.append({{8, 64}, {8, 15}});
    drain();
    EXPECT_EQ(commands(), expected);
}

TEST_F(EngineClusterDialog, CalHandsTheMeterToTheEditorWhichMovesItAndStoresNoPlate)
{
    struct Case {
        const char* button;
        int needle;
        const char* function;
        const char* category;
        int seqNr;
        int functionNr;
        int plate;
        int command;
    };
    const Case cases[] = {
        {"cmdCalibrateFuelLeft", 1, "046   Fuel Left", "Fuel", 1, 46, 4, 4},
        {"cmdCalibrateFuelRight", 2, "046   Fuel Right", "Fuel", 2, 46, 0, 5},
        {"cmdCalibrateEGT", 3, "040   EGT", "Engines", 1, 40, 1, 6},
        {"cmdCalibrateFF", 4, "041   Fuel Flow", "Engines", 1, 41, 0, 9},   // no selection
        {"cmdCalibrateOilTemp", 5, "042   Oil Temperature", "Engines", 1, 42, 7, 10},
        {"cmdCalibrateOilPres", 6, "043   Oil Pressure", "Engines", 1, 43, 3, 11},
        {"cmdCalibrateVAC", 7, "044   VAC", "Cockpit", 1, 44, 2, 12},
        {"cmdCalibrateAMP", 8, "045   AMP", "Cockpit", 1, 45, 6, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ScriptedBoxes boxes;
        install(Id, 8);
        storePlates(T.GaugeRecord[Id], {4, 0, 1 * 256 + 255, 7, 3, 2 * 256 + 6});
        const GaugeEntry held = T.GaugeRecord[Id];
        openCluster();
        click(c.button);
        EXPECT_EQ(CalNeedle, c.needle);
        EXPECT_EQ(CalFunctionName, QString::fromLatin1(c.function));
        EXPECT_EQ(CalCategoryName, QString::fromLatin1(c.category));
        EXPECT_EQ(CalSeqNr, c.seqNr);
        EXPECT_EQ(CalFunction, c.functionNr);
        EXPECT_EQ(CalPlate, c.plate);
        EXPECT_EQ(T.CurrentGaugeID, Id);
        auto* cal = Forms::existing<frmCalibrate>();
        ASSERT_NE(cal, nullptr);
        ASSERT_TRUE(cal->isVisible());

        // The editor's needle slider moves this meter on the bus.
        findControl<QSlider>(cal, "SliderMoveNeedle")->setValue(321);
        drain();
        EXPECT_EQ(commands(), (Commands{{c.command, 321}}));

        // "-> Gauge" would break the packed plates: it stores nothing and says why.
        if (cal->ListPlates->count() > 0)
            cal->ListPlates->setCurrentRow(0);
        findControl<QPushButton>(cal, "cmdSetPlateToGauge")->click();
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral(
                                     "Plate selection in Engine Cluster can only be changed in the Engine Cluster "
                                     "Config page.")});
        EXPECT_TRUE(sameRecord(T.GaugeRecord[Id], held));

        // Back in the dialog: the lists are rebuilt without doubles, the stored plates
        // selected again over an unapplied pick.
        select(0, 0);
        findControl<QPushButton>(cal, "CmdClose")->click();
        EXPECT_EQ(items(list(0)), (QStringList{QStringLiteral("000.  Tank L"), QStringLiteral("004.  Tank R")}));
        EXPECT_EQ(list(2)->count(), 3);
        EXPECT_EQ(selected(), (std::array<int, 8>{4, 0, 1, -1, 7, 3, 2, 6}));
        Forms::destroyAll();
        bus.clearFrames();
    }
}

TEST_F(EngineClusterDialog, FitsTheScreenWithItsTextsWhole)
{
    storePlates(T.GaugeRecord[Id], {4, 0, 1 * 256 + 3, 7, 1, 2 * 256 + 6});
    openCluster();
    layout::expectWholeAndOnScreen(dlg, QStringLiteral("ConfigCessnaEngineCluster"));
}

} // namespace
