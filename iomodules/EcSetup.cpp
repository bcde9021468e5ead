#include "iomodules/EcSetup.h"

#include "config/Tables.h"
#include "platform/Num.h"

namespace {

QString entry(int number, const QString& name)
{
    return Format(number, QStringLiteral("000")) + QStringLiteral(". ") + name;
}

} // namespace

QStringList ecFunctionEntries()
{
    QStringList out{EcNotUsed};
    for (int f = 0; f <= 300 && size_t(f) < T.FunctionTable.size(); ++f) {
        const FunctionEntry& e = T.FunctionTable[size_t(f)];
        if ((e.FunctionClass == 1 || e.FunctionClass == 3) && e.FunctionKind == 4)
            out.append(entry(f, e.FunctionShortName));
    }
    return out;
}

QStringList ecPlateEntries()
{
    QStringList out{EcNotUsed};
    for (int p = 0; p < T.PlateCount && size_t(p) < T.PlateTable.size(); ++p) {
        const PlateEntry& e = T.PlateTable[size_t(p)];
        const double cat = e.PlateValue[0];
        if (cat == 1 || cat == 3 || cat == 6)
            out.append(entry(p, e.PlateName));
    }
    return out;
}

int ecEntryNumber(const QString& entry)
{
    const double v = leadingNumberOr0(entry.left(3));
    return v >= 0 && v <= 32767 ? int(v) : 0;
}

int ecEntryIndex(const QStringList& entries, int number)
{
    for (int i = 1; i < entries.size(); ++i)
        if (ecEntryNumber(entries[i]) == number)
            return i;
    return number == 0 ? 0 : -1;
}

uint8_t ecBacklightCommand(bool alwaysOn, bool onAtPowerOn, bool setDefault)
{
    return uint8_t(1 + (alwaysOn ? 32 : 0) + (onAtPowerOn ? 64 : 0) + (setDefault ? 2 : 0));
}
