#include "platform/ProgramEnd.h"

#include "platform/MsgBox.h"
#include "platform/Wait.h"

#include <QCoreApplication>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Never destroyed: exit() may call them after the statics are gone.
std::function<void()>* g_stop = nullptr;
std::function<void()>* g_atExit = nullptr;
volatile sig_atomic_t g_stopped = 0;
bool g_running = false;

void stopOnExit()
{
    if (g_stopped || g_running)
        return;
    g_stopped = 1;
    if (g_atExit && *g_atExit)
        (*g_atExit)();
}

} // namespace

void setSafeStop(std::function<void()> stop, std::function<void()> atExit)
{
    // Registered after what the stop uses came to be, so exit() runs it before their destructors.
    if (!g_stop) {
        g_stop = new std::function<void()>;
        g_atExit = new std::function<void()>;
        std::atexit(stopOnExit);
    }
    *g_stop = std::move(stop);
    *g_atExit = std::move(atExit);
}

void runSafeStop()
{
    // A stop that ends up in a way out of its own (a box that fails, a request to terminate) runs once.
    if (g_stopped || g_running)
        return;
    g_running = true;
    if (g_stop && *g_stop)
        (*g_stop)();
    g_running = false;
    g_stopped = 1;
}

bool safeStopHasRun() { return g_stopped != 0; }

void endProgram(int code)
{
    runSafeStop();
    // Only the main loop runs, no box waits for an answer and no handler runs events of its own:
    // leaving the loop ends the program. Not a quit: that would ask every window to close
    // first, and one that answers by hiding would call it off.
    if (QCoreApplication::instance() && QThread::currentThread()->loopLevel() == 1 && openMsgBoxCount() == 0
        && eventsRunByHandlers() == 0) {
        QCoreApplication::exit(code);
        return;
    }
    // Anything else would go on once it returned, as if answered or waited for: a search would
    // write on, a start-up go on driving the units. Nothing more goes to them.
    std::fflush(nullptr);
    ::_exit(code);
}
