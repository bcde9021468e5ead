#pragma once

#include <functional>

// Processes pending events once.
void DoEvents();

// How many handlers are running events of their own right now (in DoEvents or a wait): each
// goes on once its events are done.
int eventsRunByHandlers();

enum class WaitEnd { Flag, Counter, Deadline };

// Processes events (sleeping between them, never spinning) until done() is true,
// counterOut() is true or deadlineMs of wall-clock time have passed. done() is
// checked first, then counterOut(). A negative deadline waits without limit.
WaitEnd waitUntil(std::function<bool()> done, int deadlineMs, std::function<bool()> counterOut = {});

// Keeps a handler from running again while it waits or while its question is open:
//   if (guard.busy()) return;
//   ReentryGuard::Scope s(guard);
class ReentryGuard {
public:
    bool busy() const { return depth_ > 0; }

    struct Scope {
        explicit Scope(ReentryGuard& g) : g_(g) { ++g_.depth_; }
        ~Scope() { --g_.depth_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReentryGuard& g_;
    };

private:
    int depth_ = 0;
};
