#include "simlink/InstrumentValues.h"

#include "platform/Num.h"
#include "platform/PcClock.h"
#include "simlink/ConvertUDP.h"
#include "simlink/SimPorts.h"
#include "simlink/SimlinkHooks.h"
#include "simlink/UdpReceiver.h"

#include <algorithm>
#include <cmath>

namespace {

int32_t previousZulu = 0;
float apItem0 = 0;

int32_t folded(int32_t seconds) { return seconds > 65535 ? 65535 - seconds : seconds; }

// Seconds of the day from hours: whole hours times 3600 plus the whole seconds of the
// fraction (taken in single precision, as the simulator sends it).
std::optional<int32_t> secondsOfDay(float hours, uint8_t* wholeHours)
{
    const float w = std::floor(hours);
    const auto hourByte = toByte(w);
    if (!hourByte)
        return std::nullopt;
    const float f = (hours - w) * 3600.0f;
    if (wholeHours)
        *wholeHours = *hourByte;
    return int32_t(std::floor(f)) + int32_t(*hourByte) * 3600;
}

}  // namespace

bool GetTimeAndDate()
{
    uint8_t hour = 0;
    const auto local = secondsOfDay(DataValue[1][6], &hour);
    const auto zulu = secondsOfDay(DataValue[1][5], nullptr);
    if (!local || !zulu)
        return false;
    ClockHour = hour;
    ClockLocalSeconds = folded(*local);
    if (std::abs(previousZulu - *zulu) > 10)
        ClockZuluDiffers = true;
    previousZulu = *zulu;
    ClockZuluSeconds = folded(*zulu);
    const QDate today = pcDateTime().date();
    ClockMonth = int16_t(today.month());
    ClockDay = int16_t(today.day());
    ClockYear = int16_t(today.year() - 2000);
    OutsideAirTemp = DataValue[6][1];
    return true;
}

void PutTimeAndDate() {}

void PutNAV1Frequency(double frequency) { SendDataFloat(115, 1, float(frequency)); }

// The second receiver's frequency goes where the first one's does: the only DATA slot
// the units are known to use.
void PutNAV2Frequency(double frequency) { SendDataFloat(115, 1, float(frequency)); }

void GetAPvaluesFX()
{
    int16_t word = 0;
    GetPort(APPorts[0], apItem0);
    if (apItem0 == 2.0f)
        word |= 1;
    GetPort(APPorts[1], APPortValue1);
    if (APPortValue1 == 1.0f)
        word |= 2;
    if (APPortValue1 == 2.0f)
        word |= 8;
    GetPort(APPorts[3], APPortValue3);
    if (APPortValue3 == 1.0f)
        word |= 8;
    GetPort(APPorts[4], APPortValue4);
    if (APPortValue4 != 0)
        word |= 16;
    GetPort(APPorts[5], APPortValue5);
    if (APPortValue5 != 0)
        word |= 32;
    GetPort(APPorts[8], APPortValue8);
    GetPort(APPorts[9], APPortValue9);
    APSimWord = word;
    float v = 0;
    GetPort(APPorts[10], v);
    // NaN stays NaN through the limits; it leaves the word as it was.
    v = std::clamp(v, -100.0f, 100.0f);
    if (const auto w = toInt16(double(v) * 160.0))
        APSimWord2 = *w;
}

void GetPortAP(int16_t item)
{
    auto failed = [item] { callDump(QStringLiteral("Get APPort, OffsetNr: "), item, 0); };
    if (item < 0 || item > 12) {
        failed();
        return;
    }
    float v = 0;
    GetPort(APPorts[item], v);
    switch (item) {
    case 0: apItem0 = v == 2.0f ? 1.0f : 0.0f; break;
    case 1: APPortValue1 = v; break;
    case 2: APPortValue2 = v; break;
    case 3: APPortValue3 = v; break;
    case 4: APPortValue4 = v; break;
    case 5: APPortValue5 = v; break;
    case 8: APPortValue8 = v; break;
    case 9: APPortValue9 = v; break;
    case 10:
        if (const auto w = toInt16(v))
            APSimWord2 = *w;
        else
            failed();
        break;
    default: break;
    }
}

void SetSoundSelector()
{
    static const struct {
        int bit;
        const char* dataref;
    } selectors[] = {
        {128, "sim/cockpit2/radios/actuators/audio_selection_com1"},
        {64, "sim/cockpit2/radios/actuators/audio_selection_com2"},
        {16, "sim/cockpit2/radios/actuators/audio_selection_nav1"},
        {8, "sim/cockpit2/radios/actuators/audio_selection_nav2"},
        {4, "sim/cockpit2/radios/actuators/audio_marker_enabled"},
        {2, "sim/cockpit2/radios/actuators/audio_dme_enabled"},
        {1, "sim/cockpit2/radios/actuators/audio_selection_adf1"},
    };
    for (const auto& s : selectors)
        SendXplaneDREF(QString::fromLatin1(s.dataref), (AudioPanelState & s.bit) ? 1.0f : 0.0f);
    AudioPanelStateSent = AudioPanelState;
}

bool PutADF(const QString& digits, int16_t standby)
{
    int d[5];
    for (int k = 0; k < 5; ++k) {
        if (k >= digits.size() || !digits[k].isDigit() || digits[k].unicode() > 127)
            return false;
        d[k] = (digits[k].unicode() - '0') & 15;
    }
    const float f = float(d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3]) + float(d[4]) / 10.0f;
    SendXplaneDREF(standby != 0 ? QStringLiteral("sim/cockpit/radios/adf1_stdby_freq_hz")
                                : QStringLiteral("sim/cockpit/radios/adf1_freq_hz"),
                   f);
    return true;
}

// No source in the program feeds RMI bearings, so every needle shows no target.
void getRMIData()
{
    RmiTarget1 = 5000;
    RmiTarget2 = 5000;
    RmiTarget3 = 5000;
    RmiTarget4 = 5000;
}

void resetInstrumentValues()
{
    previousZulu = 0;
    apItem0 = 0;
    ClockLocalSeconds = ClockZuluSeconds = 0;
    ClockHour = 0;
    ClockDay = ClockMonth = ClockYear = 0;
    ClockZuluDiffers = false;
    OutsideAirTemp = 0;
    APPorts.fill(-1);
    APPortValue1 = APPortValue2 = APPortValue3 = APPortValue4 = APPortValue5 = APPortValue8 = APPortValue9 = 0;
    APSimWord = APSimWord2 = 0;
    AudioPanelState = AudioPanelStateSent = 0;
    RmiTarget1 = RmiTarget2 = RmiTarget3 = RmiTarget4 = 0;
}
