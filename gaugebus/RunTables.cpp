#include "gaugebus/RunTables.h"

#include "config/Tables.h"
#include "config/UnitTypes.h"
#include "gaugebus/Serial.h"
#include "platform/MsgBox.h"
#include "platform/PcClock.h"
#include "platform/Wait.h"
#include "simlink/SimPorts.h"

#include <algorithm>

#include <QTime>

namespace {

bool validFunction(int f)
{
    return f >= 1 && f <= FunctionStoredLast;
}

// Opens (function, slot) for the current port user; -1 when the binding is not a
// function and slot the port table can hold, or the open failed. Sequence number 0 (a
// needle applied without a chosen number) is slot 1, as the simulator port takes it.
int openPort(int f, int s, bool read)
{
    if (!validFunction(f) || s < 0 || s > 4) return NoSimPort;
    uint8_t slot = uint8_t(s);
    int16_t port = NoSimPort;
    OpenSimPort(int16_t(f), slot, port);
    if (port < 0) return NoSimPort;
    if (read) EnableReadSimPort(port);
    return port;
}

void buildBusModule(ActiveUnit& u, int id, int m)
{
    RunTables& rt = runTables;
    BusModule& mod = rt.Module[m];
    mod = BusModule{};
    mod.UnitID = int16_t(id);
    mod.UnitSlot = rt.IomRound;
    mod.OldSwitches = QByteArray(6, char(255));
    mod.NewSwitches = QByteArray(6, char(0));

    u.GaugePort2 = 0;
    if (T.IomCount > 1) {
        u.GaugePort2 = m;
        const int last = std::min<int>(T.IomCount, int(T.IomTable.size()) - 1);
        for (int r = 1; r <= last; ++r) {
            IomRow& row = T.IomTable[r];
            if (row.IomOwner != id) continue;
            const int n = row.IomIndex;
            const int f = row.IomFunction;
            const int s = row.IomSeqNr;
            // A row that is skipped below must not keep a port of its own (port 0 is real).
            row.IomPort = NoSimPort;
            switch (row.IomKind) {
            case 3:
            case 7:
                if (n < 0 || n >= BusLedOutputs) break;
                mod.OutputFn[n] = int16_t(r);
                row.IomPort = int16_t(openPort(f, s, true));
                // The first tick evaluates every LED, also an inverted one that is lit at start.
                row.IomLastValue = -1;
                break;
            case 1: {
                if (n < 0 || n >= BusSwitchInputs) break;
                mod.SwitchFn[n] = int16_t(r);
                const int port = openPort(f, s, false);
                row.IomPort = int16_t(port);
                if (port >= 0) {
                    if (row.IomIncDecFlags != 0) EnableReadSimPort(int16_t(port));
                    if (T.FunctionTable[f].FunctionMacroNr != 0) EnableReadSimPort(int16_t(port));
                }
                row.IomLastValue = -1;
                break;
            }
            case 2:
                if (n < 0 || n >= BusAnalogueChannels) break;
                mod.AnalogueFn[n] = int16_t(r);
                mod.LastAnalogue[n] = 1023;
                mod.Analogue[n] = 0;
                mod.Deadband[n] = row.IomKeyOff;
                row.IomPort = int16_t(openPort(f, s, false));
                break;
            default:
                break;
            }
        }
    }
    rt.IomRound = int16_t(rt.IomRound + 1);
}

void nextPollSlot(ActiveUnit& u)
{
    u.PollSlot = runTables.PollIndex;
    runTables.PollIndex = int16_t(runTables.PollIndex + 1);
}

// What the per-type builders need of one unit: its entry, its gauge record and the
// reply decoder's ports of its bus ID.
struct UnitBuild {
    ActiveUnit& u;
    int id;
    const GaugeEntry& g;
    int& A;
    int& B;
    int& C;
    int& D;
};

void buildNeedleGauge(const UnitBuild& x)
{
    // A needle whose plate is missing still gets its port: the tick then reports
    // the bad plate as an error of this unit instead of leaving the needle still.
    if (x.g.GaugeFunction1 != 0) { x.u.GaugePort1 = openPort(x.g.GaugeFunction1, x.g.GaugeSeqNr1, true); x.u.LastSent1 = -1; }
    if (x.g.GaugeFunction2 != 0) { x.u.GaugePort2 = openPort(x.g.GaugeFunction2, x.g.GaugeSeqNr2, true); x.u.LastSent2 = -1; }
}

void buildEngineClusterGauge(const UnitBuild& x)
{
    // Eight consecutive ports from G1: functions 40..46 slot 1, then 46 slot 2.
    x.u.GaugePort1 = openPort(40, 1, true);
    for (int f = 41; f <= 46; ++f) openPort(f, 1, true);
    openPort(46, 2, true);
    x.u.GaugePort2 = 1;
}

void buildAirlinerClock(const UnitBuild& x)
{
    openPort(10, 1, true);
    x.u.GaugePort1 = 0;
    const int mode = x.g.GaugePlate1 & 15;
    if (mode == 1 || mode == 2) { x.u.LastSent1 = -1; x.u.LastSent2 = -1; }
    if (mode == 3) ComposeGaugeCmd(x.id, 7, 0);
}

void buildHeadingIndicator(const UnitBuild& x)
{
    ActiveUnit& u = x.u;
    bool opened = false;
    if (x.g.GaugeFunction2 != 0) {
        u.GaugePort1 = openPort(x.g.GaugeFunction2, x.g.GaugeSeqNr2, false);
        x.A = u.GaugePort1;
        opened = u.GaugePort1 >= 0;
    } else {
        u.GaugePort1 = NoSimPort;
        x.A = NoSimPort;
    }
    u.GaugePort2 = NoSimPort;
    x.B = NoSimPort;
    if (x.g.GaugePlate2 & 4) {
        u.GaugePort2 = openPort(12, 1, false);
        x.B = u.GaugePort2;
        opened = opened || u.GaugePort2 >= 0;
    }
    if (opened) nextPollSlot(u);
    else u.PollSlot = PollNever;
}

// VOR 1 uses slot 1 of functions 33..36, VOR 2 slot 2 of 33 and 35; a unit with its own
// heading (P1 not 0) is never polled.
void buildVor(const UnitBuild& x, int slot)
{
    ActiveUnit& u = x.u;
    u.GaugePort1 = openPort(33, slot, true);
    if (slot == 1) {
        u.GaugePort2 = openPort(34, 1, true);
        u.GaugePort3 = openPort(35, 1, true);
        u.GaugePort4 = openPort(36, 1, true);
    } else {
        u.GaugePort2 = openPort(35, 2, true);
    }
    if (x.g.GaugePlate1 == 0) { x.A = openPort(37, slot, false); nextPollSlot(u); }
    else u.PollSlot = PollNever;
}

void buildAdfIndicator(const UnitBuild& x)
{
    x.u.GaugePort1 = openPort(31, 1, true);
    x.u.GaugePort2 = openPort(32, 1, false);
    x.B = x.u.GaugePort2;
    nextPollSlot(x.u);
}

void buildLightAircraftClock(const UnitBuild& x)
{
    RunTables& rt = runTables;
    x.u.GaugePort1 = 0;
    const int mode = x.g.GaugePlate1 & 15;
    if (mode == 1) {
        rt.ClockNow = pcDateTime();
        const QTime t = rt.ClockNow.time();
        int32_t secs = t.hour() * 3600 + t.minute() * 60 + t.second();
        if (secs > 65535) secs = 65535 - secs;
        rt.ClockLocalSeconds = secs;
        rt.ClockZuluSeconds = secs;
        rt.ClockHour = uint8_t(t.hour());
        x.u.GaugePort1 = 27;
    }
    if (mode == 3) ComposeGaugeCmd(x.id, 7, 0);
}

void buildRadio(const UnitBuild& x)
{
    ActiveUnit& u = x.u;
    const GaugeEntry& g = x.g;
    u.GaugePort1 = openPort(g.GaugeFunction1, g.GaugeSeqNr1, false);
    x.A = u.GaugePort1;
    if (g.GaugePlate2 == 0) {
        u.GaugePort2 = NoSimPort;
        x.B = NoSimPort;
    } else {
        u.GaugePort2 = openPort(g.GaugeFunction2, g.GaugeSeqNr2, false);
        x.B = u.GaugePort2;
    }
    if (g.GaugeModel > 1) {
        u.GaugePort3 = openPort(g.GaugeFunction1, g.GaugeSeqNr1 + 2, false);
        x.C = u.GaugePort3;
        u.GaugePort4 = openPort(g.GaugeFunction2, g.GaugeSeqNr2 + 2, false);
        x.D = u.GaugePort4;
    }
    nextPollSlot(u);
}

// Squawk code (26) on A and B, ident (47) on C and D. The CTL30 unit also keeps its
// code ports in G1, G2 and its first ident port in G3; the Bendix/King unit opens an
// ident port only where the function has that slot.
void buildTransponder(const UnitBuild& x, bool keepsPorts, bool identOnlyWhereBound)
{
    ActiveUnit& u = x.u;
    const int P1 = x.g.GaugePlate1;
    const FunctionEntry& ident = T.FunctionTable[47];
    x.A = openPort(26, 1, false);
    if (keepsPorts) u.GaugePort1 = x.A;
    x.B = NoSimPort;
    if (T.FunctionTable[26].FunctionXPIndex2 > 1) { x.B = openPort(26, 2, false); if (keepsPorts) u.GaugePort2 = x.B; }
    x.C = NoSimPort;
    if ((P1 & 1) && (!identOnlyWhereBound || ident.FunctionXPIndex1 > 0)) {
        x.C = openPort(47, 1, false);
        if (keepsPorts) u.GaugePort3 = x.C;
    }
    x.D = NoSimPort;
    if ((P1 & 2) && (!identOnlyWhereBound || ident.FunctionXPIndex2 > 0)) x.D = openPort(47, 2, false);
    nextPollSlot(u);
}

void buildTransponder737(const UnitBuild& x)
{
    buildTransponder(x, false, false);
    // The 737 unit's G3 holds function 46, not an ident port.
    x.u.GaugePort3 = NoSimPort;
    if (x.g.GaugePlate1 & 4) x.u.GaugePort3 = openPort(46, 1, true);
}

void buildDme(const UnitBuild& x)
{
    ActiveUnit& u = x.u;
    const int S1 = x.g.GaugeSeqNr1;
    u.GaugePort1 = openPort(27, S1, true);
    u.GaugePort2 = openPort(28, S1, true);
    u.GaugePort3 = openPort(29, S1, true);
    x.D = openPort(30, S1, false);
    u.LastSent1 = 0;
    if (T.FunctionTable[27].FunctionXPIndex4 != 0) u.GaugePort4 = openPort(27, 4, true);
    runTables.DmeSeqNr = 1;
    nextPollSlot(u);
}

void buildBkComNavRadio(const UnitBuild& x)
{
    ActiveUnit& u = x.u;
    const int S1 = x.g.GaugeSeqNr1;
    u.GaugePort1 = openPort(20, S1, false);
    x.A = u.GaugePort1;
    u.GaugePort2 = openPort(22, S1, false);
    x.B = u.GaugePort2;
    if (x.g.GaugePlate2 != 0) {
        u.GaugePort3 = openPort(21, S1, false);
        x.C = u.GaugePort3;
        u.GaugePort4 = openPort(23, S1, false);
        x.D = u.GaugePort4;
    }
    nextPollSlot(u);
}

void buildBkAutopilot(const UnitBuild& x)
{
    for (int j : {0, 1, 2, 3, 4, 5, 8, 9, 10}) runTables.APPorts[j] = int16_t(openPort(90 + j, 1, true));
    nextPollSlot(x.u);
}

void buildBkAudioPanel(const UnitBuild& x)
{
    ActiveUnit& u = x.u;
    u.GaugePort1 = openPort(38, 1, true);
    u.GaugePort2 = openPort(38, 2, true);
    u.GaugePort3 = openPort(38, 3, true);
    runTables.AudioPanelStateSent = int16_t(-1);  // 65535 as a 16-bit word: matches no panel state
    u.LastSent1 = 0;
    u.LastSent2 = -1;
    nextPollSlot(u);
}

void buildRadioMagneticIndicator(const UnitBuild& x)
{
    RunTables& rt = runTables;
    ActiveUnit& u = x.u;
    const int P1 = x.g.GaugePlate1, P2 = x.g.GaugePlate2;
    if (x.g.GaugeModel == 3) {
        rt.RmiOption8 = int16_t(P1 & 8);
        rt.RmiOption16 = int16_t(P1 & 16);
        u.GaugePhase = 0;
        openPort(143, 1, true);
        openPort(144, 1, true);
    } else {
        u.GaugePort1 = openPort(x.g.GaugeFunction1, (P2 & 1) ? 2 : 1, true);
        u.GaugePort2 = openPort(x.g.GaugeFunction1, (P2 & 2) ? 2 : 1, true);
        u.GaugePort3 = openPort(x.g.GaugeFunction2, x.g.GaugeSeqNr2, true);
        u.GaugePort4 = 0;
    }
    u.LastSent1 = u.LastSent2 = u.LastSent3 = u.LastSent4 = u.LastSent5 = -1;
    rt.GaugeRunValue[x.id] = -100;
    if (P1 & 1) {
        rt.RmiDmePort1 = openPort(27, (P2 & 1) ? 2 : 1, true);
        rt.RmiDmePort2 = openPort(27, (P2 & 2) ? 2 : 1, true);
    }
    u.PollSlot = PollNever;
}

void buildTrimWheel(const UnitBuild& x)
{
    RunTables& rt = runTables;
    ActiveUnit& u = x.u;
    if (x.g.GaugeFunction1 != 0) {
        u.GaugePort1 = openPort(x.g.GaugeFunction1, x.g.GaugeSeqNr1, true);
        x.A = u.GaugePort1;
    }
    rt.TrimWheelRequest1 = 0;
    rt.TrimWheelRequest2 = 0;
    u.LastSent4 = -1;
    u.GaugePort2 = openPort(281, 1, true);
    nextPollSlot(u);
}

void buildUnit(int i, int& m)
{
    RunTables& rt = runTables;
    ActiveUnit& u = rt.Unit[i];
    const int id = u.ActiveGaugeID;
    if (id < 1 || id > GaugeStoredLast) return;
    const GaugeEntry& g = T.GaugeRecord[id];
    const UnitTypeInfo* info = unitTypeInfo(g.GaugeType);
    if (!info) return;
    const UnitBuild x{u, id, g, rt.GaugePortA[id], rt.GaugePortB[id], rt.GaugePortC[id], rt.GaugePortD[id]};

    using U = UnitType;
    switch (info->type) {
    case U::SmallSingleNeedle:
    case U::SmallSingleNeedleDisplay:
    case U::SmallDualNeedle:
    case U::LargeSingleNeedle:
    case U::LargeConcentricDualNeedle:
    case U::SmallConcentricDualNeedle: buildNeedleGauge(x); break;
    case U::EngineClusterGauge: buildEngineClusterGauge(x); break;
    case U::BusIoModule: buildBusModule(u, id, m++); break;
    case U::Altimeter: nextPollSlot(u); break;
    case U::AttitudeIndicator: break;
    case U::AirlinerClock: buildAirlinerClock(x); break;
    case U::HeadingIndicator: buildHeadingIndicator(x); break;
    case U::Vor1Indicator: buildVor(x, 1); break;
    case U::Vor2Indicator: buildVor(x, 2); break;
    case U::AdfIndicator: buildAdfIndicator(x); break;
    case U::LightAircraftClock: buildLightAircraftClock(x); break;
    case U::GenericRadio:
    case U::Ctl30Radio:
    case U::BkAdfRadio: buildRadio(x); break;
    case U::Ctl30Transponder: buildTransponder(x, true, false); break;
    case U::BkTransponder: buildTransponder(x, true, true); break;
    case U::Transponder737: buildTransponder737(x); break;
    case U::DmeIndicator:
    case U::BkDme: buildDme(x); break;
    case U::BkComNavRadio: buildBkComNavRadio(x); break;
    case U::BkAutopilot: buildBkAutopilot(x); break;
    case U::BkAudioPanel: buildBkAudioPanel(x); break;
    case U::RadioMagneticIndicator: buildRadioMagneticIndicator(x); break;
    case U::TrimWheel: buildTrimWheel(x); break;
    }
    u.OnAvionicsBus = info->avionicsBus ? 1 : 0;
}

} // namespace

