#include "gaugebus/UnitOutputs.h"

#include "config/Tables.h"
#include "config/UnitTypes.h"
#include "devices/IoPoints.h"
#include "gaugebus/DisplayWords.h"
#include "gaugebus/NeedleMath.h"
#include "gaugebus/ReplyDecoder.h"
#include "gaugebus/RunLoop.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/Serial.h"
#include "platform/Num.h"
#include "platform/PcClock.h"
#include "simlink/ConvertUDP.h"
#include "simlink/InstrumentValues.h"
#include "simlink/SimPorts.h"

#include <QTime>
#include <cmath>
#include <exception>

namespace {

// A port field that names no open port: the run tables' "none", or the 65535 of the
// heading indicator's empty ports.
bool hasPort(int port) { return port >= 0 && port != 65535; }

float readPort(int port)
{
    float v = 0;
    if (hasPort(port)) GetPort(int16_t(port), v);
    return v;
}

void enableRead(int port)
{
    if (hasPort(port)) EnableReadSimPort(int16_t(port));
}

void disableRead(int port)
{
    if (hasPort(port)) DisableReadSimPort(int16_t(port));
}

void newSeqNr(int port, int slot)
{
    if (hasPort(port) && slot >= 1 && slot <= 4) NewSeqNr(int16_t(port), uint8_t(slot));
}

// The run window's altitude text read back as a number, as two unit types do.
double boxAltitude() { return leadingNumberOr0(runDisplay.BoxAltitude); }

// Cycle counters move on even when a step of the cycle failed, so a bad value costs one
// step and not the whole cycle.
template <typename F>
struct Advance {
    F f;
    ~Advance() { f(); }
};
template <typename F>
Advance(F) -> Advance<F>;

struct Unit {
    ActiveUnit& u;
    int id;
    const GaugeEntry& g;
    UnitType type;
    const UnitOperationFailed* failed = nullptr;

    // One operation of the unit's output: a failure is the tick's question, and Yes goes
    // on with the next operation (the unit's poll included), not with the next unit.
    // Nothing is spent on the name unless the operation fails.
    template <typename F>
    void op(const char* what, F&& f, int part = 0) const
    {
        if (!failed || !*failed) {
            f();
            return;
        }
        try {
            f();
        } catch (const std::exception& e) {
            (*failed)(e, UnitOperationName{what, part});
        }
    }

