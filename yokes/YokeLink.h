#pragma once
// The serial link of one yoke: 13-byte command frames with 7-bit packed values,
// collected per tick and written at once; 25-byte replies with positions,
// forces and switches; the three-tick recovery after a link error.

#include "platform/SerialLink.h"
#include "yokes/YokeClock.h"
#include "yokes/YokeState.h"
#include "yokes/YokeView.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

class CommPort;

// What the link needs of its serial line. Blocks arrive through onBlock: each reply whose
// framing is certain, a turn that held none, or a line event.
class YokePort {
public:
    virtual ~YokePort() = default;
    virtual bool isOpen() const = 0;
    virtual bool open() = 0;    // false when it fails
    virtual bool close() = 0;   // false when it fails
    virtual bool write(const QByteArray& bytes) = 0;   // false when it fails
    // Writes at the process's last moment, through nothing that may be gone by then (the
    // link, its listeners, Qt's event loop); false when it fails.
    virtual bool writeAtOnce(const QByteArray& bytes) = 0;
    // Ends the turn: the replies come so far are handed over, what may hold one is told, and
    // what waits for more goes on into the next turn (see SerialLink::dropInput).
    virtual void dropInput() = 0;
    // Hands over now the replies come so far whose framing is certain (the program may
    // have been held up while they came).
    virtual void takeReplies() = 0;
    // Bytes came that can still become a reply (what came is read first).
    virtual bool replyMayFollow() = 0;
    // Counts the port's openings.
    virtual quint64 opening() const = 0;
    // The device went away under the open port, which has not opened since.
    virtual bool lost() const = 0;

    // Event code (CommPort::comEvReceive) with the block and how it was read; clean: a reply no
    // stray can have shifted; trailed: it came right after the reply before, with nothing between
    // them but the line's own trailer; bySilence: settled by the line's silence for a whole turn,
    // not by what came after it (LinkBlock).
    std::function<void(int event, const QByteArray& block, BlockCheck check, bool clean, qint64 cameMsAgo, bool trailed,
                       bool bySilence)>
        onBlock;
};

// A yoke's serial link, read by the reply's length.
class CommPortYokePort : public QObject, public YokePort {
    Q_OBJECT
public:
    explicit CommPortYokePort(SerialLink& link, QObject* parent = nullptr);

    bool isOpen() const override;
    bool open() override;
    bool close() override;
    bool write(const QByteArray& bytes) override;
    bool writeAtOnce(const QByteArray& bytes) override;
    void dropInput() override;
    void takeReplies() override;
    bool replyMayFollow() override;
    quint64 opening() const override;
    bool lost() const override;

private:
    SerialLink& link_;
};

constexpr int YokeReplyLen = 25;
// A stopped yoke's start-up looks at the line at most this many ticks more for the answer to its
// last frames (see YokeLink::answerHeld).
constexpr int YokeAnswerLooks = 3;
constexpr int YokeSwitchesShownMax = 16;
constexpr int YokeFrameLen = 13;
constexpr int YokeMaxValue = 16383;

// A reply is in step when its marks stand where they belong ("P" at 9, "S" at 12).
BlockCheck checkYokeReply(const QByteArray& block);
// Whether bytes may be (part of) a reply: both marks in place, raw positions that are
// 16-bit numbers, the unit type of the last reply. A part without both marks shows no reply.
bool yokeReplyFits(const ReplyPart& part, const QByteArray& last);
// How a yoke's replies are read: by turns, each reply only once its framing is certain.
BlockReader yokeReplyReader();

enum YokeCommand : int {
    YokeCmdStandbyTimer = 2,
    YokeCmdKeep = 7,
    YokeCmdDeadband = 9,
    YokeCmdForceLimits = 10,
    YokeCmdSetPoints = 11,
    YokeCmdRollPower = 13,
    YokeCmdPitchPower = 14,
};

// One frame; nullopt-like empty array when a value is not a number. Values below 0
// or above 16383 become 16383 in v.
QByteArray packYokeFrame(uint8_t address, int icmd, std::array<double, 4>& v);

