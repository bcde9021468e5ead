#include "gaugebus/ReplyDecoder.h"

#include "config/Tables.h"
#include "config/UnitTypes.h"
#include "gaugebus/RunTables.h"
#include "simlink/ConvertUDP.h"
#include "simlink/InstrumentValues.h"
#include "simlink/SimPorts.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int BlockLen = 25;

// b(n): byte n of the block, counted from 1; 0 past the end of a short block.
int b(const QByteArray& block, int n) { return n >= 1 && n <= block.size() ? uint8_t(block[n - 1]) : 0; }
uint16_t word(const QByteArray& block, int hi, int lo) { return uint16_t(b(block, hi) * 256 + b(block, lo)); }
int16_t signedWord(const QByteArray& block, int hi, int lo) { return int16_t(word(block, hi, lo)); }

int busId(const QByteArray& block) { return b(block, 2); }

bool portOpen(int port) { return port >= 0; }

// Ports come from the run tables; one that is not open takes no value.
void put(int port, float value)
{
    if (portOpen(port)) PutPort(int16_t(port), value);
}

// The raw DATA group and value number of slot 1 of function n, without its scaling.
void sendToFunction(int n, float value)
{
    const FunctionEntry& f = T.FunctionTable[n];
    SendDataFloat(f.FunctionXPIndex1, f.FunctionXPValue1, value);
}

QString fiveDigits(uint16_t w) { return QStringLiteral("%1").arg(w, 5, 10, QLatin1Char('0')); }

} // namespace

ReplyCheck checkReplyBlock(const QByteArray& block)
{
    if (block.size() <= 7) return ReplyCheck::TooShort;
    if (block.size() < BlockLen || b(block, 1) != 0 || b(block, BlockLen) != 255) return ReplyCheck::OutOfStep;
    return ReplyCheck::WellFormed;
}

bool replyMarkersMatch(const QByteArray& block)
{
    const UnitTypeInfo* t = unitTypeInfo(b(block, 3));
    if (!t || t->replyMarker9 == 0) return true;
    if (b(block, 9) != uint8_t(t->replyMarker9) || b(block, 6) != uint8_t(t->replyMarker6)) return false;
    // The COM/NAV radio also flags a block it does not mean to be read.
    if (t->type == UnitType::BkComNavRadio && (b(block, 23) & 32) != 0) return false;
    return true;
}

float replyFrequency(uint16_t w)
{
    const QString s = fiveDigits(w);
    auto d = [&](int i) { return s[i].unicode() - '0'; };
    return float(10000 + 1000 * d(0) + 100 * d(1) + 10 * d(2) + d(3));
}

float replyCourse(uint16_t w)
{
    const int16_t d = int16_t(1084 - w);
    const float course = float(d) / 1084.0f * 360.0f;
    float whole = std::nearbyint(course);
    if (whole > 359.9f) whole = 0;
    return whole;
}

float replyHeading(uint16_t w, double threshold)
{
    float h = float(double(w) / 4320.0 * 360.0);
    if (h > threshold) h -= 360.0f;
    return h;
}

float replyTransponderCode(uint8_t high, uint8_t low)
{
    const double t = std::nearbyint(double(low) / 16.0);
    const double code = 1000.0 * ((high & 0x70) / 16) + 100.0 * (high & 7) + 10.0 * (int(t) & 7) + (low & 7);
    return float(std::nearbyint(code));
}

void decodeBusIoModule(const QByteArray& block)
{
    const int id = busId(block);
    const int count = std::min<int>(runTables.UnitCount, int(runTables.Module.size()));
    for (int i = 0; i < count; ++i) {
        BusModule& m = runTables.Module[size_t(i)];
        if (m.UnitID != id) continue;
        m.NewSwitches = block.mid(5, 6);
        for (int k = 0; k < 4; ++k) {
            const int c = b(block, 13 + k);
            m.Analogue[size_t(2 * k)] = int16_t((c & 0xF0) * 16);
            m.Analogue[size_t(2 * k + 1)] = int16_t((c & 0x0F) * 256);
        }
        for (int ch = 0; ch < BusAnalogueChannels; ++ch)
            m.Analogue[size_t(ch)] = int16_t(m.Analogue[size_t(ch)] + b(block, 17 + ch));
    }
}

