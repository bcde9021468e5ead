#pragma once
// The gauge-bus search: asks every bus ID from 1 to 255 with the identify frame and records
// the units that answer. Runs inside the configuration window's search handler; the reply
// countdown is lowered by that window's 20 ms timer.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class BusSearch {
public:
    // The search's ID counter and reply countdown (window state of the configuration window).
    int16_t IdCounter = 0;
    int16_t Countdown = 0;

    // Ticks of the window's timer an ID gets to answer. Not const: tests on a loaded
    // machine give a pseudo-terminal round trip more time.
    static inline int16_t AnswerTicks = 2;
    // Bound of one ID's wait, so the search ends even when no timer ticks: time the program
    // got to run after the frame went out, which a hold-up does not use up.
    static inline int AnswerDeadlineMs = 100;

    struct Hooks {
        std::function<void(int id)> progress;              // the ID being asked
        std::function<void(const QString& line)> appendLine;  // a progress line
    };

    // Asks IDs 1..255 (or from where "->250" moved the counter). False when cancelled;
    // the hooks are not called after a cancel.
    bool run(const Hooks& hooks);

    // The window's 20 ms tick.
    void timerTick()
    {
        if (Countdown > 0)
            --Countdown;
    }

    // "->250": the ID being asked finishes, then 251..255 follow.
    void jumpTo250() { IdCounter = 250; }

    // Ends a running search at its next step (the window was closed); the frame of the ID
    // being asked is not written if it is still waiting for the sender.
    void cancel();
    bool running() const { return running_; }

    // Records the reply in InString as the answer to askedId; returns the progress line.
    static QString takeAnswer(int askedId);

private:
    // Waits until the bus's sender has written `frame`; false when it could not be written
    // or the search was cancelled.
    bool waitSent(const QByteArray& frame);

    bool running_ = false;
    bool cancelled_ = false;
    QByteArray asking_;   // the frame of the ID being asked
};
