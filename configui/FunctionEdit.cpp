#include "configui/FunctionEdit.h"

#include "config/Constants.h"
#include "platform/Num.h"

#include <charconv>
#include <cfloat>
#include <cmath>

QString generalNumberText(float v)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    if (v == 0)
        return QStringLiteral("0");
    QString s = QString::number(double(v), 'g', 7);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e >= 0)
        s[e] = QLatin1Char('E');
    return s;
}

std::optional<double> boxNumber(const QString& text)
{
    const QByteArray t = text.trimmed().toLatin1();
    if (t.isEmpty())
        return std::nullopt;
    const char* b = t.constData();
    const char* e = b + t.size();
    if (*b == '+')
        ++b;
    double v = 0;
    const auto [p, ec] = std::from_chars(b, e, v, std::chars_format::general);
    if (ec != std::errc() || p != e || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<float> boxSingle(const QString& text)
{
    const auto v = boxNumber(text);
    if (!v || std::fabs(*v) > double(FLT_MAX))
        return std::nullopt;
    return float(*v);
}

std::optional<int16_t> boxInt16(const QString& text)
{
    const auto v = boxNumber(text);
    return v ? toInt16(*v) : std::nullopt;
}

std::optional<uint8_t> boxByte(const QString& text)
{
    const auto v = boxNumber(text);
    return v ? toByte(*v) : std::nullopt;
}

double boxLeadingNumber(const QString& text)
{
    const QByteArray t = text.toLatin1();
    qsizetype i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    const qsizetype start = i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    qsizetype digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    qsizetype end = i;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-'))
            ++j;
        if (j < t.size() && t[j] >= '0' && t[j] <= '9') {
            while (j < t.size() && t[j] >= '0' && t[j] <= '9')
                ++j;
            end = j;
        }
    }
    const char* b = t.constData() + start;
    if (*b == '+')
        ++b;
    double v = 0;
    std::from_chars(b, t.constData() + end, v, std::chars_format::general);
    return std::isfinite(v) ? v : 0;
}

bool containsNoCase(const QString& line, const QString& needle)
{
    return line.toLower().contains(needle.toLower());
}

namespace {

QString padded(int v, int width)
{
    const QString digits = QString::number(std::abs(v)).rightJustified(width, QLatin1Char('0'));
    return v < 0 ? QLatin1Char('-') + digits : digits;
}

// A table entry may hold a category or signal type that no name belongs to (only a
// hand-edited file can do that): it shows as an empty name.
QString categoryName(int c)
{
    return c >= 0 && c <= FunctionClassLast ? T.FunctionClassName[c] : QString();
}

QString signalTypeName(int k)
{
    return k >= 0 && k < int(SignalTypeNames.size()) ? SignalTypeNames[k] : QString();
}

}  // namespace

QString functionListLine(int n, FunctionLineLayout layout)
{
    const QString a = QStringLiteral(",   ");
    const QString b = QStringLiteral(", ");
    const QString c = QStringLiteral(",  ");
    const FunctionEntry& f = T.FunctionTable[n];
    QString s = padded(n, 3) + a + f.FunctionShortName + a + categoryName(f.FunctionClass) + a +
                signalTypeName(f.FunctionKind) + a + f.FunctionFullName + b + padded(f.FunctionDataType, 2) + c +
                padded(f.FunctionXPIndex1, 3) + a + padded(f.FunctionXPIndex2, 3) + a +
                padded(f.FunctionXPIndex3, 3) + a + padded(f.FunctionXPIndex4, 3) + a;
    if (layout != FunctionLineLayout::Load)
        s += QString::number(f.FunctionXPValue1) + a + QString::number(f.FunctionXPValue2) + a +
             QString::number(f.FunctionXPValue3) + a + QString::number(f.FunctionXPValue4) + a;
    if (layout != FunctionLineLayout::Delete)
        s += QString::number(f.FunctionReserved) + a;
    s += generalNumberText(f.FunctionMultiplier) + b + generalNumberText(f.FunctionDivisor);
    return s;
}

namespace {

// Reads the editor's number boxes in the window's order and keeps the first that refuses.
class BoxReader {
public:
    explicit BoxReader(BoxRefusal* refusal) : refusal_(refusal) {}

    std::optional<int16_t> int16(const QString& text, const QString& box)
    {
        return checked(boxInt16(text), box, QStringLiteral("a whole number from -32768 to 32767"));
    }
    std::optional<uint8_t> byte(const QString& text, const QString& box)
    {
        return checked(boxByte(text), box, QStringLiteral("a whole number from 0 to 255"));
    }
    std::optional<float> single(const QString& text, const QString& box)
    {
        return checked(boxSingle(text), box, QStringLiteral("a number"));
    }
    static QString indexBox(int k) { return QStringLiteral("X-Plane index %1").arg(k + 1); }
    static QString valueBox(int k) { return QStringLiteral("X-Plane value pointer %1").arg(k + 1); }

private:
    template <class V>
    std::optional<V> checked(std::optional<V> v, const QString& box, const QString& takes)
    {
        if (!v && !refused_) {
            refused_ = true;
            if (refusal_)
                *refusal_ = {box, takes};
        }
        return v;
    }
    BoxRefusal* refusal_;
    bool refused_ = false;
};

}  // namespace

std::optional<FunctionEntry> savedFunction(const FunctionEntry& old, int n, const FunctionBoxes& boxes,
                                           BoxRefusal* refusal)
{
    if (n < 0 || n > FunctionStoredLast || boxes.category < 0 || boxes.category > 255)
        return std::nullopt;
    BoxReader read(refusal);
    FunctionEntry f = old;
    f.FunctionNumber = int16_t(n);
    f.FunctionClass = uint8_t(boxes.category);
    f.FunctionShortName = boxes.shortName;
    f.FunctionFullName = boxes.fullName;
    f.FunctionFullName.replace(QLatin1Char('"'), QLatin1Char('\''));

    std::array<int16_t*, 4> index = {&f.FunctionXPIndex1, &f.FunctionXPIndex2, &f.FunctionXPIndex3,
                                     &f.FunctionXPIndex4};
    std::array<uint8_t*, 4> value = {&f.FunctionXPValue1, &f.FunctionXPValue2, &f.FunctionXPValue3,
                                     &f.FunctionXPValue4};
    for (int k = 0; k < 4; ++k) {
        const auto i = read.int16(boxes.xpIndex[k], BoxReader::indexBox(k));
        const auto v = read.byte(boxes.xpValue[k], BoxReader::valueBox(k));
        if (!i || !v)
            return std::nullopt;
        *index[k] = *i;
        *value[k] = *v;
    }
    const auto pre = read.single(boxes.preAdd, QStringLiteral("Pre-Add/Subtract"));
    const auto mult = read.single(boxes.multiplier, QStringLiteral("Multiplier"));
    const auto div = read.single(boxes.divisor, QStringLiteral("Divisor"));
    const auto macro = read.int16(boxes.macro, QStringLiteral("Macro#"));
    const auto lo = read.single(boxes.minimum, QStringLiteral("Minimum Value"));
    const auto hi = read.single(boxes.maximum, QStringLiteral("Maximum Value"));
    if (!mult || !div || !pre || !lo || !hi || !macro)
        return std::nullopt;
    f.FunctionMultiplier = *mult;
    f.FunctionDivisor = *div;
    f.FunctionPreAdd = *pre;
    f.FunctionMinimum = *lo;
    f.FunctionMaximum = *hi;
    f.FunctionMacroNr = *macro;

    if (boxes.signalType >= 0) {
        if (boxes.signalType > 255 || boxes.dataType < 0 || boxes.dataType > 255) {
            if (refusal)
                *refusal = {QStringLiteral("Datatype"), QStringLiteral("selected")};
            return std::nullopt;
        }
        f.FunctionKind = uint8_t(boxes.signalType);
        f.FunctionDataType = uint8_t(boxes.dataType);
    }
    return f;
}

void deleteFunction(FunctionEntry& f)
{
    f.FunctionClass = 0;
    f.FunctionShortName.clear();
    f.FunctionFullName.clear();
    f.FunctionXPIndex1 = f.FunctionXPIndex2 = f.FunctionXPIndex3 = f.FunctionXPIndex4 = 0;
    f.FunctionMultiplier = 0;
    f.FunctionDivisor = 0;
    f.FunctionKind = 0;
    f.FunctionDataType = 0;
}

std::optional<FunctionClipboardData> copiedFunction(const FunctionBoxes& boxes, BoxRefusal* refusal)
{
    BoxReader read(refusal);
    FunctionClipboardData c;
    c.shortName = boxes.shortName;
    c.category = int16_t(boxes.category);
    c.signalType = int16_t(boxes.signalType);
    c.dataType = int16_t(boxes.dataType);
    c.fullName = boxes.fullName;
    for (int k = 0; k < 4; ++k) {
        const auto i = read.int16(boxes.xpIndex[k], BoxReader::indexBox(k));
        const auto v = read.int16(boxes.xpValue[k], BoxReader::valueBox(k));
        if (!i || !v)
            return std::nullopt;
        c.xpIndex[k] = *i;
        c.xpValue[k] = *v;
    }
    const auto pre = read.single(boxes.preAdd, QStringLiteral("Pre-Add/Subtract"));
    const auto mult = read.single(boxes.multiplier, QStringLiteral("Multiplier"));
    const auto div = read.int16(boxes.divisor, QStringLiteral("Divisor"));
    const auto macro = read.int16(boxes.macro, QStringLiteral("Macro#"));
    const auto lo = read.single(boxes.minimum, QStringLiteral("Minimum Value"));
    const auto hi = read.single(boxes.maximum, QStringLiteral("Maximum Value"));
    if (!macro || !lo || !hi || !pre || !mult || !div)
        return std::nullopt;
    c.macro = *macro;
    c.minimum = *lo;
    c.maximum = *hi;
    c.preAdd = *pre;
    c.multiplier = *mult;
    c.divisor = *div;
    return c;
}

FunctionBoxes pastedBoxes(const FunctionClipboardData& c)
{
    FunctionBoxes b;
    b.shortName = c.shortName;
    b.category = c.category;
    b.signalType = c.signalType;
    b.dataType = c.dataType;
    b.fullName = c.fullName;
    for (int k = 0; k < 4; ++k) {
        b.xpIndex[k] = QString::number(c.xpIndex[k]);
        b.xpValue[k] = QString::number(c.xpValue[k]);
    }
    b.macro = QString::number(c.macro);
    b.minimum = generalNumberText(c.minimum);
    b.maximum = generalNumberText(c.maximum);
    b.preAdd = generalNumberText(c.preAdd);
    b.multiplier = generalNumberText(c.multiplier);
    b.divisor = QString::number(c.divisor);
    return b;
}
