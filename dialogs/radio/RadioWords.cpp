#include "dialogs/radio/RadioWords.h"

#include "platform/Num.h"

#include <QByteArray>
#include <cmath>

namespace RadioWords {

namespace {

constexpr int BusMagnitude = 65535;

std::optional<int> onBus(std::optional<double> v)
{
    if (!v)
        return std::nullopt;
    const std::optional<int32_t> i = toInt32(*v);
    if (!i || std::abs(int64_t(*i)) > BusMagnitude)
        return std::nullopt;
    return int(*i);
}

const QString MaximumBox = QStringLiteral("Maximum frequency");
const QString MinimumBox = QStringLiteral("Minimum frequency");
const QString DefaultBox = QStringLiteral("Default frequency");
const QString KnobBoxes = QStringLiteral("Delta F upper/lower knob");
const QString ClicksBoxes = QStringLiteral("Clicks");

// Limits, default and knob word of a radio module, maximum first.
void moduleFrequencies(Sends& out, const ModuleSettings& s, bool adf)
{
    auto freq = adf ? adfFrequency : comNavFrequency;
    out.add(10, freq(s.maximum), MaximumBox);
    out.add(11, freq(s.minimum), MinimumBox);
    out.add(12, freq(s.deflt), DefaultBox);
    out.add(5, adf ? adfKnobWord(s.upperStep, s.lowerStep) : comNavKnobWord(s.upperStep, s.lowerStep), KnobBoxes);
}

} // namespace

int lightsValue(bool lightOn, bool displaysOn) { return (lightOn ? 64 : 0) + (displaysOn ? 128 : 0); }

int dayNightValue(int intensity, bool night) { return intensity + (night ? 32 : 0); }

const std::array<RadioType, RadioTypeCount>& radioTypes()
{
    static const std::array<RadioType, RadioTypeCount> t{{
        {"OptionRadioComm", 20, 118000, 138975, 121000, 25, 1000, false},
        {"OptionRadioNav", 22, 108000, 117950, 113000, 50, 1000, false},
        {"OptionRadioAdf1", 24, 100, 999.9, 500, 0.1, 1, true},
        {"OptionRadioAdf2", 24, 100, 1700, 850, 0.1, 1, true},
    }};
    return t;
}

QString limitText(int type, double kHz)
{
    if (!radioTypes()[size_t(type)].adf)
        return formatGrouped6(kHz);
    return Format(kHz, kHz >= 1000 ? QStringLiteral("0000.0") : QStringLiteral("000.0"));
}

QString upperStepText(int type)
{
    const RadioType& t = radioTypes()[size_t(type)];
    return t.adf ? Format(t.upperStep, QStringLiteral("0.0")) : QString::number(t.upperStep);
}

QString lowerStepText(int type) { return QString::number(radioTypes()[size_t(type)].lowerStep); }

std::optional<int> comNavFrequency(const QString& text)
{
    const std::optional<double> v = systemNumber(text);
    if (!v)
        return std::nullopt;
    const double kHz = roundHalfEven(*v);
    return onBus(kHz > 100000 ? kHz - 100000 : kHz);
}

std::optional<int> adfFrequency(const QString& text)
{
    const std::optional<double> v = systemNumber(text);
    return v ? onBus(*v * 10) : std::nullopt;
}

std::optional<int> comNavKnobWord(const QString& upper, const QString& lower)
{
    const double low = roundHalfEven(leadingNumberOr0(lower) / 10);
    const std::optional<int16_t> w = toInt16(leadingNumberOr0(upper) * 256 + low);
    return w ? std::optional<int>(*w) : std::nullopt;
}

std::optional<int> adfKnobWord(const QString& upper, const QString& lower)
{
    const std::optional<int32_t> high = toInt32(leadingNumberOr0(upper) * 10);
    const std::optional<int32_t> low = toInt32(leadingNumberOr0(lower));
    if (!high || !low)
        return std::nullopt;
    return onBus(double(std::min(*high, 255)) * 256 + std::min(*low, 255));
}

std::optional<int> clicksWord(const QString& upper, const QString& lower)
{
    const std::optional<int16_t> u = toInt16(leadingNumberOr0(upper));
    if (!u)
        return std::nullopt;
    const auto shifted = int16_t(uint16_t((int(*u) * 256) & 0xFFFF));
    const std::optional<int16_t> w = toInt16(shifted + leadingNumberOr0(lower));
    return w ? std::optional<int>(*w) : std::nullopt;
}

void Sends::add(int command, std::optional<int> value, const QString& box)
{
    if (!ok())
        return;
    if (!value) {
        refused = box;
        frames.clear();
        return;
    }
    frames.append({command, *value});
}

QString refusedMessage(const QString& box)
{
    return QStringLiteral("\"%1\" holds no number the radio can take; nothing was sent.").arg(box);
}

int unitWord(int version, int radioType) { return int16_t(uint16_t((version * 256 + radioType) & 0xFFFF)); }

Sends genericModuleSends(const ModuleSettings& s)
{
    Sends out;
    const int brightness = s.brightness & 3;
    const bool adf = s.radioType == 2 || s.radioType == 3;
    out.add(13, brightness, {});
    out.add(9, unitWord(s.version, s.radioType), {});
    moduleFrequencies(out, s, adf);
    out.add(4, adf ? s.fastRotate * 2 : -1, {});
    out.add(13, brightness, {});
    out.add(14, clicksWord(s.clicksUpper, s.clicksLower), ClicksBoxes);
    return out;
}

Sends ctl30Sends(const ModuleSettings& s)
{
    Sends out;
    out.add(9, unitWord(s.version, s.radioType), {});
    moduleFrequencies(out, s, s.radioType == 2 || s.radioType == 3);
    out.add(4, s.fastRotate * 10, {});
    out.add(6, s.localOnOff ? 1 : 0, {});
    out.add(14, 2, {});
    return out;
}

Sends comNavSends(const ComNavSettings& s)
{
    Sends out;
    out.add(5, ComNavFixedWord, {});
    out.add(10, comNavFrequency(s.comMinimum), QStringLiteral("COM ") + MinimumBox);
    out.add(11, comNavFrequency(s.comMaximum), QStringLiteral("COM ") + MaximumBox);
    out.add(12, comNavFrequency(s.comDefault), QStringLiteral("COM ") + DefaultBox);
    out.add(3, comNavFrequency(s.navMinimum), QStringLiteral("NAV ") + MinimumBox);
    out.add(4, comNavFrequency(s.navMaximum), QStringLiteral("NAV ") + MaximumBox);
    out.add(9, comNavFrequency(s.navDefault), QStringLiteral("NAV ") + DefaultBox);
    out.add(6, s.localOnOff ? 1 : 0, {});
    return out;
}

int replyWord(const QByteArray& block, int position)
{
    if (position < 1 || position + 1 > block.size())
        return 0;
    return uint8_t(block[position - 1]) * 256 + uint8_t(block[position]);
}

QString comNavReadBack(int word) { return formatGrouped6(word + 100000); }

QString adfReadBack(int word, const QString& format) { return Format(word / 10.0, format); }

} // namespace RadioWords
