#include "devices/GaugeFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace GaugeFrames;

namespace {

QByteArray hex(const char* h) { return QByteArray::fromHex(h); }

struct CommandCase {
    int id;
    int command;
    double value;
    const char* bytes;
};

class GaugebusCommandFrame : public ::testing::TestWithParam<CommandCase> {};

TEST_P(GaugebusCommandFrame, EncodesAndDecodes)
{
    const CommandCase c = GetParam();
    const auto f = commandFrame(c.id, c.command, c.value);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->toHex(' '), hex(c.bytes).toHex(' '));
    for (int i = 2; i <= 4; ++i)
        EXPECT_NE(uint8_t((*f)[i]), 0) << "byte " << i + 1;
    const auto d = decodeCommandFrame(*f);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->busID, c.id);
    EXPECT_EQ(d->command, c.command & 15);
}

INSTANTIATE_TEST_SUITE_P(Table, GaugebusCommandFrame, ::testing::Values(
    CommandCase{5, 5, 1079, "0005593706ff"},
    CommandCase{12, 8, -2, "000c8c0302ff"},
    CommandCase{7, 7, 0, "0007780102ff"},
    CommandCase{1, 5, 254, "000158ff02ff"},
    // 65535: bytes 4 and 5 are 255 and bits 0 and 1 of byte 3 carry the rest.
    CommandCase{1, 5, 65535, "00015bffffff"},
    // Only 16 bits of the magnitude travel.
    CommandCase{1, 5, 65536, "0001580102ff"},
    // -0.4 rounds to 0 but keeps its sign.
    CommandCase{3, 2, -0.4, "00032c0102ff"},
    // Halves go to the even neighbour.
    CommandCase{3, 2, 2.5, "0003280302ff"},
    CommandCase{3, 2, 3.5, "0003280502ff"},
    // Command 16 loses its high bits.
    CommandCase{9, 16, 0, "0009080102ff"},
    // The I/O module link's own examples (ID byte 10).
    CommandCase{10, 10, 5 * 256 + 1, "000aa90107ff"},
    CommandCase{10, 13, -3, "000add0302ff"}));

TEST(GaugebusFrames, CommandValueRoundTrips)
{
    for (int v : {0, 1, 2, 3, 255, 256, 257, 511, 512, 513, 1023, 4095, 32767, 40000, 65535, -1, -254, -32768}) {
        const auto f = commandFrame(200, 11, v);
        ASSERT_TRUE(f) << v;
        const auto d = decodeCommandFrame(*f);
        ASSERT_TRUE(d) << v;
        EXPECT_EQ(d->value, v) << v;
        EXPECT_EQ(d->busID, 200);
        EXPECT_EQ(d->command, 11);
    }
}

TEST(GaugebusFrames, NothingToSendForBadIdOrValue)
{
    EXPECT_FALSE(commandFrame(-1, 7, 0));
    EXPECT_FALSE(commandFrame(256, 7, 0));
    EXPECT_FALSE(commandFrame(1, 7, std::nan("")));
    EXPECT_FALSE(commandFrame(1, 7, std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(commandFrame(1, 7, 1e12));
    EXPECT_TRUE(commandFrame(0, 7, 0));
    EXPECT_TRUE(commandFrame(255, 7, 0));
}

TEST(GaugebusFrames, SetIdAndIdentifyFrames)
{
    EXPECT_EQ(setIdFrame(12, 20), hex("000c2c14aaff20"));
    // The new ID travels unchanged, bit 0 not forced.
    EXPECT_EQ(setIdFrame(1, 0), hex("00012c00aaff20"));
    EXPECT_FALSE(setIdFrame(12, 256));
    EXPECT_FALSE(setIdFrame(-1, 3));
    EXPECT_EQ(identifyFrame(7), hex("00077c80aaff"));
    EXPECT_FALSE(identifyFrame(300));
    EXPECT_TRUE(isIdentifyFrame(*identifyFrame(7)));
    EXPECT_TRUE(isSetIdFrame(*setIdFrame(12, 20)));
    EXPECT_FALSE(isIdentifyFrame(*commandFrame(7, 7, 0)));
}

} // namespace
