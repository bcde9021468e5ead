#pragma once
// One serial line to a unit, whatever the unit: the gauge bus, the stand-alone
// I/O modules, the engine-cluster unit and the yokes each hold one.
//
// It owns the serial control and its settings, cuts the incoming bytes into
// the unit's blocks, keeps the configuration-time frames in the order they were
// composed (one written per sender tick), holds back configuration frames
// while the run loop owns the line, and watches how much still waits for the
// line, so that a run loop never queues more than the line can carry.

#include "platform/TurnReading.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>

class CommPort;
class QObject;

// Every unit talks at this speed and framing.
inline const QString LinkSettings = QStringLiteral("38400,N,8,2");

// How long a configuration-time send waits for the frames before it to leave.
constexpr int ComposeWaitMs = 1000;

// How a unit's bytes are cut into blocks: one every `length` bytes, however the line
// spreads them out (a USB adapter hands a reply over in pieces, with pauses as long as
// its latency timer between them); the check judges each block (none: a block of its
// length is well-formed). A block out of step flushes the receive buffer, so the next one
// starts in step; a short one leaves it alone. Bytes of a reply not yet whole wait for the
// rest until the device drops its input (its tick does, before it writes its next
// frames): they are dropped unseen. The port tells of no line event: a break reads as a
// zero byte and a framing error as whatever byte the adapter made of it, strays like any other.
//
// A unit that answers each frame it is sent with one reply may instead have its replies
// read by turns (fits): everything that came since the device last dropped its input
// (before it writes) is read as a whole, and only replies whose framing is certain
// (readTurn) are handed over, once the line has been quiet for TurnQuietMs or the turn is
// over (endTurn, dropInput). Bytes that may still begin a reply wait for the rest. While
// the line has been quiet for less than QuietLineMs the turn's end may cut a reply: a
// reading left in doubt by that waits until the line has been quiet that long, or, when the
// turn ends first, goes on into the next turn (once), where the rest of it comes; it is read
// again once the line has been quiet or that turn ends, and handed over or told then, never
// dropped unseen; bytes ahead of it go with it, and may so go on once more; one cut by the end
// that went on already goes on once more while its bytes are recent (spareTurnForRest), since a reply's
// rest may come after the next tick or two. The device's drop flushes the port only where nothing
// goes on: a flush drops bytes on their way unseen and uncounted, so nothing before it is read
// with what comes after it. A turn of whole certain replies only waits for the quiet line to show
// that nothing came with them (clean, see LinkBlock); a turn that ends first holds them, and the
// line settles them: quiet QuietLineMs after them, or the next turn beginning with a reply,
// makes them clean, anything else not. Either way they are handed over, at most a tick late.
// While the device's loop ends its turns (LoopTurnsLapseMs), a quiet line settles nothing that bytes
// still to come could put in doubt: such a reading waits into the next turn (see awaitBytes).
constexpr int TurnQuietMs = 4;
// A USB adapter holds bytes back up to its latency timer: a line quiet for less may still
// be in the middle of a reply.
constexpr int AdapterLatencyMs = 16;
// A line is taken as quiet once no byte came for an adapter's latency time and a margin: the
// adapter hands bytes over at its USB frame, and the event loop may see them late.
constexpr int QuietLineMs = AdapterLatencyMs + TurnQuietMs;
// A device read by turns looks at its port every tick (40 ms at most): bytes read later than
// this after the link's last look found the program held up, and may have come any time since.
constexpr int HeldUpAfterMs = 80;
// A device's loop drops its input every tick: where it did so this long ago no more, it stopped
// (configuration time, a frame now and then), and a quiet line settles what waits for bytes.
constexpr int LoopTurnsLapseMs = 2 * HeldUpAfterMs;
// Tests run the turns' timing (when bytes came, whether the line is quiet) on a clock of their
// own; an empty one gives back the link's.
void setTurnClock(std::function<qint64()> now);


