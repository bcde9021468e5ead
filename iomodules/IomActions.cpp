#include "iomodules/IomActions.h"

#include "platform/Num.h"
#include "simlink/Keystrokes.h"
#include "simlink/SimPorts.h"
#include "iomodules/IomTable.h"

#include <cmath>

namespace {

const IomRow& iomRow(int row)
{
    if (row < 0 || row > T.IomCount || size_t(row) >= T.IomTable.size()) throw IomSubscriptError{};
    return T.IomTable[size_t(row)];
}

// A function number beyond the table (a hand-edited file) names nothing: such a row has
// no simulator port, so its point does nothing.
const FunctionEntry* functionOf(const IomRow& r)
{
    if (r.IomFunction < 0 || r.IomFunction > FunctionLast) return nullptr;
    return &T.FunctionTable[size_t(r.IomFunction)];
}

void put(int port, float value) { PutPort(int16_t(port), value); }

float clampTo(float v, float min, float max)
{
    if (v < min) v = min;
    if (v > max) v = max;
    return v;
}

} // namespace

void IomSwitchAction(int row, bool on)
{
    const IomRow& r = iomRow(row);
    if (r.IomSeqNr == IomKeystrokeSeqNr) {
        SendKeystroke(uint16_t(on ? r.IomKeyOn : r.IomKeyOff));
        return;
    }
    const FunctionEntry* f = functionOf(r);
    if (!f) return;
    const float min = f->FunctionMinimum;
    const float max = f->FunctionMaximum;
    const int port = r.IomPort;
    if (r.IomIncDecFlags != 0) {
        float v = 0;
        GetPort(int16_t(port), v);
        if (on && (r.IomIncDecFlags & 1)) put(port, clampTo(v + r.IomOnValue, min, max));
        if (!on && (r.IomIncDecFlags & 2)) put(port, clampTo(v + r.IomOffValue, min, max));
        return;
    }
    // A percentage of the function's range width; the minimum is not added.
    const float pct = on ? r.IomOnValue : r.IomOffValue;
    if (pct != -1.0f) put(port, float((double(max) - double(min)) / 100.0 * double(pct)));
}

std::optional<float> iomAnalogueValue(const IomRow& r, const FunctionEntry& f, int reading)
{
    const std::optional<int16_t> lo = toInt16(r.IomOnValue);
    const std::optional<int16_t> c = toInt16(r.IomOffValue);
    if (!lo || !c) return std::nullopt;
    const int hi = r.IomSwitchType;
    int x = reading;
    if (x > hi) x = hi;
    if (x < *lo) x = *lo;
    // Limits that would divide by zero give no value for this reading.
    double value;
    if (*c <= 0) {
        if (hi == 0) return std::nullopt;
        value = double(x) / hi * f.FunctionMaximum;
    } else if (x < *c) {
        if (*c == *lo) return std::nullopt;
        value = std::fabs(double(*c - x) / double(*c - *lo)) * f.FunctionMinimum;
    } else {
        if (hi == *c) return std::nullopt;
        value = std::fabs(double(x - *c) / double(hi - *c)) * f.FunctionMaximum;
    }
    return float(value);
}

void IomAnalogueAction(int row, int reading)
{
    const IomRow& r = iomRow(row);
    const FunctionEntry* f = functionOf(r);
    if (!f) return;
    if (const std::optional<float> v = iomAnalogueValue(r, *f, reading)) put(r.IomPort, *v);
}

float iomLedValue(float v, int macro)
{
    if (macro == 0) return v;
    if (!std::isfinite(v)) return 0.0f;
    double low = std::fmod(roundHalfEven(double(v)), 65536.0);
    if (low < 0) low += 65536.0;
    return (unsigned(low) & unsigned(uint16_t(macro))) != 0 ? 1.0f : 0.0f;
}
