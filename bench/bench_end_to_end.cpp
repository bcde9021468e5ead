// The whole road of a simulator value to a needle, timed from outside the program:
// X-Plane (FakeXPlane on 127.0.0.1, in a thread of its own) sends RREF values, the
// receiver stores them, the run loop ticking on the event loop turns them into frames
// and writes them to the gauge bus, a pseudo-terminal whose far end models a 38400 baud
// 8N2 line (BusLine): a frame counts as arrived when its last byte leaves that line.
// Also the tick period beside a bare timer in the same run, and the bytes a realistic
// panel puts on the line per tick against what the line carries.
#include "BenchKit.h"

#include "app/ProgramState.h"
#include "config/Tables.h"
#include "gaugebus/RunLoop.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/Serial.h"
#include "gaugebus/UnitOutputs.h"
#include "peers/FakeXPlane.h"
#include "platform/SerialLink.h"
#include "simlink/ConvertUDP.h"
#include "simlink/InstrumentValues.h"
#include "simlink/SimPorts.h"
#include "simlink/UdpReceiver.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <map>
#include <random>

namespace {

using namespace bench;

constexpr int NeedleCount = 50;
constexpr int FirstFunction = 51;
// The run window's interval slider: 40 ms as set up, 20 and 10 ms as the fastest.
constexpr int DefaultTickMs = 40;

// Plate 0: 0..100 onto 0..1000 motor steps, two points.
void twoPointPlate()
{
    T.rebuildPlateTable(1);
    PlateEntry& p = T.PlateTable[0];
    p.PlateValue[1] = 1; p.PlateStep[1] = 1;
    p.PlateValue[2] = 0; p.PlateStep[2] = 0;
    p.PlateValue[3] = 100; p.PlateStep[3] = 1000;
    p.PlateValue[4] = 0; p.PlateStep[4] = 0;
    p.PlateValue[5] = 100; p.PlateStep[5] = 1000;
}

QString needlePath(int k)
{
    return QStringLiteral("sim/bench/needle%1").arg(k);
}

// X-Plane in a thread of its own: answers the subscriptions and, once started, sends
// new values for `durationMs`, logging when each datagram left. Light traffic gives
// one needle a new value at irregular intervals (mean one tick, so values arrive at
// every phase of the tick); loaded traffic gives every needle a new value every tick
// in one datagram.
class SimulatorThread {
public:
    struct Sent {
        Clock::time_point at;
        int gaugeId;
        int steps;
    };

    SimulatorThread(int tickMs, bool loaded, int durationMs) : tickMs_(tickMs), loaded_(loaded), durationMs_(durationMs)
    {
        thread_ = QThread::create([this] { run(); });
        thread_->start();
        while (port_.load() == 0 && !failed_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SimulatorThread()
    {
        quit_ = true;
        thread_->wait();
        delete thread_;
    }

    quint16 port() const { return port_.load(); }
    bool failed() const { return failed_.load(); }
    int subscriptions() const { return subscriptions_.load(); }
    void startSending() { sending_ = true; }
    bool done() const { return done_.load(); }
    std::vector<Sent> sent()
    {
        std::lock_guard lock(mutex_);
        return sent_;
    }

private:
    void run()
    {
        FakeXPlane xp;
        if (!xp.isBound()) {
            failed_ = true;
            return;
        }
        QObject::connect(&xp, &FakeXPlane::datagramReceived,
                         [&] { subscriptions_ = int(xp.subscriptions().size()); });
        port_ = xp.port();
        QEventLoop loop;
        std::mt19937 rng(13);
        std::uniform_int_distribution<int> gap(tickMs_ / 2, tickMs_ * 3 / 2);
        QTimer next;
        next.setSingleShot(!loaded_);
        next.setTimerType(Qt::PreciseTimer);
        next.setInterval(tickMs_);
        QElapsedTimer sending;
        int n = 0;
        QObject::connect(&next, &QTimer::timeout, [&] {
            if (sending.elapsed() >= durationMs_) {
                next.stop();
                done_ = true;
                return;
            }
            // A needle's value changes by a whole step count every time it comes round.
            const int value = n % 97 + 1;
            if (loaded_) {
                std::map<QString, qint32> ids;
                quint16 to = 0;
                for (const auto& s : xp.subscriptions()) {
                    ids[s.name] = s.id;
                    to = s.port;
                }
                QList<QPair<qint32, float>> values;
                for (int k = 0; k < NeedleCount; ++k)
                    values.append({ids[needlePath(k)], float(value)});
                const Clock::time_point at = Clock::now();
                xp.sendRref(to, values);
                std::lock_guard lock(mutex_);
                for (int k = 0; k < NeedleCount; ++k) sent_.push_back({at, k + 1, value * 10});
            } else {
                const int k = n % NeedleCount;
                const Clock::time_point at = Clock::now();
                xp.setDataref(needlePath(k), float(value));
                {
                    std::lock_guard lock(mutex_);
                    sent_.push_back({at, k + 1, value * 10});
                }
                next.start(gap(rng));
            }
            ++n;
        });
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (quit_) loop.quit();
            if (sending_ && !sending.isValid()) {
                sending.start();
                if (loaded_) next.start();
                else next.start(0);
            }
        });
        watch.start(5);
        loop.exec();
    }

