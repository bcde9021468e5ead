// The whole road of a simulator value to a needle, timed from outside the program:
// X-Plane (FakeXPlane on 127.0.0.1, in a thread of its own) sends an RREF value, the
// receiver stores it, the run loop ticking on the event loop turns it into a frame
// and writes it to the gauge bus, a pseudo-terminal read by a thread of its own.
// Also the tick period against the configured interval, and the bytes a realistic
// panel puts on the line per tick against what 38400 baud 8N2 can carry.
#include "app/ProgramState.h"
#include "config/Tables.h"
#include "gaugebus/GaugeFrames.h"
#include "gaugebus/RunLoop.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/Serial.h"
#include "gaugebus/UnitOutputs.h"
#include "peers/FakeXPlane.h"
#include "peers/PtyPair.h"
#include "platform/CommPort.h"
#include "platform/UdpControl.h"
#include "simlink/ConvertUDP.h"
#include "simlink/InstrumentValues.h"
#include "simlink/SimPorts.h"
#include "simlink/UdpReceiver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <poll.h>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int NeedleCount = 50;
constexpr int FirstFunction = 51;
constexpr int TickMs = 40;
// 38400 baud, 1 start + 8 data + 2 stop bits: 11 bits a byte.
constexpr double LineBytesPerSecond = 38400.0 / 11.0;
constexpr double LineBytesPerTick = LineBytesPerSecond * TickMs / 1000.0;

void ensureApp()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "kavix_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}


double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t k = std::min(v.size() - 1, size_t(std::ceil(p / 100.0 * double(v.size()))) - (p > 0 ? 1 : 0));
    return v[k];
}

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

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
// one needle a new value at irregular intervals (mean one tick), logging when each
// datagram left.
class SimulatorThread {
public:
    struct Sent {
        Clock::time_point at;
        int gaugeId;
        int steps;
    };

    explicit SimulatorThread(int samples) : samples_(samples)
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
        std::uniform_int_distribution<int> gap(TickMs / 2, TickMs * 3 / 2);
        QTimer next;
        next.setSingleShot(true);
        next.setTimerType(Qt::PreciseTimer);
        int n = 0;
        QObject::connect(&next, &QTimer::timeout, [&] {
            if (n >= samples_) {
                done_ = true;
                return;
            }
            // Each needle's value changes by a whole step count every time it comes round.
            const int k = n % NeedleCount;
            const int value = n % 97 + 1;
            const Clock::time_point at = Clock::now();
            xp.setDataref(needlePath(k), float(value));
            {
                std::lock_guard lock(mutex_);
                sent_.push_back({at, k + 1, value * 10});
            }
            ++n;
            next.start(gap(rng));
        });
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (quit_) loop.quit();
            if (sending_ && !next.isActive() && n == 0) next.start(0);
        });
        watch.start(5);
        loop.exec();
    }

    const int samples_;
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

// The far end of the gauge bus: reads the pty as bytes come and stamps every frame.
class BusReader {
public:
    struct Arrival {
        Clock::time_point at;
        GaugeFrames::DecodedCommand frame;
    };

    BusReader() : thread_([this] { run(); }) {}
    ~BusReader()
    {
        quit_ = true;
        thread_.join();
    }
    QString slavePath() const { return pty_.slavePath(); }
    bool isValid() const { return pty_.isValid(); }
    std::vector<Arrival> arrivals()
    {
        std::lock_guard lock(mutex_);
        return arrivals_;
    }
    qint64 bytes() const { return bytes_.load(); }

private:
    void run()
    {
        QByteArray pending;
        while (!quit_) {
            pollfd p{pty_.masterFd(), POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0) continue;
            const QByteArray chunk = pty_.readAvailable();
            const Clock::time_point at = Clock::now();
            bytes_ += chunk.size();
            pending += chunk;
            // Groups are 255 and a 6-byte frame 0, ID, C, L, H, 255.
            qsizetype i = 0;
            while (pending.size() - i >= 7) {
                if (uchar(pending[i]) != 255 || pending[i + 1] != 0) {
                    ++i;
                    continue;
                }
                if (const auto f = GaugeFrames::decodeCommandFrame(pending.mid(i + 1, 6))) {
                    std::lock_guard lock(mutex_);
                    arrivals_.push_back({at, *f});
                    i += 7;
                } else {
                    ++i;
                }
            }
            pending.remove(0, i);
        }
    }

