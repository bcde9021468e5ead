#include "dialogs/needle/AltimeterWords.h"

#include "dialogs/needle/UnitWords.h"
#include "platform/Num.h"

#include <QRegularExpression>

namespace AltimeterWords {

int16_t modeOptionWord(bool mbar, bool viaSim, int version)
{
    return int16_t((mbar ? 1 : 0) + (version > 3 && viaSim ? 0x100 : 0));
}

int16_t checkOptionWord(bool mbar, bool viaSim) { return int16_t((mbar ? 0x11 : 0) + (viaSim ? 0x100 : 0)); }

int16_t intensityWord(int altitude, int pressure, bool night)
{
    const int w = ((32 - altitude) << 8) + (32 - pressure);
    return int16_t(night ? w | 0x4040 : w);
}

std::optional<int> pressureToSend(const QString& text, bool inHg)
{
    // The same leading number the rest of the program reads, taken apart in its digits.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)([0-9]*)(?:\\.([0-9]*))?"));
    const QRegularExpressionMatch m = re.match(text);
    QString whole = m.captured(2);
    QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return 0;   // no leading number counts as 0
    const int shift = inHg ? 2 : 0;
    fraction = fraction.leftJustified(shift, QLatin1Char('0'));
    whole += fraction.left(shift);
    const bool restNonZero = fraction.mid(shift).contains(QRegularExpression(QStringLiteral("[1-9]")));
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.size() > 5)
        return std::nullopt;
    const int units = whole.isEmpty() ? 0 : whole.toInt();
    if (m.captured(1) == QStringLiteral("-") && (units > 0 || restNonZero))
        return std::nullopt;
    if (units > 9999 || (units == 9999 && restNonZero))
        return std::nullopt;
    return units;
}

std::optional<PressureReading> readPressure(const QByteArray& block, bool inHg)
{
    if (block.size() < 12)
        return std::nullopt;
    auto code = [&block](int at) { return int(uint8_t(block[at - 1])); };
    const int p = code(7) * 256 + code(8);
    PressureReading r;
    QString text = inHg ? QString::number(p / 100.0, 'g', QLocale::FloatingPointShortest) : QString::number(p);
    if (text.size() >= 3 && text[2] == QLatin1Char(','))
        text[2] = QLatin1Char('.');
    r.pressure = text;
    r.viaSim = code(10) != 0;
    r.rotation = code(12) - 128;
    return r;
}

int unitWord(int version, int model) { return version * 256 + model; }

int speedDigital(int s) { return (105 - s) * 2; }

int speedAnalogue(int s) { return 16 - int(roundHalfEven(s / 10.0)); }

double digitalOffsetAfterNudge(double offset, int d) { return UnitWords::wrapAtEnds(offset + d, DigitalOffsetLast); }

double analogueOffsetAfterStep(double offset, int step)
{
    return UnitWords::wrapAtEnds(offset + step, UnitWords::HighResLast);
}

std::optional<bool> needlesBusy(const QByteArray& block)
{
    if (block.size() < 16)
        return std::nullopt;
    return uint8_t(block[15]) != 0;
}

QString shownNumber(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

} // namespace AltimeterWords
