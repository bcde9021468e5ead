#include "dialogs/needle/IndicatorWords.h"

#include "platform/Num.h"

#include <cmath>

namespace IndicatorWords {

int courseFromReply(uint8_t high, uint8_t low)
{
    const int raw = high * 256 + low;
    const auto d = int16_t(uint16_t(1084 - raw));
    const auto course = float(double(d) / 1084.0 * 360.0);
    const auto whole = int(std::nearbyint(course));
    return whole > 359.9 ? 0 : whole;
}

int headingSteps(int v, bool reversed) { return 12 * (reversed ? 360 - v : v); }

int knobSwitchWord(bool headingKnob, bool bugKnob) { return (headingKnob ? 8 : 0) + (bugKnob ? 32 : 0); }

int16_t preferenceWord(const HeadingPreferences& p)
{
    return int16_t((p.headingKnob ? 1 : 0) | (p.bugKnob ? 2 : 0) | (p.gyroDrift ? 4 : 0) | (p.showCompass ? 8 : 0)
                   | (p.reversed ? 16 : 0));
}

HeadingPreferences preferencesOf(int16_t word)
{
    return {(word & 1) != 0, (word & 2) != 0, (word & 4) != 0, (word & 8) != 0, (word & 16) != 0};
}

int16_t withKnobBits(int16_t stored, bool headingKnob, bool bugKnob)
{
    return int16_t((stored & ~3) | (headingKnob ? 1 : 0) | (bugKnob ? 2 : 0));
}

int16_t wrappedOffset(int offset)
{
    if (offset > FullTurnLast)
        return 0;
    if (offset < 0)
        return FullTurnLast;
    return int16_t(offset);
}

QString headingReadout(int steps)
{
    const auto degrees = float(double(steps) / 4320.0 * 360.0);
    return Format(degrees, QStringLiteral("000.0"));
}

int headingSpeed(int s) { return (106 - s) * 40; }

int vorNeedleSpeed(int s) { return (115 - s) * 2; }

int vorDiskSpeed(int s) { return (125 - s) * 2; }

int flagsWord(ToFrom flag, bool gs, bool vor1)
{
    return 1 + (flag == ToFrom::To ? 1 : 0) + (flag == ToFrom::From ? 2 : 0) + (gs && vor1 ? 4 : 0);
}

std::vector<int> flagDiskSequence(int position, bool vor1)
{
    // The disk's flag positions lie 420 steps apart: a VOR1 goes round forward through
    // all seven, a VOR2 backward through its three.
    const std::vector<int> codes = vor1 ? std::vector<int>{7, 5, 6, 2, 1, 3, 4} : std::vector<int>{3, 1, 2};
    const int step = vor1 ? 420 : -420;
    std::vector<int> out;
    int p = position & 0xFFF;
    for (size_t k = 0; k < codes.size(); ++k) {
        if (k > 0)
            p = (p + step + 4096) % 4096;
        out.push_back(codes[k] * 4096 + p);
    }
    return out;
}

AttitudeScales attitudeScales(int model)
{
    switch (model) {
    case 1: return {4319, 5, 50, 1200, 5, 50, false, false, 0, 0, 0, 0};
    case 2: return {959, 1, 10, 160, 1, 20, true, false, 0, 0, 250, 600};
    default: return {3839, 4, 40, 640, 4, 80, true, true, 60, 500, 100, 100};
    }
}

int levelPosition(int last) { return int(roundHalfEven(last / 2.0)); }

int bankCentre(int bankLast) { return int(roundHalfEven((bankLast + 1) / 2.0)); }

int pitchCentre(int pitchLast) { return int(roundHalfEven(pitchLast / 2.0)); }

int adfPointerSteps(int s)
{
    const auto steps = float(double(s) / 360.0 * 4319.0);
    return int(std::floor(steps));
}

int adfSpeed(int s) { return (155 - s) * 2; }

double adfNudgedOffset(double offset, int step)
{
    const double v = offset + step;
    if (step > 0 && v > FullTurnLast)
        return 0;
    if (step < 0 && v < 0)
        return FullTurnLast;
    return v;
}

} // namespace IndicatorWords
