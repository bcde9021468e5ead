#include "configui/GaugeTestCmd.h"

#include "config/Tables.h"
#include "config/UnitTypes.h"
#include "configui/PlateGrid.h"
#include "platform/Num.h"

#include <cmath>
#include <limits>

namespace GaugeTestCmd {

namespace {

QString withoutBlanks(const QString& text)
{
    QString compact;
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            compact.append(c);
    return compact;
}

} // namespace

double leadingValue(const QString& text) { return lenientNumber(withoutBlanks(text)); }

std::optional<int> busIdOf(const QString& idText)
{
    const auto v = strictNumber(idText);
    if (!v)
        return std::nullopt;
    const double id = roundHalfEven(*v);
    if (!(id >= 0))
        return std::nullopt;
    // Too large for an int, it reaches no unit, as 300 does.
    return id > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(id);
}

SendPlan planSend(const QString& idText, const QString& commandText, const QString& valueText)
{
    SendPlan plan;
    const auto asNumber = strictNumber(commandText);
    if (!asNumber) {
        plan.refusal = SendRefusal::CommandNoNumber;
        return plan;
    }
    if (*asNumber > 15 || *asNumber < 0) {
        plan.refusal = SendRefusal::CommandRange;
        return plan;
    }
    const auto typedValue = typedNumber(withoutBlanks(valueText));
    if (!typedValue) {
        plan.refusal = SendRefusal::ValueNoNumber;
        return plan;
    }
    const auto command = toInt16(leadingValue(commandText));
    const auto value = toInt32(*typedValue);
    const auto id = busIdOf(idText);
    if (!id) {
        plan.refusal = SendRefusal::IdNoNumber;
        return plan;
    }
    // The leading-number reading must agree with the range test, so what is sent is 0..15.
    if (!command || *command < 0 || *command > 15 || !value) {
        plan.refusal = SendRefusal::OutOfLimits;
        return plan;
    }
    plan.cmd = {*id, *command, *value};
    return plan;
}

std::optional<QString> steppedValue(const QString& valueText, double delta)
{
    const auto v = strictNumber(valueText);
    if (!v)
        return std::nullopt;
    return plainNumber(*v + delta);
}

std::optional<QString> replyHex(const QByteArray& block)
{
    if (block.size() < 25)
        return std::nullopt;
    QString s;
    for (int k = 0; k < 25; ++k)
        s += QString::number(uint8_t(block[k]), 16).toUpper() + QLatin1Char('.');
    return s;
}

QString replyTypeName(int typeNumber)
{
    return gaugeTypeNameIn(typeNumber, 50).value_or(QStringLiteral(" Unknown "));
}

QString typeLine(int16_t number, const QString& name)
{
    return Format(number, QStringLiteral("000")) + QStringLiteral(": ") + name;
}

QString spinner(int step)
{
    switch (step & 3) {
    case 0: return QStringLiteral("---");
    case 1: return QStringLiteral(" \\");
    case 2: return QStringLiteral(" |");
    default: return QStringLiteral(" /");
    }
}

}  // namespace GaugeTestCmd
