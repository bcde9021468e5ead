#include "platform/Num.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

double roundHalfEven(double v)
{
    if (!std::isfinite(v))
        return v;
    const double fl = std::floor(v);
    const double diff = v - fl;
    if (diff > 0.5)
        return fl + 1.0;
    if (diff < 0.5)
        return fl;
    return std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
}

namespace {

template <typename T>
std::optional<T> toWhole(double v, double lo, double hi)
{
    if (!std::isfinite(v))
        return std::nullopt;
    const double r = roundHalfEven(v);
    if (r < lo || r > hi)
        return std::nullopt;
    return static_cast<T>(r);
}

} // namespace

std::optional<uint8_t> toByte(double v) { return toWhole<uint8_t>(v, 0.0, 255.0); }
std::optional<int16_t> toInt16(double v) { return toWhole<int16_t>(v, -32768.0, 32767.0); }
std::optional<int32_t> toInt32(double v) { return toWhole<int32_t>(v, -2147483648.0, 2147483647.0); }

QString Format(double v, const QString& pattern)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");

    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QString intPic = dot < 0 ? pattern : pattern.left(dot);
    const QString decPic = dot < 0 ? QString() : pattern.mid(dot + 1);
    const int minInt = int(intPic.count(QLatin1Char('0')));
    const int maxDec = int(decPic.count(QLatin1Char('0')) + decPic.count(QLatin1Char('#')));
    // Decimals that are always shown: the run of "0" at the start of the decimal picture.
    int minDec = 0;
    while (minDec < decPic.size() && decPic[minDec] == QLatin1Char('0'))
        ++minDec;

    const bool negative = v < 0;
    // Decimal digits of |v| with 15 significant digits, as the value reads to a person.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    // buf: d.dddddddddddddde[+-]xx
    std::string mant;
    mant += buf[0];
    mant.append(buf + 2, 14);
    const int exp10 = std::atoi(buf + 17);
    // digits[] with the decimal point after position point (may be <=0 or > size).
    std::string digits = mant;
    int point = exp10 + 1;
    if (point <= 0) {
        digits = std::string(size_t(1 - point), '0') + digits;
        point = 1;
    }
    if (point > int(digits.size()))
        digits.append(size_t(point - int(digits.size())), '0');
    // Round to maxDec decimals, half away from zero.
    const int keep = point + maxDec;
    if (keep < int(digits.size())) {
        const bool up = digits[size_t(keep)] >= '5';
        digits.resize(size_t(keep));
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[size_t(i)] == '9') {
                digits[size_t(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[size_t(i)];
            } else {
                digits = '1' + digits;
                ++point;
            }
        }
    } else {
        digits.append(size_t(keep - int(digits.size())), '0');
    }
    std::string intPart = digits.substr(0, size_t(point));
    std::string decPart = digits.substr(size_t(point));
    while (intPart.size() > 1 && intPart[0] == '0')
        intPart.erase(0, 1);
    if (intPart == "0")
        intPart.clear();
    if (int(intPart.size()) < minInt)
        intPart.insert(0, std::string(size_t(minInt - int(intPart.size())), '0'));
    while (int(decPart.size()) > minDec && decPart.back() == '0')
        decPart.pop_back();

    std::string out = intPart;
    if (dot >= 0 && (!decPart.empty() || decPic.isEmpty()))
        out += '.' + decPart;
    // A value that shows as zero carries no sign.
    const bool allZero = out.find_first_not_of("0.") == std::string::npos;
    // Prepending by concatenation: GCC 12 at -O3 takes insert(0, ...) for an overlapping copy
    // (a false -Wrestrict warning).
    if (negative && !allZero)
        out = '-' + out;
    return QString::fromLatin1(out.c_str());
}

std::optional<double> leadingNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+))"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toDouble();
}

double leadingNumberOr0(const QString& text) { return leadingNumber(text).value_or(0.0); }

std::optional<double> typedNumber(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    return leadingNumber(text);
}

namespace {

std::optional<QLocale>& pinnedLocale()
{
    static std::optional<QLocale> l;
    return l;
}

} // namespace

QLocale systemNumberLocale() { return pinnedLocale() ? *pinnedLocale() : QLocale::system(); }

void setSystemNumberLocale(const QLocale& locale) { pinnedLocale() = locale; }

std::optional<double> systemNumber(const QString& text)
{
    QLocale l = systemNumberLocale();
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    bool ok = false;
    const double v = l.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString formatGrouped6(double v)
{
    const double r = roundHalfEven(v);
    if (!std::isfinite(r))
        return Format(v, QStringLiteral("0"));
    QString digits = QString::number(std::fabs(r), 'f', 0);
    if (digits.size() < 6)
        digits = QString(6 - digits.size(), QLatin1Char('0')) + digits;
    const QString sep = systemNumberLocale().groupSeparator();
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, sep);
    return r < 0 ? QStringLiteral("-") + digits : digits;
}

QString refusalMessage(const BoxRefusal& r, const QString& lead)
{
    const QString what = r.box + QStringLiteral(" must be ") + r.takes + QLatin1Char('.');
    return lead.isEmpty() ? what : lead + QLatin1Char('\n') + what;
}
