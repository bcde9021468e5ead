#pragma once
// What the configuration window's dispatch gives a unit's dialog. Which dialog a unit
// gets is the unit-type table's (config/UnitTypes.h).

#include "config/UnitTypes.h"

#include <QString>

// Name of the unit's type for its dialog: the last of gauge-type entries 1..127 with that
// number, else "Unknown".
QString dialogTypeName(int type);
