#pragma once
// The gauge bus's clocks and receive event, free of windows: the run loop's timer
// (XferInterval ms), the 5 ms configuration-mode sender and the one-second clock of the
// rate counters, the simulator's silence watch and the engine cluster's recalibration
// countdown. The sender runs from the program's start, so a unit dialog's frame leaves
// whether or not the run window is there, and the bus's replies reach the block framing
// and the decoder the same way. The run window starts and stops the run loop through it,
// keeps the seconds going while it exists, and shows each tick and second.

#include "platform/SerialLink.h"

#include <QObject>
#include <QTimer>

class BusClock : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultTickMs = 40;
    static constexpr int SenderMs = 5;
    static constexpr int SecondMs = 1000;

    // Run mode: Running, the sender stops and configuration frames ride with the ticks.
    void enterRunMode();
    // Configuration mode: halted, the sender takes over again.
    void enterConfigMode();

    void startTicks();
    void stopTicks();
    bool ticking() const { return run_.isActive(); }
    void setTickInterval(int ms);
    int tickInterval() const { return run_.interval(); }
    void startSeconds();
    void stopSeconds();

    // One tick of the run loop; `ticked` follows every tick that was not refused as
    // nested in an open one.
    void tick();
    // One tick of the configuration-mode sender.
    void senderTick();
    // Ends a second: its counts start again, the countdown steps, a silent simulator is
    // asked again while running; `secondPassed` tells the second's counts.
    void second();
    // Receive event: frames each block; well-formed blocks raise ReplyReceived and,
    // while running, go to the reply decoder.
    void onComm(const LinkBlock& block);

    // As at the program's start: no ticks, the default interval, the sender on, no
    // seconds.
    void reset();

    // For tests that hold the sender back or count ticks.
    QTimer& runTimer() { return run_; }
    QTimer& configSender() { return sender_; }
    QTimer& secondTimer() { return seconds_; }

signals:
    void ticked();
    // Ticks and simulator packets of the second; whether the simulator has been silent
    // too long during a run.
    void secondPassed(int ticks, int packets, bool simulatorSilent);

private:
    BusClock();
    friend BusClock& busClock();

    QTimer run_;
    QTimer sender_;
    QTimer seconds_;
};

// The program's one gauge-bus clock; created (sender on, receive connected) on first use.
BusClock& busClock();
