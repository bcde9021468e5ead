#include "config/Tables.h"

Tables T;

void StoredTables::rebuildIomTable(int16_t count)
{
    IomCount = count;
    IomTable.assign(static_cast<size_t>(count < 0 ? 0 : count) + 1, IomRow{});
}

void StoredTables::rebuildPlateTable(int16_t count)
{
    PlateCount = count;
    PlateTable.assign(static_cast<size_t>(count < 0 ? 0 : count) + 1, PlateEntry{});
}

void StoredTables::resetYokeSettings()
{
    static_cast<FFBSettings&>(*this) = FFBSettings{};
    Yoke1 = Yoke1Settings{};
    Yoke2 = Yoke2Settings{};
}

void resetTables()
{
    T = Tables{};
}
