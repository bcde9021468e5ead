#include "gaugebus/BusInputs.h"

#include "config/Tables.h"
#include "gaugebus/RunTables.h"
#include "platform/MsgBox.h"
#include "platform/Wait.h"
#include "platform/Num.h"
#include "simlink/Keystrokes.h"
#include "simlink/SimPorts.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// A row or function number the tables have no room for.
struct SubscriptOutOfRange {};

const IomRow& iomRow(int row)
{
    if (row < 0 || row > T.IomCount || size_t(row) >= T.IomTable.size()) throw SubscriptOutOfRange{};
    return T.IomTable[size_t(row)];
}

const FunctionEntry& functionOf(const IomRow& r)
{
    if (r.IomFunction < 0 || r.IomFunction > FunctionLast) throw SubscriptOutOfRange{};
    return T.FunctionTable[size_t(r.IomFunction)];
}

void put(int port, float value) { PutPort(int16_t(port), value); }

float clampTo(float v, float min, float max)
{
    if (v < min) v = min;
    if (v > max) v = max;
    return v;
}

void actOnSwitch(int row, bool on)
{
    const IomRow& r = iomRow(row);
    if (r.IomSeqNr == 100) {
        SendKeystroke(uint16_t(on ? r.IomKeyOn : r.IomKeyOff));
        return;
    }
    const FunctionEntry& f = functionOf(r);
    const float min = f.FunctionMinimum;
    const float max = f.FunctionMaximum;
    const int port = r.IomPort;
    if (r.IomIncDecFlags != 0) {
        float v = 0;
        GetPort(int16_t(port), v);
        if (on && (r.IomIncDecFlags & 1)) put(port, clampTo(v + r.IomOnValue, min, max));
        if (!on && (r.IomIncDecFlags & 2)) put(port, clampTo(v + r.IomOffValue, min, max));
        return;
    }
    // A percentage of the function's range; the minimum is not added.
    const float pct = on ? r.IomOnValue : r.IomOffValue;
    if (pct != -1.0f) put(port, float((double(max) - double(min)) / 100.0 * double(pct)));
}

// A switch that keeps failing while held must not pile up message boxes.
ReentryGuard switchErrorBox;

void reportSwitchError(int input)
{
    if (switchErrorBox.busy()) return;
    ReentryGuard::Scope s(switchErrorBox);
    MsgBox(QStringLiteral("Error 11: An error has occured processing switch:") + QString::number(input) +
           QStringLiteral("\r\nError: Subscript out of range"));
}

} // namespace

void ProcessBusSwitches()
{
    // While an error box is open the run loop keeps ticking; the edges still waiting belong
    // to the call that opened the box.
    if (switchErrorBox.busy()) return;
    const int count = std::min<int>(runTables.UnitCount, int(runTables.Module.size()));
    for (int i = 0; i < count; ++i) {
        // Work on copies: a message box below lets the receive event store a newer report,
        // which must stay unprocessed for the next turn.
        const QByteArray next = runTables.Module[size_t(i)].NewSwitches;
        const QByteArray last = runTables.Module[size_t(i)].OldSwitches;
        if (next == last) continue;
        for (int k = 0; k < 6; ++k) {
            const int n = k < next.size() ? uint8_t(next[k]) : 0;
            const int o = k < last.size() ? uint8_t(last[k]) : 0;
            const int changed = n ^ o;
            if (changed == 0) continue;
            int input = k * 8;
            for (int mask = 128; mask >= 1; mask >>= 1, ++input) {
                if (!(changed & mask)) continue;
                const int row = runTables.Module[size_t(i)].SwitchFn[size_t(input)];
                if (row <= 0) continue;
                try {
                    actOnSwitch(row, (n & mask) != 0);
                } catch (const SubscriptOutOfRange&) {
                    reportSwitchError(input);
                }
            }
        }
        if (size_t(i) < runTables.Module.size()) runTables.Module[size_t(i)].OldSwitches = next;
    }
}

void ProcessBusAnalogues()
{
    const int count = std::min<int>(runTables.UnitCount, int(runTables.Module.size()));
    for (int i = 0; i < count; ++i) {
        BusModule& m = runTables.Module[size_t(i)];
        for (int ch = 0; ch < BusAnalogueChannels; ++ch) {
            const int row = m.AnalogueFn[size_t(ch)];
            if (row <= 0 || row > T.IomCount || size_t(row) >= T.IomTable.size()) continue;
            int raw = m.Analogue[size_t(ch)];
            if (std::abs(raw - m.LastAnalogue[size_t(ch)]) <= m.Deadband[size_t(ch)]) continue;
            m.LastAnalogue[size_t(ch)] = int16_t(raw);

            const IomRow& r = T.IomTable[size_t(row)];
            if (r.IomFunction < 0 || r.IomFunction > FunctionLast) continue;
            const std::optional<int16_t> lo = toInt16(r.IomOnValue);
            const std::optional<int16_t> c = toInt16(r.IomOffValue);
            if (!lo || !c) continue;
            const int hi = r.IomSwitchType;
            if (raw > hi) raw = hi;
            if (raw < *lo) raw = *lo;

            const FunctionEntry& f = T.FunctionTable[size_t(r.IomFunction)];
            // Limits that would divide by zero give no value for this reading.
            double value;
            if (*c <= 0) {
                if (hi == 0) continue;
                value = double(raw) / hi * f.FunctionMaximum;
            } else if (raw < *c) {
                if (*c == *lo) continue;
                value = std::fabs(double(*c - raw) / double(*c - *lo)) * f.FunctionMinimum;
            } else {
                if (hi == *c) continue;
                value = std::fabs(double(raw - *c) / double(hi - *c)) * f.FunctionMaximum;
            }
            put(r.IomPort, float(value));
        }
    }
}