class YokeLink {
    // The line of its own when none is given (tests, benchmarks).
    std::unique_ptr<SerialLink> ownLine_;

public:
    // yoke: 1 or 2; axes and calibration of that yoke in YokeState. `line`: the
    // yoke's shared serial link, whose order-keeping queue holds the
    // configuration frames.
    YokeLink(int yoke, YokePort& port, SerialLink* line = nullptr);
    ~YokeLink();

    const int Yoke;
    YokePort& port;
    SerialLink& line;
    YokeAxes& axes;
    YokeCalibration& cal;

    uint8_t GaugeIDYoke = 0;
    QByteArray PendingOutput;
    QByteArray ReplyText;
    int16_t LinkErrorState = 0;
    int16_t ProgressStep = 0;
    int16_t ReplyCount = 0;
    uint8_t YokeType = 0;
    std::array<uint8_t, 16> SwitchState{};
    // Each switch state the replies showed since the loop's last tick, where it differs from the
    // one before: two replies read between two ticks (one held for its verdict, replies read after
    // a hold-up) still show a press and its release. At most YokeSwitchesShownMax, the newest.
    QList<std::array<uint8_t, 16>> SwitchesShown;
    // The switches as the last sound reply read them (-1: that reply leaves the switch as it
    // is): a reply a stray may have shifted changes a switch only where the reply before it
    // shows the same.
    std::array<int8_t, 16> SwitchesRead{};
    // Roll and pitch force as the last sound reply read them.
    std::array<int32_t, 2> ForcesRead{};
    // Sound replies since the program started (the loops' reply watchdogs).
    uint32_t SoundReplies = 0;
    // The safe frames of a way out could not be written: the recovery's opening sends them.
    bool SafeStateDue = false;
    // Sends write nothing and drop the tick's frames (the rest of a tick that a modal box
    // held up); the safe frames still go.
    bool Muted = false;
    // The recovery's opening of the port failed (the device is gone): the port is lost,
    // not merely held closed, until an opening succeeds.
    bool RecoveryOpenFailed = false;
    // When the last sound reply came (the program's monotonic milliseconds).
    qint64 LastSoundAt = 0;

    YokeView view;
    // Called after each reply handed over (the window refreshes what it shows).
    std::function<void()> changed;

    // Appends one frame to PendingOutput. Values are taken by reference where the
    // caller passes a variable, so the 16383 rule is written back. A value that is
    // not a number ends the program with "Error YokeN Port: ".
    template <class A, class B, class C, class D>
    void ComposeCmd(uint8_t address, int icmd, A&& v1, B&& v2, C&& v3, D&& v4)
    {
        ComposeFrames(frameOf(address, icmd, std::forward<A>(v1), std::forward<B>(v2), std::forward<C>(v3),
                              std::forward<D>(v4)));
    }
    // Appends frames already packed to PendingOutput.
    void ComposeFrames(const QByteArray& frames)
    {
        if (frames.isEmpty())
            return;
        forgetFramesOfEarlierOpening();
        PendingOutput.append(frames);
    }
    // A configuration frame from outside the loop (deadbands, standby time): it
    // waits in the line's queue, behind the configuration frames before it,
    // until a write takes it. A tick empties only PendingOutput, so a frame the
    // closed port refused goes with a later write instead of being lost.
    template <class A, class B, class C, class D>
    void ComposeConfigCmd(uint8_t address, int icmd, A&& v1, B&& v2, C&& v3, D&& v4)
    {
        const QByteArray f = frameOf(address, icmd, std::forward<A>(v1), std::forward<B>(v2), std::forward<C>(v3),
                                     std::forward<D>(v4));
        if (!f.isEmpty())
            holdConfig(f);
    }
    // Configuration frames not yet written.
    bool configWaiting() const;
    // Asked before a tick composes: the line still carries more than a tick of
    // earlier frames.
    bool lineBehind() const;

