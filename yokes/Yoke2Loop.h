#pragma once
// Yoke 2's tick: the port recovery and the start-up sequence, nothing after it.
// Its mode only chooses the maximum forces the start-up sends.

#include "yokes/YokeClock.h"
#include "yokes/YokeLink.h"

#include <cstdint>

class Yoke2Loop {
public:
    explicit Yoke2Loop(YokeLink& link);

    YokeLink& link;
    int16_t StartPhase = 0;
    int RollPosCmd = 0;
    int RollForceCmd = 0;
    int PitchPosCmd = 0;
    int PitchForceCmd = 0;
    bool running = false;   // boxRunning reads "Running"
    bool timerOn = false;
    // The yoke (the link's session) the last start-up was sent to (as yoke 1's loop).
    quint64 startedOn = 0;
    // Stop was the last word: until the next Run (its window's, or the status window's
    // for both yokes) a start-up carries zero maximum forces.
    bool stopped = false;
    // Ticks the start-up's end has waited for the answer to its last frames (a stopped yoke).
    int answerLooks = 0;
    // Runs the 40 ms tick and the one-second tick; the tick's timer follows timerOn, and
    // stays on while a recovery is half done so that it always completes.
    YokeClock clock;

    // A new start-up sequence (Run, a mode operation). Frames left from an earlier
    // one are dropped, so they never go out ahead of the new limits.
    void start();
    // Its window's Run: running, and a start-up with the mode's limits.
    void run();
    void selectMode(int mode);
    // Stop: the clock stops and the yoke is left without force, its maximum forces at zero.
    void stop();
    // Stop is no longer the last word (the status window's Run, which gives yoke 2 no Run
    // of its own): its next start-up carries its mode's limits again.
    void endStop() { stopped = false; }
    void ProcessTimer_Timer();
    void SwichPowerOffTimer_Timer();
    void reset();
};

Yoke2Loop& Yoke2LoopOf();
