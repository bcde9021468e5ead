// Load and save of a full-size configuration file.
#include "config/FileAccess.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void fillFullSize()
{
    resetTables();
    T.ProgramTitle = ProgramTitleText;
    T.ConfigHeader = QStringLiteral("Program Name: ") + ProgramTitleText + QStringLiteral(" , Version: ") +
                     ProgramVersionText +
                     QStringLiteral("      ,Connected Simulator: X-Plane ,Version: 12 ,Date/Time saved: now\r\n");
    T.rebuildIomTable(500);
    for (int r = 1; r < 500; ++r) {
        IomRow& row = T.IomTable[r];
        row.IomOwner = 1000;
        row.IomKind = int16_t(1 + r % 3);
        row.IomIndex = int16_t(r % 48);
        row.IomFunction = int16_t(51 + r % 250);
        row.IomOnValue = 12.345f * float(r);
        row.IomOffValue = -1;
        row.IomLastValue = 0.1f * float(r);
    }
    for (int n = 1; n <= 300; ++n) {
        FunctionEntry& f = T.FunctionTable[n];
        f.FunctionShortName = QStringLiteral("Function %1, engine rpm").arg(n);
        f.FunctionFullName = QStringLiteral("#1:sim/flightmodel/engine/ENGN_N1_[%1]\r\n#2:sim/cockpit2/x\r\n").arg(n);
        f.FunctionNumber = int16_t(n);
        f.FunctionKind = 4;
        f.FunctionDataType = 7;
        f.FunctionPreAdd = 0.25f;
        f.FunctionMultiplier = 1.0f / float(n);
        f.FunctionDivisor = 3.3f;
        f.FunctionMaximum = 123456.7f;
    }
    for (int id = 1; id <= 255; ++id) {
        GaugeEntry& g = T.GaugeRecord[id];
        g.GaugeType = 1;
        g.GaugeFunction1 = int16_t(id);
        g.GaugePlate1 = int16_t(id % 200);
    }
    T.rebuildPlateTable(200);
    for (int p = 0; p < 200; ++p) {
        PlateEntry& pl = T.PlateTable[p];
        pl.PlateName = QStringLiteral("Plate %1").arg(p);
        for (int s = 0; s <= 24; ++s) {
            pl.PlateValue[s] = double(s) / 7.0 + p;
            pl.PlateStep[s] = int16_t(s * 37);
        }
    }
}

struct InTempDir {
    InTempDir() : previous(QDir::currentPath()) { QDir::setCurrent(dir.path()); }
    ~InTempDir() { QDir::setCurrent(previous); }
    QTemporaryDir dir;
    QString previous;
};

void BM_SaveConfiguration(benchmark::State& state)
{
    InTempDir tmp;
    fillFullSize();
    T.CurrentConfigFile = QStringLiteral("full.cfg");
    for (auto _ : state) {
        if (!SaveConfiguration())
            state.SkipWithError("save failed");
    }
    resetTables();
}
BENCHMARK(BM_SaveConfiguration)->Unit(benchmark::kMillisecond);

void BM_ReadConfiguration(benchmark::State& state)
{
    InTempDir tmp;
    fillFullSize();
    T.CurrentConfigFile = QStringLiteral("full.cfg");
    if (!SaveConfiguration()) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        ReadConfiguration();
        if (T.LoadFailed != 0)
            state.SkipWithError("load failed");
    }
    resetTables();
}
BENCHMARK(BM_ReadConfiguration)->Unit(benchmark::kMillisecond);

}  // namespace
