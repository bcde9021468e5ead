#include "platform/Num.h"

#include <benchmark/benchmark.h>

// Number formatting sits in the run loop's display path every tick.
static void BM_FormatDisplay(benchmark::State& state)
{
    double v = 1234.5678;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Format(v, QStringLiteral("######0.0000")));
        v += 0.001;
    }
}
BENCHMARK(BM_FormatDisplay);

static void BM_ToInt16(benchmark::State& state)
{
    double v = -30000.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(toInt16(v));
        v = v > 30000 ? -30000.5 : v + 1.25;
    }
}
BENCHMARK(BM_ToInt16);
