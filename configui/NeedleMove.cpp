#include "configui/NeedleMove.h"

#include "config/UnitTypes.h"

std::optional<NeedleMove> needleMoveFor(int gaugeID, int gaugeType, int needleNr, int position)
{
    NeedleMove m;
    if (gaugeID <= 0) {
        // The engine cluster's needles are positioned in quarter steps.
        if (needleNr < 1)
            return std::nullopt;
        m.kind = NeedleMove::EngineCluster;
        m.needle = needleNr - 1;
        m.value = position * 4;
        return m;
    }
    m.busID = gaugeID;
    m.value = position;
    if (gaugeType == int(UnitType::EngineClusterGauge)) {
        static constexpr int meterCommands[8] = {4, 5, 6, 9, 10, 11, 12, 13};
        if (needleNr < 1 || needleNr > 8)
            return std::nullopt;
        m.command = meterCommands[needleNr - 1];
        return m;
    }
    if (needleNr == 0 || needleNr == 1)
        m.command = 5;
    else if (needleNr == 2)
        m.command = 6;
    else
        return std::nullopt;
    return m;
}
