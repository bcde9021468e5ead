#include "platform/QuitSignals.h"

#include "platform/MsgBox.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int wakeFds[2] = {-1, -1};

const int Requests[] = {SIGTERM, SIGINT, SIGHUP};

// Set once the safe stop has run: until then no request may end the process.
volatile sig_atomic_t madeSafe = 0;

void onRequest(int request)
{
    // Only async-signal-safe calls here: the event loop does the rest. A request that
    // comes while the first is being served waits for the safe stop (closing a terminal
    // sends two SIGHUPs within a millisecond); once it has run, one ends the program at
    // once, as the request's own action would.
    if (madeSafe) {
        std::signal(request, SIG_DFL);
        std::raise(request);
        return;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[1], &byte, 1);
}

} // namespace

void quitOnTerminationRequests(std::function<void()> safeStop)
{
    if (wakeFds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeFds) != 0)
        return;
    auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, safeStop = std::move(safeStop)] {
        char bytes[64];
        while (::read(wakeFds[0], bytes, sizeof bytes) > 0) {
        }
        notifier->setEnabled(false);
        // The devices are made safe first, whatever ends the program after: nothing that
        // follows (a further request, the way out of the event loop) can come before it.
        if (safeStop)
            safeStop();
        madeSafe = 1;
        // The main loop is the only one running, with no box waiting for an answer.
        // Not a quit: that would ask every window to close first, and one that answers by
        // hiding would call it off.
        if (QThread::currentThread()->loopLevel() == 1 && openMsgBoxCount() == 0) {
            QCoreApplication::exit(0);
            return;
        }
        // A box's own loop would only end the box, and the code after it would go on as if
        // it had been answered: no answer is made up, and we go.
        std::fflush(nullptr);
        ::_exit(0);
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