// What a reader hands to its device: a block with its check. A turn
// reader hands over each certain reply (WellFormed); at a turn's end without one, the
// turn's bytes when a reply's length or more came: one reply's length that does not fit
// (OutOfStep: a garbled reply), anything else (Doubtful).
struct LinkBlock {
    int event = 0;   // CommPort::comEvReceive
    QByteArray bytes;
    BlockCheck check = BlockCheck::TooShort;
    // A certain reply that the line showed came alone: its turn held whole replies only, each with
    // the line's own trailer after it (see trailed), and the line was quiet QuietLineMs after them
    // or went on with a reply. No byte of it can be shifted.
    bool clean = false;
    // How long before it was handed over the reply came: when the link read its own first byte,
    // or, where the program was held up before that read, the link's last look before it.
    qint64 cameMsAgo = 0;
    // Where its first byte stands among every byte the port brought, read or dropped unread, counted
    // where its bytes came. OffTheLine: not known.
    static constexpr quint64 OffTheLine = ~quint64(0);
    quint64 at = OffTheLine;
    // Nothing came between it and the reply handed over before it on this opening but the line's
    // own constant trailer (what came between the replies before, alike several times in a row;
    // none on a line that brings none): the two are replies as the line brought them, side by side.
    // Bytes a flush dropped between them, or a reading out of step on either side, leave it false.
    bool trailed = false;
    // Settled by the unit's silence for a whole turn of its own, not by bytes after it: read by its
    // own bytes, as nothing can show whether more of it was still to come.
    bool bySilence = false;
    bool received() const;
    bool wellFormed() const { return received() && check == BlockCheck::WellFormed; }
};

// What a device's protocol tells its link about configuration frames: where the
// frame the sender writes next and its flag live (the device's own handshake),
// how much of it goes on the line, and what goes before each frame held for a
// loop's write. Without one the link keeps the slot itself.
struct FrameProtocol {
    QByteArray* pending = nullptr;
    int16_t* pendingFlag = nullptr;
    qsizetype pendingWrite = 0;   // bytes of the pending frame written; 0: all
    QByteArray heldPrefix;
};

class SerialLink {
public:
    // `name` starts the link's messages ("Gauge bus", "IO Module #1").
    SerialLink(BlockReader reader, QString name, FrameProtocol protocol = {});
    ~SerialLink();
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // The serial control, created on first use and kept for the program's
    // life, so a port keeps its state while its window is closed.
    CommPort& port() const;
    const BlockReader& reader() const { return reader_; }
    const QString& name() const { return name_; }
    // The device's protocol registers its handshake (before any frame queues).
    void setProtocol(const FrameProtocol& protocol);

    // The last block handed over and the flag its device raises for a
    // well-formed one; the dialogs and tools read them.
    QByteArray InString;
    int16_t ReplyReceived = 0;
    // 1 while the run loop owns the line (startRun .. stopRun).
    int16_t Running = 0;

    // Sets the port up for this link: closed if open, port number, settings,
    // block length, opened, closed and opened again, output and input
    // discarded, InString emptied. Every opening of the port, whoever asks for it,
    // forgets what came before it. `failed` hears each failing step; with
    // stopAtFirst the first failure ends the set-up, otherwise the next step
    // still runs.
    void open(int portNr, const std::function<void(const QString& why)>& failed, bool stopAtFirst);

    // Tells the user of a failure of the port, once per cause: the same text again
    // stays silent until the port has opened again (whatever opened it: a set-up, a
    // sender or a recovery reopening it), so a retry that fails the same way (Run
    // after Run, each window reopening its port) says nothing new, and a new loss
    // after a reopen is told.
    void tellFailure(const QString& text);
    // A failure was told since the port last opened.
    bool failureTold() const;

