#pragma once
// Yoke 1's control loop: the 40 ms tick (recovery, start-up, ramp, power
// management, autopilot switch, the force mode, switches, trim, shaker, pedals,
// one send) and the one-second tick, as plain logic, and the clock that runs them.
// The window starts and stops the clock and copies what it shows from the link's view.
//
// Safety: every force and every target is limited where it is computed, forces
// to their mode's ceiling and targets to the calibrated range. An invalid
// calibration runs the yoke as OFF. A second without a sound reply, counted from
// Run whether or not the yoke ever answered, zeroes every force and puts the
// motors to standby until it answers again, which restarts the start-up. A modal
// box that holds a tick up leaves the yoke without force until it is answered.

#include "yokes/YokeClock.h"
#include "yokes/YokeLink.h"

#include <QSet>
#include <QTimer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

struct YokeSettings;

// Ceilings of the yoke's force units.
constexpr int CentreForceCeiling = 512;
constexpr int ForceLimitCeiling = 511;
constexpr int FFBForceCeiling = 1150;
// The standby time in seconds: 0 would reload a countdown that has already run out,
// asking for power on every tick.
constexpr int StandbyTimerMin = 1;
constexpr int StandbyTimerMax = 999;
// Ticks without a sound reply after which the link counts as lost (one second).
constexpr int YokeWatchdogTicks = 25;
// Silence, by the clock, after which the link counts as lost whatever the ticks do: the
// safe frames must reach the yoke within a second of its last sound reply, a late
// timer and their write included.
constexpr int YokeSilenceLimitMs = 800;
// How many looks in a row the loss waits for bytes read from the port that may still become
// a reply (one still arriving, or one the link reads once the line has been quiet
// QuietLineMs), never past YokeSafeWithinMs of the last sound reply.
constexpr int YokeSilenceLooks = 3;
// A gap this long between two ticks means the program itself was held up (a frozen
// desktop), not the yoke: the silence waits YokeStallGraceTicks for the yoke to answer,
// never past YokeSafeWithinMs of its last sound reply.
constexpr int YokeStallMs = 400;
constexpr int YokeStallGraceTicks = 2;
// The latest a loss is judged, from the last sound reply (or Run): what is left of the
// second is for a late timer and the safe frames' write.
constexpr int YokeSafeWithinMs = 960;

// Opens the simulator ports of the eighteen force-feedback items (functions
// 280..297, user code 5000); items 12, 13 and 15..17 are only ever written.
void openFFBItemPorts();

// Uniform 0 <= R < 1 for turbulence and shocks; fixed seed, so the sequence
// repeats from program start.
double yokeRandom();
void resetYokeRandom();

// The loop's fields, all back to their start values by reset().
struct YokeLoopFields {
    // ---- run fields -------------------------------------------------------------
    int16_t StartPhase = 0;
    // Ticks the start-up's end has waited for the answer to its last frames (a stopped yoke).
    int16_t AnswerLooks = 0;
    int16_t RampCount = 0;
    float Ramp = 0;
    int16_t RollStandbyCountdown = 0;
    int16_t PitchStandbyCountdown = 0;
    int16_t RollLastPercent = 0;
    int16_t PitchLastPercent = 0;
    uint8_t RollStandbyRequest = 0;
    uint8_t PitchStandbyRequest = 0;
    uint8_t RollOnRequest = 0;
    uint8_t PitchOnRequest = 0;
    int16_t OverruleTicks = 0;
    int16_t OverruleDelay = 0;
    int16_t TrimValue = 0;
    int16_t TrimSent = 0;
    int16_t SwitchIndex = 0;
    int16_t SwitchLevel = 0;
    // Last state of each edge-triggered switch function (3..7, 16), by function, not by switch.
    std::array<int16_t, 17> SwitchMemory{};
    int RollPosCmd = 0;
    int RollForceCmd = 0;
    int PitchPosCmd = 0;
    int PitchForceCmd = 0;

    // ---- mode fields ------------------------------------------------------------
    int16_t RollCentre = 0;
    int16_t PitchCentre = 0;
    float RollCentreOffset = 0;
    float PitchCentreOffset = 0;
    std::array<int16_t, 11> AilProfileSpeed{};
    std::array<float, 11> AilProfileForce{};
    std::array<int16_t, 11> ElevProfileSpeed{};
    std::array<float, 11> ElevProfileForce{};
    float AilProfileFraction = 0;
    float ElevProfileFraction = 0;
    float RollTurbulence = 0;
    float PitchTurbulence = 0;
    int16_t RollTurbulenceHold = 0;
    int16_t PitchTurbulenceHold = 0;
    float RollTurbulenceLast = 0;
    float PitchTurbulenceLast = 0;
    uint8_t ShakerActive = 0;
    int16_t ShakerPhase = 0;
    int16_t ShakerOffset = 0;
    int16_t ShakerCarry = 0;
    uint8_t WasOnGround = 0;
    int16_t ShockCountdown = 0;
    int16_t ShockValue = 0;
    int16_t ShockBase = 0;
    uint8_t ForceLimitToggle = 0;
    int16_t RollTarget = 0;
    int16_t PitchTarget = 0;
    int16_t RollSlew = 0;
    int16_t PitchSlew = 0;

    // ---- what the window holds ----------------------------------------------------
    // boxRunning reads "Running".
    bool running = false;
    // The loop's timer is on (Run, a mode selection); the tick switches it off in
    // start-up phase 4 when not running.
    bool timerOn = false;

