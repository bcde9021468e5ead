#pragma once
// Load for the program's event loop: a UDP flood from a thread of its own, and a busy
// process competing for the core the caller runs on.

#include <QByteArray>
#include <atomic>
#include <sys/types.h>
#include <thread>

// Sends `datagram` to 127.0.0.1:port from its own socket, `perSecond` times a second
// (0: as fast as the loopback takes them), for `forMs` milliseconds (0: until destroyed
// or stop()). A bounded flood ends even if the program under it never returns to us.
class UdpFlood {
public:
    UdpFlood(quint16 port, const QByteArray& datagram, int perSecond = 0, int forMs = 0);
    ~UdpFlood();
    UdpFlood(const UdpFlood&) = delete;
    UdpFlood& operator=(const UdpFlood&) = delete;

    void stop();
    bool isRunning() const { return !done_.load(); }
    long sent() const { return sent_.load(); }

private:
    void run(quint16 port, QByteArray datagram, int perSecond, int forMs);

    std::atomic<bool> stop_{false};
    std::atomic<long> sent_{0};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// A process that spins on the CPU the calling thread runs on, with the calling thread
// pinned there too, until destroyed (which also lifts the pin).
class BusyNeighbour {
public:
    BusyNeighbour();
    ~BusyNeighbour();
    BusyNeighbour(const BusyNeighbour&) = delete;
    BusyNeighbour& operator=(const BusyNeighbour&) = delete;

    bool isRunning() const { return pid_ > 0; }
    int cpu() const { return cpu_; }

private:
    pid_t pid_ = -1;
    int cpu_ = -1;
    bool pinned_ = false;
    unsigned char savedMask_[128] = {};
};
