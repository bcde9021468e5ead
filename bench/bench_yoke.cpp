// One yoke control-loop tick in each force mode, the pure step: the write goes to
// a port that only counts bytes. Counters: bytes the tick writes and receives,
// against what 38400 baud 8N2 carries in 40 ms (3840 characters a second: 153.6 per
// tick at 10 bits, 139.6 at the 11 bits of one start, eight data and two stop bits).
#include "app/ProgramState.h"
#include "config/Tables.h"
#include "gaugebus/RunTables.h"
#include "platform/CommPort.h"
#include "simlink/SimPorts.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"

#include <benchmark/benchmark.h>

namespace {

class CountingPort : public YokePort {
public:
    bool isOpen() const override { return true; }
    bool open() override { return true; }
    bool close() override { return true; }
    bool write(const QByteArray& bytes) override
    {
        written += bytes.size();
        return true;
    }
    bool writeAtOnce(const QByteArray& bytes) override { return write(bytes); }
    void dropInput() override {}
    void takeReplies() override {}
    bool replyMayFollow() override { return false; }
    quint64 opening() const override { return 1; }
    bool lost() const override { return false; }
    int64_t written = 0;
};

QByteArray reply()
{
    QByteArray b(25, '\0');
    b[3] = 3;
    b[6] = 2;   // raw 600
    b[7] = char(88);
    b[8] = 'P';
    b[9] = 1;   // raw 400
    b[10] = char(144);
    b[11] = 'S';
    b[24] = char(0xFF);
    return b;
}

void BM_YokeTick(benchmark::State& state)
{
    resetProgramState();
    T.Yoke1.StandbyTimer = 200;
    T.Yoke1.SensCentreAil = T.Yoke1.SensCentreElev = 60;
    T.Yoke1.FFBEffectAil = T.Yoke1.FFBEffectElev = 80;
    T.Yoke1.SensFollowAPAil = T.Yoke1.SensFollowAPElev = 40;
    T.Yoke1.SensServoAil = T.Yoke1.SensServoElev = 30;
    T.Yoke1.TurbulenceAil = T.Yoke1.TurbulenceElev = 50;
    runTables.SimAirspeed = 120;
    YokeCalibration& c = YokeState.Yoke1Cal;
    c.ElevMin = c.AilMin = 100;
    c.ElevMax = c.AilMax = 900;
    c.derive();
    CountingPort port, port2;
    YokeLink link(1, port), link2(2, port2);
    link.GaugeIDYoke = 15;
    YokeLoop loop(link, &link2);
    for (int i = 0; i <= 10; ++i) {
        loop.AilProfileSpeed[size_t(i)] = loop.ElevProfileSpeed[size_t(i)] = int16_t(i * 30);
        loop.AilProfileForce[size_t(i)] = loop.ElevProfileForce[size_t(i)] = float(i * 10);
    }
    const int mode = int(state.range(0));
    YokeState.Yoke1Slave = mode == ModeServo ? 1 : 0;
    loop.selectMode(mode);
    loop.run();
    const QByteArray r = reply();
    for (int i = 0; i < 120; ++i) {   // past the start-up and the ramp
        link.MSComm1_OnComm(CommPort::comEvReceive, r);
        loop.ProcessTimer_Timer();
    }
    port.written = 0;
    int64_t ticks = 0;
    for (auto _ : state) {
        link.MSComm1_OnComm(CommPort::comEvReceive, r);
        loop.ProcessTimer_Timer();
        ++ticks;
    }
    state.counters["bytes_out_per_tick"] = double(port.written) / double(ticks);
    state.counters["bytes_in_per_tick"] = double(r.size());
    state.counters["line_bytes_per_40ms"] = 139.6;
}
BENCHMARK(BM_YokeTick)->DenseRange(0, 4)->ArgName("mode");

} // namespace