void decodeAltimeter(const QByteArray& block)
{
    const int port = runTables.StdPort[1];
    if (b(block, 10) == 1) {
        const int k = b(block, 12) - 128;
        if (k == 0) return;
        runTables.SimBaroInHg = float(runTables.SimBaroInHg + k * 0.01);
        put(port, runTables.SimBaroInHg);
        return;
    }
    const int16_t v = signedWord(block, 7, 8);
    // Model 1 reports hundredths of an inch, the others millibars.
    const float baro = b(block, 4) == 1 ? float(v / 100.0) : float(v / 33.86);
    put(port, baro);
}

void decodeAirlinerClock(const QByteArray& block)
{
    // Two digits, as the PC date is kept: the date word packs the year into 5 bits.
    ClockYear = int16_t(b(block, 7));
    ClockMonth = int16_t(b(block, 8));
    ClockDay = int16_t(b(block, 9));
    ClockHour = uint8_t(b(block, 11));
    replyState.ClockMinute = int16_t(b(block, 12));
    replyState.ClockSecond = int16_t(b(block, 13));
    PutTimeAndDate();
}

void decodeHeadingIndicator(const QByteArray& block)
{
    const int id = busId(block);
    if (T.GaugeRecord[id].GaugeFunction2 > 0) put(runTables.GaugePortA[id], replyHeading(word(block, 10, 11), 179.0));
    if (!portOpen(runTables.GaugePortB[id])) return;
    const float bug = replyHeading(word(block, 7, 8), 179.5);
    if (bug == runTables.HeadingBugLast) return;
    runTables.HeadingBugLast = bug;
    put(runTables.GaugePortB[id], bug);
}

void decodeVor1(const QByteArray& block)
{
    const float course = replyCourse(word(block, 7, 8));
    if (course == replyState.Vor1ObsLast) return;
    replyState.Vor1ObsLast = course;
    put(runTables.GaugePortA[busId(block)], course);
}

void decodeVor2(const QByteArray& block)
{
    const float course = replyCourse(word(block, 7, 8));
    if (course == replyState.Vor2ObsLast) return;
    replyState.Vor2ObsLast = course;
    put(runTables.GaugePortA[busId(block)], course);
}

void decodeAdfGauge(const QByteArray& block)
{
    put(runTables.GaugePortB[busId(block)], replyCourse(word(block, 7, 8)));
}

void decodeRadio(const QByteArray& block)
{
    const int id = busId(block);
    const uint16_t active = word(block, 7, 8);
    const uint16_t standby = word(block, 10, 11);
    const bool transferStandby = T.GaugeRecord[id].GaugePlate2 != 0;
    switch (T.GaugeRecord[id].GaugeModel) {
    case 0:
    case 1:
        put(runTables.GaugePortA[id], replyFrequency(active));
        if (transferStandby) put(runTables.GaugePortB[id], replyFrequency(standby));
        break;
    case 2:
    case 3:
        PutADF(fiveDigits(active), 0);
        if (transferStandby) PutADF(fiveDigits(standby), 1);
        break;
    default:
        break;
    }
}

void decodeTransponder(const QByteArray& block)
{
    const int id = busId(block);
    const bool fromFirst = b(block, 15) == 1;
    const uint8_t high = uint8_t(fromFirst ? b(block, 7) : b(block, 10));
    const uint8_t low = uint8_t(fromFirst ? b(block, 8) : b(block, 11));
    put(runTables.GaugePortA[id], replyTransponderCode(high, low));
    const int m = b(block, 17);
    put(runTables.GaugePortB[id], float(m - 1));
    if (portOpen(runTables.GaugePortC[id]) && float(m) != runTables.GaugeRunValue[id]) {
        runTables.GaugeRunValue[id] = float(m);
        // Mode 3 is standby; the 737 unit's "on" is the simulator's mode 3, the CTL30's mode 1.
        const float on = UnitType(b(block, 3)) == UnitType::Transponder737 ? 3.0f : 1.0f;
        put(runTables.GaugePortC[id], m == 3 ? 0.0f : on);
    }
    put(runTables.GaugePortD[id], float(b(block, 13)));
}

void decodeDme(const QByteArray& block)
{
    const int id = busId(block);
    int source = 0;
    if (b(block, 17) == 2) source = 1;
    else if (b(block, 17) == 4) source = 2;
    else return;
    if (T.GaugeRecord[id].GaugePlate1 == 0) {
        put(runTables.GaugePortD[id], float(source));
        runTables.DmeSeqNr = int16_t(source);
    } else {
        runTables.GaugeRunValue[id] = float(source);
    }
}