    bool atPollSlot() const { return u.PollSlot != PollNever && u.PollSlot == runTables.PollIndex; }
    void poll() const
    {
        if (atPollSlot()) SetPollCmd(id, 7, 0);
    }
    void send(int command, double value) const { QueueGaugeCmd(id, command, value); }
};

// ---- needles and instruments --------------------------------------------------------

void needleGauge(const Unit& x)
{
    ActiveUnit& u = x.u;
    float current = 0;
    if (x.g.GaugeFunction1 != 0) x.op("needle 1", [&] {
        requirePlate(x.g.GaugePlate1);
        current = readPort(u.GaugePort1);
        const int16_t steps = NeedleLookup(x.g.GaugePlate1, current);
        if (float(steps) != u.LastSent1) {
            u.LastSent1 = steps;
            x.send(5, steps);
        }
    });
    if (x.type == UnitType::SmallSingleNeedleDisplay) x.op("display", [&] { x.send(6, gaugeDisplayWord(current)); });
    if (x.g.GaugeFunction2 != 0) x.op("needle 2", [&] {
        requirePlate(x.g.GaugePlate2);
        float v = readPort(u.GaugePort2);
        const int16_t steps = NeedleLookup(x.g.GaugePlate2, v);
        if (float(steps) != u.LastSent2) {
            u.LastSent2 = steps;
            x.send(6, steps);
        }
    });
}

void engineClusterGauge(const Unit& x)
{
    ActiveUnit& u = x.u;
    const int first = u.GaugePort1;
    const int phase = u.GaugePort2 & 3;
    Advance next{[&u] { u.GaugePort2 = (u.GaugePort2 + 1) & 3; }};
    const GaugeEntry& g = x.g;
    auto hi = [](int16_t w) { return (uint16_t(w) >> 8) & 0xFF; };
    auto lo = [](int16_t w) { return uint16_t(w) & 0xFF; };
    struct Needle {
        int offset, plate, command;
    };
    Needle needles[2];
    switch (phase) {
    case 0: needles[0] = {6, g.GaugeClass1, 4}; needles[1] = {7, g.GaugeSeqNr1, 5}; break;
    case 1: needles[0] = {0, hi(g.GaugePlate1), 6}; needles[1] = {1, lo(g.GaugePlate1), 9}; break;
    case 2: needles[0] = {2, g.GaugeClass2, 10}; needles[1] = {3, g.GaugeSeqNr2, 11}; break;
    default: needles[0] = {4, hi(g.GaugePlate2), 12}; needles[1] = {5, lo(g.GaugePlate2), 13}; break;
    }
    for (const Needle& n : needles) x.op("needle", [&] {
        float v = hasPort(first) ? readPort(first + n.offset) : 0;
        if (n.offset == 3 && v < 0) v += 65535.0f;
        x.send(n.command, CalibrateValue(n.plate, v));
    }, n.offset);
}

void attitudeIndicator(const Unit& x)
{
    const RunTables& rt = runTables;
    x.op("bank", [&] { x.send(4, attitudeBankSteps(rt.SimBank, x.g.GaugePlate1)); });
    x.op("pitch", [&] { x.send(5, attitudePitchSteps(rt.SimPitch, x.g.GaugePlate2)); });
}

void headingIndicator(const Unit& x)
{
    const RunTables& rt = runTables;
    x.op("heading", [&] { x.send(5, headingSteps(rt.SimHeading, rt.SimCompass, x.g.GaugePlate2)); });
    if (hasPort(x.u.GaugePort1) || hasPort(x.u.GaugePort2)) x.poll();
}

void vor1(const Unit& x)
{
    RunTables& rt = runTables;
    OutputState& s = outputState;
    s.Vor1Cdi = readPort(x.u.GaugePort1);
    if (s.Vor1Cdi != rt.Vor1CdiLast) {
        rt.Vor1CdiLast = s.Vor1Cdi;
        x.op("course needle", [&] { x.send(5, vorNeedle(rt.Vor1CdiLast, true)); });
    }
    s.Vor1GlideSlope = readPort(x.u.GaugePort2);
    if (s.Vor1GlideSlope != rt.Vor1GlideSlopeLast) {
        rt.Vor1GlideSlopeLast = s.Vor1GlideSlope;
        x.op("glide slope", [&] { x.send(6, vorNeedle(rt.Vor1GlideSlopeLast, true)); });
    }
    x.op("flag A", [&] { s.Vor1FlagA = flagByte(readPort(x.u.GaugePort3)); });
    x.op("flag B", [&] { s.Vor1FlagB = flagByte(readPort(x.u.GaugePort4)); });
    if (s.Vor1FlagA != rt.Vor1FlagALast || s.Vor1FlagB != s.Vor1FlagBLast) {
        rt.Vor1FlagALast = s.Vor1FlagA;
        s.Vor1FlagBLast = s.Vor1FlagB;
        const int w = (s.Vor1FlagBLast != 0 ? 4 : 0) + rt.Vor1FlagALast + 1;
        x.send(12, w);
    }
    x.poll();
}

void vor2(const Unit& x)
{
    RunTables& rt = runTables;
    OutputState& s = outputState;
    s.Vor2Cdi = readPort(x.u.GaugePort1);
    if (s.Vor2Cdi != rt.Vor2CdiLast) {
        rt.Vor2CdiLast = s.Vor2Cdi;
        x.op("course needle", [&] { x.send(5, vorNeedle(rt.Vor2CdiLast, false)); });
    }
    x.op("flag", [&] { s.Vor2Flag = flagByte(readPort(x.u.GaugePort2)); });
    if (s.Vor2Flag != rt.Vor2FlagLast) {
        rt.Vor2FlagLast = s.Vor2Flag;
        x.send(12, rt.Vor2FlagLast + 1);
    }
    x.poll();
}

void adfGauge(const Unit& x)
{
    const float bearing = readPort(x.u.GaugePort1);
    if (bearing != x.u.LastSent1) {
        x.u.LastSent1 = bearing;
        x.op("bearing", [&] { x.send(5, adfSteps(bearing)); });
    }
    x.poll();
}

// ---- clocks, altimeter, RMI, trim wheel ---------------------------------------------

void altimeter(const Unit& x)
{
    RunTables& rt = runTables;
    x.send(4, boxAltitude());
    const bool slave = x.g.GaugeFunction2 != 0;
    if (slave || x.g.GaugeSeqNr2 != 0) {
        const bool inHg = x.g.GaugeModel == 1;
        QString& box = inHg ? runDisplay.BoxAirPressHg : runDisplay.BoxAirPressmBar;
        x.op("pressure", [&] { x.send(12, altimeterPressure(rt.SimBaroInHg, inHg, &box)); });
    }
    if (!slave) x.poll();
}

// The simulator's time and date, then its output switched off again; a time that does not
// fit is the unit's failure.
void timeAndDate(int stdPort10)
{
    const bool ok = GetTimeAndDate();
    disableRead(stdPort10);
    if (!ok) throw OutputError(OverflowText);
}

void airlinerClock(const Unit& x)
{
    RunTables& rt = runTables;
    ActiveUnit& u = x.u;
    const int c = u.GaugePort1;
    const int m = x.g.GaugePlate1 & 15;
    Advance next{[&u] { u.GaugePort1 = u.GaugePort1 + 1 > 5 ? 0 : u.GaugePort1 + 1; }};
    switch (c) {
    case 1:
        if (m == 2) enableRead(rt.StdPort[10]);
        break;
    case 2:
        if (m != 2 && u.LastSent1 == -1) {
            u.LastSent1 = 0;
            const QDateTime now = pcDateTime();
            const QTime t = now.time();
            outputState.ClockPcSeconds = foldDaySeconds(t.hour() * 3600 + t.minute() * 60 + t.second());
            ClockDay = int16_t(now.date().day());
            ClockMonth = int16_t(now.date().month());
            ClockYear = int16_t(now.date().year() - 2000);
            x.send(5, outputState.ClockPcSeconds);
            u.LastSent1 = replyState.ClockSecond;
        }
        if (m == 2) x.op("time and date", [&] { timeAndDate(rt.StdPort[10]); });
        break;
    case 3: {
        const int16_t second = replyState.ClockSecond;
        if (x.g.GaugePlate2 != 0) {
            if (float(ClockZuluSeconds) != u.LastSent1) {
                if (u.LastSent1 == -1 || second == 0) x.send(5, ClockZuluSeconds);
                u.LastSent1 = float(ClockZuluSeconds);
            }
        } else if (float(second) != u.LastSent1) {
            if (u.LastSent1 == -1 || second == 0) x.send(5, ClockLocalSeconds);
            u.LastSent1 = second;
        }
        break;
    }
    case 4:
        if (u.LastSent2 == rt.ClockDateForce) {
            u.LastSent2 = 0;
            x.op("date", [&] { x.send(4, clockDateWord(ClockYear, ClockMonth, ClockDay)); });
        }
        break;
    default:
        break;
    }
}

void lightAircraftClock(const Unit& x)
{
    RunTables& rt = runTables;
    ActiveUnit& u = x.u;
    const int m = x.g.GaugePlate1 & 15;
    Advance next{[&u] { u.GaugePort1 = u.GaugePort1 + 1 > 100 ? 0 : u.GaugePort1 + 1; }};
    switch (u.GaugePort1) {
    case 20:
        if (m == 2) enableRead(rt.StdPort[10]);
        break;
    case 25:
        if (m == 2) {
            x.op("time and date", [&] { timeAndDate(rt.StdPort[10]); });
        } else {
            u.GaugePort1 = 28;
        }
        break;
    case 27:
        x.send(5, ClockZuluSeconds);
        x.send(4, ClockHour);
        break;
    case 40:
        x.op("voltage", [&] { x.send(9, clockVoltageWord(rt.BatteryVolts)); });
        enableRead(rt.StdPort[11]);
        break;
    case 50:
        disableRead(rt.StdPort[11]);
        x.op("celsius", [&] { x.send(11, clockCelsius(rt.OutsideAirTemp)); });
        break;
    case 60:
        x.op("fahrenheit", [&] { x.send(12, clockFahrenheit(rt.OutsideAirTemp)); });
        break;
    default:
        break;
    }
}

void radioMagneticIndicator(const Unit& x)
{
    RunTables& rt = runTables;
    OutputState& s = outputState;
    ActiveUnit& u = x.u;
    const bool airliner = x.g.GaugeModel == 3;
    const int ph = int(u.GaugePhase);
    Advance next{[&u, airliner] {
        u.GaugePhase = u.GaugePhase + 1;
        if (u.GaugePhase > (airliner ? 4 : 3)) u.GaugePhase = 0;
    }};
    const int options = x.g.GaugePlate1;

    if (ph == 0) {
        if (rt.GaugeRunValue[x.id] != rt.AvionicsVolts) {
            rt.GaugeRunValue[x.id] = rt.AvionicsVolts;
            x.send(14, rt.AvionicsVolts < 8.0f ? 1 : 0);
            u.LastSent1 = u.LastSent2 = u.LastSent3 = u.LastSent4 = -1;
            if (airliner) u.LastSent5 = -1;
        }
        x.op("card", [&] {
            const float a = (options & 4) ? rt.SimCompass : rt.SimHeading;
            const int16_t card = rmiCardSteps(a);
            if (airliner) getRMIData();
            if (float(card) != u.LastSent1) {
                u.LastSent1 = card;
                x.send(5, card);
            }
        });
    }

    auto needle = [&x](float& last, int v, int selector) {
        if (float(v) != last) {
            last = float(v);
            x.send(9, v | selector);
        }
    };
    if (airliner) {
        switch (ph) {
        case 1: needle(u.LastSent2, RmiTarget1, 0); break;
        case 2: needle(u.LastSent3, RmiTarget2, 0x4000); break;
        case 3: needle(u.LastSent4, RmiTarget3, 0x2000); break;
        case 4: needle(u.LastSent5, RmiTarget4, 0x6000); break;
        default: break;
        }
    } else {
        switch (ph) {
        case 1: x.op("needle 1", [&] { needle(u.LastSent2, rmiNeedleSteps(readPort(u.GaugePort1)), 0x4000); }); break;
        case 2: x.op("needle 2", [&] { needle(u.LastSent3, rmiNeedleSteps(readPort(u.GaugePort2)), 0x2000); }); break;
        case 3: x.op("needle 3", [&] { needle(u.LastSent4, rmiNeedleSteps(readPort(u.GaugePort3)), 0); }); break;
        default: break;
        }
    }

    if (options & 3) {
        const float d1 = readPort(rt.RmiDmePort1);
        if (ph == 1 && d1 != s.RmiDmeLast1) {
            s.RmiDmeLast1 = d1;
            x.op("distance 1", [&] { x.send(15, rmiDistanceWord(s.RmiDmeLast1, false)); });
        }
        const float d2 = readPort(rt.RmiDmePort2);
        if (ph == 2 && d2 != s.RmiDmeLast2) {
            s.RmiDmeLast2 = d2;
            x.op("distance 2", [&] { x.send(15, rmiDistanceWord(s.RmiDmeLast2, true)); });
        }
    }
}

void trimWheel(const Unit& x)
{
    RunTables& rt = runTables;
    ActiveUnit& u = x.u;
    const bool trimBound = x.g.GaugeFunction1 != 0 && hasPort(u.GaugePort1);

    int16_t a = 0;
    x.op("autotrim", [&] { a = wholeInt16(readPort(u.GaugePort2)); });
    if (float(a) != u.GaugePhase) {
        u.GaugePhase = a;
        const int mode = a > 0 ? 4 : 0;
        x.send(9, mode);
        u.LastSent4 = mode;
        return;
    }

    const int r = (x.g.GaugeFunction1 == 17 ? rt.TrimWheelRequest1 : rt.TrimWheelRequest2) & 3;
    const int status = rt.GaugePortC[x.id];
    const int position = rt.GaugePortB[x.id];
    if (float(r) != u.LastSent3 || float(status) != u.LastSent4) {
        u.LastSent3 = r;
        int mode = -1;
        if (r == 1) mode = 1;
        else if (r == 2) mode = 2;
        else if (r == 0) mode = a != 0 ? 4 : 0;
        if (mode >= 0) {
            x.send(9, mode);
            u.LastSent4 = mode;
        }
    } else if (a != 0 && r == 0) {
        x.op("position", [&] {
            const int16_t pos = trimWheelPosition(trimBound ? readPort(u.GaugePort1) : 0.0f);
            if (std::fabs(u.LastSent2 - float(pos)) > 1) {
                u.LastSent2 = pos;
                x.send(5, pos);
            }
        });
    } else if (trimBound && status >= 0 && position >= 0) {
        // Only a position the unit has reported goes to the simulator: before the first
        // report the stored words are "none", which would read as full trim.
        float trim = trimFromWheel(position);
        PutPort(int16_t(u.GaugePort1), trim);
    }
    x.poll();
}

// ---- radios, avionics, bus I/O modules --------------------------------------------

void transponder737(const Unit& x)
{
    x.poll();
    if (x.atPollSlot() && x.u.GaugePort3 > 0) SetPollCmd(x.id, 12, readPort(x.u.GaugePort3) > 0 ? 256 : 0);
}

void bkTransponder(const Unit& x)
{
    if (x.atPollSlot()) x.op("altitude", [&] { SetPollCmd(x.id, 5, floorInt32(boxAltitude() / 100)); });
}

void dme(const Unit& x)
{
    RunTables& rt = runTables;
    ActiveUnit& u = x.u;
    const int ph = int(u.LastSent1);
    Advance next{[&u] {
        u.LastSent1 = u.LastSent1 + 1;
        if (u.LastSent1 > 4) u.LastSent1 = 0;
    }};
    const bool doubleDme = x.type == UnitType::DmeIndicator && x.g.GaugePlate1 != 0;
    switch (ph) {
    case 0: {
        int slot = 0;
        if (!doubleDme) slot = rt.DmeSeqNr;
        else if (rt.GaugeRunValue[x.id] == 1) slot = 1;
        else if (rt.GaugeRunValue[x.id] == 2) slot = 2;
        if (slot != 0) {
            newSeqNr(u.GaugePort1, slot);
            newSeqNr(u.GaugePort2, slot);
            newSeqNr(u.GaugePort3, slot);
        }
        break;
    }
    case 2: {
        const float v = readPort(u.GaugePort1);
        u.LastSent4 = 0;
        float current = v;
        if (u.GaugePort4 > 0) {
            current = readPort(u.GaugePort4);
            if (current == 0) u.LastSent4 = -1;
        }
        if (current < 0) u.LastSent4 = -1;
        x.op("distance", [&] { x.send(4, dmeDistanceWord(v, u.LastSent4 < 0)); });
        break;
    }
    case 3:
        x.op("speed", [&] { x.send(3, dmeSpeedWord(readPort(u.GaugePort2), x.type == UnitType::BkDme, u.LastSent4 < 0)); });
        break;
    case 4:
        x.op("time", [&] { x.send(5, dmeTimeWord(readPort(u.GaugePort3), u.LastSent4 < 0)); });
        break;
    default:
        break;
    }
    x.poll();
}

// A value for function n through its DATA group and value number, unscaled.
void sendToFunction(int n, float value)
{
    const FunctionEntry& f = T.FunctionTable[n];
    SendDataFloat(f.FunctionXPIndex1, f.FunctionXPValue1, value);
}

void bkAutopilot(const Unit& x)
{
    RunTables& rt = runTables;
    ReplyState& ap = replyState;
    x.poll();
    if (ap.APHold != 0) return;
    if (ap.APCmd4Pending != 0) {
        x.send(4, ap.APCmd4Value);
        ap.APCmd4Pending = 0;
    }
    GetAPvaluesFX();
    if (!(APSimWord & 1) && (ap.APUnitWord & 1)) {
        x.send(5, ap.APUnitWord & 0xFE);
        x.send(11, 0);
    }
    if (!(APSimWord & 1)) return;

    int w = 0;
    if (APPortValue8 != float(ap.APSelectedLast)) sendToFunction(98, ap.APSelectedLast);
    if (float(ap.APReplyValue) != APPortValue9) sendToFunction(99, float(ap.APReplyValue));
    if ((ap.APUnitWord & 0x3A) != (APSimWord & 0x3A)) {
        x.send(5, (ap.APUnitWord & 0xC5) | (APSimWord & 0x3A));
        x.send(11, 0);
    }
    if ((ap.APUnitWord & 0x80) && ap.APFlagValue == 1) x.op("altitude mode", [&] {
        const double d = double(ap.APSelectedAltitude) - double(rt.SimAltitude);
        requireFinite(d);
        if (std::fabs(d) <= 200 && ap.APAltModeValue == 4) {
            ap.APAltModeValue = 6;
            sendToFunction(97, 6);
        } else if (std::fabs(d) > 200 && ap.APAltModeValue != 4) {
            ap.APAltModeValue = 4;
            sendToFunction(97, 4);
        }
    });
    // A difference beyond 16 bits is far more than 100 ft: it arms the alert like any other.
    x.op("altitude alert", [&] {
        const double n = roundHalfEven(std::fabs(double(rt.SimAltitude) - double(ap.APSelectedAltitude)));
        requireFinite(n);
        if (n > 100) {
            outputState.APAltitudeAlert = 1;
        } else if (outputState.APAltitudeAlert == 1) {
            outputState.APAltitudeAlert = 0;
            w = 20;
        }
    });
    if (rt.APTrendCount > 15) {
        rt.APTrendCount = 0;
        const int t = int(APSimWord2) - int(outputState.APSimWord2Last);
        outputState.APSimWord2Last = APSimWord2;
        rt.APTrendBits = t > 1 ? 0x3000 : (t < -1 ? 0x6000 : 0);
    } else {
        rt.APTrendCount = int16_t(rt.APTrendCount + 1);
    }
    x.send(11, w | rt.APTrendBits);
}

void bkAudioPanel(const Unit& x)
{
    ActiveUnit& u = x.u;
    int32_t& bits = outputState.AudioPanelBits;
    const int ph = int(u.LastSent1);
    Advance next{[&u] {
        u.LastSent1 = u.LastSent1 + 1;
        if (u.LastSent1 > 3) u.LastSent1 = 0;
    }};
    switch (ph) {
    case 0: bits = readPort(u.GaugePort1) > 0 ? (bits | 1) : (bits & 6); break;
    case 1: bits = readPort(u.GaugePort2) > 0 ? (bits | 2) : (bits & 5); break;
    case 2: bits = readPort(u.GaugePort3) > 0 ? (bits | 4) : (bits & 3); break;
    case 3:
        if (float(bits) != u.LastSent2) {
            u.LastSent2 = float(bits);
            x.send(6, bits);
        }
        break;
    default:
        break;
    }
    x.poll();
}

void busModuleLeds(const Unit& x)
{
    RunTables& rt = runTables;
    const int k = x.u.GaugePort2;
    if (k < 0 || size_t(k) >= rt.Module.size()) return;
    BusModule& mod = rt.Module[size_t(k)];
    for (int n = 0; n < BusLedOutputs; ++n) x.op("led", [&, n] {
        const int row = mod.OutputFn[n];
        if (row <= 0 || size_t(row) >= T.IomTable.size()) return;
        IomRow& r = T.IomTable[size_t(row)];
        if (r.IomFunction < 0 || r.IomFunction > FunctionLast) return;
        float v = readPort(r.IomPort);
        const int mask = T.FunctionTable[r.IomFunction].FunctionMacroNr;
        if (mask != 0) v = (wholeInt32(v) & mask) != 0 ? 1.0f : 0.0f;
        if (v == r.IomLastValue) return;
        r.IomLastValue = v;
        const int f = T.FunctionTable[r.IomFunction].FunctionNumber;
        if (f < 0 || f > FunctionLast) return;
        const bool on = ledOn(v, r, T.FunctionTable[f].FunctionMinimum, T.FunctionTable[f].FunctionMaximum);
        const int half = n < 16 ? 0 : 1;
        const int32_t bit = 0x8000 >> (n & 15);
        const int32_t word = on ? (mod.OutputWord[half] | bit) : (mod.OutputWord[half] & ~bit);
        if (word != mod.OutputWord[half]) {
            mod.OutputWord[half] = word;
            mod.OutputsChanged[half] = 1;
        }
    }, n);
}

} // namespace

