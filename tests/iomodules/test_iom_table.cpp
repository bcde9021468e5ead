// The I/O point table: appending, clearing, compaction, the reading rule, point names and
// key codes.
#include "iomodules/IomTable.h"

#include <gtest/gtest.h>

namespace {

class IomTableOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetTables();
        resetIomHandOver();
    }
    void TearDown() override
    {
        resetTables();
        resetIomHandOver();
    }

    static IomRow point(int owner, int kind, int index, int fn = 1)
    {
        IomRow r;
        r.IomOwner = int16_t(owner);
        r.IomKind = int16_t(kind);
        r.IomIndex = int16_t(index);
        r.IomClass = 2;
        r.IomFunction = int16_t(fn);
        r.IomSeqNr = 1;
        r.IomOnValue = 50;
        r.IomOffValue = 7;
        r.IomSwitchType = 4;
        r.IomIncDecFlags = 1;
        r.IomLastValue = 3;
        r.IomKeyOn = 11;
        r.IomKeyOff = 12;
        r.IomPort = 13;
        return r;
    }
    static bool same(const IomRow& a, const IomRow& b)
    {
        return a.IomOwner == b.IomOwner && a.IomKind == b.IomKind && a.IomIndex == b.IomIndex &&
               a.IomClass == b.IomClass && a.IomFunction == b.IomFunction && a.IomSeqNr == b.IomSeqNr &&
               a.IomOnValue == b.IomOnValue && a.IomOffValue == b.IomOffValue && a.IomSwitchType == b.IomSwitchType &&
               a.IomIncDecFlags == b.IomIncDecFlags && a.IomLastValue == b.IomLastValue && a.IomKeyOn == b.IomKeyOn &&
               a.IomKeyOff == b.IomKeyOff && a.IomPort == b.IomPort;
    }
    static bool isZero(const IomRow& r) { return same(r, IomRow{}); }
    // Fills rows 1..n with points of owner 1000, kind 1, index = row.
    void fill(int n)
    {
        T.rebuildIomTable(int16_t(n + 1));
        for (int r = 1; r <= n; ++r) T.IomTable[size_t(r)] = point(1000, 1, r);
    }
};

TEST_F(IomTableOps, RowZeroExistsBeforeAnyLoad)
{
    EXPECT_EQ(T.IomCount, 0);
    ASSERT_EQ(T.IomTable.size(), 1u);
    EXPECT_TRUE(isZero(T.IomTable[0]));
    EXPECT_EQ(DebounceTime, 3);
    EXPECT_EQ(CurrentIoRow, 0);
}

TEST_F(IomTableOps, AppendTakesTheSpareTopRowAndMakesANewOne)
{
    // Empty table: row 1, count 2, rows 0 and 2 zero.
    ASSERT_EQ(appendIomRow(), std::optional<int16_t>(1));
    EXPECT_EQ(T.IomCount, 2);
    EXPECT_EQ(CurrentIoRow, 1);
    ASSERT_EQ(T.IomTable.size(), 3u);
    for (const IomRow& r : T.IomTable) EXPECT_TRUE(isZero(r));

    // Points in rows 1..4 (count 5): the new one lands in row 5, count 6.
    fill(4);
    const IomRow before = T.IomTable[4];
    ASSERT_EQ(appendIomRow(), std::optional<int16_t>(5));
    EXPECT_EQ(T.IomCount, 6);
    EXPECT_EQ(CurrentIoRow, 5);
    ASSERT_EQ(T.IomTable.size(), 7u);
    EXPECT_TRUE(same(T.IomTable[4], before));
    EXPECT_TRUE(isZero(T.IomTable[5]));
    EXPECT_TRUE(isZero(T.IomTable[6]));

    // A full table refuses and stays as it is.
    T.rebuildIomTable(MaxIomCount);
    CurrentIoRow = 0;
    EXPECT_EQ(appendIomRow(), std::nullopt);
    EXPECT_EQ(T.IomCount, MaxIomCount);
    EXPECT_EQ(CurrentIoRow, 0);
}