    const int tickMs_;
    const bool loaded_;
    const int durationMs_;
    QThread* thread_ = nullptr;
    std::atomic<quint16> port_{0};
    std::atomic<bool> failed_{false};
    std::atomic<int> subscriptions_{0};
    std::atomic<bool> sending_{false};
    std::atomic<bool> done_{false};
    std::atomic<bool> quit_{false};
    std::mutex mutex_;
    std::vector<Sent> sent_;
};

// Runs the event loop until done() or the deadline.
bool runEventLoopUntil(const std::function<bool()>& done, int deadlineMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > deadlineMs) return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// The program as a pilot runs it: 50 type 1 gauges on the functions of 50 subscribed
// datarefs, the gauge bus on a pseudo-terminal named in "ComPorts.cfn" and opened by
// OpenSerialPorts, the run loop called by a QTimer on the event loop at the interval,
// as the bus clock's ProcessTimer does, beside the UDP receive events.
class EndToEnd {
public:
    struct Tick {
        Clock::time_point at;
        bool program;         // the run loop ticked (not a bare period)
        qint64 waitingBytes;  // what the program found waiting for the line
        qint64 writtenBytes;  // what the tick wrote
    };

    EndToEnd(int tickMs, bool loaded, int durationMs) : tickMs_(tickMs), sim_(tickMs, loaded, durationMs)
    {
        resetProgramState();
        if (sim_.failed() || !bus_.isValid()) return;
        TempCurrentDir::mapComPort(1, bus_.slavePath());
        for (int k = 0; k < NeedleCount; ++k) {
            FunctionEntry& f = T.FunctionTable[FirstFunction + k];
            f.FunctionShortName = QStringLiteral("N%1").arg(k);
            f.FunctionFullName = QStringLiteral("#1:") + needlePath(k) + QStringLiteral("\r\n");
            f.FunctionNumber = int16_t(FirstFunction + k);
            f.FunctionKind = 4;
            f.FunctionDataType = 7;
            f.FunctionXPIndex1 = 1;
            f.FunctionXPValue1 = 20;   // subscription frequency
            f.FunctionMultiplier = 1;
            f.FunctionDivisor = 1;
            f.FunctionMaximum = 1000;
            GaugeEntry& g = T.GaugeRecord[k + 1];
            g.GaugeType = 1;
            g.GaugeModel = 1;
            g.GaugeFunction1 = int16_t(FirstFunction + k);
            g.GaugeSeqNr1 = 1;
            g.GaugePlate1 = 0;
        }
        twoPointPlate();
        T.LightsMode = 2;   // no power broadcasts
        T.XferInterval = int16_t(tickMs);
        T.ComPortBus = 1;
        T.RemoteHostText = QStringLiteral("127.0.0.1");
        T.RemotePortText = QString::number(sim_.port());
        {
            QUdpSocket probe;
            probe.bind(QHostAddress(QHostAddress::LocalHost), 0);
            T.LocalPortText = QString::number(probe.localPort());
        }
        OpenUDP();
        OpenSerialPorts();
        BuildRunTables();
        runTables.PollIndex = 0;
        runTables.Running = 1;
        setBusRunMode(true);
        BeginBusTick();
        ok_ = runEventLoopUntil([&] { return sim_.subscriptions() >= NeedleCount; }, 5000);
    }
    ~EndToEnd()
    {
        setBusRunMode(false);
        CloseSerialPorts();
        ClearAllRREF();
        CloseAllPorts();
        resetProgramState();
    }
    // False, and the benchmark skipped, when the set-up could not be made.
    bool ready(benchmark::State& state) const
    {
        if (!ok_) state.SkipWithError("no loopback UDP, pseudo-terminal or subscriptions");
        return ok_;
    }

