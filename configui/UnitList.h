#pragma once
// Lines of the configuration window's unit list and of the bus search's progress.
// The dispatch to a unit's dialog reads the bus ID back from characters 2..4 of a line,
// so the layout is fixed.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace UnitList {

// Tab stops of the list, in dialog units (a quarter of the average character width).
constexpr std::array<int, 5> TabStops = {155, 185, 210, 280, 360};

// Name of a gauge type as the list shows it: the last of gauge-type entries 1..50 with
// that number, else "Unknown".
QString listTypeName(int type);

// One list line for a gauge record: ID, type name, model, version, both functions and the
// connection status, separated by TABs.
QString unitLine(int id);

// A line for every bus ID 1..255 whose gauge type is not 0, in ID order.
QStringList unitLines();

// The line the search appends when the unit asked at askedId answers with type; the
// type name starts at character ProgressNameAt.
QString progressLine(int askedId, uint8_t type);
constexpr int ProgressNameAt = 19;

// The bus ID held in characters 2..4 of a line; nullopt when they are not a number.
std::optional<int> idFromLine(const QString& line);

} // namespace UnitList
