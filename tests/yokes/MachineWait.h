#pragma once
// When a peer on the event loop's thread saw something, and how long the machine had kept that
// thread waiting for a processor by then. A busy machine delays what the program sends by its
// clock by as much as it keeps the thread waiting; what the program holds itself up with (its
// own work, a blocking call) is no such wait, so a bound that allows for these waits still
// catches it.

#include "peers/SimUnit.h"
#include "platform/SerialLink.h"
#include "yokes/YokeClock.h"

#include <QDeadlineTimer>
#include <QtGlobal>
#include <algorithm>
#include <fstream>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

// The calling thread's time spent waiting for a processor so far, in ms; -1 where the kernel
// does not say.
inline qint64 threadWaitedMs()
{
    std::ifstream stat("/proc/thread-self/schedstat");
    long long ranNs = 0;
    long long waitedNs = -1;
    if (!(stat >> ranNs >> waitedNs) || waitedNs < 0)
        return -1;
    return qint64(waitedNs / 1'000'000);
}

struct PeerMoment {
    qint64 at = -1;      // on the peer's clock; -1: not yet
    qint64 waited = 0;   // threadWaitedMs() then

    bool seen() const { return at >= 0; }
    // How long after this `later` came, less what the machine kept the thread waiting meanwhile.
    qint64 runningUntil(const PeerMoment& later) const { return later.at - at - (later.waited - waited); }
};

inline PeerMoment peerMoment(const SimUnit& unit) { return {unit.now(), threadWaitedMs()}; }

// The program's clocks (the yoke's silence, the serial turns) run only while the machine lets the
// event loop's thread run: what a busy machine withholds from it is no time to the program, as if
// the program had run on an idle machine. A hold-up the test makes, and the program's own work,
// still count in full. Real clocks again once it goes.
class RunningTimeClock {
public:
    RunningTimeClock() : stat_("/proc/self/task/" + std::to_string(::syscall(SYS_gettid)) + "/schedstat")
    {
        const auto now = [this] { return nowMs(); };
        setYokeClock(now);
        setTurnClock(now);
    }
    ~RunningTimeClock()
    {
        setYokeClock({});
        setTurnClock({});
    }
    RunningTimeClock(const RunningTimeClock&) = delete;
    RunningTimeClock& operator=(const RunningTimeClock&) = delete;

    // False where the kernel does not say how long the thread waited: the clock is the real one.
    bool measures() const { return waitedNs() >= 0; }
    // Monotonic milliseconds less the thread's waits for a processor so far; never goes back
    // (a wait between the two readings shows in one of them only).
    qint64 nowMs()
    {
        const qint64 realNs = QDeadlineTimer::current().deadlineNSecs();
        const qint64 waited = std::max<qint64>(waitedNs(), 0);
        last_ = std::max(last_, (realNs - waited) / 1'000'000);
        return last_;
    }
    // What the machine has withheld from the thread so far, in ms.
    qint64 withheldMs() const { return std::max<qint64>(waitedNs(), 0) / 1'000'000; }

private:
    // Read for the thread that made the clock, whichever thread asks.
    qint64 waitedNs() const
    {
        std::ifstream stat(stat_);
        long long ranNs = 0;
        long long waitedNs = -1;
        if (!(stat >> ranNs >> waitedNs))
            return -1;
        return qint64(waitedNs);
    }
    std::string stat_;
    qint64 last_ = 0;
};
