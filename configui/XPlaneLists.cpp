#include "configui/XPlaneLists.h"

#include "config/RecordFile.h"
#include "configui/FunctionEdit.h"
#include "platform/Num.h"

QString xplaneListFileName(XPlaneListKind kind)
{
    return kind == XPlaneListKind::Commands ? CommandListFile : DatarefListFile;
}

QString xplaneListHeader(XPlaneListKind kind)
{
    return kind == XPlaneListKind::Commands ? QStringLiteral("List of Xplane Commands")
                                            : QStringLiteral("List of Xplane References");
}

QString xplaneListErrorLine(XPlaneListKind kind)
{
    return kind == XPlaneListKind::Commands
               ? QStringLiteral("=============== File with X-Plane commands (Xplane_commands.txt) not found or "
                                "Incorrect ===============")
               : QStringLiteral("=============== File with X-Plane Data References(Xplane_References.txt) not "
                                "found or Incorrect ===============");
}

XPlaneList readXPlaneList(XPlaneListKind kind)
{
    XPlaneList list;
    int listed = 0;
    try {
        RecordReader r = RecordReader::fromFile(xplaneListFileName(kind));
        if (r.readText() != xplaneListHeader(kind)) {
            list.lines.append(xplaneListErrorLine(kind));
            return list;
        }
        const int16_t count = r.readInt16();
        list.count = count;
        for (; listed < count; ++listed)
            list.lines.append(QString::number(listed).rightJustified(4, QLatin1Char('0')) + QLatin1Char(' ') +
                              r.readText());
    } catch (const ConfigReadError&) {
        // Fewer names than announced: the names that are there stay listed and counted.
        if (list.count && *list.count > listed)
            list.count = int16_t(listed);
        list.lines.append(xplaneListErrorLine(kind));
    }
    return list;
}

std::optional<QString> xplaneLineName(const QString& line)
{
    if (line.size() < 6)
        return std::nullopt;
    // Lines from 10000 on have a longer number; the name always follows its blank.
    qsizetype start = 5;
    qsizetype digits = 0;
    while (digits < line.size() && line[digits].isDigit())
        ++digits;
    if (digits > 4 && digits < line.size() && line[digits] == QLatin1Char(' '))
        start = digits + 1;
    const QString rest = line.mid(start);
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    return blank < 0 ? rest : rest.left(blank);
}

QString commandSlotLine(double n, const QString& name)
{
    return QLatin1Char('#') + generalNumberText(float(n)) + QLatin1Char(':') + name;
}

std::optional<QString> datarefSlotLine(double n, const QString& name, double element)
{
    QString line = commandSlotLine(n, name);
    if (element > 0) {
        const auto e = toInt16(element - 1);
        if (!e)
            return std::nullopt;
        line += QLatin1Char('[') + QString::number(*e) + QLatin1Char(']');
    }
    return line;
}
