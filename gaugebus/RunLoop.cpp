#include "gaugebus/RunLoop.h"

#include "config/Tables.h"
#include "devices/Devices.h"
#include "gaugebus/BusInputs.h"
#include "gaugebus/LineLoad.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/Serial.h"
#include "gaugebus/UnitOutputs.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "platform/Wait.h"
#include "simlink/SimPorts.h"
#include "simlink/SimlinkHooks.h"

#include <cmath>
#include <cstdlib>
#include <exception>

namespace {

ReentryGuard tickGuard;

// Which unit the tick is working on, for the error question and the dump.
struct Current {
    int id = 0;
    int type = 0;
};

// A port that is not read-enabled leaves the value as it was: the clock enables its
// temperature port for a few ticks of its cycle only, and between them the last
// temperature read must stand.
void readPortInto(int port, float& value)
{
    if (port >= 0) GetPort(int16_t(port), value);
}

// Asks the Error 10/11 question. True: go on with the next operation; false: the
// dump is written, the run is stopped and the tick must end. Answered Yes, the question
// is not asked again this run for the same operation (`which`, named by the unit's
// output) of the unit, phase of the tick and error; every conversion fails with the
// same few words, so the operation must tell one needle's failure from another's.
bool askContinue(const std::exception& e, const Current& cur, const QString& which)
{
    const RunTables& rt = runTables;
    const QString crlf = QStringLiteral("\r\n");
    const QString what = QString::fromLocal8Bit(e.what());
    QString text;
    QString reason;
    const bool unitQuestion = rt.ActiveMax > 0;
    if (unitQuestion) {
        text = QStringLiteral("Error 10: An error has occured processing GaugeID:") + QString::number(cur.id) + crlf
               + QStringLiteral("Gaugetype: ") + QString::number(cur.type) + QStringLiteral(" , Process State: ")
               + QString::number(rt.ProcessPhase) + crlf + QStringLiteral("Error: ") + what + crlf
               + QStringLiteral("Check gauge and/or assigned function.") + crlf + QStringLiteral("Continue?");
        reason = QStringLiteral("frmStatus(err.10), Process Phase: ");
    } else {
        text = QStringLiteral("Error 11: Incorrect or empty configuration file: ") + crlf
               + QStringLiteral("Error description: ") + what + crlf + QStringLiteral("FileName = ")
               + T.CurrentConfigFile + crlf + QStringLiteral("Continue?: ");
        reason = QStringLiteral("frmStatus(err.11), Process Phase: ");
    }
    if (MsgBoxYesNoOnce(text, text + QStringLiteral("\nat ") + which)) return true;
    callDump(reason, rt.ProcessPhase, cur.type);
    callStopRun();
    return false;
}

// The user chose No inside a unit's output: the tick ends there.
struct TickStopped {};

// Runs one operation of the tick; false when the user chose to stop.
template <typename F>
bool step(const Current& cur, F&& op)
{
    try {
        op();
        return true;
    } catch (const std::exception& e) {
        return askContinue(e, cur, {});
    }
}

int16_t voltageRule(float volts, float& last, int16_t& flags, int16_t& pending, int16_t lightsState)
{
    if (std::fabs(volts - last) > 6.0f) {
        last = volts;
        if (last < 8.0f) {
            if (flags & 128) pending = int16_t(pending + 1);
            flags = 0;
        } else {
            if (!(flags & 128)) pending = int16_t(pending + 1);
            flags = 128;
            if (lightsState != 0) flags = 192;
        }
    }
    return flags;
}

void powerAndLights()
{
    RunTables& rt = runTables;
    const int16_t x = int16_t(rt.LightsBits & T.LightsMask);
    if (x != rt.LightsState) {
        rt.LightsState = x;
        rt.PowerFlags = 128;
        if (rt.BatteryVolts > 9.0f && rt.LightsState != 0) rt.PowerFlags = int16_t(rt.PowerFlags | 64);
        rt.BroadcastPending = 1;
    } else {
        rt.BroadcastPending = 0;
    }

    const int d = std::abs(int(MacroValue) - int(rt.MacroValueLast));
    if (d > 20) {
        const int newer = int(roundHalfEven(MacroValue / 64.0));
        const int older = int(roundHalfEven(rt.MacroValueLast / 64.0));
        rt.MacroValueLast = MacroValue;
        if (older != newer) {
            if (const auto& ask = deviceOwner().engineCluster.backlightLevel)
                ask(uint8_t((newer & 15) * 16));
            rt.BroadcastPending = 1;
        }
    }

    voltageRule(rt.BatteryVolts, rt.BatteryVoltsLast, rt.PowerFlags, rt.BroadcastPending, rt.LightsState);
    voltageRule(rt.AvionicsVolts, rt.AvionicsVoltsLast, rt.AvionicsPowerFlags, rt.BroadcastPending, rt.LightsState);
}

void broadcast()
{
    RunTables& rt = runTables;
    int prev = 0;
    const int last = std::min<int>(rt.ActiveMax, int(rt.Unit.size()) - 1);
    for (int i = 0; i <= last; ++i) {
        const int id = rt.Unit[i].ActiveGaugeID;
        if (id == 0 || id == prev) continue;
        int v = rt.PowerFlags;
        if (rt.Unit[i].OnAvionicsBus != 0 && T.LightsMode != 1 && rt.AvionicsPowerFlags == 0) v = 0;
        QueueGaugeCmd(id, 8, v);
        prev = id;
    }
    if (T.LightsMode == 1) rt.BroadcastPending = 0;
    if (const auto& ask = deviceOwner().engineCluster.power)
        ask((rt.PowerFlags & 64) != 0, (rt.PowerFlags & 128) != 0);
    SendOutString();
}

void displayBoxes()
{
    const RunTables& rt = runTables;
    RunDisplay& d = runDisplay;
    d.boxBank = Format(rt.SimBank, QStringLiteral("000.00"));
    d.boxPitch = Format(rt.SimPitch, QStringLiteral("000.00"));
    d.BoxVS = Format(rt.SimVerticalSpeed, QStringLiteral("#####.0"));
    d.BoxIAS = Format(rt.SimAirspeed, QStringLiteral("###.0"));
    d.BoxHea = Format(rt.SimHeading, QStringLiteral("###.#0"));
    d.boxCompass = Format(rt.SimCompass, QStringLiteral("###.#0"));
    d.BoxAltitude = Format(rt.SimAltitude, QStringLiteral("####0"));
    d.BoxAirPressHg = Format(rt.SimBaroInHg, QStringLiteral("##0.00"));
    d.BoxAirPressmBar = Format(double(rt.SimBaroInHg) * 33.86, QStringLiteral("0000"));
}

void lightBits()
{
    RunTables& rt = runTables;
    RunDisplay& d = runDisplay;
    d.boxVoltage = Format(rt.BatteryVolts, QStringLiteral("##.00"));
    if (rt.SimInstrumentLights == 0) {
        d.BoxInstrLights = QStringLiteral("OFF");
        rt.LightsBits = 0;
    } else {
        d.BoxInstrLights = QStringLiteral("ON");
        rt.LightsBits = 32;
    }
    if (rt.SimNavLights == 0) {
        d.boxNavLights = QStringLiteral("OFF");
    } else {
        d.boxNavLights = QStringLiteral("ON");
        rt.LightsBits = int16_t(rt.LightsBits + 1);
    }
}

// The tick proper; false when the user stopped the run from the error question.
bool tick()
{
    RunTables& rt = runTables;
    Current none;

    rt.ProcessPhase = 1;
    BeginBusTick();
    // A line still carrying more than a tick of earlier frames: this tick
    // works out no outputs, so nothing counts as sent and the next tick that
    // writes carries every unit's newest value; polls wait for that tick too.
    const bool lineBehind = busLineBehind(T.XferInterval > 0 ? T.XferInterval : 40);
    if (!lineBehind) {
        if (T.LightsMode == 0 && !step(none, powerAndLights)) return false;
        if (rt.BroadcastPending != 0) return step(none, broadcast);
    }

    rt.ProcessPhase = 2;
    if (!step(none, displayBoxes)) return false;

    rt.ProcessPhase = 3;
    // The bound is taken once; a table shorter than it (no activation yet) is not walked past.
    const int last = lineBehind ? -1 : std::min<int>(rt.ActiveMax, int(rt.Unit.size()) - 1);
    Current cur;
    const UnitOperationFailed failed = [&cur](const std::exception& e, const UnitOperationName& name) {
        if (!askContinue(e, cur, operationText(name))) throw TickStopped{};
    };
    for (int i = 0; i <= last; ++i) {
        cur.id = rt.Unit[i].ActiveGaugeID;
        cur.type = cur.id >= 0 && cur.id <= GaugeLast ? T.GaugeRecord[cur.id].GaugeType : 0;
        try {
            if (!step(cur, [i, &failed] { UnitOutputs(i, failed); })) return false;
        } catch (const TickStopped&) {
            return false;
        }
    }

    rt.ProcessPhase = 4;
    struct Read { int std; float* value; };
    const Read reads[] = {
        {1, &rt.SimBaroInHg}, {2, &rt.SimAirspeed}, {3, &rt.SimVerticalSpeed}, {4, &rt.SimAltitude},
        {5, &rt.SimPitch}, {6, &rt.SimBank}, {7, &rt.SimHeading}, {8, &rt.SimNavLights},
        {9, &rt.BatteryVolts}, {11, &rt.OutsideAirTemp}, {12, &rt.SimInstrumentLights},
        {13, &rt.SimCompass}, {14, &rt.AvionicsVolts},
    };
    for (const Read& r : reads) {
        const bool ok = step(none, [&] {
            readPortInto(rt.StdPort[r.std], *r.value);
            if (r.std == 7 && rt.SimHeading < 0) rt.SimHeading += 360;
        });
        if (!ok) return false;
    }

    rt.ProcessPhase = 5;
    if (!step(none, lightBits)) return false;
    if (lineBehind) return true;

    rt.ProcessPhase = 6;
    if (rt.PollIndex < 100) {
        AppendPollCmd();
        if (rt.PollMax == 0) {
            rt.PollIndex = rt.PollIndex == 0 ? 1 : 0;
        } else {
            rt.PollIndex = int16_t(rt.PollIndex + 1);
            if (rt.PollIndex > rt.PollMax) rt.PollIndex = 0;
        }
        if (rt.UnitCount > 0) rt.PollIndex = int16_t(rt.PollIndex + 100);
    } else {
        const int modules = std::min<int>(rt.UnitCount, int(rt.Module.size()));
        for (int k = 0; k < modules; ++k) {
            BusModule& mod = rt.Module[k];
            if (mod.UnitSlot != rt.IomRound) continue;
            Current cur{mod.UnitID, 10};
            if (!step(cur, ProcessBusSwitches)) return false;
            if (!step(cur, ProcessBusAnalogues)) return false;
            QueueGaugeCmd(mod.UnitID, 6, 0);
            if (mod.OutputsChanged[0] == 1) {
                QueueGaugeCmd(mod.UnitID, 4, mod.OutputWord[0]);
                mod.OutputsChanged[0] = 0;
            }
            if (mod.OutputsChanged[1] == 1) {
                QueueGaugeCmd(mod.UnitID, 5, mod.OutputWord[1]);
                mod.OutputsChanged[1] = 0;
            }
        }
        rt.IomRound = int16_t(rt.IomRound + 1);
        if (rt.IomRound > rt.IomMax) rt.IomRound = 0;
        rt.PollIndex = int16_t(rt.PollIndex - 100);
    }

    rt.ProcessPhase = 7;
    SendOutString();

    rt.ProcessPhase = 8;
    rt.TickCount = int16_t(rt.TickCount + 1);
    if (rt.TickCount > 1000) rt.TickCount = 0;
    return true;
}

} // namespace

bool tickInProgress()
{
    return tickGuard.busy();
}

void ProcessTick()
{
    // Neither inside our own question nor inside one of the port table's.
    if (tickGuard.busy() || simlinkQuestionOpen()) return;
    ReentryGuard::Scope scope(tickGuard);
    const AskOnce once(runTables.ContinuedErrors);
    tick();
}