TEST_F(IomTableOps, ClearZeroesTheFirstSevenColumnsOnly)
{
    fill(4);
    clearIomRow(3);
    const IomRow& r = T.IomTable[3];
    EXPECT_EQ(r.IomOwner, 0);
    EXPECT_EQ(r.IomKind, 0);
    EXPECT_EQ(r.IomIndex, 0);
    EXPECT_EQ(r.IomClass, 0);
    EXPECT_EQ(r.IomFunction, 0);
    EXPECT_EQ(r.IomSeqNr, 0);
    EXPECT_EQ(r.IomOnValue, 0.0f);
    EXPECT_EQ(r.IomOffValue, 7.0f);
    EXPECT_EQ(r.IomSwitchType, 4);
    EXPECT_EQ(r.IomKeyOff, 12);
    EXPECT_EQ(T.IomCount, 5);
    // The spare rows are never cleared into something.
    clearIomRow(0);
    clearIomRow(5);
    clearIomRow(-1);
    EXPECT_EQ(T.IomCount, 5);
}

TEST_F(IomTableOps, CompactionKeepsOrderAndEveryColumn)
{
    fill(4);
    T.IomTable[4].IomKeyOn = 99;
    clearIomRow(3);
    const IomRow four = T.IomTable[4];
    compactIomTable();
    EXPECT_EQ(T.IomCount, 4);
    ASSERT_EQ(T.IomTable.size(), 5u);
    EXPECT_EQ(T.IomTable[1].IomIndex, 1);
    EXPECT_EQ(T.IomTable[2].IomIndex, 2);
    EXPECT_TRUE(same(T.IomTable[3], four));   // the former row 4
    EXPECT_TRUE(isZero(T.IomTable[0]));
    EXPECT_TRUE(isZero(T.IomTable[4]));

    // Every point deleted: only the two spare rows stay.
    for (int r = 1; r <= 3; ++r) clearIomRow(r);
    compactIomTable();
    EXPECT_EQ(T.IomCount, 1);
    ASSERT_EQ(T.IomTable.size(), 2u);
}

TEST_F(IomTableOps, ReadersTakeRowsInOrderSkipOthersAndLetTheLaterRowWin)
{
    T.rebuildIomTable(9);
    T.IomTable[1] = point(1000, 1, 5);
    T.IomTable[2] = point(0, 1, 6);        // deleted
    T.IomTable[3] = point(2000, 1, 7);     // the other module
    T.IomTable[4] = point(1000, 1, 5);     // same input again: wins
    T.IomTable[5] = point(1000, 7, 47);    // switch with lamp: a switch here
    T.IomTable[6] = point(1000, 2, 8);     // channel out of range
    T.IomTable[7] = point(1000, 3, 31);
    T.IomTable[8] = point(1000, 9, 900);   // another kind: read, no point
    EXPECT_EQ(iomRowsOf(1000), (std::vector<int>{1, 4, 5, 7, 8}));
    EXPECT_TRUE(iomRowsOf(0).empty());

    const IomPointRows m = iomPointRowsOf(1000);
    EXPECT_EQ(m.Switch[5], 4);
    EXPECT_EQ(m.Switch[6], 0);
    EXPECT_EQ(m.Switch[47], 5);
    EXPECT_EQ(m.Output[31], 7);
    for (int16_t r : m.Analogue) EXPECT_EQ(r, 0);

    // Negative indexes and indexes beyond the kind are ignored by every reader.
    T.IomTable[1] = point(1000, 1, -1);
    T.IomTable[4] = point(1000, 1, 48);
    T.IomTable[7] = point(1000, 3, 32);
    EXPECT_EQ(iomRowsOf(1000), (std::vector<int>{5, 8}));
}

TEST_F(IomTableOps, PointNames)
{
    const struct { int kind, index; const char* name; } cases[] = {
        {1, 0, "A1"}, {1, 9, "B2"}, {1, 47, "F8"}, {7, 8, "B1"}, {1, 48, ""}, {1, -1, ""},
        {3, 0, "A1"}, {3, 31, "D8"}, {3, 32, ""}, {2, 0, "1"}, {2, 7, "8"}, {2, 8, ""}, {5, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(iomPointName(c.kind, c.index), QString::fromLatin1(c.name)) << c.kind << "/" << c.index;
}

TEST_F(IomTableOps, KeyCodes)
{
    EXPECT_EQ(uint16_t(iomKeyCode(true, true, 1, 'a')), 0xC161);
    EXPECT_EQ(iomKeyCode(false, false, 3, 0), 0x0300);
    EXPECT_EQ(uint16_t(iomKeyCode(true, false, 2, 32)), 0x8220);
    EXPECT_EQ(iomKeyCode(false, true, 37, 0), 0x4000 + 37 * 256);
    EXPECT_EQ(iomKeyCode(false, false, 0, 0), 0);
}

} // namespace
