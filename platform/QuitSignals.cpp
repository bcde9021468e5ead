#include "platform/QuitSignals.h"

#include "platform/ProgramEnd.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int wakeFds[2] = {-1, -1};

const int Requests[] = {SIGTERM, SIGINT, SIGHUP};

void onRequest(int request)
{
    // Only async-signal-safe calls here: the event loop does the rest. A request that
    // comes while the first is being served waits for the safe stop (closing a terminal
    // sends two SIGHUPs within a millisecond); once it has run, one ends the program at
    // once, as the request's own action would.
    if (safeStopHasRun()) {
        std::signal(request, SIG_DFL);
        std::raise(request);
        return;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[1], &byte, 1);
}

} // namespace

void quitOnTerminationRequests()
{
    if (wakeFds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeFds) != 0)
        return;
    auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        char bytes[64];
        while (::read(wakeFds[0], bytes, sizeof bytes) > 0) {
        }
        notifier->setEnabled(false);
        // A request cannot be asked: no box, no answer made up.
        endProgram(0);
    });
    struct sigaction sa {};
    sa.sa_handler = onRequest;
    sigemptyset(&sa.sa_mask);
    // While one request is handled the others wait for it.
    for (int s : Requests)
        sigaddset(&sa.sa_mask, s);
    sa.sa_flags = SA_RESTART;
    for (int s : Requests)
        ::sigaction(s, &sa, nullptr);
}
