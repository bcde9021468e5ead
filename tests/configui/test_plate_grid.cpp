#include "config/Tables.h"
#include "configui/PlateGrid.h"

#include <gtest/gtest.h>

namespace {

PlateGrid gridWith(std::initializer_list<std::pair<int, const char*>> values,
                   std::initializer_list<std::pair<int, const char*>> steps = {})
{
    PlateGrid g;
    for (const auto& [k, v] : values)
        g.value[size_t(k)] = QString::fromLatin1(v);
    for (const auto& [k, s] : steps)
        g.step[size_t(k)] = QString::fromLatin1(s);
    return g;
}

TEST(CalibrateGrid, NumberReading)
{
    struct Case {
        const char* text;
        double lenient;
        bool strictOk;
    };
    const Case cases[] = {{"", 0, false},      {"12.5", 12.5, true}, {" -3 ", -3, true}, {"7abc", 7, false},
                          {"?", 0, false},     {".5", 0.5, true},    {"abc", 0, false},  {"1,5", 1, false},
                          {"+2.", 2, true}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(lenientNumber(QString::fromLatin1(c.text)), c.lenient) << c.text;
        EXPECT_EQ(strictNumber(QString::fromLatin1(c.text)).has_value(), c.strictOk) << c.text;
    }
    EXPECT_EQ(strictInt16(QStringLiteral("2.5")), int16_t(2));
    EXPECT_EQ(strictInt16(QStringLiteral("3.5")), int16_t(4));
    EXPECT_FALSE(strictInt16(QStringLiteral("32768")));
    EXPECT_EQ(plainNumber(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(plainNumber(360), QStringLiteral("360"));
}

TEST(CalibrateGrid, RangeFindsLastPointAndPreparesRows)
{
    PlateGrid g = gridWith({{0, "0"}, {1, "10"}, {5, "100"}}, {{7, "77"}});
    EXPECT_TRUE(g.range().isEmpty());
    EXPECT_EQ(g.LastPoint, 5);
    EXPECT_DOUBLE_EQ(g.PlateMin, 0);
    EXPECT_DOUBLE_EQ(g.PlateMax, 100);
    EXPECT_EQ(g.value[1], QStringLiteral("10"));
    for (int k = 2; k <= 4; ++k)
        EXPECT_EQ(g.value[size_t(k)], QStringLiteral("?")) << k;
    EXPECT_EQ(g.value[5], QStringLiteral("100"));
    for (int k = 6; k <= 20; ++k) {
        EXPECT_FALSE(g.enabled[size_t(k)]) << k;
        EXPECT_TRUE(g.value[size_t(k)].isEmpty());
        EXPECT_TRUE(g.step[size_t(k)].isEmpty());
    }
    for (int k = 0; k <= 5; ++k)
        EXPECT_TRUE(g.enabled[size_t(k)]) << k;
}

TEST(CalibrateGrid, RangeEdgeCases)
{
    // A negative minimum: an empty row reads 0 and can become the last point.
    PlateGrid neg = gridWith({{0, "-10"}, {1, "-5"}});
    EXPECT_TRUE(neg.range().isEmpty());
    EXPECT_EQ(neg.LastPoint, 2);
    EXPECT_DOUBLE_EQ(neg.PlateMax, 0);

    // Minimum equal to maximum: nothing changes, no message.
    PlateGrid flat = gridWith({{0, "5"}, {3, "5"}});
    EXPECT_TRUE(flat.range().isEmpty());
    EXPECT_EQ(flat.LastPoint, 19);
    EXPECT_TRUE(flat.enabled[20]);

    // Row 0 no number but a larger value found.
    PlateGrid bad = gridWith({{0, "x"}, {4, "50"}});
    EXPECT_EQ(bad.range(), PlateText::MinMaxMissing);
    EXPECT_EQ(bad.LastPoint, 4);
    EXPECT_DOUBLE_EQ(bad.PlateMax, 50);
    EXPECT_TRUE(bad.value[1].isEmpty());
    EXPECT_TRUE(bad.enabled[20]);
}

TEST(CalibrateGrid, DivideValues)
{
    PlateGrid g = gridWith({{0, "0"}, {20, "360"}});
    EXPECT_TRUE(g.divideValues().isEmpty());
    EXPECT_EQ(g.LastPoint, 20);
    EXPECT_EQ(g.value[1], QStringLiteral("18.0"));
    EXPECT_EQ(g.value[2], QStringLiteral("36.0"));
    EXPECT_EQ(g.value[20], QStringLiteral("360.0"));

    PlateGrid third = gridWith({{0, "0"}, {3, "1"}}, {{5, "keep"}});
    EXPECT_TRUE(third.divideValues().isEmpty());
    EXPECT_EQ(third.value[1], QStringLiteral("0.33"));
    EXPECT_EQ(third.value[2], QStringLiteral("0.67"));
    EXPECT_EQ(third.value[3], QStringLiteral("1.0"));
    EXPECT_FALSE(third.enabled[4]);
    EXPECT_EQ(third.step[5], QStringLiteral("keep"));   // steps beyond N stay

    // A "?" left by Range is no number: message, nothing divided.
    PlateGrid q = gridWith({{0, "0"}, {1, "?"}, {2, "10"}});
    EXPECT_EQ(q.divideValues(), PlateText::MinMaxMissing);
    EXPECT_EQ(q.value[1], QStringLiteral("?"));
    PlateGrid empty0 = gridWith({{3, "10"}});
    EXPECT_EQ(empty0.divideValues(), PlateText::MinMaxMissing);
}

TEST(CalibrateGrid, DivideSteps)
{
    PlateGrid g;
    g.LastPoint = 3;
    g.step[3] = QStringLiteral("1000");
    g.step[9] = QStringLiteral("9");
    EXPECT_TRUE(g.divideSteps().isEmpty());
    EXPECT_EQ(g.step[0], QStringLiteral("0"));
    EXPECT_EQ(g.step[1], QStringLiteral("333"));
    EXPECT_EQ(g.step[2], QStringLiteral("666"));
    EXPECT_EQ(g.step[3], QStringLiteral("1000"));
    EXPECT_TRUE(g.step[9].isEmpty());

    // Step box N empty or no whole number: a message, the boxes stay.
    for (const char* text : {"", "abc", "40000"}) {
        PlateGrid b;
        b.LastPoint = 2;
        b.step[0] = QStringLiteral("5");
        b.step[2] = QString::fromLatin1(text);
        EXPECT_FALSE(b.divideSteps().isEmpty()) << text;
        EXPECT_EQ(b.step[0], QStringLiteral("5"));
    }
}

TEST(CalibrateGrid, CheckPlateCases)
{
    struct Case {
        const char* name;
        PlateGrid grid;
        bool ok;
        QString message;
        int lastPoint;
    };
    const Case cases[] = {
        {"rising", gridWith({{0, "0"}, {1, "10"}, {2, "20"}}, {{1, "100"}, {2, "200"}}), true, PlateText::Verified, 2},
        {"empty minimum", gridWith({{1, "10"}}, {{1, "1"}}), false, PlateText::MinimumMissing, 19},
        {"minimum no number", gridWith({{0, "abc"}, {1, "10"}}, {{1, "1"}}), false, PlateText::MinimumMissing, 19},
        {"equal to previous", gridWith({{0, "0"}, {1, "10"}, {2, "10"}}, {{1, "1"}, {2, "2"}}), false,
         PlateText::notRising(2), 1},
        {"lower", gridWith({{0, "0"}, {1, "10"}, {2, "5"}}, {{1, "1"}, {2, "2"}}), false, PlateText::notRising(2), 1},
        {"missing step", gridWith({{0, "0"}, {1, "10"}, {2, "20"}}, {{1, "1"}}), false, PlateText::stepEmpty(2), 2},
        {"ends equal", gridWith({{0, "5"}}), false, PlateText::MinMaxEqual, 19},
        {"question mark", gridWith({{0, "0"}, {1, "?"}, {2, "20"}}, {{2, "2"}}), false, PlateText::valueNotNumber(1), 19},
        {"step no number", gridWith({{0, "0"}, {1, "10"}}, {{1, "x"}}), false, PlateText::stepNotNumber(1), 1},
        {"step too big", gridWith({{0, "0"}, {1, "10"}}, {{1, "40000"}}), false, PlateText::stepNotNumber(1), 1},
        {"gap inside", gridWith({{0, "0"}, {1, "10"}, {2, "20"}, {4, "40"}}, {{1, "1"}, {2, "2"}, {4, "4"}}), false,
         PlateText::valueMissing(3), 2},
    };
    for (Case c : cases) {
        const PlateGrid::Check r = c.grid.check();
        EXPECT_EQ(r.ok, c.ok) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_EQ(c.grid.LastPoint, c.lastPoint) << c.name;
    }
    EXPECT_EQ(PlateText::notRising(2), QStringLiteral("At valuebox 2: value lower than or equal to previous; Please correct."));
    EXPECT_EQ(PlateText::stepEmpty(4), QStringLiteral("At valuebox 4: Needle position is empty; Please correct."));

    // A passing check sets the ends and closes the rows beyond N.
    PlateGrid g = gridWith({{0, "1"}, {1, "2"}, {2, "3"}}, {{1, "10"}, {2, "20"}, {7, "70"}});
    ASSERT_TRUE(g.check().ok);
    EXPECT_DOUBLE_EQ(g.PlateMin, 1);
    EXPECT_DOUBLE_EQ(g.PlateMax, 3);
    EXPECT_TRUE(g.step[7].isEmpty());
    EXPECT_FALSE(g.enabled[3]);
    EXPECT_TRUE(g.enabled[2]);
}

TEST(CalibrateGrid, SaveMappingIntoSlots)
{
    PlateGrid g = gridWith({{0, "-5"}, {1, "0"}, {2, "12.25"}}, {{0, "-30"}, {1, "100"}, {2, "945"}});
    ASSERT_TRUE(g.check().ok);
    PlateEntry base;
    base.PlateValue[0] = 3;
    base.PlateValue[25] = 99;
    base.PlateStep[25] = 98;
    base.PlateValue[10] = 5;   // beyond N: cleared
    QString message;
    const auto p = g.toPlate(base, false, &message);
    ASSERT_TRUE(p) << message.toStdString();
    EXPECT_DOUBLE_EQ(p->PlateValue[0], 3);
    EXPECT_DOUBLE_EQ(p->PlateValue[1], 2);
    EXPECT_EQ(p->PlateStep[1], 2);
    EXPECT_DOUBLE_EQ(p->PlateValue[2], -5);
    EXPECT_EQ(p->PlateStep[2], -30);
    EXPECT_DOUBLE_EQ(p->PlateValue[3], 12.25);
    EXPECT_EQ(p->PlateStep[3], 945);
    EXPECT_DOUBLE_EQ(p->PlateValue[4], -5);
    EXPECT_EQ(p->PlateStep[4], -30);
    EXPECT_DOUBLE_EQ(p->PlateValue[5], 0);
    EXPECT_EQ(p->PlateStep[5], 100);
    EXPECT_DOUBLE_EQ(p->PlateValue[6], 12.25);
    EXPECT_EQ(p->PlateStep[6], 945);
    for (int s = 7; s <= 24; ++s) {
        EXPECT_DOUBLE_EQ(p->PlateValue[size_t(s)], 0) << s;
        EXPECT_EQ(p->PlateStep[size_t(s)], 0) << s;
    }
    EXPECT_DOUBLE_EQ(p->PlateValue[25], 99);
    EXPECT_EQ(p->PlateStep[25], 98);

    // Step box 0 empty: no plate, a message naming the box.
    PlateGrid noStep0 = gridWith({{0, "0"}, {1, "10"}}, {{1, "5"}});
    ASSERT_TRUE(noStep0.check().ok);
    EXPECT_FALSE(noStep0.toPlate(base, false, &message));
    EXPECT_EQ(message, PlateText::stepEmpty(0));
}

TEST(CalibrateGrid, ReloadShowsStoredPoints)
{
    PlateEntry p;
    p.PlateValue[1] = 2;
    p.PlateValue[2] = 0;
    p.PlateValue[3] = 50;
    p.PlateValue[4] = 0;
    p.PlateValue[5] = 25.5;
    p.PlateValue[6] = 50;
    p.PlateStep[4] = 0;
    p.PlateStep[5] = 400;
    p.PlateStep[6] = 800;
    p.PlateValue[7] = 77;   // beyond N: not shown
    PlateGrid g;
    g.value[15] = QStringLiteral("old");
    g.enabled[15] = false;
    g.loadPlate(p);
    EXPECT_EQ(g.LastPoint, 2);
    EXPECT_EQ(g.value[1], QStringLiteral("25.5"));
    EXPECT_EQ(g.step[2], QStringLiteral("800"));
    EXPECT_TRUE(g.value[3].isEmpty());
    EXPECT_TRUE(g.value[15].isEmpty());
    EXPECT_TRUE(g.enabled[15]);

    // A stored N outside 1..20 is shown within the grid.
    PlateEntry odd;
    odd.PlateValue[1] = 40;
    g.loadPlate(odd);
    EXPECT_EQ(g.LastPoint, 20);
}

}  // namespace
