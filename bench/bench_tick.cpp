// One run-loop tick over a full bus: 255 active units of mixed types reading an
// in-memory simulator port table. No serial port is open, so the write is left out.
#include "app/ProgramState.h"
#include "config/Tables.h"
#include "gaugebus/RunLoop.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/Serial.h"
#include "platform/MsgBox.h"
#include "simlink/SimPorts.h"

#include <benchmark/benchmark.h>

namespace {

void fillBus()
{
    resetProgramState();
    for (int n = 1; n <= FunctionStoredLast; ++n) {
        FunctionEntry& f = T.FunctionTable[n];
        f.FunctionShortName = QStringLiteral("F%1").arg(n);
        f.FunctionDataType = 7;   // dataref without a frequency: nothing goes to the network
        f.FunctionMultiplier = 1;
        f.FunctionDivisor = 1;
        f.FunctionMaximum = 1000;
    }
    T.rebuildPlateTable(2);
    for (int p = 0; p < 2; ++p) {
        PlateEntry& plate = T.PlateTable[p];
        plate.PlateValue[1] = 2;
        plate.PlateStep[1] = 2;
        plate.PlateValue[2] = 0;
        plate.PlateValue[3] = 100;
        const double values[] = {0, 50, 100};
        const int16_t steps[] = {0, 540, 1079};
        for (int k = 0; k < 3; ++k) {
            plate.PlateValue[4 + k] = values[k];
            plate.PlateStep[4 + k] = steps[k];
        }
        plate.PlateStep[2] = 0;
        plate.PlateStep[3] = 1079;
    }
    static constexpr int types[] = {1, 2, 3, 4, 5, 6, 101, 103, 105, 106, 107, 108, 110, 111, 112,
                                    113, 114, 120, 121, 122, 123, 124, 125, 140, 10};
    int t = 0;
    for (int id = 1; id <= 255; ++id) {
        GaugeEntry& g = T.GaugeRecord[id];
        g.GaugeType = uint8_t(types[t++ % std::size(types)]);
        g.GaugeFunction1 = int16_t(51 + id % 200);
        g.GaugeSeqNr1 = 1;
        g.GaugeFunction2 = int16_t(52 + id % 200);
        g.GaugeSeqNr2 = 1;
        g.GaugePlate1 = int16_t(id % 2);
        g.GaugePlate2 = 1;
        g.GaugeModel = 1;
    }
    T.LightsMode = 2;
    BuildRunTables();
    runTables.PollIndex = 0;
}

void BM_RunTick255Units(benchmark::State& state)
{
    int questions = 0;
    MsgBoxBackend quiet;
    quiet.ok = [](const QString&) {};
    quiet.yesNo = [&questions](const QString&) { ++questions; return true; };
    quiet.input = [](const QString&) { return QString(); };
    const MsgBoxBackend previous = setMsgBoxBackend(quiet);
    fillBus();
    int n = 0;
    for (auto _ : state) {
        // Every value moves, so the change detection sends something each tick.
        ++n;
        for (int p = 0; p < PortCount; ++p) PortSingleValue[p] = float((n * 7 + p) % 100);
        ProcessTick();
        benchmark::DoNotOptimize(OutString.size());
    }
    state.counters["bytes/tick"] = double(OutString.size());
    // Failures of the tick would be measured too; there should be none.
    state.counters["questions"] = double(questions);
    setMsgBoxBackend(previous);
    resetProgramState();
}
BENCHMARK(BM_RunTick255Units);

} // namespace
