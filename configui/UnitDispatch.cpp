#include "configui/UnitDispatch.h"

#include "config/Tables.h"

QString dialogTypeName(int type)
{
    return gaugeTypeNameIn(type, GaugeTypeStoredLast).value_or(QStringLiteral("Unknown"));
}