QString operationText(const UnitOperationName& name)
{
    return QString::fromLatin1(name.what) + QLatin1Char(' ') + QString::number(name.part);
}

void UnitOutputs(int unitIndex) { UnitOutputs(unitIndex, UnitOperationFailed()); }

void UnitOutputs(int unitIndex, const UnitOperationFailed& failed)
{
    RunTables& rt = runTables;
    if (unitIndex < 0 || size_t(unitIndex) >= rt.Unit.size()) return;
    ActiveUnit& u = rt.Unit[size_t(unitIndex)];
    const int id = u.ActiveGaugeID;
    if (id < 1 || id > GaugeStoredLast) return;
    const GaugeEntry& g = T.GaugeRecord[id];
    const Unit x{u, id, g, UnitType(g.GaugeType), &failed};
    using U = UnitType;
    switch (x.type) {
    case U::SmallSingleNeedle:
    case U::SmallSingleNeedleDisplay:
    case U::SmallDualNeedle:
    case U::LargeSingleNeedle:
    case U::LargeConcentricDualNeedle:
    case U::SmallConcentricDualNeedle: needleGauge(x); break;
    case U::EngineClusterGauge: engineClusterGauge(x); break;
    case U::AttitudeIndicator: attitudeIndicator(x); break;
    case U::HeadingIndicator: headingIndicator(x); break;
    case U::Vor1Indicator: vor1(x); break;
    case U::Vor2Indicator: vor2(x); break;
    case U::AdfIndicator: adfGauge(x); break;
    case U::Altimeter: altimeter(x); break;
    case U::AirlinerClock: airlinerClock(x); break;
    case U::LightAircraftClock: lightAircraftClock(x); break;
    case U::RadioMagneticIndicator: radioMagneticIndicator(x); break;
    case U::TrimWheel: trimWheel(x); break;
    case U::GenericRadio:
    case U::Ctl30Radio:
    case U::Ctl30Transponder:
    case U::BkComNavRadio:
    case U::BkAdfRadio: x.poll(); break;
    case U::Transponder737: transponder737(x); break;
    case U::BkTransponder: bkTransponder(x); break;
    case U::DmeIndicator:
    case U::BkDme: dme(x); break;
    case U::BkAutopilot: bkAutopilot(x); break;
    case U::BkAudioPanel: bkAudioPanel(x); break;
    case U::BusIoModule: busModuleLeds(x); break;
    default: break;  // a type number without a unit type
    }
}

void resetOutputState()
{
    outputState = OutputState{};
}
