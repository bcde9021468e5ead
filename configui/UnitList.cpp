#include "configui/UnitList.h"

#include "config/Tables.h"
#include "config/UnitTypes.h"

namespace UnitList {

namespace {

// The list names a type from gauge-type entries 1..50 only.
constexpr int ListedTypeLast = 50;

QString digits(int v, int width)
{
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

QString functionText(int16_t function, const QString& unset)
{
    if (function <= 0)
        return unset;
    if (function > FunctionStoredLast)
        return QStringLiteral("Error");
    return T.FunctionTable[function].FunctionShortName;
}

QString seqText(uint8_t seq)
{
    return seq > 1 ? QStringLiteral(" #") + QString::number(seq) : QString();
}

QString statusText(uint8_t status)
{
    switch (status) {
    case 0:
        return QStringLiteral("Unkown");
    case 1:
        return QStringLiteral("Not Connected");
    case 2:
        return QStringLiteral("Connected");
    default:
        return QString();
    }
}

} // namespace

QString listTypeName(int type)
{
    return gaugeTypeNameIn(type, ListedTypeLast).value_or(QStringLiteral("Unknown"));
}

QString unitLine(int id)
{
    const GaugeEntry& g = T.GaugeRecord[id];
    const bool ioModule = UnitType(g.GaugeType) == UnitType::BusIoModule;
    const QString f1 = functionText(g.GaugeFunction1, ioModule ? QStringLiteral("Input/Switches") : QStringLiteral("Not Assigned"));
    const QString f2 = functionText(g.GaugeFunction2, ioModule ? QStringLiteral("Output/Leds") : QString());
    const QChar tab(u'\t');
    return QLatin1Char(' ') + digits(id, 3) + QStringLiteral("    ") + listTypeName(g.GaugeType) + tab + digits(g.GaugeModel, 2) + tab
        + digits(g.GaugeVersion, 2) + tab + f1.left(14) + seqText(g.GaugeSeqNr1) + tab + f2.left(14) + seqText(g.GaugeSeqNr2) + tab
        + statusText(g.GaugeStatus);
}

QStringList unitLines()
{
    QStringList lines;
    for (int id = 1; id <= 255; ++id) {
        if (T.GaugeRecord[id].GaugeType != 0)
            lines.append(unitLine(id));
    }
    return lines;
}

QString progressLine(int askedId, uint8_t type)
{
    const QString name = gaugeTypeNameIn(type, ListedTypeLast).value_or(QStringLiteral(" Unknown "));
    return QLatin1Char(' ') + digits(askedId, 3) + QStringLiteral("   ") + digits(type, 3) + QString(9, QLatin1Char(' ')) + name;
}

std::optional<int> idFromLine(const QString& line)
{
    bool ok = false;
    const int id = line.mid(1, 3).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return id;
}

} // namespace UnitList
