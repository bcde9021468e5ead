#pragma once
// Where a calibration slider position goes: a gauge command on the bus, or one needle of
// the stand-alone engine-cluster unit.

#include <cstdint>
#include <optional>

struct NeedleMove {
    enum Kind { Bus, EngineCluster } kind = Bus;
    int busID = 0;      // Bus
    int command = 0;    // Bus
    int needle = 0;     // EngineCluster: needle index (needle number - 1)
    int value = 0;      // the gauge command's value, or the engine cluster's position
};

// nullopt when nothing is sent for this needle number.
std::optional<NeedleMove> needleMoveFor(int gaugeID, int gaugeType, int needleNr, int position);