void decodeBkComNav(const QByteArray& block)
{
    const int id = busId(block);
    put(runTables.GaugePortA[id], replyFrequency(word(block, 7, 8)));
    put(runTables.GaugePortB[id], replyFrequency(word(block, 13, 14)));
    if (T.GaugeRecord[id].GaugePlate2 != 0) {
        put(runTables.GaugePortC[id], replyFrequency(word(block, 10, 11)));
        put(runTables.GaugePortD[id], replyFrequency(word(block, 16, 17)));
    }
}

void decodeBkTransponder(const QByteArray& block)
{
    const int id = busId(block);
    put(runTables.GaugePortA[id], replyTransponderCode(uint8_t(b(block, 7)), uint8_t(b(block, 8))));
    if (portOpen(runTables.GaugePortB[id])) {
        // The unit's mode byte in the simulator's numbering; the last mode is kept so the
        // mode port is written on a change only, as for the other transponders.
        const int m = b(block, 17) - 1;
        static constexpr int SimMode[] = {0, 1, 4, 2, 3, 5};
        const float mode = float(m >= 1 && m <= 5 ? SimMode[m] : 0);
        put(runTables.GaugePortB[id], mode);
        if (float(m) != runTables.GaugeRunValue[id]) {
            runTables.GaugeRunValue[id] = float(m);
            put(runTables.GaugePortC[id], mode);
        }
    }
    put(runTables.GaugePortD[id], float(b(block, 13)));
}

void decodeBkDme(const QByteArray& block)
{
    const int id = busId(block);
    const int sourceByte = b(block, 24);
    if (b(block, 17) != 3 || sourceByte > 3) return;
    const int32_t f = b(block, 20) * 256 + b(block, 19);
    const bool changed = f != replyState.BkDmeFreqLast;
    if (changed) replyState.BkDmeFreqLast = f;
    const float freq = float(f / 10.0);
    int source = 0;
    switch (sourceByte) {
    case 0:
    case 1:
        if (changed) SendXplaneDREF(QStringLiteral("sim/cockpit/radios/dme_freq_hz"), freq);
        source = sourceByte + 1;
        break;
    case 2:
        if (changed) PutNAV1Frequency(freq);
        source = 1;
        break;
    case 3:
        if (changed) PutNAV2Frequency(freq);
        source = 2;
        break;
    }
    put(runTables.GaugePortD[id], float(source));
    runTables.DmeSeqNr = int16_t(source);
}

namespace {

void verticalSpeedReset()
{
    ReplyState& s = replyState;
    s.APCmd4Pending = 1;
    s.APCmd4Value = 0;
    s.APAltModeValue = 4;
    sendToFunction(97, 4);
    APPortValue9 = 0;
    sendToFunction(99, 0);
}

void altitudeCheck(int id)
{
    ReplyState& s = replyState;
    const float alt = runTables.SimAltitude;
    if (std::fabs(APPortValue8 - alt) > 200.0f) {
        s.APAltModeValue = 4;
        sendToFunction(97, 4);
        const int16_t vsDef = T.GaugeRecord[id].GaugePlate2;
        const double floorAlt = std::floor(double(alt));
        if (floorAlt < APPortValue8 && APPortValue9 <= 0) {
            s.APCmd4Pending = 1;
            s.APCmd4Value = vsDef;
            APPortValue9 = vsDef;
        }
        if (floorAlt > APPortValue8 && APPortValue9 >= 0) {
            s.APCmd4Pending = 1;
            s.APCmd4Value = -vsDef;
            APPortValue9 = float(-vsDef);
        }
        sendToFunction(99, APPortValue9);
    } else {
        s.APAltModeValue = 6;
        sendToFunction(97, 6);
    }
}

} // namespace

