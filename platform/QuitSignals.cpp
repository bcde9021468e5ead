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

void onRequest(int)
{
    // Only async-signal-safe calls here: the event loop does the rest.
    for (int s : Requests)
        std::signal(s, SIG_DFL);
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[1], &byte, 1);
}

} // namespace

void quitOnTerminationRequests(std::function<void()> safeStop)
{
    if (wakeFds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0)
        return;
    auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, safeStop = std::move(safeStop)] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(wakeFds[0], &byte, 1);
        notifier->setEnabled(false);
        // The main loop is the only one running, with no box waiting for an answer.
        if (QThread::currentThread()->loopLevel() == 1 && openMsgBoxCount() == 0) {
            QCoreApplication::quit();
            return;
        }
        // A box's own loop would only end the box, and the code after it would go on as if
        // it had been answered: no answer is made up, the devices are made safe and we go.
        if (safeStop)
            safeStop();
        std::fflush(nullptr);
        ::_exit(0);
    });
    struct sigaction sa {};
    sa.sa_handler = onRequest;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : Requests)
        ::sigaction(s, &sa, nullptr);
}
