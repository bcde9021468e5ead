#include "config/RecordFile.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

template <typename F>
bool sameBits(F a, F b)
{
    return std::memcmp(&a, &b, sizeof(F)) == 0;
}

TEST(ConfigRecords, FieldsAreTakenAcrossLineBreaksAndQuotes)
{
    RecordReader r(QByteArray("\"a,b\r\nc\",  12 ,\"\"\r\n\"x\"junk,7\r\n-3\n\"last\""));
    EXPECT_EQ(r.readText(), QStringLiteral("a,b\r\nc"));
    EXPECT_EQ(r.readInt16(), 12);
    EXPECT_EQ(r.readText(), QString());
    EXPECT_EQ(r.readText(), QStringLiteral("x"));  // bytes after the closing quote are dropped
    EXPECT_EQ(r.readByte(), 7);
    EXPECT_EQ(r.readInt16(), -3);
    EXPECT_EQ(r.readText(), QStringLiteral("last"));
    EXPECT_TRUE(r.atEnd());
    try {
        r.readText();
        FAIL() << "read past the end";
    } catch (const ConfigReadError& e) {
        EXPECT_EQ(e.description(), ErrPastEnd);
    }
}

TEST(ConfigRecords, TextsAreLatin1Bytes)
{
    QByteArray raw("\"");
    for (int b = 1; b < 256; ++b)
        if (b != '"')
            raw += char(b);
    raw += "\"\r\n";
    RecordReader r(raw);
    const QString s = r.readText();
    ASSERT_EQ(s.size(), 254);
    EXPECT_EQ(s.back().unicode(), 255);

    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    RecordWriter(buf).text(s).endRecord();
    EXPECT_EQ(buf.data(), raw);
}

struct WholeCase {
    const char* field;
    char kind;  // 'b' byte, 'w' 16-bit, 'l' 32-bit
    long long expected;
    const char* error;  // nullptr = converts
};

TEST(ConfigRecords, WholeNumberFieldsConvertOrFail)
{
    const WholeCase cases[] = {
        {"255", 'b', 255, nullptr},
        {"256", 'b', 0, "Overflow"},
        {"-1", 'b', 0, "Overflow"},
        {"-32768", 'w', -32768, nullptr},
        {"32767", 'w', 32767, nullptr},
        {"32768", 'w', 0, "Overflow"},
        {"40000", 'w', 0, "Overflow"},
        {"2147483647", 'l', 2147483647, nullptr},
        {"2147483648", 'l', 0, "Overflow"},
        {"2.5", 'w', 2, nullptr},
        {"3.5", 'w', 4, nullptr},
        {"-2.5", 'w', -2, nullptr},
        {"+5", 'w', 5, nullptr},
        {"", 'w', 0, nullptr},
        {"\"17\"", 'w', 17, nullptr},
        {"1e3", 'w', 1000, nullptr},
        {"12abc", 'w', 0, "Type mismatch"},
        {"abc", 'b', 0, "Type mismatch"},
        {"nan", 'w', 0, "Type mismatch"},
        {"inf", 'w', 0, "Overflow"},
        {"1e400", 'w', 0, "Overflow"},
    };
    for (const WholeCase& c : cases) {
        RecordReader r(QByteArray(c.field) + "\r\n");
        try {
            long long v = c.kind == 'b' ? r.readByte() : c.kind == 'w' ? r.readInt16() : r.readInt32();
            EXPECT_EQ(c.error, nullptr) << c.field << " converted to " << v;
            EXPECT_EQ(v, c.expected) << c.field;
        } catch (const ConfigReadError& e) {
            ASSERT_NE(c.error, nullptr) << c.field << ": " << e.what();
            EXPECT_STREQ(e.what(), c.error) << c.field;
        }
    }
}

TEST(ConfigRecords, SinglesAndDoublesArePlainAndShortestAndReadBackExactly)
{
    struct {
        float v;
        const char* text;
    } singles[] = {
        {1000000.0f, "1000000"},
        {123456.7f, "123456.7"},
        {0.1f, "0.1"},
        {-0.0f, "-0"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {1e-7f, "0.0000001"},
        {16777216.0f, "16777216"},
    };
    for (const auto& c : singles)
        EXPECT_EQ(formatSingle(c.v), QByteArray(c.text));
    EXPECT_EQ(formatDouble(0.1), QByteArray("0.1"));
    EXPECT_EQ(formatDouble(1e21), QByteArray("1000000000000000000000"));

    const float floats[] = {0.1f, 123456.7f, 0.3f, std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(), -0.0f, 3.14159274f,
                            std::numeric_limits<float>::infinity()};
    for (float f : floats) {
        const QByteArray text = formatSingle(f);
        EXPECT_FALSE(text.contains('e')) << text.constData();
        RecordReader r(text + "\r\n");
        EXPECT_TRUE(sameBits(r.readSingle(), f)) << text.constData();
    }
    const double doubles[] = {0.1, 1.0 / 3.0, 1e300, std::numeric_limits<double>::denorm_min(),
                              -std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                              9007199254740993.0, 123456.7, -0.0};
    for (double d : doubles) {
        const QByteArray text = formatDouble(d);
        EXPECT_FALSE(text.contains('e')) << text.constData();
        RecordReader r(text + "\r\n");
        EXPECT_TRUE(sameBits(r.readDouble(), d)) << text.constData();
    }
}

TEST(ConfigRecords, SingleOutOfRangeOrGarbageIsAReadError)
{
    for (const char* field : {"1e39", "-1e39", "1.2.3", "x"}) {
        RecordReader r(QByteArray(field) + "\r\n");
        EXPECT_THROW(r.readSingle(), ConfigReadError) << field;
    }
}

TEST(ConfigRecords, WriterSeparatesFieldsAndTurnsDoubleQuotesIntoApostrophes)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    RecordWriter w(buf);
    w.text(QStringLiteral("say \"hi\", \"x\"")).whole(-32768).single(0.5f).dbl(2.25).endRecord();
    w.text(QString()).endRecord();
    EXPECT_EQ(buf.data(), QByteArray("\"say 'hi', 'x'\",-32768,0.5,2.25\r\n\"\"\r\n"));

    RecordReader r(buf.data());
    EXPECT_EQ(r.readText(), QStringLiteral("say 'hi', 'x'"));
    EXPECT_EQ(r.readInt16(), -32768);
}

TEST(ConfigRecords, WriteFailureThrows)
{
    QBuffer buf;
    buf.open(QIODevice::ReadOnly);
    RecordWriter w(buf);
    w.whole(1);
    EXPECT_THROW(w.endRecord(), ConfigWriteError);
}

}  // namespace
