// One run-loop tick over a full bus: 255 active units of mixed types reading an
// in-memory simulator port table, with the tick's write to the gauge bus, a
// pseudo-terminal whose far end reads as bytes come.
#include "BenchKit.h"

#include "app/ProgramState.h"
#include "config/Tables.h"
#include "gaugebus/RunLoop.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/Serial.h"
#include "platform/CommPort.h"
#include "platform/MsgBox.h"
#include "platform/SerialLink.h"
#include "simlink/SimPorts.h"

#include <benchmark/benchmark.h>

#include <numeric>

namespace {

using namespace bench;

constexpr int TickMs = 40;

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

// Each tick starts with an idle line: between ticks (not timed) the far end takes what
// was written and the link's line model is set back, so every tick writes, as the
// first tick after a quiet spell does. Target: the tick, write included, well under
// 1 % of the 40 ms interval (400 µs). Its bytes are compared with what the line
// carries in one interval.
void BM_RunTick255Units(benchmark::State& state)
{
    ensureApp();
    int questions = 0;
    MsgBoxBackend quiet;
    quiet.ok = [](const QString&) {};
    quiet.yesNo = [&questions](const QString&) { ++questions; return true; };
    quiet.input = [](const QString&) { return QString(); };
    const MsgBoxBackend previous = setMsgBoxBackend(quiet);
    TempCurrentDir dir;
    BusLine bus;
    if (!bus.isValid()) {
        state.SkipWithError("no pseudo-terminal");
        setMsgBoxBackend(previous);
        return;
    }
    TempCurrentDir::mapComPort(1, bus.slavePath());
    fillBus();
    T.ComPortBus = 1;
    T.XferInterval = TickMs;
    OpenSerialPorts();
    SerialLink& link = LinkOf(SerialDevice::Bus);
    setBusRunMode(true);
    std::vector<double> bytes, tickUs;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        while (link.port().OutBufferCount() > 0) QCoreApplication::processEvents();
        link.reset();
        link.startRun();
        // Every value moves, so the change detection sends something each tick.
        ++n;
        for (int p = 0; p < PortCount; ++p) PortSingleValue[p] = float((n * 7 + p) % 100);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        ProcessTick();
        tickUs.push_back(msBetween(start, Clock::now()) * 1000.0);
        bytes.push_back(double(BusTickFrames().size()));
    }
    setBusRunMode(false);
    CloseSerialPorts();
    const double mean = bytes.empty() ? 0 : std::accumulate(bytes.begin(), bytes.end(), 0.0) / double(bytes.size());
    state.counters["bytes_per_tick"] = mean;
    state.counters["line_bytes_per_tick"] = lineBytesPerTick(TickMs);
    state.counters["line_load_pct"] = 100.0 * mean / lineBytesPerTick(TickMs);
    reportSpread(state, "tick_us", tickUs);
    reportTarget(state, "tick_us_median", percentile(tickUs, 50), 400);
    state.counters["written_bytes"] = double(bus.bytes());
    // Failures of the tick would be measured too; there should be none.
    state.counters["questions"] = double(questions);
    setMsgBoxBackend(previous);
    resetProgramState();
}
BENCHMARK(BM_RunTick255Units)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