    // The one way in: every block the reader cuts goes to `handler` while `context` lives. A turn
    // reader takes bytes in while nobody listens and reads them once somebody does; a reader by
    // length reads nothing meanwhile.
    void listen(QObject* context, std::function<void(const LinkBlock&)> handler);
    // The receive event of the control: reads and cuts what came.
    void receive();
    // The device drops what came and was not handed over (a stray or trailing byte). A turn reader
    // first ends the turn: what it tells is seen, and what waits for more (a reply not yet whole,
    // replies held for their verdict) goes on into the next turn, the port then not flushed.
    void dropInput();
    // Turn readers: the turn is over (the device is about to act on its replies); what
    // came is read now, as the quiet line would, and a turn without a certain reply is
    // told (see LinkBlock). What may begin a reply still waits for its rest.
    void endTurn();
    // Turn readers: bytes wait that can still become a reply (the line is read first).
    bool replyMayFollow();
    // Turn readers: bytes read are neither handed over nor told yet, but wait for the line or the
    // next turn (the line is read first).
    bool holdsTurn();
    // Turn readers: every byte read from the port so far.
    quint64 bytesRead() const { return bytesRead_; }
    // Every byte written to the port so far.
    quint64 bytesWritten() const { return bytesWritten_; }
    // A device registering its turn reader on a link made without one (its length as made).
    void readTurns(const BlockReader& reader);
    // Opens (closes) the port as it stands, set for the reader; false when it fails.
    bool openPort();
    bool closePort();

    // Configuration time: queues a frame behind those composed before it and
    // waits (at most ComposeWaitMs) until it is the one the sender writes next.
    // At the deadline it is taken out of the queue and the user told that
    // `what` was not sent. While running, the frame is held for the next tick.
    // False when the frame was not queued.
    bool compose(const QByteArray& frame, const QString& what);
    // One tick of the configuration-time sender: writes the pending frame as
    // the protocol says. A frame that could not be written stays pending. For a
    // turn reader the turn of the frame before ends first.
    void senderTick();

    // The run loop takes the line: a frame still pending and those queued
    // behind it go with the first tick. Stopping writes what no tick took.
    void startRun();
    void stopRun();
    // A tick's bytes with the held configuration frames put before the tick's
    // last `keepLast` bytes (its poll, which must stay last).
    QByteArray withHeld(const QByteArray& tickOut, qsizetype keepLast) const;
    // Keeps a configuration frame (behind the protocol's prefix), behind those
    // kept before it, for the next write of whoever owns the line.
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
    // The device writes now (or is about to): every byte read so far came before it.
    void markWrite();
    // Takes in bytes read from the port: where each stands among the line's bytes.
    void takeIn(const QByteArray& got, qint64 came);
    // Whether nothing but the line's trailer came between the reply handed over before and this one;
    // learns the trailer.
    bool trails(quint64 at, const QByteArray& reply);
    // The line's own trailer as learnt on this opening (none at first).
    const QByteArray& lineTrailer();
    // Forgets what was learnt of the line on an opening: its trailer and how its replies end.
    void forgetLineHabits();
    // The trailer begins as the replies handed over on this opening end: a reading that a stray
    // after its marks left a byte short of its reply ends in what looks like the trailer.
    bool trailerLikeReplyEnd();
    void deliver(const LinkBlock& block);
    bool listened() const;
    void setUpForReader(CommPort& port) const;
    BlockCheck judge(const QByteArray& block) const;
    void onArrived();
    // Reads the turn so far; told: also tells a turn without a certain reply.
    void readTurnSoFar(bool told);
    // A certain reply and when its own first byte came.
    struct Reply {
        QByteArray bytes;
        qint64 came = -1;
        quint64 at = LinkBlock::OffTheLine;
        bool bySilence = false;
    };
    // Certain replies read: those that came after the device's last write answered it.
    void noteAnswers(const QList<Reply>& replies);
    // Carried bytes told: up to `to` as read, up to `end` with the bytes after them kept.
    struct CarriedTell {
        qsizetype to;
        qsizetype end;
    };
    CarriedTell tellCarried(const TurnReading& r, qsizetype size, qsizetype from, qsizetype wait) const;
    // While the device's loop ends its turns: the readings of `r` that bytes still to come could put
    // in doubt (whole), and where bytes begin that would fit once their rest came (rest). The caller
    // moves the whole ones among the unsure, unless the unit's silence for a whole turn settles them.
    struct ForBytes {
        QList<qsizetype> whole;
        QList<qsizetype> rest;
    };
    ForBytes awaitBytes(const TurnReading& r, const QByteArray& all, const QByteArray& last, qsizetype from,
                        qsizetype written, bool paused) const;
    // Hands over replies held for their verdict, then those just read, then what is told.
    void handOver(const QList<Reply>& settled, bool settledClean, const QList<Reply>& replies = {},
                  bool clean = false, const QByteArray& told = {}, BlockCheck toldAs = BlockCheck::Doubtful);
    // Takes in what came; the link has looked at the port now.
    void look();
    // The quiet timer: reads the turn unless bytes came meanwhile.
    void readQuietLine();
    // Bytes leaving the turn's front unread as a reply: the last of them came just before it.
    void leaveBefore(QByteArrayView gone);
    // Keeps the turn's last `keep` bytes; the others left it unread.
    void keepLast(qsizetype keep);
    // Takes the turn's first `n` bytes out of it, with their times.
    void takeFront(qsizetype n);
    void emptyTurn();
    qint64 turnNowMs() const;
    // Bytes came less than QuietLineMs ago: the turn's end may cut a reply.
    bool endOpen() const;
    // Reads the turn again once the line has been quiet QuietLineMs, or, where a reading waits for
    // bytes to come, once the device's loop has ended no turn for LoopTurnsLapseMs.
    void readWhenQuiet(bool forBytes = false);
    void startQuiet(int ms);
    // The device dropped its input less than LoopTurnsLapseMs ago.
    bool loopEndsTurns() const;
    void clearTurn();
    const QByteArray& lastReply();
    void forgetTurnOfEarlierOpening();
    // Forgets what was told when the port has opened since.
    void forgetToldOnReopen() const;
    QByteArray pendingBytes() const;

