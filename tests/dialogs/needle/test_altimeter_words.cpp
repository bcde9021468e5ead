#include "dialogs/needle/AltimeterWords.h"

#include <gtest/gtest.h>

namespace {

using namespace AltimeterWords;

TEST(AltimeterWords, PressureToSendTakesTheTypedHundredthsExactly)
{
    struct Case {
        const char* text;
        bool inHg;
        std::optional<int> sent;
    };
    const Case cases[] = {
        {"29.92", true, 2992},
        {"1013", false, 1013},
        {"99.99", true, 9999},
        {"100", true, std::nullopt},
        {"0.29", true, 29},   // 28 in a double product
        {"1.13", true, 113},
        {"4.35", true, 435},
        {"29.925", true, 2992},   // a fraction left after the scaling is dropped
        {"99.999", true, std::nullopt},
        {"9999", false, 9999},
        {"9999.5", false, std::nullopt},
        {"1013.7", false, 1013},
        {"-1", false, std::nullopt},
        {"-0.001", true, std::nullopt},
        {"-0", false, 0},
        {"abc", true, 0},   // no leading number counts as 0
        {"", false, 0},
        {" 30 inHg", true, 3000},
        {".5", true, 50},
        {"000000000000029.92", true, 2992},
        {"123456789012", false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pressureToSend(QString::fromLatin1(c.text), c.inHg), c.sent) << c.text << " inHg " << c.inHg;

    // Every two-decimal inHg setting gives its own hundredths.
    for (int h = 0; h <= 9999; ++h) {
        const QString text = QStringLiteral("%1.%2").arg(h / 100).arg(h % 100, 2, 10, QLatin1Char('0'));
        ASSERT_EQ(pressureToSend(text, true), h) << qPrintable(text);
    }
}

TEST(AltimeterWords, ReadPressureDecodesPressureKnobModeAndRotation)
{
    auto block = [](int b7, int b8, int b10, int b12) {
        QByteArray b(25, '\0');
        b[6] = char(b7);
        b[7] = char(b8);
        b[9] = char(b10);
        b[11] = char(b12);
        b[24] = char(255);
        return b;
    };
    struct Case {
        QByteArray block;
        bool inHg;
        QString pressure;
        bool viaSim;
        int rotation;
    };
    const Case cases[] = {
        {block(11, 176, 0, 128), true, QStringLiteral("29.92"), false, 0},
        {block(3, 245, 1, 125), false, QStringLiteral("1013"), true, -3},
        {block(11, 184, 0, 255), true, QStringLiteral("30"), false, 127},
        {block(11, 174, 7, 0), true, QStringLiteral("29.9"), true, -128},
        {block(0, 5, 0, 129), true, QStringLiteral("0.05"), false, 1},
    };
    for (const Case& c : cases) {
        const std::optional<PressureReading> r = readPressure(c.block, c.inHg);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->pressure, c.pressure);
        EXPECT_EQ(r->viaSim, c.viaSim);
        EXPECT_EQ(r->rotation, c.rotation);
    }
    EXPECT_FALSE(readPressure(QByteArray(11, '\0'), true).has_value());
}

TEST(AltimeterWords, OptionWordsDifferByPath)
{
    struct Mode {
        bool mbar, viaSim;
        int version;
        int word;
    };
    const Mode modes[] = {
        {false, true, 4, 0x100}, {true, true, 4, 0x101}, {false, true, 3, 0}, {true, true, 3, 1},
        {true, false, 4, 1},     {false, false, 5, 0},   {true, true, 5, 0x101},
    };
    for (const Mode& m : modes)
        EXPECT_EQ(modeOptionWord(m.mbar, m.viaSim, m.version), m.word) << m.mbar << m.viaSim << m.version;
    EXPECT_EQ(checkOptionWord(true, true), 0x111);
    EXPECT_EQ(checkOptionWord(true, false), 0x11);
    EXPECT_EQ(checkOptionWord(false, true), 0x100);
    EXPECT_EQ(checkOptionWord(false, false), 0);
}

TEST(AltimeterWords, IntensityUnitAndSpeedWords)
{
    EXPECT_EQ(intensityWord(16, 16, false), 0x1010);
    EXPECT_EQ(intensityWord(16, 16, true), 0x5050);
    EXPECT_EQ(intensityWord(1, 31, false), 0x1F01);
    EXPECT_EQ(intensityWord(1, 31, true), 0x5F41);
    EXPECT_EQ(intensityWord(31, 1, true), 0x415F);
    EXPECT_EQ(unitWord(4, 2), 0x402);
    EXPECT_EQ(unitWord(5, 1), 1281);
    EXPECT_EQ(unitWord(5, 2), 1282);

    const std::pair<int, int> digital[] = {{0, 210}, {100, 10}, {80, 50}, {50, 110}};
    for (auto [s, v] : digital)
        EXPECT_EQ(speedDigital(s), v) << s;
    const std::pair<int, int> analogue[] = {{0, 16}, {5, 16}, {15, 14}, {25, 14}, {35, 12}, {50, 11}, {100, 6}, {94, 7}};
    for (auto [s, v] : analogue)
        EXPECT_EQ(speedAnalogue(s), v) << s;
}

TEST(AltimeterWords, NeedleOffsetsWrap)
{
    struct Case {
        double offset;
        int d;
        double after;
    };
    const Case digital[] = {{0, 1, 1}, {1, 1, 2}, {1060, 10, 0}, {1067, 1, 0}, {1057, 10, 1067},
                            {0, -1, 1067}, {5, -10, 1067}, {10, -10, 0}};
    for (const Case& c : digital)
        EXPECT_EQ(digitalOffsetAfterNudge(c.offset, c.d), c.after) << c.offset << " " << c.d;
    const Case analogue[] = {{0, -10, 4319}, {4300, 100, 0}, {0, 10, 10}, {4219, 100, 4319},
                             {250.5, 10, 260.5}, {50, -100, 4319}, {100, -100, 0}};
    for (const Case& c : analogue)
        EXPECT_EQ(analogueOffsetAfterStep(c.offset, c.d), c.after) << c.offset << " " << c.d;
    EXPECT_EQ(shownNumber(1067), QStringLiteral("1067"));
    EXPECT_EQ(shownNumber(260.5), QStringLiteral("260.5"));
}

TEST(AltimeterWords, BusyByteIsByte16)
{
    QByteArray b(25, '\0');
    EXPECT_EQ(needlesBusy(b), false);
    b[15] = char(1);
    EXPECT_EQ(needlesBusy(b), true);
    b[15] = char(0);
    b[14] = char(1);
    b[16] = char(1);
    EXPECT_EQ(needlesBusy(b), false);
    EXPECT_FALSE(needlesBusy(QByteArray(15, '\1')).has_value());
}

} // namespace
