#pragma once
// One serial line to a unit, whatever the unit: the gauge bus, the stand-alone
// I/O modules, the engine-cluster unit and the yokes each hold one.
//
// It owns the serial control and its settings, cuts the incoming bytes into
// the unit's blocks, keeps the configuration-time frames in the order they were
// composed (one written per sender tick), holds back configuration frames
// while the run loop owns the line, and watches how much still waits for the
// line, so that a run loop never queues more than the line can carry.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>

class CommPort;

// Every unit talks at this speed and framing.
inline const QString LinkSettings = QStringLiteral("38400,N,8,2");

// How long a configuration-time send waits for the frames before it to leave.
constexpr int ComposeWaitMs = 1000;

enum class BlockCheck { TooShort, OutOfStep, WellFormed };

// How a unit's blocks look on the way in. The control raises its receive
// event every `length` bytes and hands out at most `length` at a time.
struct BlockFormat {
    int length = 0;
    BlockCheck (*check)(const QByteArray& block) = nullptr;
};

// How held configuration frames go on the line: each behind the group byte
// where the unit reads groups (gauge bus, I/O modules), or as they stand where
// every frame carries its own start (the yokes).
enum class HeldFrames { Grouped, Plain };

class SerialLink {
public:
    // `name` starts the link's messages ("Gauge bus", "IO Module #1"). A
    // format without a check takes every block of its length as well-formed.
    SerialLink(BlockFormat format, QString name, HeldFrames held = HeldFrames::Grouped);
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // The serial control, created on first use and kept for the program's
    // life, so a port keeps its state while its window is closed.
    CommPort& port() const;
    const BlockFormat& format() const { return format_; }
    const QString& name() const { return name_; }

    // The handshake the dialogs and tools read. At configuration time OutString
    // is the frame the sender writes next (SendPending 1 until written); at run
    // time the run loop builds its tick's frames in it. InString is the last
    // block read, ReplyReceived 1 once a well-formed one came.
    QByteArray OutString;
    int16_t SendPending = 0;
    QByteArray InString;
    int16_t ReplyReceived = 0;
    // 1 while the run loop owns the line (startRun .. stopRun).
    int16_t Running = 0;

    // Sets the port up for this link: closed if open, port number, settings,
    // block length, opened, closed and opened again, output and input
    // discarded, InString emptied. `failed` hears each failing step; with
    // stopAtFirst the first failure ends the set-up, otherwise the next step
    // still runs.
    void open(int portNr, const std::function<void(const QString& why)>& failed, bool stopAtFirst);

    // Tells the user of a failure of the port, once per cause: the same text again
    // stays silent until the port has opened again, so a retry that fails the same
    // way (Run after Run, each window reopening its port) says nothing new.
    void tellFailure(const QString& text);
    // A failure was told since the port last opened.
    bool failureTold() const { return !told_.isEmpty(); }

    // The receive event: takes one block into InString. True (and
    // ReplyReceived := 1) for a well-formed block; line errors and a block out
    // of step discard the receive buffer so the next block starts in step.
    bool takeBlock();

    // Configuration time: queues a frame behind those composed before it and
    // waits (at most ComposeWaitMs) until it is the one the sender writes next.
    // At the deadline it is taken out of the queue and the user told that
    // `what` was not sent. While running, the frame is held for the next tick.
    // False when the frame was not queued.
    bool compose(const QByteArray& frame, const QString& what);
    // One tick of the configuration-time sender: writes the pending frame
    // (its first 7 bytes). A frame that could not be written stays pending.
    void senderTick();

    // The run loop takes the line: a frame still pending and those queued
    // behind it go with the first tick. Stopping writes what no tick took.
    void startRun();
    void stopRun();
    // A tick's bytes with the held configuration frames put before the tick's
    // last `keepLast` bytes (its poll, which must stay last).
    QByteArray withHeld(const QByteArray& tickOut, qsizetype keepLast) const;
    // Keeps a configuration frame, behind those kept before it, for the next
    // write of whoever owns the line (a loop that writes its own frames).
    void hold(const QByteArray& frame);
    bool hasHeld() const { return !held_.isEmpty(); }
    void dropHeld() { held_.clear(); }

    // What still waits for the line: the control's buffer and the kernel's
    // output queue, and never less than the line can have carried since the
    // last write, expressed in bytes and in line time.
    qint64 bytesWaiting() const;
    double msWaiting() const;
    // Line time of `bytes` at the link's settings (11 bits a byte at 8N2).
    static double lineMs(qint64 bytes);
    static double bytesPerMs();
    // Asked before a run loop builds its tick: true while the port is open and
    // more than `tickMs` of line time still waits. Such a tick builds and writes
    // nothing, so nothing counts as sent and the next tick that writes carries
    // the newest values; what waits for the line stays bounded.
    bool lineBehind(double tickMs) const;
    // Writes a run-time tick (whole: the tick asked lineBehind before it built
    // it) and counts it in the line model. Throws CommError when the write fails.
    void writeTick(const QByteArray& bytes);

    void reset();

private:
    void promoteNext();
    void noteWritten(qint64 bytes);

    struct Queued {
        quint64 ticket;
        QByteArray frame;
    };

    mutable CommPort* port_ = nullptr;
    const BlockFormat format_;
    const QString name_;
    const HeldFrames heldFrames_;
    std::deque<Queued> queue_;   // frames behind the one in OutString
    quint64 lastTicket_ = 0;
    quint64 promoted_ = 0;       // every ticket up to this one reached OutString
    QByteArray held_;            // configuration frames composed during the run
    QStringList told_;           // failures told since the port last opened
    // The line model: modelBytes_ were still on their way at modelAt_.
    QElapsedTimer lineClock_;
    double modelBytes_ = 0;
    qint64 modelAt_ = 0;
};