    // The turn reader: its check, the bytes of the turn not handed over, the last reply
    // handed over and the port's opening it came in.
    BlockReader turns_;
    int doubtfulTurns_ = 0;   // turns since the last reply told without one, the unit answering
    // Told bytes hold a whole reading that fits while no reply is known: the unit answered.
    bool answersUnread(QByteArrayView told) const;
    // Whether the turn holds its certain replies and nothing else, `after` after each (the last
    // one's may still be coming), past `skip` bytes.
    bool tiled(const TurnReading& r, const QByteArray& all, qsizetype from, QByteArrayView after, qsizetype skip,
               bool lastTrailerComing) const;
    // Whole replies of a turn that ended before the line showed what came with them.
    // nextShows: only the next turn's first bytes, or its end, settle them.
    void holdForVerdict(const QList<Reply>& replies, bool nextShows = false);
    // Where the bytes that wait for more begin (-1: none), none of them before `floor`.
    qsizetype waitFrom(const TurnReading& r, const ForBytes& due, qsizetype floor, qsizetype from, bool open) const;
    // The turn's bytes up to `cut` are read; what stays may begin inside a reply unless a
    // certain one ended there.
    void cutTurn(const QByteArray& all, qsizetype from, qsizetype cut, qsizetype replyEnd);
    // Where the device's last write stands among a turn's bytes read with the `from` before it
    // (see readTurn's written).
    qsizetype writtenAmong(qsizetype from) const;
    // The line was quiet a while when the bytes after the write (at `written`) began to come.
    bool pausedAt(qsizetype written, qsizetype from) const;
    // Whether the turn ends in bytes that may begin a reply, recent enough to wait for its rest.
    bool spareTurnForRest(const QByteArray& all, const QByteArray& last, qsizetype from);
    QByteArray turn_;
    // Whole certain replies read before the line could show that nothing came with them (a turn
    // ended first): handed over once it shows whether they are clean, before anything after them.
    QList<Reply> settling_;
    bool settlingNeedsNext_ = false;   // see holdForVerdict
    quint64 turnsEnded_ = 0;           // the device's drops so far
    quint64 heldInTurn_ = 0;           // turnsEnded_ when settling_ was last held
    // When each byte of turn_ came: a reply counts from its own first byte, never from bytes
    // before it that a line without pauses keeps in the turn.
    QList<qint64> turnTimes_;
    // Where each byte of turn_ stands among the line's bytes (see LinkBlock::at).
    QList<quint64> turnAt_;
    quint64 linePos_ = 0;        // line bytes so far, read or dropped unread
    quint64 restAwaited_ = LinkBlock::OffTheLine;   // where the reading begins that a tick's end waited for
    quint64 droppedSeen_ = 0;    // the port's count of dropped bytes, as taken into linePos_
    // The line's last bytes read with no byte dropped among them; history_[0] stood at historyAt_.
    QByteArray history_;
    quint64 historyAt_ = 0;
    quint64 lastEnd_ = LinkBlock::OffTheLine;   // where the last reply handed over ended
    quint64 lastEndOpening_ = 0;
    QByteArray trailer_;         // the line's own constant trailer, as learnt on this opening
    QByteArray trailerSeen_;     // what came between the last replies, and how often in a row
    int trailerRepeats_ = 0;
    QByteArray replyEnds_;       // every byte the replies handed over on this opening ended with
    QByteArray lastHanded_;      // the last reply handed over on this opening
    quint64 writeAt_ = 0;                // linePos_ at the device's last write
    int repliesSinceWrite_ = 0;          // certain replies that came since the device last wrote
    bool toldSinceWrite_ = false;        // and bytes told since then that read as a whole reply
    bool answeredBeforeWrite_ = false;   // the frame before the last write was answered, once
    bool aboutToWrite_ = false;          // the device dropped its input to write next
    qint64 lookedAt_ = -1;       // the link's last look at the port
    QByteArray before_;          // startOpen_: bytes that came just before turn_, unread as a reply
    qsizetype carried_ = 0;      // bytes at turn_'s start that came in an earlier turn
    bool waiting_ = false;       // the last reading left a doubtful reading waiting
    bool startOpen_ = true;      // turn_ may begin inside a reply
    bool flushCut_ = false;      // the device's last flush may have dropped the start of a reply
    // A reply was handed over since the device last wrote, and the line has not been quiet since:
    // what follows it is no reply.
    bool answerHanded_ = false;
    qint64 lastArrivalMs_ = -1;  // when bytes last came, by the turn clock
    qint64 turnEndedMs_ = -1;    // when the device last dropped its input
    qint64 quietDueMs_ = -1;     // when the quiet timer is due
    QByteArray lastReply_;
    quint64 lastReplyOpening_ = 0;
    quint64 turnOpening_ = 0;
    quint64 bytesRead_ = 0;
    bool wrote_ = false;         // the device wrote since the port opened
    quint64 bytesWritten_ = 0;
    bool reading_ = false;
    mutable class QTimer* quiet_ = nullptr;

    struct Queued {
        quint64 ticket;
        QByteArray frame;
    };

    mutable CommPort* port_ = nullptr;
    const BlockReader reader_;
    const QString name_;
    FrameProtocol protocol_;
    QByteArray ownPending_;
    int16_t ownPendingFlag_ = 0;
    QByteArray* pending_ = &ownPending_;
    int16_t* pendingFlag_ = &ownPendingFlag_;
    std::function<void(const LinkBlock&)> handler_;
    QPointer<QObject> context_;
    std::deque<Queued> queue_;   // frames behind the pending one
    quint64 lastTicket_ = 0;
    quint64 promoted_ = 0;       // every ticket up to this one became pending
    QByteArray held_;            // configuration frames composed during the run
    mutable QStringList told_;   // failures told since the port last opened
    mutable quint64 toldAt_ = 0; // the port's opening they were told in
    // The line model: modelBytes_ were still on their way at modelAt_.
    QElapsedTimer lineClock_;
    double modelBytes_ = 0;
    qint64 modelAt_ = 0;
};