void decodeBkAutopilot(const QByteArray& block)
{
    ReplyState& s = replyState;
    const int id = busId(block);
    const int w = b(block, 22);
    s.APUnitWord = int16_t(w);

    const int16_t sel = signedWord(block, 7, 8);
    s.APSelectedAltitude = sel;
    APPortValue8 = sel;
    s.APSelectedLast = sel;
    sendToFunction(98, sel);

    int32_t vs = word(block, 10, 11);
    if (vs > 32767) vs -= 65536;
    s.APReplyValue = vs;
    APPortValue9 = float(vs);

    s.APHold = int16_t(b(block, 24));
    if (s.APHold == 0) return;

    if (T.GaugeRecord[id].GaugePlate1 & 2) {
        const int16_t baro = signedWord(block, 19, 20);
        put(runTables.StdPort[1], b(block, 23) == 0 ? float(baro / 100.0) : float(baro / 33.86));
    }

    s.APFlagValue = (w & 1) ? 1 : 0;
    s.APReplyBit7 = (w & 128) ? 1 : 0;
    sendToFunction(90, float(s.APFlagValue + 1));

    if (s.APReplyValue2 != s.APFlagValue) {
        s.APReplyValue2 = s.APFlagValue;
        if (s.APFlagValue == 1) {
            // Just engaged: hold the vertical speed, or capture the selected altitude.
            if (s.APReplyBit7 == 0)
                verticalSpeedReset();
            else
                altitudeCheck(id);
            return;
        }
    }
    if (s.APFlagValue == 1 && s.APReplyBit7 != s.APReplyByte) {
        s.APReplyByte = s.APReplyBit7;
        if (s.APReplyByte == 0)
            verticalSpeedReset();
        else
            altitudeCheck(id);
    }
    if (s.APFlagValue == 1 && s.APAltModeValue == 6) altitudeCheck(id);

    auto lamp = [&](int bit) { return (w & bit) ? 1.0f : 0.0f; };
    APPortValue1 = lamp(2);
    sendToFunction(91, APPortValue1);
    APPortValue2 = lamp(4);
    sendToFunction(92, APPortValue2);
    APPortValue3 = lamp(8);
    sendToFunction(93, APPortValue3);
    APPortValue4 = lamp(16);
    sendToFunction(94, APPortValue4);
    if (APPortValue4 == 1) sendToFunction(93, 1);
    APPortValue5 = lamp(32);
    sendToFunction(95, APPortValue5);
    if (APPortValue5 == 1) sendToFunction(93, 1);
}

void decodeBkAudioPanel(const QByteArray& block)
{
    const int a = b(block, 7);
    const int e = b(block, 8);
    int s = 0;
    if (a & 1) s += 64;
    if (a & 2) s += 8;
    if (a & 32) s += 128;
    if ((a & 1) && (a & 32)) s += 32;
    if (e & 1) s += 16;
    if (e & 2) s += 4;
    if (e & 4) s += 1;
    if (e & 8) s += 2;
    AudioPanelState = int16_t(s);
    if (AudioPanelState != AudioPanelStateSent) SetSoundSelector();
}

void decodeTrimWheel(const QByteArray& block)
{
    const int id = busId(block);
    // For this unit the port words hold its status and wheel position, not ports.
    runTables.GaugePortC[id] = b(block, 13);
    const int16_t p = signedWord(block, 7, 8);
    // Before the first report the word holds "none" (-1), which a position of 0 or 1
    // would be within 2 of: the first report is always taken.
    const bool first = runTables.GaugePortB[id] < 0;
    const int16_t diff = int16_t(p - int16_t(runTables.GaugePortB[id]));
    if (first || std::abs(int(diff)) > 2) runTables.GaugePortB[id] = p;
}

void decodeReplyBlock(const QByteArray& block)
{
    if (checkReplyBlock(block) != ReplyCheck::WellFormed || !replyMarkersMatch(block)) return;
    // Decoded by the rules of the type installed at its ID only: another type's rules
    // would write this unit's value to the other unit's ports.
    if (b(block, 3) != T.GaugeRecord[busId(block)].GaugeType) return;
    using U = UnitType;
    switch (UnitType(b(block, 3))) {
    case U::BusIoModule: decodeBusIoModule(block); break;
    case U::Altimeter: decodeAltimeter(block); break;
    case U::AirlinerClock: decodeAirlinerClock(block); break;
    case U::HeadingIndicator: decodeHeadingIndicator(block); break;
    case U::Vor1Indicator: decodeVor1(block); break;
    case U::Vor2Indicator: decodeVor2(block); break;
    case U::AdfIndicator: decodeAdfGauge(block); break;
    case U::GenericRadio:
    case U::Ctl30Radio:
    case U::BkAdfRadio: decodeRadio(block); break;
    case U::Ctl30Transponder:
    case U::Transponder737: decodeTransponder(block); break;
    case U::DmeIndicator: decodeDme(block); break;
    case U::BkComNavRadio: decodeBkComNav(block); break;
    case U::BkTransponder: decodeBkTransponder(block); break;
    case U::BkDme: decodeBkDme(block); break;
    case U::BkAutopilot: decodeBkAutopilot(block); break;
    case U::BkAudioPanel: decodeBkAudioPanel(block); break;
    case U::TrimWheel: decodeTrimWheel(block); break;
    default: break;  // units that send nothing to decode, and unknown type numbers
    }
}

void resetReplyState() { replyState = ReplyState{}; }
