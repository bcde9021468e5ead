#pragma once
// The engine-cluster loop's clocks, free of windows: the 20 ms run loop, the sender of
// a recalibration requested while the run loop is held off (the needle test), and the
// one-second clock of the recalibration countdown and the frame rate. The link window
// starts and stops them and shows what each tick and second did.

#include "iomodules/EcLoop.h"

#include <QObject>
#include <QTimer>

class EcClock : public QObject {
    Q_OBJECT
public:
    static constexpr int SecondMs = 1000;

    // Run: the loop runs, only the unit's own port is opened again, the ticks and the
    // seconds start. Nothing when it already runs.
    void run();
    // Stop: the ticks and the seconds stop (`stopped`). Nothing when it isn't running.
    void stop();
    // The loop ends with its window: every clock stops, the run state is cleared.
    void unload();
    // Every clock stops, the run state stays as it is.
    void halt();
    // As at the program's start: every clock stopped, at its own interval.
    void reset();

    // The needle test writes its own frames meanwhile; the run state stays as it is.
    void stopTicks() { run_.stop(); }
    void startTicks() { run_.start(); }
    void startSeconds() { seconds_.start(); }
    // A recalibration requested while the ticks are held off is still sent.
    void recalibrateWhileHeld();

    void tick();
    void recalTick();
    void second();

    QTimer& runTimer() { return run_; }
    QTimer& secondTimer() { return seconds_; }
    QTimer& recalTimer() { return recal_; }

signals:
    // After every tick, with how it ended.
    void ticked(EcLoop::TickEnd end);
    void stopped();
    // Each second, with the frames written in it.
    void secondPassed(int frames);

private:
    EcClock();
    friend EcClock& ecClock();

    QTimer run_;
    QTimer seconds_;
    QTimer recal_;
};

// The program's one engine-cluster clock.
EcClock& ecClock();
