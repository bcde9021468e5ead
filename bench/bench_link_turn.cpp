// One yoke turn through the serial link, as the loop has it every 40 ms: the write drops what
// came, the bytes come over a pseudo-terminal, and the tick ends the turn on a quiet line. The
// turns: a reply alone (the common case), strays alone on the line of a silent yoke, and a reply
// after a stray that came after the write.
#include "BenchKit.h"

#include "peers/SimYoke.h"
#include "platform/SerialLink.h"
#include "yokes/YokeLink.h"

#include <QObject>

namespace {

QByteArray turnBytes(int which, const QByteArray& reply)
{
    switch (which) {
    case 0: return reply;
    case 1: return QByteArray(YokeReplyLen + 5, char(0x55));
    default: return char(0x55) + reply;
    }
}

void BM_LinkTurn(benchmark::State& state)
{
    bench::ensureApp();
    bench::TempCurrentDir dir;
    PtyPair unit;
    bench::TempCurrentDir::mapComPort(5, unit.slavePath());
    qint64 now = 0;
    setTurnClock([&now] { return now; });
    SerialLink link(yokeReplyReader(), QStringLiteral("Bench"));
    QObject context;
    qint64 handed = 0;
    link.listen(&context, [&handed](const LinkBlock& b) { handed += b.wellFormed() ? 1 : 0; });
    link.open(5, [](const QString&) {}, true);
    SimYoke yoke;
    const QByteArray reply = yoke.replyBlock();
    const QByteArray bytes = turnBytes(int(state.range(0)), reply);
    const auto turn = [&](const QByteArray& b) {
        now += YokeTickMs;
        link.dropInput();
        const quint64 until = link.bytesRead() + quint64(b.size());
        unit.write(b);
        while (link.bytesRead() < until)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        now += QuietLineMs + 1;
        link.endTurn();
    };
    // The yoke's type is known, as on a running yoke.
    turn(reply);
    turn(reply);
    handed = 0;
    for (auto _ : state)
        turn(bytes);
    state.counters["replies_per_turn"] = benchmark::Counter(double(handed), benchmark::Counter::kAvgIterations);
    link.dropInput();
    link.closePort();
    setTurnClock({});
}

} // namespace

// 0 a reply alone; 1 strays alone (a silent yoke on a noisy line); 2 a stray after the write, then
// the reply.
BENCHMARK(BM_LinkTurn)->DenseRange(0, 2)->ArgName("turn")->Unit(benchmark::kMicrosecond);
