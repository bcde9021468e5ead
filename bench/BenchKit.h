#pragma once
// Shared by the benchmarks: the Qt application, percentiles, a temporary current
// directory with "ComPorts.cfn", targets reported as counters, and the far end of a
// gauge bus that models a real 38400 baud 8N2 line.

#include "devices/GaugeFrames.h"
#include "peers/PtyPair.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// 38400 baud, 1 start + 8 data + 2 stop bits: 11 bits a byte.
constexpr double LineBytesPerMs = 38400.0 / 11.0 / 1000.0;
inline double lineMs(double bytes) { return bytes / LineBytesPerMs; }
inline double lineBytesPerTick(int tickMs) { return LineBytesPerMs * tickMs; }

inline void ensureApp()
{
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "kavix_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

inline double percentile(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t k = std::min(v.size() - 1, size_t(std::ceil(p / 100.0 * double(v.size()))) - (p > 0 ? 1 : 0));
    return v[k];
}

inline double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// <name>_median, _p99 and _max of a sample.
inline void reportSpread(benchmark::State& state, const std::string& name, const std::vector<double>& v)
{
    state.counters[name + "_median"] = percentile(v, 50);
    state.counters[name + "_p99"] = percentile(v, 99);
    state.counters[name + "_max"] = percentile(v, 100);
}

// A figure against its target: <name>_target and <name>_met (1 when value <= target).
inline void reportTarget(benchmark::State& state, const std::string& name, double value, double target)
{
    state.counters[name + "_target"] = target;
    state.counters[name + "_met"] = value <= target ? 1 : 0;
}

// A fresh temporary directory as the current one, for "ComPorts.cfn" and the files a
// run writes; the previous one comes back at the end.
class TempCurrentDir {
public:
    TempCurrentDir() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~TempCurrentDir() { QDir::setCurrent(previous_); }
    // Serial port number n is the device at `path`.
    static void mapComPort(int n, const QString& path)
    {
        QFile f(QStringLiteral("ComPorts.cfn"));
        f.open(QIODevice::Append);
        f.write(QStringLiteral("%1,\"%2\"\r\n").arg(n).arg(path).toLatin1());
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// The far end of the gauge bus, read by a thread of its own as soon as bytes come.
// The bytes then go through a model of the real line: each leaves 11 bits after the
// one before it, and never before it was written, so bytes written faster than the
// line carries queue. Every group (255 and a 6-byte frame) is stamped with the time
// its last byte leaves the line, the moment the unit has the whole frame.
class BusLine {
public:
    struct Frame {
        Clock::time_point readAt;   // read from the pseudo-terminal
        Clock::time_point leftAt;   // its last byte left the modelled line
        GaugeFrames::DecodedCommand frame;
    };

    BusLine() : thread_([this] { run(); }) {}
    ~BusLine()
    {
        quit_ = true;
        thread_.join();
    }
    bool isValid() const { return pty_.isValid(); }
    QString slavePath() const { return pty_.slavePath(); }
    std::vector<Frame> frames()
    {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    qint64 bytes() const { return bytes_.load(); }
    // The most bytes queued on the modelled line, seen as each chunk came.
    double queueMaxBytes() const { return queueMax_.load(); }
    void resetQueueMax() { queueMax_ = 0; }

private:
    void run()
    {
        const auto byteTime = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(lineMs(1)));
        Clock::time_point lineFree{};
        QByteArray pending;
        std::vector<Clock::time_point> pendingLeft;
        while (!quit_) {
            pollfd p{pty_.masterFd(), POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0) continue;
            const QByteArray chunk = pty_.readAvailable();
            const Clock::time_point at = Clock::now();
            bytes_ += chunk.size();
            if (lineFree < at) lineFree = at;
            const double queued = msBetween(at, lineFree) * LineBytesPerMs + double(chunk.size());
            if (queued > queueMax_.load()) queueMax_ = queued;
            for (qsizetype k = 0; k < chunk.size(); ++k) {
                lineFree += byteTime;
                pendingLeft.push_back(lineFree);
            }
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
                    frames_.push_back({at, pendingLeft[size_t(i + 6)], *f});
                    i += 7;
                } else {
                    ++i;
                }
            }
            pending.remove(0, i);
            pendingLeft.erase(pendingLeft.begin(), pendingLeft.begin() + i);
        }
    }

    PtyPair pty_;
    std::atomic<bool> quit_{false};
    std::atomic<qint64> bytes_{0};
    std::atomic<double> queueMax_{0};
    std::mutex mutex_;
    std::vector<Frame> frames_;
    std::thread thread_;
};

} // namespace bench
