// Reading one turn's bytes by a unit's check, as the link does at each quiet line and each
// tick: a clean reply on a line quiet long enough, and the noisy turns that make the reader
// look for strays (a byte after the reply, two strays inside, the line still busy, the next
// reply already arriving).
#include "iomodules/IomLink.h"
#include "peers/IomModule.h"
#include "peers/SimYoke.h"
#include "platform/SerialLink.h"
#include "yokes/YokeLink.h"

#include <benchmark/benchmark.h>

namespace {

struct TurnCase {
    BlockReader reader;
    QByteArray bytes;
    bool openEnd;
    QByteArray last;   // the unit's last reply
    bool openStart = true;
};

TurnCase turnCase(int which)
{
    SimYoke y;
    y.rawRoll = 592;
    y.rawPitch = 595;
    const QByteArray yoke = y.replyBlock();
    std::array<bool, 48> inputs{};
    inputs[0] = true;
    const QByteArray iom = IomModule::report(inputs, {300, 0, 0, 0, 0, 0, 0, 1023}, 1);
    QByteArray twoStrays = yoke;
    twoStrays.insert(10, '\0');
    twoStrays.insert(8, '\0');
    switch (which) {
    case 0: return {yokeReplyReader(), yoke, false, yoke};
    case 1: return {yokeReplyReader(), yoke + '\r', true, yoke};
    case 2: return {yokeReplyReader(), twoStrays, true, {}};
    case 3: return {iomReportReader(), iom, true, iom};
    case 4: return {iomReportReader(), '\0' + iom + '\0', true, iom};
    default: return {iomReportReader(), iom + iom.left(12), true, iom, false};
    }
}

void BM_ReadTurn(benchmark::State& state)
{
    const TurnCase c = turnCase(int(state.range(0)));
    for (auto _ : state) {
        TurnReading r = readTurn(c.bytes, c.reader, c.last, c.openEnd, c.openStart);
        benchmark::DoNotOptimize(r);
    }
}
// 0 yoke reply, line quiet; 1 yoke reply and a CR, line busy; 2 yoke reply with two strays
// before its type is known; 3 I/O module report, line busy; 4 I/O module report between two
// strays, line busy; 5 I/O module report followed by the start of the next one, line busy, the
// turn begun on a quiet line.
BENCHMARK(BM_ReadTurn)->DenseRange(0, 5)->ArgName("turn");

} // namespace
