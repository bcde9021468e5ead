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

std::optional<int> dmeDisplayWord(const QString& text, bool show)
{
    int word = 0;
    int mark = 0;
    for (int p = 1; p <= text.size(); ++p) {
        const char16_t u = text.at(p - 1).unicode();
        if (u > 0xFF)
            return std::nullopt;
        const int c = u & 15;
        if (c <= 9)
            word = ((word * 16) & 0xFFFF) | c;
        else
            mark = p;
    }
    if (mark == 2)
        word |= 0x4000;
    else if (mark == 3)
        word |= 0x2000;
    if (!show)
        word |= 0x3000;
    return int(int16_t(uint16_t(word)));
}

CodeResult transponderCode(const QString& text, CodePacking packing)
{
    if (text.size() != 4)
        return {std::nullopt, CodeLengthMessage};
    const int base = packing == CodePacking::Octal ? 8 : 16;
    int value = 0;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('7'))
            return {std::nullopt, CodeDigitMessage};
        value = value * base + (ch.unicode() - '0');
    }
    return {value, {}};
}

QString transponderReadBack(int high, int low)
{
    QString code;
    for (const int nibble : {high >> 4, high & 15, low >> 4, low & 15})
        code += QChar(char16_t(48 + nibble));
    return code;
}

std::optional<int> flightLevel(const QString& text)
{
    const std::optional<int16_t> v = toInt16(leadingNumberOr0(text));
    if (!v || *v < 0 || *v > 9999)
        return std::nullopt;
    return *v;
}

std::optional<int> altitudeStep(const QString& text)
{
    const std::optional<double> v = systemNumber(text);
    const std::optional<int16_t> step = v ? toInt16(*v) : std::nullopt;
    return step ? std::optional<int>(*step) : std::nullopt;
}

std::optional<int> apKnobWord(const QString& upper, const QString& lower)
{
    const std::optional<double> u = systemNumber(upper);
    const std::optional<double> l = systemNumber(lower);
    const std::optional<int16_t> whole = u ? toInt16(*u) : std::nullopt;
    if (!whole || !l)
        return std::nullopt;
    const auto shifted = int16_t(uint16_t((int(*whole) * 256) & 0xFFFF));
    const std::optional<int16_t> w = toInt16(shifted + *l / 10);
    return w ? std::optional<int>(*w) : std::nullopt;
}

int pitchTrimWord(bool up, bool pt, bool down) { return (up ? 0x1000 : 0) + (pt ? 0x2000 : 0) + (down ? 0x4000 : 0); }

int replySigned(const QByteArray& block, int position) { return int16_t(uint16_t(replyWord(block, position))); }

QString airPressureText(int value, bool hpa)
{
    if (hpa)
        return QString::number(value);
    QString t = Format(value / 100.0, QStringLiteral("00.00"));
    return t.replace(QLatin1Char('.'), systemNumberLocale().decimalPoint());
}

} // namespace RadioWords
