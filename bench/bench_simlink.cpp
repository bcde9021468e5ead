// Decoding of received datagrams into the port table, as the receiver does it on
// every datagram from X-Plane.
#include "app/ProgramState.h"
#include "config/Tables.h"
#include "peers/FakeXPlane.h"
#include "simlink/SimPorts.h"
#include "simlink/UdpReceiver.h"

#include <benchmark/benchmark.h>

namespace {

// n float ports; the first `enabled` read DATA group (port % 20) value (port % 8).
void makePorts(int n, int enabled)
{
    resetProgramState();
    for (int fn = 1; fn <= 20; ++fn) {
        FunctionEntry& f = T.FunctionTable[fn];
        f.FunctionShortName = QStringLiteral("F");
        f.FunctionDataType = uint8_t(fn % 2 ? 4 : 1);
        f.FunctionXPIndex1 = int16_t(fn - 1);
        f.FunctionXPValue1 = uint8_t(fn % 8);
        f.FunctionMultiplier = 1;
        f.FunctionDivisor = 1;
    }
    for (int p = 0; p < n; ++p) {
        uint8_t slot = 1;
        int16_t port = -1;
        OpenSimPort(int16_t(p % 20 + 1), slot, port);
        PortReadEnabled[port] = p < enabled ? 1 : 0;
    }
}

void BM_DecodeRref183(benchmark::State& state)
{
    makePorts(183, 0);
    QList<QPair<qint32, float>> values;
    for (int i = 0; i < 183; ++i)
        values.append({i, float(i) * 0.5f});
    const QByteArray d = FakeXPlane::rrefDatagram(values);
    for (auto _ : state) {
        decodeDatagram(d);
        benchmark::DoNotOptimize(PortSingleValue.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * d.size());
}
BENCHMARK(BM_DecodeRref183);

void BM_DecodeData20Groups(benchmark::State& state)
{
    makePorts(183, 183);
    QList<FakeXPlane::DataRecord> records;
    for (int g = 0; g < 20; ++g)
        records.append(FakeXPlane::DataRecord{g, {1, 2, 3, 4, 5, 6, 7, float(g)}});
    const QByteArray d = FakeXPlane::dataDatagram(records);
    for (auto _ : state) {
        decodeDatagram(d);
        benchmark::DoNotOptimize(PortIntValue.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * d.size());
}
BENCHMARK(BM_DecodeData20Groups);

}  // namespace