    PtyPair pty_;
    std::atomic<bool> quit_{false};
    std::atomic<qint64> bytes_{0};
    std::mutex mutex_;
    std::vector<Arrival> arrivals_;
    std::thread thread_;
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

// Arg: the run loop timer's type, 0 coarse (Qt's default, as the run window's
// ProcessTimer), 1 precise.
void BM_EndToEnd50Needles(benchmark::State& state)
{
    ensureApp();
    const Qt::TimerType timerType = state.range(0) == 0 ? Qt::CoarseTimer : Qt::PreciseTimer;
    constexpr int Samples = 300;   // about 12 s of simulator traffic

    for (auto _ : state) {
        QTemporaryDir dir;
        const QString previousDir = QDir::currentPath();
        QDir::setCurrent(dir.path());

        resetProgramState();
        SimulatorThread sim(Samples);
        BusReader bus;
        if (sim.failed() || !bus.isValid()) {
            state.SkipWithError("no loopback UDP or pseudo-terminal");
            QDir::setCurrent(previousDir);
            break;
        }
        {
            QFile f(QStringLiteral("ComPorts.cfn"));
            f.open(QIODevice::WriteOnly);
            f.write(QStringLiteral("1,\"%1\"\r\n").arg(bus.slavePath()).toLatin1());
        }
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
        T.XferInterval = TickMs;
        T.ComPortBus = 1;
        T.RemoteHostText = QStringLiteral("127.0.0.1");
        T.RemotePortText = QString::number(sim.port());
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
        OutString.clear();

        runEventLoopUntil([&] { return sim.subscriptions() >= NeedleCount; }, 5000);

        std::vector<Clock::time_point> ticks;
        ticks.reserve(Samples * 2);
        QTimer processTimer;
        processTimer.setTimerType(timerType);
        processTimer.setInterval(T.XferInterval);
        QObject::connect(&processTimer, &QTimer::timeout, [&] {
            ticks.push_back(Clock::now());
            if (tickInProgress()) return;
            ProcessTick();
        });
        processTimer.start();
        // Let the subscription answers settle into the frames before timing.
        runEventLoopUntil([] { return false; }, 4 * TickMs);
        const qint64 bytesBefore = bus.bytes();
        const size_t firstTick = ticks.size();
        sim.startSending();
        const bool finished = runEventLoopUntil([&] { return sim.done(); }, Samples * TickMs * 3);
        runEventLoopUntil([] { return false; }, 3 * TickMs);
        processTimer.stop();
        const qint64 bytesDuring = bus.bytes() - bytesBefore;
        const size_t tickCount = ticks.size() - firstTick;

        // Match every sent value with the first frame after it carrying it.
        const auto sent = sim.sent();
        const auto arrivals = bus.arrivals();
        std::vector<double> latency;
        int lost = 0;
        for (const auto& s : sent) {
            const auto it = std::find_if(arrivals.begin(), arrivals.end(), [&](const BusReader::Arrival& a) {
                return a.at >= s.at && a.frame.busID == s.gaugeId && a.frame.command != 7 &&
                       a.frame.value == s.steps;
            });
            if (it == arrivals.end()) ++lost;
            else latency.push_back(msBetween(s.at, it->at));
        }
        std::vector<double> deviation;
        for (size_t i = firstTick + 1; i < ticks.size(); ++i)
            deviation.push_back(std::abs(msBetween(ticks[i - 1], ticks[i]) - TickMs));

        state.counters["latency_median_ms"] = percentile(latency, 50);
        state.counters["latency_p99_ms"] = percentile(latency, 99);
        state.counters["latency_max_ms"] = percentile(latency, 100);
        // One tick plus one 7-byte group on the line.
        state.counters["latency_target_ms"] = TickMs + 7 * 1000.0 / LineBytesPerSecond;
        state.counters["tick_dev_median_ms"] = percentile(deviation, 50);
        state.counters["tick_dev_p99_ms"] = percentile(deviation, 99);
        state.counters["tick_dev_max_ms"] = percentile(deviation, 100);
        state.counters["samples"] = double(latency.size());
        state.counters["lost"] = double(lost + (finished ? 0 : 1));
        state.counters["ticks"] = double(tickCount);
        state.counters["bytes_per_tick"] = tickCount ? double(bytesDuring) / double(tickCount) : 0;

        setBusRunMode(false);
        CloseSerialPorts();
        ClearAllRREF();
        CloseAllPorts();
        resetProgramState();
        QDir::setCurrent(previousDir);
    }
}
BENCHMARK(BM_EndToEnd50Needles)->ArgName("precise_timer")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same timer with nothing else on the event loop: what the machine itself gives,
// to tell the program's share of the tick deviation from the scheduler's.
void BM_BareTimer40ms(benchmark::State& state)
{
    ensureApp();
    constexpr int Periods = 300;
    for (auto _ : state) {
        std::vector<Clock::time_point> ticks;
        ticks.reserve(Periods + 1);
        QTimer timer;
        timer.setTimerType(state.range(0) == 0 ? Qt::CoarseTimer : Qt::PreciseTimer);
        timer.setInterval(TickMs);
        QObject::connect(&timer, &QTimer::timeout, [&] { ticks.push_back(Clock::now()); });
        timer.start();
        runEventLoopUntil([&] { return ticks.size() > size_t(Periods); }, Periods * TickMs * 3);
        timer.stop();
        std::vector<double> deviation;
        for (size_t i = 1; i < ticks.size(); ++i) deviation.push_back(std::abs(msBetween(ticks[i - 1], ticks[i]) - TickMs));
        state.counters["tick_dev_median_ms"] = percentile(deviation, 50);
        state.counters["tick_dev_p99_ms"] = percentile(deviation, 99);
        state.counters["tick_dev_max_ms"] = percentile(deviation, 100);
    }
}
BENCHMARK(BM_BareTimer40ms)->ArgName("precise_timer")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A light-aircraft panel with radios: six-pack, engine gauges, navigation indicators,
// clock, two COM/NAV radios and a transponder, 20 units. Every function follows its own
// slow sine (a flight), so needles move by their own rates; the standard values (pitch,
// bank, heading, altitude ...) too. Counts the bytes each tick writes (the first tick,
// which sends every unit, is left out). Arg: 0 cruise, 1 manoeuvring.
void BM_PanelBytesPerTick(benchmark::State& state)
{
    const bool manoeuvring = state.range(0) == 1;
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
    constexpr int Ticks = 1500;   // one simulated minute
    std::vector<double> bytes;
    bytes.reserve(Ticks);
    for (auto _ : state) {
        bytes.clear();
        for (int n = 0; n < Ticks; ++n) {
            const double t = n * TickMs / 1000.0;
            for (int p = 0; p < PortCount; ++p) PortSingleValue[p] = valueOf(PortFunction[p], t);
            ProcessTick();
            if (n > 0) bytes.push_back(double(OutString.size()));
        }
    }
    double sum = 0;
    for (double b : bytes) sum += b;
    const double mean = bytes.empty() ? 0 : sum / double(bytes.size());
    state.counters["bytes_per_tick_mean"] = mean;
    state.counters["bytes_per_tick_p99"] = percentile(bytes, 99);
    state.counters["bytes_per_tick_max"] = percentile(bytes, 100);
    state.counters["line_bytes_per_tick"] = LineBytesPerTick;
    state.counters["line_load_pct"] = 100.0 * mean / LineBytesPerTick;
    state.counters["ticks_over_capacity"] =
        double(std::count_if(bytes.begin(), bytes.end(), [](double b) { return b > LineBytesPerTick; }));
    resetProgramState();
}
BENCHMARK(BM_PanelBytesPerTick)->ArgName("manoeuvring")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
