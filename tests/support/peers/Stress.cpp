#include "peers/Stress.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <sched.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

UdpFlood::UdpFlood(quint16 port, const QByteArray& datagram, int perSecond, int forMs)
    : thread_([this, port, datagram, perSecond, forMs] { run(port, datagram, perSecond, forMs); })
{
}

UdpFlood::~UdpFlood() { stop(); }

void UdpFlood::stop()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

void UdpFlood::run(quint16 port, QByteArray datagram, int perSecond, int forMs)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        done_ = true;
        return;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    while (!stop_) {
        if (forMs > 0 && Clock::now() - start > std::chrono::milliseconds(forMs))
            break;
        if (perSecond > 0) {
            // Paced: catch up to where the clock says we should be, then nap.
            const double due = std::chrono::duration<double>(Clock::now() - start).count() * perSecond;
            if (double(sent_) >= due) {
                usleep(200);
                continue;
            }
        }
        if (::sendto(fd, datagram.constData(), size_t(datagram.size()), 0, reinterpret_cast<sockaddr*>(&to),
                     sizeof to) >= 0)
            ++sent_;
    }
    ::close(fd);
    done_ = true;
}

BusyNeighbour::BusyNeighbour()
{
    cpu_ = sched_getcpu();
    if (cpu_ < 0)
        return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu_, &one);
    static_assert(sizeof(cpu_set_t) <= sizeof savedMask_);
    cpu_set_t saved;
    if (sched_getaffinity(0, sizeof saved, &saved) == 0 && sched_setaffinity(0, sizeof one, &one) == 0) {
        std::memcpy(savedMask_, &saved, sizeof saved);
        pinned_ = true;
    }
    const char* argv[] = {"sh", "-c", "while :; do :; done", nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return;
    pid_ = pid;
    sched_setaffinity(pid_, sizeof one, &one);
}

BusyNeighbour::~BusyNeighbour()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (pinned_) {
        cpu_set_t saved;
        std::memcpy(&saved, savedMask_, sizeof saved);
        sched_setaffinity(0, sizeof saved, &saved);
    }
}
