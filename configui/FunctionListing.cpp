#include "configui/FunctionListing.h"

#include "config/Constants.h"
#include "config/Tables.h"
#include "configui/FunctionEdit.h"

namespace {

QString nameOr(const QString* names, int count, int i) { return i >= 0 && i < count ? names[i] : QString(); }

}  // namespace

QStringList functionListingLines(const FunctionListFilter& filter)
{
    QStringList lines;
    lines.append(QStringLiteral("----------------- Standard Functions for internal use ------------------------"));
    const QChar tab = QLatin1Char('\t');
    for (int i = 1; i <= FunctionStoredLast; ++i) {
        if (i == 51)
            lines.append(QStringLiteral("051----------------------- Configurable Functions -------------------------------"));
        const FunctionEntry& f = T.FunctionTable[i];
        if (f.FunctionShortName.isEmpty())
            continue;
        const QString type = nameOr(SignalTypeNames.data(), int(SignalTypeNames.size()), f.FunctionKind);
        const QString category = nameOr(T.FunctionClassName.data(), int(T.FunctionClassName.size()), f.FunctionClass);
        if (filter.typeOn && filter.type != type)
            continue;
        if (filter.categoryOn && filter.category != category)
            continue;
        lines.append(QString::number(i).rightJustified(3, QLatin1Char('0')) + tab + f.FunctionShortName + tab +
                     category + tab + type + tab + f.FunctionFullName);
    }
    return lines;
}

int functionListingNumber(const QString& line)
{
    const double v = boxLeadingNumber(line.left(3));
    return v >= 0 && v <= 999 ? int(v) : 0;
}
