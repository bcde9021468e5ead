#include "iomodules/IomDialogWords.h"

#include "platform/Num.h"

namespace IomWords {

namespace {
int charAt(const QByteArray& r, int position)   // 1-based; 0 past the end
{
    return position >= 1 && position <= r.size() ? uint8_t(r[position - 1]) : 0;
}
} // namespace

LiveReport decodeLiveReport(const QByteArray& report)
{
    LiveReport l;
    for (int b = 1; b <= 6; ++b) {
        const int byte = charAt(report, 5 + b);
        for (int k = 0; k < 8; ++k)
            l.active[size_t((b - 1) * 8 + k)] = (byte & (128 >> k)) != 0;
    }
    for (int c = 0; c < 8; ++c) {
        const int nibbles = charAt(report, 13 + c / 2);
        const int high = c % 2 == 0 ? nibbles >> 4 : nibbles & 15;
        l.channel[size_t(c)] = high * 256 + charAt(report, 17 + c);
    }
    return l;
}

QByteArray primeReport() { return QByteArray(25, '\0') + ' '; }

LedWalkStep ledWalkTick(int16_t& tick, int16_t& index, bool paused)
{
    tick = int16_t(tick + 1);
    if (tick > 7) {
        tick = 0;
        if (!paused)
            index = int16_t(index + 1);
        index = int16_t(index & 31);
    }
    LedWalkStep s;
    s.on = tick % 2 == 0;
    s.value = ledValue(index, s.on);
    return s;
}

int16_t ledValue(int index, bool on) { return int16_t(index * 256 + (on ? 1 : 0)); }

int16_t mastersValue(int index, int masters) { return int16_t(uint16_t(index + masters * 256)); }

int16_t switchTypeValue(int switchType, int input)
{
    return int16_t(uint16_t((switchType == 4 ? 0 : switchType) * 256 + input + 1));
}

std::optional<int16_t> debounceValue(double t)
{
    if (!(t >= 0 && t <= 20))
        return std::nullopt;
    return toInt16(t * 256 + t);
}

} // namespace IomWords
