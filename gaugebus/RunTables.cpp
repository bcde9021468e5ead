#include "gaugebus/RunTables.h"

#include "config/Tables.h"
#include "gaugebus/Serial.h"
#include "platform/MsgBox.h"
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
// function and slot the port table can hold, or the open failed.
int openPort(int f, int s, bool read)
{
    if (!validFunction(f) || s < 1 || s > 4) return NoSimPort;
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

void buildUnit(int i, int& m)
{
    RunTables& rt = runTables;
    ActiveUnit& u = rt.Unit[i];
    const int id = u.ActiveGaugeID;
    if (id < 1 || id > GaugeStoredLast) return;
    const GaugeEntry& g = T.GaugeRecord[id];
    const int F1 = g.GaugeFunction1, S1 = g.GaugeSeqNr1;
    const int F2 = g.GaugeFunction2, S2 = g.GaugeSeqNr2;
    const int P1 = g.GaugePlate1, P2 = g.GaugePlate2;
    const int M = g.GaugeModel;
    int& A = rt.GaugePortA[id];
    int& B = rt.GaugePortB[id];
    int& C = rt.GaugePortC[id];
    int& D = rt.GaugePortD[id];

    switch (g.GaugeType) {
    case 1: case 2: case 3: case 4: case 5: case 6:
        // A needle whose plate is missing still gets its port: the tick then reports
        // the bad plate as an error of this unit instead of leaving the needle still.
        if (F1 != 0) { u.GaugePort1 = openPort(F1, S1, true); u.LastSent1 = -1; }
        if (F2 != 0) { u.GaugePort2 = openPort(F2, S2, true); u.LastSent2 = -1; }
        break;
    case 8: {
        // Eight consecutive ports from G1: functions 40..46 slot 1, then 46 slot 2.
        u.GaugePort1 = openPort(40, 1, true);
        for (int f = 41; f <= 46; ++f) openPort(f, 1, true);
        openPort(46, 2, true);
        u.GaugePort2 = 1;
        break;
    }
    case 10:
        buildBusModule(u, id, m);
        ++m;
        break;
    case 101:
        nextPollSlot(u);
        break;
    case 103:
        break;
    case 104: {
        openPort(10, 1, true);
        u.GaugePort1 = 0;
        const int mode = P1 & 15;
        if (mode == 1 || mode == 2) { u.LastSent1 = -1; u.LastSent2 = -1; }
        if (mode == 3) ComposeGaugeCmd(id, 7, 0);
        break;
    }
    case 105: {
        bool opened = false;
        if (F2 != 0) {
            u.GaugePort1 = openPort(F2, S2, false);
            A = u.GaugePort1;
            opened = u.GaugePort1 >= 0;
        } else {
            u.GaugePort1 = NoSimPort;
            A = NoSimPort;
        }
        u.GaugePort2 = NoSimPort;
        B = NoSimPort;
        if (P2 & 4) {
            u.GaugePort2 = openPort(12, 1, false);
            B = u.GaugePort2;
            opened = opened || u.GaugePort2 >= 0;
        }
        if (opened) nextPollSlot(u);
        else u.PollSlot = PollNever;
        break;
    }
    case 106:
        u.GaugePort1 = openPort(33, 1, true);
        u.GaugePort2 = openPort(34, 1, true);
        u.GaugePort3 = openPort(35, 1, true);
        u.GaugePort4 = openPort(36, 1, true);
        if (P1 == 0) { A = openPort(37, 1, false); nextPollSlot(u); }
        else u.PollSlot = PollNever;
        u.OnAvionicsBus = 1;
        break;
    case 107:
        u.GaugePort1 = openPort(33, 2, true);
        u.GaugePort2 = openPort(35, 2, true);
        if (P1 == 0) { A = openPort(37, 2, false); nextPollSlot(u); }
        else u.PollSlot = PollNever;
        u.OnAvionicsBus = 1;
        break;
    case 108:
        u.GaugePort1 = openPort(31, 1, true);
        u.GaugePort2 = openPort(32, 1, false);
        B = u.GaugePort2;
        nextPollSlot(u);
        u.OnAvionicsBus = 1;
        break;
    case 109: {
        u.GaugePort1 = 0;
        const int mode = P1 & 15;
        if (mode == 1) {
            rt.ClockNow = QDateTime::currentDateTime();
            const QTime t = rt.ClockNow.time();
            int32_t secs = t.hour() * 3600 + t.minute() * 60 + t.second();
            if (secs > 65535) secs = 65535 - secs;
            rt.ClockLocalSeconds = secs;
            rt.ClockZuluSeconds = secs;
            rt.ClockHour = uint8_t(t.hour());
            u.GaugePort1 = 27;
        }
        if (mode == 3) ComposeGaugeCmd(id, 7, 0);
        break;
    }
    case 110: case 111: case 121:
        u.GaugePort1 = openPort(F1, S1, false);
        A = u.GaugePort1;
        if (P2 == 0) {
            u.GaugePort2 = NoSimPort;
            B = NoSimPort;
        } else {
            u.GaugePort2 = openPort(F2, S2, false);
            B = u.GaugePort2;
        }
        if (M > 1) {
            u.GaugePort3 = openPort(F1, S1 + 2, false);
            C = u.GaugePort3;
            u.GaugePort4 = openPort(F2, S2 + 2, false);
            D = u.GaugePort4;
        }
        nextPollSlot(u);
        u.OnAvionicsBus = 1;
        break;
    case 112:
        u.GaugePort1 = openPort(26, 1, false);
        A = u.GaugePort1;
        B = NoSimPort;
        if (T.FunctionTable[26].FunctionXPIndex2 > 1) { u.GaugePort2 = openPort(26, 2, false); B = u.GaugePort2; }
        C = NoSimPort;
        if (P1 & 1) { u.GaugePort3 = openPort(47, 1, false); C = u.GaugePort3; }
        D = NoSimPort;
        if (P1 & 2) D = openPort(47, 2, false);
        nextPollSlot(u);
        u.OnAvionicsBus = 1;
        break;
    case 113: case 123:
        u.GaugePort1 = openPort(27, S1, true);
        u.GaugePort2 = openPort(28, S1, true);
        u.GaugePort3 = openPort(29, S1, true);
        D = openPort(30, S1, false);
        u.LastSent1 = 0;
        if (T.FunctionTable[27].FunctionXPIndex4 != 0) u.GaugePort4 = openPort(27, 4, true);
        rt.DmeSeqNr = 1;
        nextPollSlot(u);
        u.OnAvionicsBus = 1;
        break;
    case 114:
        A = openPort(26, 1, false);
        B = NoSimPort;
        if (T.FunctionTable[26].FunctionXPIndex2 > 1) B = openPort(26, 2, false);
        C = NoSimPort;
        if (P1 & 1) C = openPort(47, 1, false);
        D = NoSimPort;
        if (P1 & 2) D = openPort(47, 2, false);
        u.GaugePort3 = NoSimPort;
        if (P1 & 4) u.GaugePort3 = openPort(46, 1, true);
        nextPollSlot(u);
        u.OnAvionicsBus = 1;
        break;
    case 120:
        u.GaugePort1 = openPort(20, S1, false);
        A = u.GaugePort1;
        u.GaugePort2 = openPort(22, S1, false);
        B = u.GaugePort2;
        if (P2 != 0) {
            u.GaugePort3 = openPort(21, S1, false);
            C = u.GaugePort3;
            u.GaugePort4 = openPort(23, S1, false);
            D = u.GaugePort4;
        }
        nextPollSlot(u);
        u.OnAvionicsBus = 1;
        break;
    case 122:
        u.GaugePort1 = openPort(26, 1, false);
        A = u.GaugePort1;
        B = NoSimPort;
        if (T.FunctionTable[26].FunctionXPIndex2 > 1) { u.GaugePort2 = openPort(26, 2, false); B = u.GaugePort2; }
        C = NoSimPort;
        if ((P1 & 1) && T.FunctionTable[47].FunctionXPIndex1 > 0) { u.GaugePort3 = openPort(47, 1, false); C = u.GaugePort3; }
        D = NoSimPort;
        if ((P1 & 2) && T.FunctionTable[47].FunctionXPIndex2 > 0) D = openPort(47, 2, false);
        nextPollSlot(u);
        u.OnAvionicsBus = 1;
        break;
    case 124:
        for (int j : {0, 1, 2, 3, 4, 5, 8, 9, 10}) rt.APPorts[j] = int16_t(openPort(90 + j, 1, true));
        nextPollSlot(u);
        u.OnAvionicsBus = 1;
        break;
    case 125:
        u.GaugePort1 = openPort(38, 1, true);
        u.GaugePort2 = openPort(38, 2, true);
        u.GaugePort3 = openPort(38, 3, true);
        rt.AudioPanelStateSent = int16_t(-1);  // 65535 as a 16-bit word: matches no panel state
        u.LastSent1 = 0;
        u.LastSent2 = -1;
        nextPollSlot(u);
        u.OnAvionicsBus = 1;
        break;
    case 130:
        if (M == 3) {
            rt.RmiOption8 = int16_t(P1 & 8);
            rt.RmiOption16 = int16_t(P1 & 16);
            u.GaugePhase = 0;
            openPort(143, 1, true);
            openPort(144, 1, true);
        } else {
            u.GaugePort1 = openPort(F1, (P2 & 1) ? 2 : 1, true);
            u.GaugePort2 = openPort(F1, (P2 & 2) ? 2 : 1, true);
            u.GaugePort3 = openPort(F2, S2, true);
            u.GaugePort4 = 0;
        }
        u.LastSent1 = u.LastSent2 = u.LastSent3 = u.LastSent4 = u.LastSent5 = -1;
        rt.GaugeRunValue[id] = -100;
        if (P1 & 1) {
            rt.RmiDmePort1 = openPort(27, (P2 & 1) ? 2 : 1, true);
            rt.RmiDmePort2 = openPort(27, (P2 & 2) ? 2 : 1, true);
        }
        u.PollSlot = PollNever;
        u.OnAvionicsBus = 1;
        break;
    case 140:
        if (F1 != 0) {
            u.GaugePort1 = openPort(F1, S1, true);
            A = u.GaugePort1;
        }
        rt.TrimWheelRequest1 = 0;
        rt.TrimWheelRequest2 = 0;
        u.LastSent4 = -1;
        u.GaugePort2 = openPort(281, 1, true);
        nextPollSlot(u);
        break;
    default:
        break;
    }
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
        if (T.GaugeRecord[id].GaugeType == 10) ++modules;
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