    // Ticks until the simulator is done and the line has carried what was written;
    // `programTick(n)` says whether period n runs the run loop or only takes its time.
    // False when the simulator did not finish in time.
    bool run(Qt::TimerType timerType, const std::function<bool(int)>& programTick)
    {
        QTimer processTimer;
        processTimer.setTimerType(timerType);
        processTimer.setInterval(tickMs_);
        bool measuring = false;
        int n = 0;
        QObject::connect(&processTimer, &QTimer::timeout, [&] {
            const Clock::time_point at = Clock::now();
            const bool program = !measuring || programTick(n);
            qint64 waiting = 0, written = 0;
            if (program && !tickInProgress()) {
                waiting = LinkOf(SerialDevice::Bus).bytesWaiting();
                ProcessTick();
                written = BusTickFrames().size();
            }
            if (measuring) {
                ticks_.push_back({at, program, waiting, written});
                ++n;
            }
        });
        processTimer.start();
        // Let the subscription answers settle into the frames before timing.
        runEventLoopUntil([] { return false; }, 4 * tickMs_ + int(lineMs(NeedleCount * 7)));
        bus_.resetQueueMax();
        measuring = true;
        sim_.startSending();
        const bool finished = runEventLoopUntil([&] { return sim_.done(); }, 60000);
        // The values stop: a few ticks more, and the line empties.
        runEventLoopUntil([] { return false; }, 3 * tickMs_);
        runEventLoopUntil([] { return LinkOf(SerialDevice::Bus).bytesWaiting() == 0; }, 5000);
        runEventLoopUntil([] { return false; }, 2 * tickMs_);
        processTimer.stop();
        runEventLoopUntil([] { return false; }, 20);
        return finished;
    }

    const std::vector<Tick>& ticks() const { return ticks_; }
    std::vector<SimulatorThread::Sent> sent() { return sim_.sent(); }
    std::vector<BusLine::Frame> frames() { return bus_.frames(); }
    double lineQueueMaxBytes() const { return bus_.queueMaxBytes(); }

