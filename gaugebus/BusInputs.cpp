#include "gaugebus/BusInputs.h"

#include "config/Tables.h"
#include "devices/Devices.h"
#include "gaugebus/RunTables.h"
#include "platform/MsgBox.h"
#include "platform/Wait.h"

#include <cstdlib>

namespace {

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
                const auto& act = deviceOwner().ioPoints.switchAction;
                if (act && !act(row, (n & mask) != 0))
                    reportSwitchError(input);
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
            const int raw = m.Analogue[size_t(ch)];
            if (std::abs(raw - m.LastAnalogue[size_t(ch)]) <= m.Deadband[size_t(ch)]) continue;
            m.LastAnalogue[size_t(ch)] = int16_t(raw);

            // A function number beyond the table sends nothing.
            if (const auto& act = deviceOwner().ioPoints.analogueAction)
                act(row, raw);
        }
    }
}