void resetRunTables()
{
    static_cast<RunTablesData&>(runTables) = RunTablesData{};
}

bool OpenStandardSimPorts()
{
    RunTables& rt = runTables;
    CurrentPortUser = 3000;
    try {
        for (int f = 1; f <= 9; ++f) {
            uint8_t slot = 1;
            int16_t port = NoSimPort;
            OpenSimPort(int16_t(f), slot, port);
            EnableReadSimPort(port);
            rt.StdPort[f] = port;
        }
        struct Std { int index, function, slot; bool read; };
        static constexpr Std rest[] = {
            {10, 10, 1, false}, {11, 13, 1, false}, {12, 14, 1, true}, {13, 16, 1, true}, {14, 9, 2, true},
        };
        for (const Std& s : rest) {
            uint8_t slot = uint8_t(s.slot);
            int16_t port = NoSimPort;
            OpenSimPort(int16_t(s.function), slot, port);
            rt.StdPort[s.index] = port;
            if (s.read) EnableReadSimPort(port);
        }
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("Error Opening Standard Ports"));
        return false;
    }
    return true;
}

void BuildRunTables(const std::function<void()>& openStandardPorts)
{
    RunTables& rt = runTables;

    // A previous configuration's ports must never reach the reply decoder.
    rt.GaugePortA.fill(NoSimPort);
    rt.GaugePortB.fill(NoSimPort);
    rt.GaugePortC.fill(NoSimPort);
    rt.GaugePortD.fill(NoSimPort);
    rt.GaugeRunValue.fill(0);
    rt.APPorts.fill(NoSimPort);
    rt.RmiDmePort1 = NoSimPort;
    rt.RmiDmePort2 = NoSimPort;
    rt.StdPort.fill(NoSimPort);

    int n = 0;
    int modules = 0;
    for (int id = 1; id <= GaugeStoredLast; ++id) {
        if (T.GaugeRecord[id].GaugeType == 0) continue;
        ++n;
        if (UnitType(T.GaugeRecord[id].GaugeType) == UnitType::BusIoModule) ++modules;
    }
    rt.UnitCount = int16_t(modules);
    rt.ActiveMax = int16_t(std::max(n - 1, 1));

    rt.Unit.assign(rt.ActiveMax + 1, ActiveUnit{});
    int i = 0;
    for (int id = 1; id <= GaugeStoredLast; ++id)
        if (T.GaugeRecord[id].GaugeType != 0) rt.Unit[i++].ActiveGaugeID = int16_t(id);

    rt.Module.assign(rt.UnitCount + 1, BusModule{});
    rt.PollIndex = 0;
    rt.IomRound = 0;

    if (openStandardPorts) openStandardPorts();
    else OpenStandardSimPorts();

    int m = 0;
    for (int k = 0; k <= rt.ActiveMax; ++k) {
        CurrentPortUser = rt.Unit[k].ActiveGaugeID;
        buildUnit(k, m);
    }

    if (T.LightsMode == 1) {
        rt.PowerFlags = 192;
        rt.BroadcastPending = 1;
    }
    if (T.LightsMask == 0) T.LightsMask = 32;

    rt.PollMax = int16_t(rt.PollIndex - 1);
    rt.IomMax = int16_t(rt.IomRound - 1);
    DoEvents();
}