    // The deviation of each timed period from the interval; `program` picks periods
    // between two run-loop ticks or between two bare ones.
    std::vector<double> deviations(bool program) const
    {
        std::vector<double> d;
        for (size_t i = 1; i < ticks_.size(); ++i)
            if (ticks_[i - 1].program == program && ticks_[i].program == program)
                d.push_back(std::abs(msBetween(ticks_[i - 1].at, ticks_[i].at) - tickMs_));
        return d;
    }
    qint64 largestWrite() const
    {
        qint64 most = 0;
        for (const Tick& t : ticks_) most = std::max(most, t.writtenBytes);
        return most;
    }

private:
    const int tickMs_;
    TempCurrentDir dir_;
    SimulatorThread sim_;
    BusLine bus_;
    std::vector<Tick> ticks_;
    bool ok_ = false;
};

bool isNeedleFrame(const GaugeFrames::DecodedCommand& f) { return f.busID >= 1 && f.busID <= NeedleCount && f.command != 7; }

// Arg: the interval in ms. One needle at a time gets a new value (light traffic).
// Datagram to frame: from just before X-Plane sends the value to the moment the last
// byte of the frame carrying it leaves the modelled line. Target at the 99th
// percentile: one interval (the value waits for the next tick) plus the line time of
// the tick's write, queueing on the line included.
void BM_EndToEnd50Needles(benchmark::State& state)
{
    ensureApp();
    const int tickMs = int(state.range(0));
    for (auto _ : state) {
        EndToEnd rig(tickMs, false, 4000);
        if (!rig.ready(state)) break;
        const bool finished = rig.run(Qt::CoarseTimer, [](int) { return true; });
        const auto sent = rig.sent();
        const auto frames = rig.frames();
        std::vector<double> latency;
        int lost = 0;
        for (const auto& s : sent) {
            const auto it = std::find_if(frames.begin(), frames.end(), [&](const BusLine::Frame& f) {
                return f.readAt >= s.at && f.frame.busID == s.gaugeId && isNeedleFrame(f.frame) &&
                       f.frame.value == s.steps;
            });
            if (it == frames.end()) ++lost;
            else latency.push_back(msBetween(s.at, it->leftAt));
        }
        std::vector<double> written;
        for (const auto& t : rig.ticks()) written.push_back(double(t.writtenBytes));
        reportSpread(state, "latency_ms", latency);
        reportTarget(state, "latency_p99_ms", percentile(latency, 99), tickMs + lineMs(double(rig.largestWrite())));
        reportSpread(state, "tick_dev_ms", rig.deviations(true));
        state.counters["samples"] = double(latency.size());
        state.counters["lost"] = double(lost + (finished ? 0 : 1));
        state.counters["bytes_per_tick"] = percentile(written, 50) > 0 || !written.empty()
            ? std::accumulate(written.begin(), written.end(), 0.0) / double(std::max<size_t>(1, written.size()))
            : 0;
        state.counters["line_bytes_per_tick"] = lineBytesPerTick(tickMs);
    }
}
BENCHMARK(BM_EndToEnd50Needles)->ArgName("interval_ms")->Arg(40)->Arg(20)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg: the interval in ms. Every needle gets a new value every tick: 50 groups, 350
// bytes a tick, more than the line carries at any interval the slider allows.
// Staleness: how old the value a frame carries is when its last byte leaves the line.
// Bytes waiting: what the program finds waiting for the line when a tick starts, and
// what queued on the modelled line. Targets, from the bound (a tick writes only while
// no more than one interval of line time waits): waiting at a tick at most one tick's
// write (W, its line time w) plus a margin of 7 bytes; staleness at most 2 (w + interval)
// (the next writing tick comes within w + interval, its frames leave within one
// interval plus w); after the values stop, every needle's last frame carries its newest
// value.
void BM_EndToEndLoaded50Needles(benchmark::State& state)
{
    ensureApp();
    const int tickMs = int(state.range(0));
    for (auto _ : state) {
        EndToEnd rig(tickMs, true, 4000);
        if (!rig.ready(state)) break;
        const bool finished = rig.run(Qt::CoarseTimer, [](int) { return true; });
        // Per needle, its values in the order sent.
        std::vector<std::vector<SimulatorThread::Sent>> byNeedle(NeedleCount + 1);
        for (const auto& s : rig.sent()) byNeedle[size_t(s.gaugeId)].push_back(s);
        std::vector<double> staleness;
        std::vector<int> lastValue(NeedleCount + 1, -1);
        for (const auto& f : rig.frames()) {
            if (!isNeedleFrame(f.frame)) continue;
            lastValue[size_t(f.frame.busID)] = f.frame.value;
            const auto& mine = byNeedle[size_t(f.frame.busID)];
            // The newest sending of this value before the frame was read.
            auto it = std::upper_bound(mine.begin(), mine.end(), f.readAt,
                                       [](Clock::time_point t, const SimulatorThread::Sent& s) { return t < s.at; });
            while (it != mine.begin()) {
                --it;
                if (it->steps == f.frame.value) {
                    staleness.push_back(msBetween(it->at, f.leftAt));
                    break;
                }
            }
        }
        int behindAtEnd = 0;
        for (int id = 1; id <= NeedleCount; ++id)
            if (byNeedle[size_t(id)].empty() || lastValue[size_t(id)] != byNeedle[size_t(id)].back().steps) ++behindAtEnd;

        std::vector<double> waiting, written;
        int writing = 0;
        for (const auto& t : rig.ticks()) {
            waiting.push_back(double(t.waitingBytes));
            written.push_back(double(t.writtenBytes));
            if (t.writtenBytes > 0) ++writing;
        }
        const double w = double(rig.largestWrite());
        reportSpread(state, "staleness_ms", staleness);
        reportTarget(state, "staleness_max_ms", percentile(staleness, 100), 2 * (lineMs(w) + tickMs));
        reportSpread(state, "waiting_bytes", waiting);
        reportTarget(state, "waiting_bytes_max", percentile(waiting, 100), w + 7);
        state.counters["waiting_max_ticks"] = lineMs(percentile(waiting, 100)) / tickMs;
        state.counters["line_queue_max_bytes"] = rig.lineQueueMaxBytes();
        state.counters["bytes_per_written_tick"] = w;
        state.counters["line_bytes_per_tick"] = lineBytesPerTick(tickMs);
        state.counters["ticks"] = double(rig.ticks().size());
        state.counters["ticks_writing"] = double(writing);
        state.counters["frames"] = double(staleness.size());
        reportTarget(state, "needles_behind_at_end", double(behindAtEnd + (finished ? 0 : NeedleCount)), 0);
    }
}
BENCHMARK(BM_EndToEndLoaded50Needles)->ArgName("interval_ms")->Arg(40)->Arg(20)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tick period, the run loop's ticks and bare periods of the same timer taking
// turns in blocks of 25 (one second at 40 ms) in the same run, with the same light
// traffic on the event loop: what the program's tick adds to the deviation, side by side
// with what the machine gives a timer that does nothing. Arg: the run loop timer's type,
// 0 coarse (Qt's default, as the bus clock's ProcessTimer), 1 precise. Target: within
// 2 ms of the interval at the 99th percentile (on an idle machine).
void BM_TickJitter(benchmark::State& state)
{
    ensureApp();
    const Qt::TimerType timerType = state.range(0) == 0 ? Qt::CoarseTimer : Qt::PreciseTimer;
    for (auto _ : state) {
        EndToEnd rig(DefaultTickMs, false, 8000);
        if (!rig.ready(state)) break;
        rig.run(timerType, [](int n) { return (n / 25) % 2 == 1; });
        const auto program = rig.deviations(true);
        const auto bare = rig.deviations(false);
        reportSpread(state, "program_dev_ms", program);
        reportSpread(state, "bare_dev_ms", bare);
        reportTarget(state, "program_dev_p99_ms", percentile(program, 99), 2.0);
        reportTarget(state, "bare_dev_p99_ms", percentile(bare, 99), 2.0);
        state.counters["periods_program"] = double(program.size());
        state.counters["periods_bare"] = double(bare.size());
    }
}
BENCHMARK(BM_TickJitter)->ArgName("precise_timer")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A light-aircraft panel with radios: six-pack, engine gauges, navigation indicators,
// clock, two COM/NAV radios and a transponder, 20 units. Every function follows its own
// slow sine (a flight), so needles move by their own rates; the standard values (pitch,
// bank, heading, altitude ...) too. Counts the bytes each tick writes (the first tick,
// which sends every unit, is left out; no port is open, so every tick writes what it
// wants). Args: 0 cruise, 1 manoeuvring; the interval in ms. Target: the 99th
// percentile fits what the line carries in one interval.
void BM_PanelBytesPerTick(benchmark::State& state)
{
    const bool manoeuvring = state.range(0) == 1;
    const int tickMs = int(state.range(1));
    resetProgramState();
    for (int n = 1; n <= FunctionStoredLast; ++n) {
        FunctionEntry& f = T.FunctionTable[n];
        f.FunctionShortName = QStringLiteral("F%1").arg(n);
        f.FunctionDataType = 7;   // read from the port table, nothing goes to the network
        f.FunctionMultiplier = 1;
        f.FunctionDivisor = 1;
        f.FunctionMaximum = 100000;
    }
    twoPointPlate();
    struct Unit { int type; int fn1; int fn2; };
    const Unit panel[] = {
        {1, 60, 0},   {103, 0, 0}, {101, 0, 0},  {3, 61, 62},  {105, 0, 0},  {1, 63, 0},   // six-pack
        {4, 64, 0},   {3, 65, 66}, {3, 67, 68},  {3, 69, 70},  {3, 71, 72},  {6, 73, 74},  // engine
        {106, 0, 0},  {107, 0, 0}, {108, 0, 0},  {109, 0, 0},                              // navigation, clock
        {120, 0, 0},  {120, 0, 0}, {122, 0, 0},  {1, 75, 0},
    };
    int id = 1;
    for (const Unit& u : panel) {
        GaugeEntry& g = T.GaugeRecord[id++];
        g.GaugeType = uint8_t(u.type);
        g.GaugeModel = 1;
        g.GaugeFunction1 = int16_t(u.fn1);
        g.GaugeSeqNr1 = 1;
        g.GaugeFunction2 = int16_t(u.fn2);
        g.GaugeSeqNr2 = u.fn2 ? 1 : 0;
    }
    T.LightsMode = 2;
    BuildRunTables([] { OpenStandardSimPorts(); });
    runTables.PollIndex = 0;

    // Per function: centre, amplitude and period of its sine.
    // The engine gauges (functions 64..74) drift slowly in both; the flight instruments,
    // navigation indicators and standard values swing by 5 % over a minute or more in
    // cruise, by 30 % within seconds when manoeuvring.
    auto valueOf = [&](int fn, double seconds) {
        const bool engine = fn >= 64 && fn <= 74;
        const double periodBase = engine ? 120.0 : manoeuvring ? 6.0 : 60.0;
        const double amp = engine ? 5.0 : manoeuvring ? 30.0 : 5.0;
        const double period = periodBase * (1.0 + double(fn % 7) * 0.5);
        return float(50.0 + amp * std::sin(2 * M_PI * seconds / period + fn));
    };
    const int Ticks = 60000 / tickMs;   // one simulated minute
    std::vector<double> bytes;
    bytes.reserve(Ticks);
    for (auto _ : state) {
        bytes.clear();
        for (int n = 0; n < Ticks; ++n) {
            const double t = n * tickMs / 1000.0;
            for (int p = 0; p < PortCount; ++p) PortSingleValue[p] = valueOf(PortFunction[p], t);
            ProcessTick();
            if (n > 0) bytes.push_back(double(BusTickFrames().size()));
        }
    }
    double sum = 0;
    for (double b : bytes) sum += b;
    const double mean = bytes.empty() ? 0 : sum / double(bytes.size());
    state.counters["bytes_per_tick_mean"] = mean;
    state.counters["bytes_per_tick_p99"] = percentile(bytes, 99);
    state.counters["bytes_per_tick_max"] = percentile(bytes, 100);
    const double capacity = lineBytesPerTick(tickMs);
    state.counters["line_bytes_per_tick"] = capacity;
    state.counters["line_load_pct"] = 100.0 * mean / capacity;
    state.counters["ticks_over_capacity"] =
        double(std::count_if(bytes.begin(), bytes.end(), [&](double b) { return b > capacity; }));
    reportTarget(state, "bytes_per_tick_p99", percentile(bytes, 99), capacity);
    resetProgramState();
}
BENCHMARK(BM_PanelBytesPerTick)
    ->ArgNames({"manoeuvring", "interval_ms"})
    ->ArgsProduct({{0, 1}, {40, 20, 10}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
