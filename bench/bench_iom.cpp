// One tick of a stand-alone I/O module's run loop with 32 mapped LEDs, up to the write
// (which is left out): every LED's value read, bit-selected and compared, and the
// changed ones queued with the poll. Counters: the bytes of the tick's one write against
// what the 38400 baud 8N2 line carries in the 30 ms tick.
#include "config/Tables.h"
#include "iomodules/IomLoop.h"
#include "iomodules/IomTable.h"
#include "simlink/SimPorts.h"

#include <benchmark/benchmark.h>

namespace {

constexpr double LineBytesPerTick = 38400.0 / 11.0 * 0.030;   // 104.7

void fillModule()
{
    resetTables();
    resetSimPorts();
    IomLoopOf(1).reset();
    for (int n = 51; n < 51 + IomLedOutputs; ++n) {
        FunctionEntry& f = T.FunctionTable[size_t(n)];
        f.FunctionShortName = QStringLiteral("F%1").arg(n);
        f.FunctionDataType = 7;   // dataref without a frequency: nothing goes to the network
        f.FunctionMultiplier = 1;
        f.FunctionDivisor = 1;
        f.FunctionMaximum = 1;
        f.FunctionMacroNr = int16_t(n % 4 == 0 ? 1 : 0);   // some through the bit selection
    }
    for (int i = 0; i < IomLedOutputs; ++i) {
        IomRow& r = T.IomTable[size_t(*appendIomRow())];
        r.IomOwner = 1000;
        r.IomKind = IomLed;
        r.IomIndex = int16_t(i);
        r.IomFunction = int16_t(51 + i);
        r.IomSeqNr = 1;
        r.IomKeyOn = int16_t(1 | 2 | 4);
        r.IomOnValue = 50;
    }
    IomLoopOf(1).OpenPorts();
    IomLoopOf(1).activate();
}

// Arg 0: a quiet simulator (only the poll); arg 1: every LED's value changes every tick.
void BM_IomTick32Leds(benchmark::State& state)
{
    fillModule();
    IomLoop& loop = IomLoopOf(1);
    const bool moving = state.range(0) != 0;
    loop.composeTick();   // the first tick after Run sends every LED
    const double firstTick = double(loop.link.OutBuf.size());
    float v = 0;
    double bytes = 0;
    int64_t ticks = 0;
    for (auto _ : state) {
        if (moving) {
            v = v == 0 ? 1.0f : 0.0f;
            for (int p = 0; p < PortCount; ++p)
                PortSingleValue[size_t(p)] = v;
        }
        loop.composeTick();
        bytes += double(loop.link.OutBuf.size());
        ++ticks;
    }
    const double mean = ticks ? bytes / double(ticks) : 0;
    state.counters["bytes_per_tick"] = mean;
    state.counters["first_tick_bytes"] = firstTick;
    state.counters["line_bytes_per_tick"] = LineBytesPerTick;
    state.counters["line_load_pct"] = 100.0 * mean / LineBytesPerTick;
    IomLoopOf(1).reset();
    resetSimPorts();
    resetTables();
}
BENCHMARK(BM_IomTick32Leds)->Arg(0)->Arg(1);

} // namespace
