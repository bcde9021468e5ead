#include "config/Constants.h"
#include "config/Tables.h"
#include "configui/UnitDispatch.h"
#include "configui/UnitList.h"

#include <gtest/gtest.h>

namespace {

class ConfigWindowUnitList : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetTables();
        InitConstants();
    }
    void TearDown() override { resetTables(); }
};

const QString TypeOne = QStringLiteral("Small gauge; Single Needle ");

TEST_F(ConfigWindowUnitList, LineLayoutOfABoundGauge)
{
    T.FunctionTable[77].FunctionShortName = QStringLiteral("Oil pressure left engine");  // 24 characters
    GaugeEntry& g = T.GaugeRecord[12];
    g.GaugeType = 1;
    g.GaugeModel = 1;
    g.GaugeVersion = 3;
    g.GaugeFunction1 = 77;
    g.GaugeSeqNr1 = 2;
    g.GaugeStatus = 2;
    EXPECT_EQ(UnitList::unitLine(12), QStringLiteral(" 012    ") + TypeOne + "\t01\t03\tOil pressure l #2\t\tConnected");
}

struct LineCase {
    const char* what;
    GaugeEntry gauge;
    const char* expectedTail;  // everything after the type name
};

TEST_F(ConfigWindowUnitList, FunctionsSequenceNumbersAndStatus)
{
    T.FunctionTable[5].FunctionShortName = QStringLiteral("Twenty characters!!!");
    T.FunctionTable[300].FunctionShortName = QStringLiteral("Version");
    const LineCase cases[] = {
        {"function above 300", {1, 2, 4, 0, 301, 0, 0, 0, 0, 0, 0, 1}, "\t02\t04\tError\t\tNot Connected"},
        {"function 0 and negative", {1, 0, 0, 0, 0, 0, 0, -3, 0, 0, 0, 0}, "\t00\t00\tNot Assigned\t\tUnkown"},
        {"cut to 14, #3, seq 1 adds nothing", {1, 10, 99, 0, 5, 3, 0, 300, 1, 0, 0, 2}, "\t10\t99\tTwenty charact #3\tVersion\tConnected"},
        {"three-digit model", {1, 255, 7, 0, 0, 0, 0, 0, 0, 0, 0, 2}, "\t255\t07\tNot Assigned\t\tConnected"},
    };
    for (const LineCase& c : cases) {
        T.GaugeRecord[40] = c.gauge;
        EXPECT_EQ(UnitList::unitLine(40), QStringLiteral(" 040    ") + TypeOne + QLatin1String(c.expectedTail)) << c.what;
    }
}

TEST_F(ConfigWindowUnitList, IoModuleShowsItsInputsAndOutputs)
{
    T.GaugeRecord[200].GaugeType = 10;
    EXPECT_EQ(UnitList::unitLine(200), QStringLiteral(" 200    Input/Output module\t00\t00\tInput/Switches\tOutput/Leds\tUnkown"));
}

TEST_F(ConfigWindowUnitList, TypeNamesComeFromEntriesOneToFifty)
{
    T.GaugeTypeTable[40] = {7, QStringLiteral("Seven")};
    T.GaugeTypeTable[45] = {7, QStringLiteral("Seven again")};  // the last match wins
    T.GaugeTypeTable[51] = {9, QStringLiteral("Nine")};         // beyond 50: not for the list
    EXPECT_EQ(UnitList::listTypeName(7), QStringLiteral("Seven again"));
    EXPECT_EQ(UnitList::listTypeName(9), QStringLiteral("Unknown"));
    EXPECT_EQ(UnitList::progressLine(5, 9), QStringLiteral(" 005   009          Unknown "));
    EXPECT_EQ(UnitList::progressLine(17, 140), QStringLiteral(" 017   140         Motorized Trimwheel"));
    // The dialogs look further, up to entry 127.
    EXPECT_EQ(dialogTypeName(9), QStringLiteral("Nine"));
    EXPECT_EQ(dialogTypeName(141), QStringLiteral("Unknown"));
}

TEST_F(ConfigWindowUnitList, EveryInstalledUnitInIdOrderAndItsIdReadsBack)
{
    for (int id : {255, 3, 100, 1})
        T.GaugeRecord[id].GaugeType = 4;
    T.GaugeRecord[0].GaugeType = 4;  // stored, but no unit
    T.GaugeRecord[50].GaugeFunction1 = 12;  // free ID with a stale binding
    const QStringList lines = UnitList::unitLines();
    ASSERT_EQ(lines.size(), 4);
    const int ids[] = {1, 3, 100, 255};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(UnitList::idFromLine(lines[i]), ids[i]);
        EXPECT_TRUE(lines[i].contains(QStringLiteral("Large gauge, single needle ")));
    }
    EXPECT_EQ(UnitList::idFromLine(QStringLiteral(" x1")), std::nullopt);
}

TEST(ConfigWindowDispatch, DialogByTypeModelAndVersion)
{
    struct Case {
        int type, model, version;
        const char* dialog;
    };
    const Case cases[] = {
        {1, 0, 0, "ConfigGaugeSN"},        {4, 0, 0, "ConfigGaugeSN"},         {2, 0, 0, "ConfigGaugeSD"},
        {3, 0, 0, "ConfigGaugeDN"},        {5, 0, 0, "ConfigGaugeDN"},         {6, 0, 0, "ConfigGaugeDN"},
        {8, 0, 0, "ConfigCessnaEngineCluster"}, {10, 0, 0, "ConfigIOM"},       {101, 0, 5, "ConfigAnalogueAltimeter"},
        {101, 5, 4, "ConfigGaugeAD"},      {101, 0, 6, "ConfigGaugeAD"},       {103, 0, 0, "ConfigGaugeAI"},
        {104, 0, 0, "ConfigBoeingClock"},  {105, 0, 0, "ConfigDG"},            {106, 0, 0, "ConfigGaugeVOR"},
        {107, 0, 0, "ConfigGaugeVOR"},     {108, 0, 0, "ConfigADF"},           {109, 0, 0, "ConfigCessnaClock"},
        {110, 0, 0, "ConfigVHFRadio"},     {111, 0, 0, "ConfigCL30Radio"},     {112, 0, 0, "configCL30Transponder"},
        {113, 0, 0, "ConfigDME"},          {114, 0, 0, "ConfigTransponder737"}, {120, 0, 0, "ConfigBKradio"},
        {121, 0, 0, "ConfigBKADF"},        {122, 0, 0, "ConfigBKtransponder"}, {123, 0, 0, "ConfigBKDME"},
        {124, 0, 0, "ConfigBKAP"},         {125, 0, 0, "ConfigBKaudioPanel"},  {130, 3, 0, "ConfigStdRMI737"},
        {130, 2, 3, "ConfigRMI"},          {140, 0, 0, "ConfigMTW"},           {0, 0, 0, "frmConfigUnknown"},
        {7, 0, 0, "frmConfigUnknown"},     {102, 0, 0, "frmConfigUnknown"},    {141, 0, 0, "frmConfigUnknown"},
        {255, 0, 0, "frmConfigUnknown"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unitDialogName(unitDialogFor(uint8_t(c.type), uint8_t(c.model), uint8_t(c.version))), QLatin1String(c.dialog))
            << "type " << c.type;
}

} // namespace
