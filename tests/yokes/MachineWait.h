#pragma once
// When a peer on the event loop's thread saw something, and how long the machine had kept that
// thread waiting for a processor by then. A busy machine delays what the program sends by its
// clock by as much as it keeps the thread waiting; what the program holds itself up with (its
// own work, a blocking call) is no such wait, so a bound that allows for these waits still
// catches it.

#include "peers/SimUnit.h"

#include <QtGlobal>
#include <fstream>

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
