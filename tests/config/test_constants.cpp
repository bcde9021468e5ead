#include "config/Constants.h"
#include "config/Tables.h"

#include <gtest/gtest.h>

namespace {

class ConfigConstants : public ::testing::Test {
protected:
    void SetUp() override { resetTables(); }
    void TearDown() override { resetTables(); }
};

TEST_F(ConfigConstants, InitConstantsWritesBuiltInRowsOnly)
{
    T.GaugeTypeTable[0] = {77, QStringLiteral("file 0")};
    T.GaugeTypeTable[5] = {99, QStringLiteral("from a file")};
    T.GaugeTypeTable[30] = {7, QStringLiteral("file 30")};
    T.FunctionClassName[12] = QStringLiteral("kept");
    InitConstants();

    const std::pair<int, const char*> expected[] = {
        {1, "Small gauge; Single Needle "}, {2, "Small gauge; Single Needle + Display "},
        {3, "Small gauge; Dual Needle "}, {4, "Large gauge, single needle "}, {10, "Input/Output module"},
        {101, "Digital/Analogue Altimeter "}, {103, "Attitude Indicator "}, {104, "Boeing Clock "},
        {5, "Large gauge; Dual Needle Concentric "}, {105, "Heading Indicator/Directional Gyro "},
        {6, "Small gauge; Dual Needle Concentric "}, {110, "Generic Radio Module"},
        {111, "CTL30 Radio Module"}, {112, "CTL30 Transponder"}, {106, "VOR1 Indicator"},
        {107, "VOR2 Indicator"}, {108, "ADF Indicator"}, {109, "Cessna Clock"}, {8, "Cessna Enginecluster"},
        {113, "DME Indicator"}, {114, "737 Transponder"}, {120, "Bendix/King COM/NAV radio"},
        {121, "Bendix/King ADF radio"}, {122, "Bendix/King Transponder"}, {123, "Bendix/King DME Ind."},
        {124, "Bendix/King Autopilot"}, {125, "Bendix/King Audio Panel"}, {130, "Radio Magnetic Indicator"},
        {140, "Motorized Trimwheel"},
    };
    for (int i = 1; i <= 29; ++i) {
        EXPECT_EQ(T.GaugeTypeTable[i].GaugeTypeNumber, expected[i - 1].first) << i;
        EXPECT_EQ(T.GaugeTypeTable[i].GaugeTypeName.toStdString(), expected[i - 1].second) << i;
    }
    EXPECT_EQ(T.GaugeTypeTable[0].GaugeTypeNumber, 77);
    EXPECT_EQ(T.GaugeTypeTable[30].GaugeTypeName, QStringLiteral("file 30"));
    EXPECT_EQ(T.GaugeTypeTable[31].GaugeTypeNumber, 0);

    const char* categories[] = {"", "Engines", "Surfaces", "Fuel", "Autopilot", "Radios", "Cockpit",
                                "Plane", "Position", "Cabin", "Avionics", "External"};
    for (int i = 0; i <= 11; ++i)
        EXPECT_EQ(T.FunctionClassName[i].toStdString(), categories[i]);
    EXPECT_EQ(T.FunctionClassName[12], QStringLiteral("kept"));
}

TEST_F(ConfigConstants, GetGaugeTypeNameSearchesBuiltInRows)
{
    InitConstants();
    QString name = QStringLiteral("caller");
    GetGaugeTypeName(140, name);
    EXPECT_EQ(name, QStringLiteral("Motorized Trimwheel"));

    name = QStringLiteral("caller");
    GetGaugeTypeName(7, name);
    EXPECT_EQ(name, QStringLiteral("caller"));

    T.GaugeTypeTable[30] = {7, QStringLiteral("from file")};
    GetGaugeTypeName(7, name);
    EXPECT_EQ(name, QStringLiteral("caller"));

    // The last matching row wins.
    T.GaugeTypeTable[20].GaugeTypeNumber = 1;
    GetGaugeTypeName(1, name);
    EXPECT_EQ(name, QStringLiteral("DME Indicator"));
}

TEST_F(ConfigConstants, NameListsAreTheWindowsTexts)
{
    const char* dataTypes[] = {"Byte", "Integer", "Unsigned Int.", "Long ", "Float",
                               "BCD code", "Xplane CMND", "Xplane Dataref", "Not Used!"};
    for (int i = 0; i <= 8; ++i)
        EXPECT_EQ(DataTypeNames[i].toStdString(), dataTypes[i]);
    const char* signalTypes[] = {"--", "Input Switch", "Input Analogue", "Output LED",
                                 "Gauge", "Dedicated Gauge", "Macro", "Switch and LED"};
    for (int i = 0; i <= 7; ++i)
        EXPECT_EQ(SignalTypeNames[i].toStdString(), signalTypes[i]);
    EXPECT_EQ(CategoryNames[0], QString());
    EXPECT_EQ(CategoryNames[11], QStringLiteral("External"));
}

TEST(ConfigTables, StartStateAndSpareEntries)
{
    resetTables();
    T.FunctionTable[301].FunctionShortName = QStringLiteral("x");
    T.rebuildIomTable(4);
    T.LoadFailed = 1;
    resetTables();
    EXPECT_EQ(T.FunctionTable.size(), 302u);
    EXPECT_EQ(T.GaugeRecord.size(), 257u);
    EXPECT_EQ(T.GaugeTypeTable.size(), 129u);
    EXPECT_EQ(T.FunctionClassName.size(), 21u);
    EXPECT_EQ(T.FunctionTable[301].FunctionShortName, QString());
    EXPECT_EQ(T.IomCount, 0);
    EXPECT_EQ(T.IomTable.size(), 1u);  // the spare row
    EXPECT_EQ(T.PlateCount, 0);
    EXPECT_EQ(T.PlateTable.size(), 1u);  // the spare plate
    EXPECT_EQ(T.LoadFailed, 0);
    EXPECT_EQ(T.ConfigChanged, 0);
    EXPECT_EQ(T.ComPortBus, 0);
    EXPECT_TRUE(T.ConfigHeader.isEmpty());

    // Rebuilding keeps the spare and zeroes every cell.
    T.rebuildIomTable(2);
    T.IomTable[1].IomPort = 9;
    T.rebuildIomTable(2);
    EXPECT_EQ(T.IomTable.size(), 3u);
    EXPECT_EQ(T.IomTable[1].IomPort, 0);
    T.rebuildPlateTable(3);
    EXPECT_EQ(T.PlateTable.size(), 4u);
    EXPECT_EQ(T.PlateTable[3].PlateValue[25], 0.0);
    resetTables();
}

}  // namespace