    // ---- watchdog state -----------------------------------------------------------------
    bool lost = false;
    int silentTicks = 0;
    uint32_t lastSound = 0;
    int otherSilentTicks = 25;   // yoke 2 counts as silent until it answers
    uint32_t otherLastSound = 0;
    qint64 runAt = 0;             // silence counts from Run (and from the end of a box's hold)
    bool followedSilent = false;  // Servo: the followed yoke 2 fell silent
    // The yoke (the link's session) the last start-up was sent to: another yoke gets a
    // start-up of its own before any force.
    quint64 startedOn = 0;
    // Looks in a row at a silence that found bytes that may still become a reply.
    int silenceLooks = 0;
    // When the last tick ran, and the grace after a stall of the program.
    qint64 lastTickAt = 0;
    bool stallGraced = false;   // once per silence
    qint64 graceUntil = 0;   // a silence after a stall is no loss before this
    bool switchesTaken = false;   // this tick acted on the switch states shown before it
    // Sound replies when the last start-up began: the motors are switched on, and the
    // force ramps up, only once the yoke has answered since.
    uint32_t heardAtStart = 0;
    // Stop was the last word: until the next Run a start-up (a mode selected, the status
    // window's activation) carries zero maximum forces.
    bool stopped = false;

    // ---- modal boxes --------------------------------------------------------------------
    bool inTick = false;
    bool heldForBox = false;   // the safe frames went out for a box that holds the ticks up
    QSet<QString> answeredYes;   // the questions of this run's ticks, each asked once
};

class YokeLoop : public YokeLoopFields {
public:
    // link: yoke 1's; other: yoke 2's (its positions for Servo following the master).
    YokeLoop(YokeLink& link, YokeLink* other = nullptr);

    YokeLink& link;
    YokeLink* other;
    YokeView& view;
    // Runs the 40 ms tick and the one-second tick; the tick's timer follows timerOn, and
    // stays on while a recovery is half done so that it always completes.
    YokeClock clock;
    // Ends a silence of YokeSilenceLimitMs between ticks.
    QTimer silenceTimer;

    // Replaceable in tests.
    std::function<double()> random = yokeRandom;
    // Switch functions 1..16 (the switch issue fills them); empty ones do nothing.
    std::array<std::function<void(YokeLoop&, int16_t level)>, 17> switchFunctions;
    // The rudder pedals, when they exist.
    std::function<void()> SendPedalsToSim;

    // ---- operations ------------------------------------------------------------------
    // Run's effect on the loop (the window opens the port and starts the clock).
    void run();
    // Stop: the clock stops, and the yoke is left without force: centres with force 0,
    // both motors to standby.
    void stop();
    // A mode option's effect (Centre 0 .. OFF 4).
    void selectMode(int mode);
    // The 40 ms tick.
    void ProcessTimer_Timer();
    // The one-second tick.
    void SwichPowerOffTimer_Timer();
    // The silence timer: the link is lost once the yoke has been silent for
    // YokeSilenceLimitMs, counting the replies that came meanwhile (read first).
    void SilenceTimer_Timer();

    // The mode the loop runs: OFF while the calibration is invalid.
    int effectiveMode() const;
    // True while the yoke has stopped answering in this run.
    bool linkLost() const { return lost; }
    // The yoke has answered since its last start-up began.
    bool answeredStartUp() const;
    // Set-points carry no force: the link is lost, or the yoke has not answered its start-up.
    bool withoutForce() const;
    // True while yoke 2 has not answered for a second.
    bool otherSilent() const { return otherSilentTicks >= YokeWatchdogTicks; }

    // Profile force at airspeed v (exposed for tests and the benchmark).
    static double profileForce(double v, const std::array<int16_t, 11>& S, const std::array<float, 11>& F);

    void reset();

private:
    void tick();
    void holdForBox();
    void resumeAfterBox();
    const YokeSettings& settings() const;
    bool master() const;
    // False while the silence is not yet sure: bytes came that may still become a reply,
    // and the tick's send would drop them.
    bool watchdog();
    // The ticks were held up (the program stalled): the yoke gets its grace.
    void graceAfterStall();
    qint64 silentForMs() const;
    // The yoke answered since the last tick, recently enough to end a silence.
    bool heardAgain() const;
    // When the loss must be judged at the latest: YokeSafeWithinMs after the last sound
    // reply or Run.
    qint64 safeBy() const;
    // Bytes came that can still become a reply (one still arriving, or one the link reads
    // once the line has been quiet): the silence is not yet sure, and the loss waits for
    // them, YokeSilenceLooks looks in a row at most and, while running, never past safeBy().
    bool replyMayBeWaiting();
    void armSilenceTimer();
    // The yoke stopped answering: forces 0 and both motors to standby, in one write now.
    void loseLink();
    // Another opening of the port since the last start-up: a fresh start-up for it.
    void restartOnNewOpening();
    void startupPhase();
    void displays();
    void statusDisplays();
    void powerManagement();
    bool powerAction();
    void autoSwitch();
    void modeStep(int mode);
    void positionReport();
    void centreMode();
    void offMode();
    void ffbMode();
    void followAPMode();
    void servoMode();
    void shakerStep();
    void switches();
    void trim();
    // Composes command 11 from the set-points (forces 0 while the link is lost).
    void composeSetPoints();
    void composeCmd(int icmd, int v1, int v2, int v3, int v4);

    double airspeedShown() const;
};

// Yoke 1's loop on yoke 1's link, following yoke 2's.
YokeLoop& Yoke1Loop();
