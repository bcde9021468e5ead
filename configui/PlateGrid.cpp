#include "configui/PlateGrid.h"

#include "platform/Num.h"

#include <QRegularExpression>
#include <cmath>

double lenientNumber(const QString& text)
{
    return leadingNumberOr0(text);
}

std::optional<double> strictNumber(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(?:\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    const double v = text.trimmed().toDouble();
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int16_t> strictInt16(const QString& text)
{
    const auto v = strictNumber(text);
    if (!v)
        return std::nullopt;
    return toInt16(*v);
}

int16_t lenientInt16(const QString& text)
{
    return toInt16(lenientNumber(text)).value_or(0);
}

QString plainNumber(double v)
{
    QString s = QString::number(v, 'g', 15);
    if (s.contains(QLatin1Char('e'))) {
        s = QString::number(v, 'f', 15);
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
    }
    return s;
}

namespace PlateText {
QString stepEmpty(int k)
{
    return QStringLiteral("At valuebox ") + QString::number(k) + QStringLiteral(": Needle position is empty; Please correct.");
}
QString notRising(int k)
{
    return QStringLiteral("At valuebox ") + QString::number(k) +
           QStringLiteral(": value lower than or equal to previous; Please correct.");
}
QString valueNotNumber(int k)
{
    return QStringLiteral("At valuebox ") + QString::number(k) + QStringLiteral(": value is not a number; Please correct.");
}
QString valueMissing(int k)
{
    return QStringLiteral("At valuebox ") + QString::number(k) + QStringLiteral(": value is missing; Please correct.");
}
QString stepNotNumber(int k)
{
    return QStringLiteral("At valuebox ") + QString::number(k) +
           QStringLiteral(": Needle position is not a whole number from -32768 to 32767; Please correct.");
}
}  // namespace PlateText

namespace {
int lastPointOf(int16_t n)
{
    return std::clamp<int>(n, 1, PlateRows - 1);
}
}  // namespace

void PlateGrid::loadPlate(const PlateEntry& plate)
{
    for (int k = 0; k < PlateRows; ++k) {
        value[k].clear();
        step[k].clear();
        enabled[k] = true;
    }
    LastPoint = int16_t(lastPointOf(toInt16(plate.PlateValue[1]).value_or(1)));
    PlateMin = plate.PlateValue[2];
    PlateMax = plate.PlateValue[3];
    for (int k = 0; k <= LastPoint; ++k) {
        value[k] = plainNumber(plate.PlateValue[4 + k]);
        step[k] = QString::number(plate.PlateStep[4 + k]);
    }
}

QString PlateGrid::range()
{
    double m = lenientNumber(value[0]);
    for (int k = 1; k < PlateRows; ++k) {
        const double v = lenientNumber(value[k]);
        if (v > m) {
            m = v;
            LastPoint = int16_t(k);
        }
    }
    PlateMax = m;
    PlateMin = lenientNumber(value[0]);
    if (PlateMin == PlateMax)
        return {};
    if (!strictNumber(value[0]))
        return PlateText::MinMaxMissing;
    const int n = lastPointOf(LastPoint);
    for (int k = 1; k < n; ++k) {
        if (value[k].isEmpty())
            value[k] = QStringLiteral("?");
        enabled[k] = true;
    }
    for (int k = n + 1; k < PlateRows; ++k) {
        value[k].clear();
        step[k].clear();
        enabled[k] = false;
    }
    return {};
}

QString PlateGrid::divideValues()
{
    const auto v0 = strictNumber(value[0]);
    if (!v0)
        return PlateText::MinMaxMissing;
    double m = *v0;
    for (int k = 1; k < PlateRows; ++k) {
        if (value[k].isEmpty())
            continue;
        const auto v = strictNumber(value[k]);
        if (!v)
            return PlateText::MinMaxMissing;
        if (*v > m) {
            m = *v;
            LastPoint = int16_t(k);
        }
    }
    PlateMax = m;
    PlateMin = *v0;
    if (PlateMin == PlateMax)
        return {};
    const int n = lastPointOf(LastPoint);
    const double d = (PlateMax - PlateMin) / n;
    for (int k = 1; k <= n; ++k) {
        value[k] = Format(*v0 + k * d, QStringLiteral("#####0.0#"));
        enabled[k] = true;
    }
    for (int k = n + 1; k < PlateRows; ++k) {
        value[k].clear();
        enabled[k] = false;
    }
    return {};
}

QString PlateGrid::divideSteps()
{
    const int n = lastPointOf(LastPoint);
    const auto last = strictInt16(step[n]);
    if (!last)
        return step[n].trimmed().isEmpty() ? PlateText::stepEmpty(n) : PlateText::stepNotNumber(n);
    step[0] = QStringLiteral("0");
    for (int k = 1; k <= n; ++k)
        step[k] = QString::number(int(std::floor(double(*last) / n * k)));
    for (int k = n + 1; k < PlateRows; ++k)
        step[k].clear();
    return {};
}

void PlateGrid::clearValues()
{
    for (int k = 0; k < PlateRows; ++k) {
        value[k].clear();
        enabled[k] = true;
    }
}

void PlateGrid::clearSteps()
{
    for (QString& s : step)
        s = QStringLiteral("0");
}

PlateGrid::Check PlateGrid::check()
{
    if (value[0].isEmpty())
        return {false, PlateText::MinimumMissing};
    const auto v0 = strictNumber(value[0]);
    if (!v0)
        return {false, PlateText::MinimumMissing};
    double prev = *v0;
    int firstEmpty = -1;
    for (int k = 1; k < PlateRows; ++k) {
        if (value[k].isEmpty()) {
            if (firstEmpty < 0)
                firstEmpty = k;
            continue;
        }
        const auto v = strictNumber(value[k]);
        if (!v)
            return {false, PlateText::valueNotNumber(k)};
        if (!(*v > prev))
            return {false, PlateText::notRising(k)};
        // A gap would be stored as a point of value 0 in the middle of the plate.
        if (firstEmpty > 0)
            return {false, PlateText::valueMissing(firstEmpty)};
        prev = *v;
        LastPoint = int16_t(k);
        if (step[k].isEmpty())
            return {false, PlateText::stepEmpty(k)};
        if (!strictInt16(step[k]))
            return {false, PlateText::stepNotNumber(k)};
    }
    PlateMax = prev;
    PlateMin = *v0;
    if (PlateMin == PlateMax)
        return {false, PlateText::MinMaxEqual};
    const int n = lastPointOf(LastPoint);
    for (int k = 1; k <= n; ++k)
        enabled[k] = true;
    for (int k = n + 1; k < PlateRows; ++k) {
        value[k].clear();
        step[k].clear();
        enabled[k] = false;
    }
    return {true, PlateText::Verified};
}

std::optional<PlateEntry> PlateGrid::toPlate(const PlateEntry& base, bool newPlate, QString* message) const
{
    auto fail = [&](const QString& m) -> std::optional<PlateEntry> {
        if (message)
            *message = m;
        return std::nullopt;
    };
    auto stepFailure = [&](int k) {
        return step[k].trimmed().isEmpty() ? PlateText::stepEmpty(k) : PlateText::stepNotNumber(k);
    };
    const int n = lastPointOf(LastPoint);
    PlateEntry p = base;
    p.PlateValue[1] = n;
    p.PlateValue[2] = PlateMin;
    p.PlateValue[3] = PlateMax;
    p.PlateStep[1] = int16_t(n);
    for (int end : {0, n}) {
        const auto s = newPlate ? std::optional<int16_t>(lenientInt16(step[end])) : strictInt16(step[end]);
        if (!s)
            return fail(stepFailure(end));
        p.PlateStep[end == 0 ? 2 : 3] = *s;
    }
    for (int k = 0; k < PlateRows; ++k) {
        if (value[k].isEmpty()) {
            p.PlateValue[4 + k] = 0;
            p.PlateStep[4 + k] = 0;
            continue;
        }
        const auto v = strictNumber(value[k]);
        if (!v)
            return fail(k == 0 ? PlateText::MinimumMissing : PlateText::valueNotNumber(k));
        const auto s = strictInt16(step[k]);
        if (!s)
            return fail(stepFailure(k));
        p.PlateValue[4 + k] = *v;
        p.PlateStep[4 + k] = *s;
    }
    return p;
}
