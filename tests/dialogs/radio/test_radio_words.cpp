#include "dialogs/radio/RadioWords.h"

#include "platform/Num.h"

#include <gtest/gtest.h>

namespace {

using namespace RadioWords;
using Frames = QList<std::pair<int, int>>;

// Pins the system's number format for one test.
class PinnedLocale {
public:
    explicit PinnedLocale(QLocale l) : previous_(systemNumberLocale()) { setSystemNumberLocale(l); }
    ~PinnedLocale() { setSystemNumberLocale(previous_); }

private:
    QLocale previous_;
};
const QLocale English(QLocale::English, QLocale::UnitedStates);
const QLocale German(QLocale::German, QLocale::Germany);

TEST(RadioWords, LightsEachPairSeesTheOther)
{
    EXPECT_EQ(lightsValue(false, false), 0);
    EXPECT_EQ(lightsValue(true, false), 64);
    EXPECT_EQ(lightsValue(false, true), 128);
    EXPECT_EQ(lightsValue(true, true), 192);
    EXPECT_EQ(dayNightValue(15, false), 15);
    EXPECT_EQ(dayNightValue(1, true), 33);
    EXPECT_EQ(dayNightValue(15, true), 47);
}

TEST(RadioWords, DefaultsShowInTheSystemsFormat)
{
    struct Case {
        QLocale locale;
        int type;
        QString minimum, maximum, deflt, upper, lower;
    };
    const Case cases[] = {
        {English, 0, "118,000", "138,975", "121,000", "25", "1000"},
        {English, 1, "108,000", "117,950", "113,000", "50", "1000"},
        {English, 2, "100.0", "999.9", "500.0", "0.1", "1"},
        {English, 3, "100.0", "1700.0", "850.0", "0.1", "1"},
        {German, 0, "118.000", "138.975", "121.000", "25", "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PinnedLocale pin(c.locale);
        const RadioType& t = radioTypes()[size_t(c.type)];
        EXPECT_EQ(limitText(c.type, t.minimum), c.minimum);
        EXPECT_EQ(limitText(c.type, t.maximum), c.maximum);
        EXPECT_EQ(limitText(c.type, t.deflt), c.deflt);
        EXPECT_EQ(upperStepText(c.type), c.upper);
        EXPECT_EQ(lowerStepText(c.type), c.lower);
    }
}

TEST(RadioWords, FrequencyValuesAndTheirRefusals)
{
    struct Case {
        QLocale locale;
        bool adf;
        QString text;
        std::optional<int> value;
    };
    const Case cases[] = {
        {English, false, "118,000", 18000},
        {English, false, "138,975", 38975},
        {English, false, "100,000", std::nullopt},   // nothing taken off: beyond 16 bits
        {English, false, "100,001", 1},
        {English, false, "65,535", 65535},
        {English, false, "65,536", std::nullopt},   // would arrive as another number
        {English, false, "99,999", std::nullopt},
        {English, false, "118000.5", 18000},        // half to even
        {English, false, "abc", std::nullopt},
        {English, false, "", std::nullopt},
        {German, false, "118.000", 18000},
        {German, false, "118,000", 118},   // a decimal comma in German
        {English, true, "999.9", 9999},
        {English, true, "1700", 17000},
        {English, true, "100.0", 1000},
        {English, true, "6553.5", 65535},
        {English, true, "6553.6", std::nullopt},
        {German, true, "999,9", 9999},
        {English, true, "x1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        PinnedLocale pin(c.locale);
        EXPECT_EQ(c.adf ? adfFrequency(c.text) : comNavFrequency(c.text), c.value);
    }
}

TEST(RadioWords, KnobAndClicksWords)
{
    struct Case {
        int kind;   // 0 COMM/NAV knob, 1 ADF knob, 2 clicks
        QString upper, lower;
        std::optional<int> word;
    };
    const Case cases[] = {
        {0, "25", "1000", 6500},
        {0, "50", "1000", 12900},
        {0, "127", "1000", 32612},
        {0, "128", "0", std::nullopt},   // beyond signed 16 bits
        {0, "25kHz", "abc", 6400},       // leading numbers, 0 without one
        {0, "25", "1005", 6500},         // 100.5 to even
        {1, "0.1", "1", 257},
        {1, "30", "300", 65535},         // both parts capped at 255
        {1, "0.15", "2.5", 2 * 256 + 2},
        {2, "12", "12", 3084},
        {2, "2", "2", 514},
        {2, "128", "0", -32768},         // the shift keeps the low 16 bits
        {2, "40000", "0", std::nullopt},
        {2, "127", "300", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.upper + QLatin1Char('/') + c.lower).toStdString());
        const auto w = c.kind == 0 ? comNavKnobWord(c.upper, c.lower)
                       : c.kind == 1 ? adfKnobWord(c.upper, c.lower)
                                     : clicksWord(c.upper, c.lower);
        EXPECT_EQ(w, c.word);
    }
}

ModuleSettings module(int type, int version, int fastRotate = 0)
{
    ModuleSettings s;
    s.radioType = type;
    s.version = version;
    const RadioType& t = radioTypes()[size_t(type)];
    s.maximum = limitText(type, t.maximum);
    s.minimum = limitText(type, t.minimum);
    s.deflt = limitText(type, t.deflt);
    s.upperStep = upperStepText(type);
    s.lowerStep = lowerStepText(type);
    s.fastRotate = fastRotate;
    s.clicksUpper = s.clicksLower = QStringLiteral("12");
    return s;
}

TEST(RadioWords, ModuleSettingsSendsInTheirOrder)
{
    PinnedLocale pin(English);
    struct Case {
        const char* what;
        Sends sends;
        Frames frames;
    };
    ModuleSettings local = module(3, 2, 8);
    local.localOnOff = true;
    ModuleSettings bright = module(1, 6);
    bright.brightness = 2;
    bright.clicksUpper = bright.clicksLower = QStringLiteral("2");
    const Case cases[] = {
        {"generic COMM", genericModuleSends(module(0, 4)),
         {{13, 0}, {9, 1024}, {10, 38975}, {11, 18000}, {12, 21000}, {5, 6500}, {4, -1}, {13, 0}, {14, 3084}}},
        {"generic NAV v6", genericModuleSends(bright),
         {{13, 2}, {9, 1537}, {10, 17950}, {11, 8000}, {12, 13000}, {5, 12900}, {4, -1}, {13, 2}, {14, 514}}},
        {"generic ADF 999.9", genericModuleSends(module(2, 4, 8)),
         {{13, 0}, {9, 1026}, {10, 9999}, {11, 1000}, {12, 5000}, {5, 257}, {4, 16}, {13, 0}, {14, 3084}}},
        {"generic ADF 1700", genericModuleSends(module(3, 4, 8)),
         {{13, 0}, {9, 1027}, {10, 17000}, {11, 1000}, {12, 8500}, {5, 257}, {4, 16}, {13, 0}, {14, 3084}}},
        {"CTL30 COMM", ctl30Sends(module(0, 4)),
         {{9, 1024}, {10, 38975}, {11, 18000}, {12, 21000}, {5, 6500}, {4, 0}, {6, 0}, {14, 2}}},
        {"CTL30 ADF 1700 external", ctl30Sends(local),
         {{9, 515}, {10, 17000}, {11, 1000}, {12, 8500}, {5, 257}, {4, 80}, {6, 1}, {14, 2}}},
        {"COM/NAV", comNavSends({"118,000", "138,975", "121,000", "108,000", "117,950", "113,000", false}),
         {{5, 25700}, {10, 18000}, {11, 38975}, {12, 21000}, {3, 8000}, {4, 17950}, {9, 13000}, {6, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.sends.ok()) << c.sends.refused.toStdString();
        EXPECT_EQ(c.sends.frames, c.frames);
    }
    EXPECT_EQ(unitWord(200, 1), int16_t(uint16_t(200 * 256 + 1)));
}

TEST(RadioWords, ARefusedSendCarriesNoFrameAndNamesTheBox)
{
    PinnedLocale pin(English);
    struct Case {
        const char* what;
        Sends sends;
        QString box;
    };
    ModuleSettings knob = module(0, 4);
    knob.upperStep = QStringLiteral("128");
    ModuleSettings last = module(0, 4);
    last.clicksUpper = QStringLiteral("127");
    last.clicksLower = QStringLiteral("300");
    ModuleSettings limit = module(1, 4);
    limit.minimum = QStringLiteral("70,000");
    const Case cases[] = {
        {"knob word", genericModuleSends(knob), "Delta F upper/lower knob"},
        {"clicks, the last frame", genericModuleSends(last), "Clicks"},
        {"NAV limit in the gap", ctl30Sends(limit), "Minimum frequency"},
        {"COM/NAV text", comNavSends({"118,000", "138,975", "121,000", "108,000", "x", "113,000", false}),
         "NAV Maximum frequency"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.sends.ok());
        EXPECT_TRUE(c.sends.frames.isEmpty());
        EXPECT_EQ(c.sends.refused, c.box);
    }
}

TEST(RadioWords, FrequencyReadBack)
{
    struct Case {
        QLocale locale;
        QByteArray bytes;   // the two reply bytes
        bool adf;
        QString format;
        QString shown;
    };
    const Case cases[] = {
        {English, QByteArray("\x46\x50", 2), false, {}, "118,000"},
        {German, QByteArray("\x46\x50", 2), false, {}, "118.000"},
        {English, QByteArray("\xFF\xFF", 2), false, {}, "165,535"},
        {English, QByteArray("\x27\x0F", 2), true, "000.0", "999.9"},
        {English, QByteArray("\x00\x00", 2), true, "000.0", "000.0"},
        {English, QByteArray("\x0D\xB1", 2), true, "0000.0", "0350.5"},
        {English, QByteArray("\x42\x68", 2), true, "0000.0", "1700.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        PinnedLocale pin(c.locale);
        QByteArray block(25, '\0');
        block[6] = c.bytes[0];
        block[7] = c.bytes[1];
        const int w = replyWord(block, 7);
        EXPECT_EQ(c.adf ? adfReadBack(w, c.format) : comNavReadBack(w), c.shown);
    }
}

} // namespace

namespace {

TEST(AvionicsWords, DmeDisplayWordOverTypedTexts)
{
    struct Case {
        QString text;
        bool show;
        std::optional<int> word;
    };
    const Case cases[] = {
        {"12.3", true, 0x2123},  {"12.3", false, 0x3123}, {"1.23", true, 0x4123},
        {"0.5", true, 0x4005},   {"456", true, 0x0456},   {"78", true, 0x0078},
        {"", true, 0},           {"", false, 0x3000},     {"1234", true, 0x1234},
        {"12345", true, 0x2345}, {"12:34", true, 0x3234}, {"12.3.4", true, 0x1234},
        {" 5", true, 5},         {"A7", true, 0x17},      {"8123", true, int16_t(0x8123)},
        {"999.9", true, int16_t(0x9999)},   // bit 15 travels with the sign flag
        {QString::fromUtf8("1\u20AC2"), true, std::nullopt},   // no byte of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(dmeDisplayWord(c.text, c.show), c.word);
    }
    EXPECT_EQ(dmeDisplayWord(QStringLiteral("8123"), true), -32477);
    EXPECT_EQ(dmeDisplayWord(QStringLiteral("999.9"), true), -26215);
}

TEST(AvionicsWords, TransponderCodesAndTheirRefusals)
{
    struct Case {
        QString text;
        std::optional<int> octal, nibbles;
        QString message;
    };
    const Case cases[] = {
        {"7777", 4095, 30583, {}}, {"1200", 640, 4608, {}},      {"0000", 0, 0, {}},
        {"7000", 3584, 28672, {}}, {"777", {}, {}, CodeLengthMessage}, {"12345", {}, {}, CodeLengthMessage},
        {"7778", {}, {}, CodeDigitMessage}, {"12a4", {}, {}, CodeDigitMessage}, {"", {}, {}, CodeLengthMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const CodeResult o = transponderCode(c.text, CodePacking::Octal);
        const CodeResult n = transponderCode(c.text, CodePacking::Nibbles);
        EXPECT_EQ(o.value, c.octal);
        EXPECT_EQ(n.value, c.nibbles);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(n.message, c.message);
    }
    EXPECT_EQ(transponderReadBack(0x12, 0x00), QStringLiteral("1200"));
    EXPECT_EQ(transponderReadBack(0x77, 0x77), QStringLiteral("7777"));
}

TEST(AvionicsWords, FlightLevelAndAutopilotWords)
{
    struct Level {
        QString text;
        std::optional<int> value;
    };
    const Level levels[] = {{"0000", 0},  {"350", 350},  {"9999", 9999},     {"10000", {}}, {"-1", {}},
                            {"350.5", 350}, {"351.5", 352}, {"", 0},         {"FL350", 0},  {"40000", {}}};
    for (const Level& l : levels)
        EXPECT_EQ(flightLevel(l.text), l.value) << l.text.toStdString();

    struct Knobs {
        QString upper, lower;
        std::optional<int> word;
    };
    const Knobs knobs[] = {{"10 ", "100 ", 2570}, {"100", "1000 ", 25700}, {"1 ", "20", 258},
                           {"1 ", " ", {}},       {"x", "20", {}},         {"40000", "20", {}}};
    for (const Knobs& k : knobs)
        EXPECT_EQ(apKnobWord(k.upper, k.lower), k.word) << k.upper.toStdString() << "/" << k.lower.toStdString();

    EXPECT_EQ(altitudeStep(QStringLiteral("100 ")), 100);
    EXPECT_EQ(altitudeStep(QStringLiteral("ten")), std::nullopt);
    EXPECT_EQ(altitudeStep(QStringLiteral("40000")), std::nullopt);
    EXPECT_EQ(pitchTrimWord(true, false, true), 0x5000);
    EXPECT_EQ(pitchTrimWord(true, true, true), 0x7000);
    EXPECT_EQ(pitchTrimWord(false, false, false), 0);

    PinnedLocale pin(German);
    EXPECT_EQ(airPressureText(3041, false), QStringLiteral("30,41"));
    EXPECT_EQ(airPressureText(3041, true), QStringLiteral("3041"));
    QByteArray block(25, '\0');
    block[9] = char(0xFD);
    block[10] = char(0x44);
    EXPECT_EQ(replySigned(block, 10), -700);
}

} // namespace
