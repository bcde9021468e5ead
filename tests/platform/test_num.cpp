#include "platform/Num.h"

#include <QLocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(PlatformNum, WholeNumbersRoundHalfToEvenAndFailOutsideTheirType)
{
    struct Case {
        double v;
        std::optional<int> byte, i16;
        std::optional<long long> i32;
    };
    const std::optional<int> none;
    const std::optional<long long> noneL;
    const Case cases[] = {
        {0.5, 0, 0, 0},
        {1.5, 2, 2, 2},
        {2.5, 2, 2, 2},
        {3.5, 4, 4, 4},
        {2.4999999, 2, 2, 2},
        {2.5000001, 3, 3, 3},
        {-0.5, 0, 0, 0},
        {-1.5, none, -2, -2},
        {-2.5, none, -2, -2},
        {-0.6, none, -1, -1},
        {254.5, 254, 254, 254},
        {255.4, 255, 255, 255},
        {255.5, none, 256, 256},
        {32767.4, none, 32767, 32767},
        {32767.5, none, none, 32768},
        {-32768.5, none, -32768, -32768},
        {-32769.0, none, none, -32769},
        {2147483647.4, none, none, 2147483647LL},
        {2147483647.5, none, none, noneL},
        {-2147483648.5, none, none, -2147483648LL},
        {-2147483649.0, none, none, noneL},
        {kNaN, none, none, noneL},
        {kInf, none, none, noneL},
        {-kInf, none, none, noneL},
        {1e300, none, none, noneL},
    };
    for (const Case& c : cases) {
        const auto b = toByte(c.v);
        const auto s = toInt16(c.v);
        const auto l = toInt32(c.v);
        EXPECT_EQ(b.has_value(), c.byte.has_value()) << c.v;
        if (b && c.byte) {
            EXPECT_EQ(int(*b), *c.byte) << c.v;
        }
        EXPECT_EQ(s.has_value(), c.i16.has_value()) << c.v;
        if (s && c.i16) {
            EXPECT_EQ(int(*s), *c.i16) << c.v;
        }
        EXPECT_EQ(l.has_value(), c.i32.has_value()) << c.v;
        if (l && c.i32) {
            EXPECT_EQ((long long)*l, *c.i32) << c.v;
        }
    }
}

TEST(PlatformNum, FormatsByPicture)
{
    struct Case {
        double v;
        const char* pattern;
        const char* text;
    };
    const Case cases[] = {
        {7, "000", "007"},
        {51, "000", "051"},
        {1234, "000", "1234"},
        {99.5, "000", "100"},
        {5, "00", "05"},
        {0, "00", "00"},
        {1013.25, "0000", "1013"},
        {1013.5, "0000", "1014"},
        {0.75, "0000", "0001"},
        {12.34, "00.0", "12.3"},
        {5.05, "00.0", "05.1"},
        {0.04, "00.0", "00.0"},
        {29.92, "00.00", "29.92"},
        {2.999, "00.00", "03.00"},
        {0, "####0", "0"},
        {12345.6, "####0", "12346"},
        {-250.4, "####0", "-250"},
        {3.14159, "##0.00", "3.14"},
        {0.125, "##0.00", "0.13"},
        {1234.56789, "######0.0000", "1234.5679"},
        {1, "#####0.0#", "1.0"},
        {1.25, "#####0.0#", "1.25"},
        {1.256, "#####0.0#", "1.26"},
        {130.3, "#####0.0#", "130.3"},
        {-0.5, "#####0.0#", "-0.5"},
        {12.6, "##.00", "12.60"},
        {0.5, "##.00", ".50"},
        {0, "##.00", ".00"},
        {-0.004, "00.00", "00.00"},
        {65, "#00.0", "65.0"},
        {0.5, "#00.0", "00.5"},
        {1.5, "####0.00###", "1.50"},
        {1.123456, "####0.00###", "1.12346"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format(c.v, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.v << " as " << c.pattern;
}

TEST(PlatformNum, FormatIgnoresTheLocaleAndNamesNonNumbers)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Format(12.5, QStringLiteral("00.00")), QStringLiteral("12.50"));
    QLocale::setDefault(before);
    EXPECT_EQ(Format(kNaN, QStringLiteral("000")), QStringLiteral("NaN"));
    EXPECT_EQ(Format(-kInf, QStringLiteral("000")), QStringLiteral("-Inf"));
}

TEST(PlatformNum, LeadingNumberReadsTheStartWithAPointWhateverTheLocale)
{
    struct Case {
        const char* text;
        std::optional<double> v;
    };
    const Case cases[] = {
        {"007.  RPM", 7.0}, {"  12.5abc", 12.5}, {"-3", -3.0}, {"+4", 4.0}, {".5", 0.5},
        {"1,5", 1.0},       {"abc", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"1e3", 1.0},
    };
    const QLocale before = systemNumberLocale();
    setSystemNumberLocale(QLocale(QLocale::German, QLocale::Germany));
    for (const Case& c : cases) {
        EXPECT_EQ(leadingNumber(QString::fromLatin1(c.text)), c.v) << c.text;
        EXPECT_EQ(leadingNumberOr0(QString::fromLatin1(c.text)), c.v.value_or(0.0)) << c.text;
    }
    setSystemNumberLocale(before);
}

TEST(PlatformNum, SystemNumberFormatFollowsThePinnedLocale)
{
    struct Case {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* text;
        std::optional<double> v;
    };
    const Case cases[] = {
        {QLocale::English, QLocale::UnitedStates, "1,075", 1075.0},
        {QLocale::English, QLocale::UnitedStates, "118,000.5", 118000.5},
        {QLocale::English, QLocale::UnitedStates, " 270 ", 270.0},
        {QLocale::English, QLocale::UnitedStates, "12x", std::nullopt},
        {QLocale::English, QLocale::UnitedStates, "", std::nullopt},
        {QLocale::German, QLocale::Germany, "1.075", 1075.0},
        {QLocale::German, QLocale::Germany, "999,9", 999.9},
        {QLocale::German, QLocale::Germany, "abc", std::nullopt},
    };
    const QLocale before = systemNumberLocale();
    for (const Case& c : cases) {
        setSystemNumberLocale(QLocale(c.language, c.territory));
        EXPECT_EQ(systemNumber(QString::fromLatin1(c.text)), c.v) << c.text;
    }
    setSystemNumberLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(formatGrouped6(118000), QStringLiteral("118,000"));
    EXPECT_EQ(formatGrouped6(5000), QStringLiteral("005,000"));
    EXPECT_EQ(formatGrouped6(1138975), QStringLiteral("1,138,975"));
    setSystemNumberLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(formatGrouped6(138975), QStringLiteral("138.975"));
    setSystemNumberLocale(before);
}

} // namespace
