#include "dialogs/needle/RmiWords.h"

#include "dialogs/needle/UnitWords.h"

#include <cmath>

namespace RmiWords {

std::optional<int> steps(double degrees, int perTurn)
{
    const float held = float(degrees / 360.0 * perTurn);
    const double down = std::floor(double(held));
    if (!std::isfinite(down) || down < -2147483648.0 || down > 2147483647.0)
        return std::nullopt;
    return int(down);
}

int16_t bearingWord(int steps, int sourceBits) { return int16_t(uint16_t(uint16_t(steps) | sourceBits)); }

int16_t dmeWord(const QString& text, bool show, bool right)
{
    uint16_t w = 0;
    bool point = false;
    for (const QChar ch : text) {
        const int c = ch.unicode() & 15;
        if (c <= 9)
            w = uint16_t((w << 4) | c);
        else
            point = true;
    }
    if (point)
        w |= 0x2000;
    if (!show)
        w = DmeBlank;
    if (right)
        w |= 0x4000;
    return int16_t(w);
}

int calibrationOffset(int offset, int step, bool card)
{
    return int(UnitWords::wrapAtEnds(offset + step, card ? CardSteps : NeedleSteps));
}

int nudgeStep(Nudge n, bool card)
{
    int s = 0;
    switch (n) {
    case Nudge::NL1: s = 10; break;
    case Nudge::NL10: s = 100; break;
    case Nudge::NR1: s = -10; break;
    case Nudge::NR10: s = -100; break;
    }
    return card ? s : -s;
}

int16_t flagsWord(bool hdg, bool left, bool right)
{
    return int16_t((hdg ? 1 : 0) | (left ? 0x200 : 0) | (right ? 0x100 : 0));
}

int cardSpeed(int s) { return (108 - s) * 40; }
int needleSpeed(int s) { return 4140 - 40 * s; }
int cardSpeed737(int s) { return 4150 - 40 * s; }
int needleSpeed737(int s) { return (102 - s) * 40; }

} // namespace RmiWords
