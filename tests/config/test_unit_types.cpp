#include "config/Constants.h"
#include "config/Tables.h"
#include "config/UnitTypes.h"

#include <gtest/gtest.h>

#include <set>

TEST(UnitTypes, EveryTypeHasOneRowFoundByItsNumber)
{
    std::set<int> numbers;
    for (const UnitTypeInfo& t : UnitTypes) {
        EXPECT_TRUE(numbers.insert(int(t.type)).second) << int(t.type);
        EXPECT_EQ(unitTypeInfo(int(t.type)), &t);
    }
    for (int n : {0, 7, 9, 11, 100, 102, 115, 126, 131, 141, 255})
        EXPECT_EQ(unitTypeInfo(n), nullptr) << n;
}

TEST(UnitTypes, AvionicsBusUnitsAreTheRadiosAndNavigationIndicators)
{
    const std::set<int> avionics = {106, 107, 108, 110, 111, 112, 113, 114, 120, 121, 122, 123, 124, 125, 130};
    for (const UnitTypeInfo& t : UnitTypes)
        EXPECT_EQ(t.avionicsBus, avionics.count(int(t.type)) == 1) << int(t.type);
}

TEST(UnitTypes, TypeNameLookupKeepsEachCallersRange)
{
    resetTables();
    InitConstants();
    EXPECT_EQ(gaugeTypeNameIn(int(UnitType::TrimWheel), UnitTypeCount), QStringLiteral("Motorized Trimwheel"));
    EXPECT_FALSE(gaugeTypeNameIn(77, UnitTypeCount).has_value());

    // A file's extra entry beyond the built-in rows: seen from 40 on, the last match wins.
    T.GaugeTypeTable[40] = GaugeTypeEntry{};
    T.GaugeTypeTable[40].GaugeTypeNumber = 77;
    T.GaugeTypeTable[40].GaugeTypeName = QStringLiteral("Extra");
    T.GaugeTypeTable[41].GaugeTypeNumber = 1;
    T.GaugeTypeTable[41].GaugeTypeName = QStringLiteral("Renamed");
    EXPECT_FALSE(gaugeTypeNameIn(77, UnitTypeCount).has_value());
    EXPECT_EQ(gaugeTypeNameIn(77, 50), QStringLiteral("Extra"));
    EXPECT_EQ(gaugeTypeNameIn(1, UnitTypeCount), QStringLiteral("Small gauge; Single Needle "));
    EXPECT_EQ(gaugeTypeNameIn(1, 50), QStringLiteral("Renamed"));
    // Entry 128 is the import scratch row, never a name.
    T.GaugeTypeTable[GaugeTypeLast].GaugeTypeNumber = 99;
    T.GaugeTypeTable[GaugeTypeLast].GaugeTypeName = QStringLiteral("Scratch");
    EXPECT_FALSE(gaugeTypeNameIn(99, GaugeTypeStoredLast).has_value());
    resetTables();
}