    // Empties the receive buffer and writes PendingOutput and the waiting
    // configuration frames in one write. True when written (or nothing waited); a
    // failed write keeps the frames.
    bool SendSerial();
    // The receive event; check: how the link read the block (WellFormed: certain); clean: no
    // stray can have shifted it (a reply alone on a quiet line), so all of it acts at once.
    // cameMsAgo: how long ago the reply came; trailed: nothing but the line's trailer came between
    // it and the reply before; bySilence: only the line's silence since settled it (see LinkBlock).
    void MSComm1_OnComm(int event, const QByteArray& block, BlockCheck check = BlockCheck::WellFormed,
                        bool clean = true, qint64 cameMsAgo = 0, bool trailed = false, bool bySilence = false);
    // One recovery step. A step that finds the port opened by someone else (Run, the
    // set-up) ends the recovery there.
    void RecoverCommPort();
    // Opens the port the recovery closed and ends the recovery; nothing when no
    // recovery holds it closed or the port will not open.
    void endRecovery();
    // The tick of a loop that is off while a recovery is half done: the recovery step,
    // then what the closed port refused (start frames of a stopped yoke's mode selection).
    void recoveryTick();
    // Which yoke the link talks to, as far as it can tell: another one after every
    // opening of the port but the recovery's own reopening of a port that kept working
    // (no loss of the device, no failed opening, nobody else's opening meanwhile), which
    // leads to the yoke it closed on, whose start-up, mode and force go on. As of the last
    // followOpenings().
    quint64 session() const { return session_; }
    // Takes note of the port's openings since the last look: each is another session.
    void followOpenings();
    // The recovery has closed the port and opens it again on schedule (its own two-tick
    // close, not a lost port).
    bool holdsPortClosed() const;
    // A recovery is half done: the port is closed until its next steps open it.
    bool recovering() const { return LinkErrorState == 1 || LinkErrorState == 2; }
    // The one-second tick's part: the reply rate.
    void showReplyRate();
    // The line holds bytes for its next turn (they came too shortly before the look), which only a
    // tick brings. A loop that stops ticking gives them that tick first.
    bool answerHeld() const;

    // The message shown before the program ends on a frame that cannot be built.
    QString packErrorText() const;

    void reset();

private:
    template <class A, class B, class C, class D>
    QByteArray frameOf(uint8_t address, int icmd, A&& v1, B&& v2, C&& v3, D&& v4)
    {
        std::array<double, 4> v{double(v1), double(v2), double(v3), double(v4)};
        const QByteArray f = packYokeFrame(address, icmd, v);
        writeBack(std::forward<A>(v1), v[0]);
        writeBack(std::forward<B>(v2), v[1]);
        writeBack(std::forward<C>(v3), v[2]);
        writeBack(std::forward<D>(v4), v[3]);
        if (f.isEmpty())
            packFailed();
        return f;
    }
    void holdConfig(const QByteArray& frame);
    // Frames composed for another yoke than the one there now (session) are dropped,
    // never written to it.
    void forgetFramesOfEarlierOpening();
    // The recovery's opening; false when the port will not open.
    bool reopenForRecovery();
    quint64 framesFor_ = 0;   // the session the waiting frames were composed for
    quint64 session_ = 0;
    quint64 sessionOpening_ = 0;   // the port's opening the session belongs to
    quint64 closedOn_ = 0;                 // the opening the recovery closed
    template <class X>
    static void writeBack(X&& x, double v)
    {
        using T = std::remove_reference_t<X>;
        if constexpr (std::is_lvalue_reference_v<X> && !std::is_const_v<T> && std::is_arithmetic_v<T>) {
            if (std::isfinite(v) && double(x) != v)
                x = T(v);
        }
    }
    void packFailed();
    void onComm(int event, const QByteArray& block, BlockCheck check, bool clean, qint64 cameMsAgo, bool trailed,
                bool bySilence);
    void decode(const QByteArray& r, bool clean, qint64 cameMsAgo, bool trailed);
    int16_t position(int raw, int16_t centre, float scale) const;
};

// The links of yoke 1 and yoke 2 on their serial controls; they exist as long
// as the program, so replies are decoded whether or not a window or loop runs.
YokeLink& YokeLinkOf(int yoke);
