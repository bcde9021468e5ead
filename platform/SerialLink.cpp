#include "platform/SerialLink.h"

#include "platform/CommPort.h"
#include "platform/MsgBox.h"
#include "platform/Wait.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QString CrLf = QStringLiteral("\r\n");
// 38400 baud, 1 start, 8 data and 2 stop bits.
constexpr double LineBytesPerMs = 38400.0 / 11.0 / 1000.0;
// Turns told without a certain reply, though the unit answered in them, after which the last
// reply is forgotten.
constexpr int TurnsToForgetLast = 25;
// The longest trailer a line may put after each reply, and how often in a row the same bytes must
// come between replies to be taken as the line's own.
constexpr int MaxTrailer = 8;
constexpr int TrailerRepeats = 3;

std::function<qint64()>& turnClock()
{
    static std::function<qint64()> now;
    return now;
}

} // namespace

void setTurnClock(std::function<qint64()> now) { turnClock() = std::move(now); }

qint64 SerialLink::turnNowMs() const { return turnClock() ? turnClock()() : lineClock_.elapsed(); }

bool LinkBlock::received() const { return event == CommPort::comEvReceive; }


SerialLink::SerialLink(BlockReader reader, QString name, FrameProtocol protocol)
    : reader_(reader), name_(std::move(name))
{
    readTurns(reader);
    setProtocol(protocol);
    lineClock_.start();
}

SerialLink::~SerialLink()
{
    // The program's links end after the event loop, and their port with the
    // process; a link that ends sooner takes it along.
    if (QCoreApplication::instance()) {
        delete port_;
    } else if (port_) {
        QObject::disconnect(port_, nullptr, nullptr, nullptr);
    }
}

void SerialLink::setProtocol(const FrameProtocol& protocol)
{
    protocol_ = protocol;
    pending_ = protocol.pending ? protocol.pending : &ownPending_;
    pendingFlag_ = protocol.pendingFlag ? protocol.pendingFlag : &ownPendingFlag_;
}

CommPort& SerialLink::port() const
{
    // Made on first use and kept as long as the link: the port outlives every window.
    if (!port_) {
        port_ = new CommPort;
        QObject::connect(port_, &CommPort::OnComm, port_, [this] { const_cast<SerialLink*>(this)->receive(); });
        QObject::connect(port_, &CommPort::Arrived, port_, [this] { const_cast<SerialLink*>(this)->onArrived(); });
        quiet_ = new QTimer(port_);
        quiet_->setSingleShot(true);
        QObject::connect(quiet_, &QTimer::timeout, port_, [this] { const_cast<SerialLink*>(this)->readQuietLine(); });
    }
    return *port_;
}

void SerialLink::readTurns(const BlockReader& reader)
{
    turns_ = reader;
    turns_.length = reader_.length;
}

void SerialLink::listen(QObject* context, std::function<void(const LinkBlock&)> handler)
{
    context_ = context;
    handler_ = std::move(handler);
    port();
    // Bytes that waited while nobody listened are read once the line is quiet, as they would have
    // been: the quiet timer may have run out meanwhile.
    if (turns_.fits && listened() && (!turn_.isEmpty() || !settling_.isEmpty()))
        readWhenQuiet();
}

void SerialLink::deliver(const LinkBlock& block)
{
    if (listened())
        handler_(block);
}

bool SerialLink::listened() const { return handler_ && context_; }

// A reader by length cuts its blocks here: the port raises its receive event once a
// block's length has come, however long the line paused meanwhile. The port tells of no line
// event (a break reads as a zero byte, a framing error as whatever byte the adapter made of it).
void SerialLink::receive()
{
    if (!listened())
        return;
    CommPort& p = port();
    const int ev = p.CommEvent();
    // A turn reader has taken the bytes as they came.
    if (ev != CommPort::comEvReceive || turns_.fits)
        return;
    const QByteArray block = p.Input();
    const BlockCheck verdict = judge(block);
    if (verdict == BlockCheck::OutOfStep)
        p.setInBufferCount(0);
    deliver({ev, block, verdict});
}

BlockCheck SerialLink::judge(const QByteArray& block) const
{
    if (reader_.check)
        return reader_.check(block);
    return block.size() >= reader_.length ? BlockCheck::WellFormed : BlockCheck::TooShort;
}

void SerialLink::dropInput()
{
    bool readOn = false;
    bool dropsBytes = false;
    flushCut_ = false;
    if (turns_.fits) {
        endTurn();
        // What waits for the line to be quiet long enough goes on into the next turn; the rest
        // came just before it (read with it only where no flush comes between, below). Without a
        // listener, all of it waits for the next one.
        if (!waiting_ && listened()) {
            // Bytes dropped unread as a reply may have begun one whose rest comes next; the line's
            // own trailer right after the last reply begins none.
            const bool trailerOnly = turn_ == lineTrailer() && turnAt_.value(0) == lastEnd_;
            dropsBytes = !turn_.isEmpty() && !trailerOnly;
            // Kept just before the next turn: the write reads them (an answer among them leaves the
            // frame before answered more than once), and so does the next turn where no flush
            // comes between.
            leaveBefore(turn_);
            emptyTurn();
        }
        carried_ = turn_.size();
        waiting_ = false;
        answerHanded_ = false;
        turnEndedMs_ = turnNowMs();
        ++turnsEnded_;
        markWrite();
        aboutToWrite_ = true;
        // A flush also drops bytes on their way that the port has not shown yet, uncounted (a
        // pty's or an adapter's): bytes read on with what comes next must not lose what stood
        // between, and what came before a flush is no part of what comes after it.
        readOn = !turn_.isEmpty() || !settling_.isEmpty();
        if (!readOn)
            before_.clear();
    }
    // Never a block: a stray byte or the start of a reply cut off by the tick costs no
    // more than the reply it belongs to.
    if (!readOn) {
        // The flush may drop the first bytes of a reply whose rest comes after it: those the turn
        // held, those the port held, and on a line still busy those on their way, shown or not.
        // What comes next may begin inside a reply.
        const quint64 dropped = port().droppedUnread();
        port().setInBufferCount(0);
        // A unit that pauses longer than its own turn inside a reply is beyond what the line can
        // show: only the next turn is open so.
        flushCut_ = dropsBytes || endOpen() || port().droppedUnread() != dropped;
    }
}

void SerialLink::onArrived()
{
    // Bytes are taken in whether or not anybody listens: a listener that comes later reads them as
    // they came, and no flush drops them unseen.
    if (!turns_.fits)
        return;
    CommPort& p = port();
    forgetTurnOfEarlierOpening();
    const qint64 now = turnNowMs();
    // Read late after the last look, the bytes may have waited since that look.
    const qint64 came = lookedAt_ >= 0 && now - lookedAt_ > HeldUpAfterMs ? lookedAt_ : now;
    lookedAt_ = now;
    // After a quiet line, bytes may be a reply again.
    if (!endOpen())
        answerHanded_ = false;
    while (p.InBufferCount() > 0) {
        const QByteArray got = p.Input();
        bytesRead_ += quint64(got.size());
        // After a quiet line, bytes begin a reply or are none: what came before them is no part
        // of it.
        if (turn_.isEmpty()) {
            // Replies held for their verdict ended certainly: what comes next begins after them.
            const bool cut = std::exchange(flushCut_, false);
            startOpen_ = cut || (settling_.isEmpty() && endOpen());
            if (!startOpen_)
                before_.clear();
        }
        takeIn(got, came);
        lastArrivalMs_ = turnNowMs();
    }
    if (!listened()) {
        // A listener long gone: what waits for the next one stays bounded.
        if (turn_.size() > 16 * reader_.length)
            keepLast(8 * reader_.length);
        return;
    }
    // A line that never pauses (a unit answering unasked, back to back) is read as it fills.
    if (turn_.size() >= 4 * reader_.length && !reading_)
        readTurnSoFar(false);
    else
        startQuiet(TurnQuietMs);
}

void SerialLink::takeIn(const QByteArray& got, qint64 came)
{
    // Bytes a flush dropped came before these: they count among the line's bytes, and what came
    // on either side of them is not side by side.
    const quint64 dropped = port().droppedUnread();
    if (dropped != droppedSeen_) {
        linePos_ += dropped - droppedSeen_;
        droppedSeen_ = dropped;
        history_.clear();
        historyAt_ = linePos_;
        // A reply may have begun among them.
        if (turn_.isEmpty()) {
            startOpen_ = true;
            before_.clear();
        }
    }
    turn_.append(got);
    turnTimes_.insert(turnTimes_.size(), got.size(), came);
    for (qsizetype i = 0; i < got.size(); ++i)
        turnAt_.append(linePos_ + quint64(i));
    linePos_ += quint64(got.size());
    history_.append(got);
    constexpr qsizetype keep = 4 * MaxTurnReplyLength;
    if (history_.size() > 2 * keep) {
        historyAt_ += quint64(history_.size() - keep);
        history_.remove(0, history_.size() - keep);
    }
}

const QByteArray& SerialLink::lineTrailer()
{
    // Another opening may lead to another unit, with another trailer.
    if (lastEndOpening_ != port().openings()) {
        forgetLineHabits();
        lastEndOpening_ = port().openings();
    }
    return trailer_;
}

void SerialLink::forgetLineHabits()
{
    trailer_.clear();
    trailerSeen_.clear();
    trailerRepeats_ = 0;
    replyEnds_.clear();
    lastHanded_.clear();
    lastEnd_ = LinkBlock::OffTheLine;
}

bool SerialLink::trails(quint64 at, const QByteArray& reply)
{
    lineTrailer();
    for (const char end : QByteArrayView(reply).last(std::min<qsizetype>(MaxStraysInAReply, reply.size())))
        if (!replyEnds_.contains(end))
            replyEnds_.append(end);
    const quint64 from = lastEnd_;
    lastEnd_ = at == LinkBlock::OffTheLine ? at : at + quint64(reader_.length);
    const QByteArray before = std::exchange(lastHanded_, reply);
    // What came between must be known byte for byte: no flush dropped any of it.
    if (from == LinkBlock::OffTheLine || at == LinkBlock::OffTheLine || at < from || at - from > quint64(MaxTrailer)
        || from < historyAt_ || at > historyAt_ + quint64(history_.size())) {
        trailerRepeats_ = 0;
        return false;
    }
    const QByteArray between = history_.mid(qsizetype(from - historyAt_), qsizetype(at - from));
    // A reading a stray or two early leaves its reply's own last bytes after it, with the trailer:
    // bytes that begin as replies end are the line's trailer only where they repeat the reply's own
    // end before them, as a unit that sends its last bytes twice does.
    if (!between.isEmpty() && replyEnds_.contains(between.front()) && !before.endsWith(between)) {
        trailerRepeats_ = 0;
        trailerSeen_.clear();
        return false;
    }
    trailerRepeats_ = between == trailerSeen_ ? trailerRepeats_ + 1 : 1;
    trailerSeen_ = between;
    if (trailerRepeats_ >= TrailerRepeats)
        trailer_ = between;
    // Nor do such bytes set two readings side by side: they may be what a stray after the marks of
    // the reply before left over.
    return between == trailer_ && !trailerLikeReplyEnd();
}

bool SerialLink::trailerLikeReplyEnd()
{
    const QByteArray& trailer = lineTrailer();
    return !trailer.isEmpty() && replyEnds_.contains(trailer.front());
}

void SerialLink::readQuietLine()
{
    // Bytes handed over just now may not have raised their event yet: the line is not quiet.
    const quint64 read = bytesRead_;
    look();
    // Held up, the program let the device's loop end no turn either: it gets its time again.
    if (turnEndedMs_ >= 0 && quietDueMs_ >= 0 && lookedAt_ - quietDueMs_ > HeldUpAfterMs)
        turnEndedMs_ = std::max(turnEndedMs_, lookedAt_);
    quietDueMs_ = -1;
    if (bytesRead_ == read)
        readTurnSoFar(false);
}

void SerialLink::look()
{
    port().fetch();
    lookedAt_ = turnNowMs();
}

void SerialLink::forgetTurnOfEarlierOpening()
{
    // Bytes that came before the port last closed answer nothing asked of it now.
    if (!port().PortOpen() || turnOpening_ != port().openings()) {
        clearTurn();
        turnOpening_ = port().openings();
    }
}

const QByteArray& SerialLink::lastReply()
{
    // Another opening may lead to another unit.
    if (lastReplyOpening_ != port().openings()) {
        lastReply_.clear();
        lastReplyOpening_ = port().openings();
    }
    return lastReply_;
}

bool SerialLink::endOpen() const
{
    return lastArrivalMs_ >= 0 && turnNowMs() - lastArrivalMs_ < QuietLineMs;
}

void SerialLink::readWhenQuiet(bool forBytes)
{
    const qint64 now = turnNowMs();
    qint64 due = QuietLineMs - (now - lastArrivalMs_);
    if (forBytes && due <= 0 && loopEndsTurns())
        due = LoopTurnsLapseMs - (now - turnEndedMs_);
    startQuiet(int(std::clamp<qint64>(due, 0, LoopTurnsLapseMs)) + 1);
}

void SerialLink::startQuiet(int ms)
{
    quietDueMs_ = turnNowMs() + ms;
    quiet_->start(ms);
}

bool SerialLink::loopEndsTurns() const { return turnEndedMs_ >= 0 && turnNowMs() - turnEndedMs_ < LoopTurnsLapseMs; }

void SerialLink::emptyTurn()
{
    turn_.clear();
    turnTimes_.clear();
    turnAt_.clear();
}

void SerialLink::takeFront(qsizetype n)
{
    n = std::min(n, turn_.size());
    turn_.remove(0, n);
    turnTimes_.remove(0, n);
    turnAt_.remove(0, n);
}

void SerialLink::clearTurn()
{
    emptyTurn();
    settling_.clear();
    settlingNeedsNext_ = false;
    before_.clear();
    carried_ = 0;
    waiting_ = false;
    answerHanded_ = false;
    // Nothing was asked of this opening yet.
    wrote_ = false;
    aboutToWrite_ = false;
    repliesSinceWrite_ = 0;
    toldSinceWrite_ = false;
    answeredBeforeWrite_ = false;
    // What comes at once may be the rest of a reply that began before.
    startOpen_ = true;
    flushCut_ = false;
    lastArrivalMs_ = turnNowMs();
    turnEndedMs_ = -1;
}

void SerialLink::leaveBefore(QByteArrayView gone)
{
    before_.append(gone);
    const qsizetype keep = reader_.length + MaxStraysInAReply - 1;
    if (before_.size() > keep)
        before_.remove(0, before_.size() - keep);
}

void SerialLink::keepLast(qsizetype keep)
{
    const qsizetype gone = turn_.size() - keep;
    if (gone <= 0)
        return;
    leaveBefore(QByteArrayView(turn_).first(gone));
    takeFront(gone);
    carried_ = std::max<qsizetype>(carried_ - gone, 0);
    startOpen_ = true;
}

void SerialLink::readTurnSoFar(bool told)
{
    if (!turns_.fits || !listened())
        return;
    if (reading_) {
        // A reply's handler waits (a box): this reading comes after it.
        startQuiet(TurnQuietMs);
        return;
    }
    quiet_->stop();
    forgetTurnOfEarlierOpening();
    const int length = reader_.length;
    bool open = endOpen();
    // The bytes that came just before the turn are read with it where it may begin inside a reply.
    const qsizetype from = before_.size();
    const QByteArray all = from > 0 ? before_ + turn_ : turn_;
    const QByteArray& last = lastReply();
    // A reply's rest may come after the next tick or two (an adapter holding it back, a busy unit):
    // while the bytes that may begin it are recent, the tick ends no turn for it, and what it may
    // still put in doubt waits with it.
    if (told && spareTurnForRest(all, last, from)) {
        told = false;
        open = true;
    }
    // Where the device's last write stands among the bytes, and whether the frame before it was
    // answered.
    const qsizetype written = writtenAmong(from);
    const bool paused = pausedAt(written, from);
    TurnReading r = readTurn(all, turns_, last, open, startOpen_, from, written, answeredBeforeWrite_, paused);
    // A quiet line shows only that no byte came for a while, never that a reply is whole: while the
    // device's loop ends its turns, a reading that bytes still to come could put in doubt waits for
    // them, into the next turn. The next turn's bytes settle it; where none came, the unit's silence
    // does (below).
    ForBytes due = !open && loopEndsTurns() ? awaitBytes(r, all, last, from, written, paused) : ForBytes{};
    // A whole turn of the unit's silence settles what only bytes still to come could have put in
    // doubt: a unit that pauses longer than its own turn inside a reply is beyond what the line can
    // show. Such a reading is read by its own bytes, and said to be so.
    const bool silentTurn = told && carried_ > 0 && turn_.size() == carried_;
    QList<qsizetype> bySilence;
    if (silentTurn) {
        bySilence = std::exchange(due.whole, {});
        due.rest.clear();
    } else {
        for (const qsizetype at : std::as_const(due.whole)) {
            r.replies.removeOne(at);
            r.unsure.append(at);
        }
    }
    // Whole certain replies, each with the line's own trailer after it, and nothing else: once the
    // line shows that no byte came with them, they are clean. A stray anywhere would leave a byte
    // over, so none can have shifted them.
    const QByteArray& trailer = lineTrailer();
    // The turn may begin with the trailer of the reply handed over last, carried while the line
    // could still bring more.
    const qsizetype lead = !trailer.isEmpty() && lastEnd_ != LinkBlock::OffTheLine
                                   && turnAt_.value(0, LinkBlock::OffTheLine) == lastEnd_ && turn_.startsWith(trailer)
                               ? trailer.size()
                               : 0;
    // Replies with nothing at all after them are alone too, whatever trailer the line brought before.
    const bool bare = tiled(r, all, from, {}, 0, false);
    // Behind a trailer that begins as the replies end, a reply's seeming trailer may be its own last
    // bytes, left over by a stray after its marks (the trailer itself lost): such a reply is alone
    // only where it ends as the trailer does, as every reply of that unit does; and only the next
    // bytes show whether the trailer was its own, whatever the quiet line says.
    const bool likeEnd = trailerLikeReplyEnd();
    const bool endsAsTrailer = !likeEnd || std::all_of(r.replies.cbegin(), r.replies.cend(), [&](qsizetype at) {
        return QByteArrayView(all).sliced(at, length).endsWith(trailer);
    });
    const bool wholeOnly = bare || (endsAsTrailer && tiled(r, all, from, trailer, lead, false));
    const bool nextShows = wholeOnly && !bare && likeEnd;
    // The last one's trailer may still be on its way: it waits for the line as the replies do.
    const bool trailerComing =
        !wholeOnly && open && !told && !trailer.isEmpty() && endsAsTrailer && tiled(r, all, from, trailer, lead, true);
    // Replies held for that: the line settles them once it has been quiet, or once the next turn
    // shows whether it begins with a reply. Until the line is quiet or the turn ends, they wait
    // while the next turn holds too few bytes to show it (an adapter hands a reply over in
    // pieces) or begins with a reading that may still become one.
    const bool beginsWithReply = !r.replies.isEmpty() && r.replies.first() == from;
    const bool settled = !settling_.isEmpty()
                         && (turn_.isEmpty() ? (settlingNeedsNext_ ? (told && heldInTurn_ < turnsEnded_) || !loopEndsTurns() : !open)
                                             : beginsWithReply || told || !open
                                                   || (turn_.size() >= length && !r.unsure.contains(from)
                                                       && !r.growing.contains(from)));
    const bool settledClean = settled && (beginsWithReply || (turn_.isEmpty() && !settlingNeedsNext_));
    const QList<Reply> settledReplies = settled ? std::exchange(settling_, {}) : QList<Reply>{};
    if (settled)
        settlingNeedsNext_ = false;
    // Each reply counts from its own first byte, and stands where its bytes came.
    const auto replyAt = [&](qsizetype at) {
        return Reply{all.mid(at, length), turnTimes_.value(at - from, -1), turnAt_.value(at - from, LinkBlock::OffTheLine)};
    };
    const bool holdWhole = (open && wholeOnly && (told || turn_.size() < 4 * length))
                           || (nextShows && turn_.size() < 4 * length);
    if (holdWhole || (trailerComing && turn_.size() < 4 * length)) {
        if (told || nextShows) {
            // The turn is over before the line could show whether more came with its replies:
            // they wait for that, a tick at most, and are read as they were.
            QList<Reply> held;
            for (const qsizetype at : r.replies)
                held.append(replyAt(at));
            holdForVerdict(held, nextShows);
        }
        readWhenQuiet();
        handOver(settledReplies, settledClean);
        return;
    }
    // Where the turn's end may have cut a reply, a reading it leaves in doubt waits, carried or
    // not: for the line to be quiet long enough, or, when the turn ends first, into the next turn.
    // At a turn's end, bytes carried from the turn before wait no more: what is certain of them
    // is handed over, the rest told. A turn that has grown long waits for nothing far from its end.
    const qsizetype carriedEnd = from + carried_;
    qsizetype floor = told ? carriedEnd : from;
    if (turn_.size() > 4 * length)
        floor = std::max(floor, from + turn_.size() - (2 * length - 1));
    const qsizetype wait = waitFrom(r, due, floor, from, open);
    waiting_ = wait >= 0;
    QList<Reply> replies;
    qsizetype replyEnd = -1;   // where the last reply handed over ends
    QList<qsizetype> handedAt;
    for (const qsizetype at : r.replies) {
        if (!waiting_ || at < wait) {
            replies.append(replyAt(at));
            replies.last().bySilence = bySilence.contains(at);
            replyEnd = at + length;
            handedAt.append(at);
        }
    }
    // A doubtful reading is told with the bytes its reply may still hold after it, strays inside
    // having pushed its end on, up to the next reading or what waits; they stay to be read again,
    // since they may as well begin the next reply.
    const auto toldEnd = [&](qsizetype at) {
        qsizetype end = std::min<qsizetype>(at + length + MaxStraysInAReply, all.size());
        for (const QList<qsizetype>* starts : {&r.replies, &r.unsure, &r.growing})
            for (const qsizetype s : *starts)
                if (s >= at + length && s < end)
                    end = s;
        if (waiting_ && wait >= at + length)
            end = std::min(end, wait);
        return std::max(end, at + length);
    };
    // Readings carried from the turn before that wait no more and are not handed over are told,
    // as that turn's end would have told them: never dropped unseen.
    const auto [carriedTold, carriedTellEnd] = tellCarried(r, all.size(), from, wait);
    const bool tellTurn = told && !waiting_ && replies.isEmpty() && turn_.size() >= length;
    QByteArray toTell = tellTurn ? turn_ : all.mid(from, carriedTold - from);
    // What was read goes, doubtful readings too: they never become certain. What waits stays,
    // with the bytes between it and the last reply handed over.
    // What waits keeps the bytes just before it too: strays inside its reply may have pushed its start
    // back.
    const qsizetype keptBefore = wait > floor ? MaxStraysInAReply : 0;
    const qsizetype cut = waiting_ ? std::min(std::max({replyEnd, carriedTold, from}),
                                              std::max(wait - keptBefore, replyEnd))
                                   : std::max({r.readTo, carriedTold, from});
    // A doubtful reading the cut passes is told too, carried or not, also where the turn has grown
    // so long that the wait moved into the carried bytes: a reply the line left in doubt is never
    // dropped unseen.
    if (!tellTurn) {
        qsizetype passed = std::max(from + toTell.size(), carriedTellEnd);
        for (const qsizetype at : r.unsure)
            if (at < cut)
                passed = std::max(passed, toldEnd(at));
        // Bytes enough for a reply with strays inside that no reading fits: before a reply handed
        // over, and at the turn's end those its drop would take.
        for (qsizetype prevEnd = from; const qsizetype at : std::as_const(handedAt)) {
            if (at - prevEnd >= length)
                passed = std::max(passed, at);
            prevEnd = at + length;
        }
        if (told && !waiting_ && all.size() - std::max({cut, passed, replyEnd}) >= length)
            passed = all.size();
        if (passed > from + toTell.size())
            toTell = all.mid(from, passed - from);
    }
    cutTurn(all, from, cut, replyEnd);
    // A turn that has grown long keeps only its last bytes (below): a carried reading among those
    // it drops is told with what is told anyway.
    const bool flooded = !tellTurn && turn_.size() > 4 * length;
    if (flooded) {
        const qsizetype at0 = std::max(cut, from);
        // Every byte it drops is told, with a reply's length after them: a reply begun among them
        // (strays inside it may leave it no reading that fits) is told whole.
        const qsizetype dropped = turn_.size() - (2 * length - 1);
        const qsizetype tellTo = std::min<qsizetype>(at0 + dropped + length + MaxStraysInAReply - 1, all.size());
        if (dropped > 0) {
            const qsizetype tellFrom = toTell.isEmpty() ? at0 : from;
            toTell = all.mid(tellFrom, tellTo - tellFrom);
        }
    }
    if (waiting_)
        readWhenQuiet(!due.whole.isEmpty() || !due.rest.isEmpty() || settlingNeedsNext_);
    if (!replies.isEmpty()) {
        lastReply_ = replies.last().bytes;
        doubtfulTurns_ = 0;
        answerHanded_ = true;
        noteAnswers(replies);
    } else if (!toTell.isEmpty() && answersUnread(toTell) && ++doubtfulTurns_ >= TurnsToForgetLast) {
        // A second of answers without a certain reply: the last one may have been a misreading
        // itself. Strays alone on a silent line say nothing of it, and the unit keeps its type.
        lastReply_.clear();
    }
    if (tellTurn)
        keepLast(length - 1);   // what may begin a reply
    else if (flooded)
        keepLast(2 * length - 1);
    // Garbled only when the whole turn is there: a reply still arriving starts no recovery, and
    // neither do bytes that followed a reply of the turn on a line that never paused (a burst),
    // nor bytes that waited from before the device's last write (strays a turn carried): a reply
    // answers the write, so every byte of a garbled one came after it.
    const bool answersWrite = wrote_ && written <= from;
    const bool garbled =
        tellTurn && answersWrite && !answerHanded_ && toTell.size() == length && r.unsure.isEmpty() && !open;
    handOver(settledReplies, settledClean, replies, wholeOnly && !open, toTell,
             garbled ? BlockCheck::OutOfStep : BlockCheck::Doubtful);
}

bool SerialLink::tiled(const TurnReading& r, const QByteArray& all, qsizetype from, QByteArrayView after,
                       qsizetype skip, bool lastTrailerComing) const
{
    const int length = reader_.length;
    const qsizetype unit = length + after.size();
    const qsizetype m = r.replies.size();
    const qsizetype size = turn_.size() - skip;
    if (m == 0 || !r.unsure.isEmpty()
        || (lastTrailerComing ? size < (m - 1) * unit + length || size >= m * unit : size != m * unit))
        return false;
    for (qsizetype i = 0; i < m; ++i) {
        const qsizetype at = from + skip + i * unit;
        const qsizetype came = std::min<qsizetype>(after.size(), all.size() - at - length);
        if (r.replies[i] != at || !after.startsWith(QByteArrayView(all).sliced(at + length, came)))
            return false;
    }
    return true;
}

void SerialLink::holdForVerdict(const QList<Reply>& replies, bool nextShows)
{
    settlingNeedsNext_ = settlingNeedsNext_ || nextShows;
    heldInTurn_ = turnsEnded_;
    settling_.append(replies);
    lastReply_ = settling_.last().bytes;
    noteAnswers(settling_);
    doubtfulTurns_ = 0;
    emptyTurn();
    before_.clear();
    carried_ = 0;
    waiting_ = false;
    startOpen_ = false;
}

qsizetype SerialLink::waitFrom(const TurnReading& r, const ForBytes& due, qsizetype floor, qsizetype from,
                               bool open) const
{
    const int length = reader_.length;
    qsizetype wait = -1;
    if (open) {
        for (const qsizetype at : r.unsure)
            if (at >= floor && (wait < 0 || at < wait))
                wait = at;
        for (const qsizetype at : r.growing)
            if (at >= floor && (wait < 0 || at < wait))
                wait = at;
        // Nothing certain: the turn waits whole, since it is told only once it is whole.
        if ((wait >= 0 || from + turn_.size() - floor >= length)
            && std::none_of(r.replies.cbegin(), r.replies.cend(), [&](qsizetype at) { return at >= floor; }))
            wait = floor;
    }
    // A reading waits for bytes once it is whole: one that became whole only in this turn, though
    // begun in the one before, still waits for the next.
    for (const qsizetype at : due.whole)
        if (at + length > floor && (wait < 0 || at < wait))
            wait = at;
    for (const qsizetype at : due.rest)
        if (at >= floor && (wait < 0 || at < wait))
            wait = at;
    // Nothing certain after the floor: the turn waits whole, as on a line still busy, so that what
    // it tells holds every reply whole.
    if (!open && wait > floor
        && std::none_of(r.replies.cbegin(), r.replies.cend(), [&](qsizetype at) { return at >= floor; }))
        wait = floor;
    // Replies still held come first: nothing of this turn goes before them.
    if (!settling_.isEmpty())
        wait = from;
    return wait;
}

void SerialLink::cutTurn(const QByteArray& all, qsizetype from, qsizetype cut, qsizetype replyEnd)
{
    if (cut <= from)
        return;
    const int length = reader_.length;
    if (cut == replyEnd) {
        // What stays begins where a certain reply ended.
        before_.clear();
        startOpen_ = false;
    } else {
        // Bytes left behind a reading stand in the middle of the line's bytes.
        const qsizetype first = std::max({cut - (length + MaxStraysInAReply - 1), replyEnd, qsizetype(0)});
        before_ = all.mid(first, cut - first);
        startOpen_ = true;
    }
    takeFront(cut - from);
    carried_ = std::max<qsizetype>(carried_ - (cut - from), 0);
}

SerialLink::CarriedTell SerialLink::tellCarried(const TurnReading& r, qsizetype size, qsizetype from,
                                                qsizetype wait) const
{
    const int length = reader_.length;
    const qsizetype carriedEnd = from + carried_;
    CarriedTell t{from, from};
    if ((waiting_ && wait < carriedEnd) || carried_ == 0)
        return t;
    if (std::none_of(r.replies.cbegin(), r.replies.cend(), [&](qsizetype at) { return at < carriedEnd; })) {
        t.to = carried_ >= length ? carriedEnd : from;
        // Told up to where they end, they are told with a reply's length after them (up to the
        // next reply), which stays to be read: a reply begun among them is told whole.
        if (t.to == carriedEnd) {
            t.end = std::min<qsizetype>(carriedEnd + length + MaxStraysInAReply - 1, size);
            for (const qsizetype at : r.replies)
                if (at >= carriedEnd && at < t.end)
                    t.end = at;
        }
    }
    for (const qsizetype at : r.unsure)
        if (at < carriedEnd)
            t.to = std::max(t.to, at + length);
    return t;
}

SerialLink::ForBytes SerialLink::awaitBytes(const TurnReading& r, const QByteArray& all, const QByteArray& last,
                                            qsizetype from, qsizetype written, bool paused) const
{
    const int length = reader_.length;
    ForBytes due;
    const TurnReading ifMore = readTurn(all, turns_, last, true, startOpen_, from, written, answeredBeforeWrite_, paused);
    for (const qsizetype at : std::as_const(r.replies))
        if (!ifMore.replies.contains(at))
            due.whole.append(at);
    // So does a reading past the certain ones that would fit once its rest came.
    const auto certain = std::find_if(r.replies.crbegin(), r.replies.crend(),
                                      [&](qsizetype at) { return !due.whole.contains(at); });
    const qsizetype certainEnd = certain == r.replies.crend() ? from : *certain + length;
    for (const qsizetype at : ifMore.growing)
        if (at >= certainEnd && turns_.fits({QByteArrayView(all).sliced(at), 0}, last))
            due.rest.append(at);
    // Or a reply with strays inside whose rest is to come: bytes enough to show its marks but short
    // of a reply, where no reading fits.
    const qsizetype tail = all.size() - std::max(certainEnd, r.readTo);
    if (due.rest.isEmpty() && turns_.marked > 0 && tail >= turns_.marked && tail < length)
        due.rest.append(all.size() - tail);
    return due;
}

bool SerialLink::spareTurnForRest(const QByteArray& all, const QByteArray& last, qsizetype from)
{
    const int length = reader_.length;
    // Bounded: nothing waits past the loop's lapse, and a reading gets one turn more at most.
    if (carried_ == 0 || turnNowMs() - turnTimes_.first() >= LoopTurnsLapseMs)
        return false;
    // A reading cut by the end, begun among the bytes carried (one begun in this turn waits for
    // its rest as ever), among fewer than a reply's bytes after every reading a reply long: those
    // are read whatever comes.
    std::optional<qsizetype> tail;
    for (qsizetype at = std::max<qsizetype>(from, all.size() - length + 1); at < from + carried_; ++at) {
        if (!turns_.fits({QByteArrayView(all).sliced(at), 0}, last))
            continue;
        if (!tail) {
            const TurnReading r = readTurn(all, turns_, last, false, startOpen_, from);
            tail = std::max(r.readTo, from);
            for (const qsizetype u : r.unsure)
                tail = std::max(*tail, u + length);
        }
        // Bytes a reply long that no reading fits are told as they are.
        if (at < *tail || all.size() - *tail >= length)
            continue;
        const quint64 place = turnAt_.value(at - from, LinkBlock::OffTheLine);
        if (place == restAwaited_)
            return false;
        restAwaited_ = place;
        return true;
    }
    return false;
}

bool SerialLink::answersUnread(QByteArrayView told) const
{
    const int length = reader_.length;
    for (qsizetype at = 0; at + length <= told.size(); ++at)
        if (turns_.fits({told.sliced(at, length), 0}, {}))
            return true;
    return false;
}

void SerialLink::handOver(const QList<Reply>& settled, bool settledClean, const QList<Reply>& replies, bool clean,
                          const QByteArray& told, BlockCheck toldAs)
{
    const qint64 now = turnNowMs();
    const auto ago = [now](qint64 at) { return at < 0 ? 0 : std::max<qint64>(now - at, 0); };
    reading_ = true;
    for (const Reply& reply : settled)
        deliver({CommPort::comEvReceive, reply.bytes, BlockCheck::WellFormed, settledClean, ago(reply.came), reply.at,
                 trails(reply.at, reply.bytes)});
    for (const Reply& reply : replies)
        deliver({CommPort::comEvReceive, reply.bytes, BlockCheck::WellFormed, clean && !reply.bySilence,
                 ago(reply.came), reply.at, trails(reply.at, reply.bytes), reply.bySilence});
    if (!told.isEmpty()) {
        toldSinceWrite_ = toldSinceWrite_ || answersUnread(told);
        deliver({CommPort::comEvReceive, told, toldAs});
    }
    reading_ = false;
}

void SerialLink::endTurn()
{
    if (!turns_.fits)
        return;
    look();
    readTurnSoFar(true);
}

bool SerialLink::replyMayFollow()
{
    if (!turns_.fits || !port().PortOpen())
        return false;
    look();
    forgetTurnOfEarlierOpening();
    if (!settling_.isEmpty())
        return true;
    const QByteArray& last = lastReply();
    const QByteArrayView all(turn_);
    for (qsizetype at = 0; at < turn_.size(); ++at)
        if (turns_.fits({all.sliced(at, std::min<qsizetype>(reader_.length, turn_.size() - at)), 0}, last))
            return true;
    return false;
}

bool SerialLink::holdsTurn()
{
    if (!turns_.fits || !port().PortOpen())
        return false;
    look();
    forgetTurnOfEarlierOpening();
    return !turn_.isEmpty() || !settling_.isEmpty();
}

void SerialLink::setUpForReader(CommPort& p) const
{
    p.setRThreshold(reader_.length);
    p.setInputLen(reader_.length);
}

bool SerialLink::openPort()
{
    try {
        setUpForReader(port());
        port().setPortOpen(true);
    } catch (const CommError&) {
        return false;
    }
    return true;
}

bool SerialLink::closePort()
{
    try {
        port().setPortOpen(false);
    } catch (const CommError&) {
        return false;
    }
    return true;
}

void SerialLink::open(int portNr, const std::function<void(const QString&)>& failed, bool stopAtFirst)
{
    bool stopped = false;
    const auto step = [&](auto&& f) {
        if (stopped)
            return;
        try {
            f();
        } catch (const std::exception& e) {
            failed(QString::fromLocal8Bit(e.what()));
            stopped = stopAtFirst;
        }
    };
    CommPort& p = port();
    step([&] { if (p.PortOpen()) p.setPortOpen(false); });
    step([&] {
        p.setCommPort(portNr);
        p.setSettings(LinkSettings);
        p.setSThreshold(0);
        p.setInputMode(0);
    });
    step([&] {
        setUpForReader(p);
        p.setNullDiscard(false);
    });
    step([&] { p.setPortOpen(true); });
    step([&] { p.setPortOpen(false); });
    step([&] { p.setPortOpen(true); });
    step([&] { p.setOutBufferCount(0); });
    step([&] { p.setInBufferCount(0); });
    modelBytes_ = 0;
    clearTurn();
    if (!stopped)
        InString.clear();
}

bool SerialLink::compose(const QByteArray& frame, const QString& what)
{
    if (Running == 1) {
        hold(frame);
        return true;
    }
    const quint64 ticket = ++lastTicket_;
    queue_.push_back({ticket, frame});
    promoteNext();
    // Nested composes (a second slider move inside this wait) queue behind
    // this one, so every wait ends in the order the frames were composed.
    const WaitEnd end = waitUntil([this, ticket] { return promoted_ >= ticket; }, ComposeWaitMs);
    if (end != WaitEnd::Deadline)
        return true;
    std::erase_if(queue_, [ticket](const Queued& q) { return q.ticket == ticket; });
    MsgBox(name_ + QStringLiteral(" busy: the previous command was not sent within %1 second.").arg(ComposeWaitMs / 1000)
           + CrLf + what + QStringLiteral(" was not sent."));
    return false;
}

void SerialLink::promoteNext()
{
    if (Running == 1) {
        // The run loop takes the line: everything queued goes with its next tick.
        for (const Queued& q : queue_)
            hold(q.frame);
        queue_.clear();
        promoted_ = lastTicket_;
        return;
    }
    if (*pendingFlag_ == 1 || queue_.empty())
        return;
    *pending_ = queue_.front().frame;
    *pendingFlag_ = 1;
    promoted_ = queue_.front().ticket;
    queue_.pop_front();
}

void SerialLink::senderTick()
{
    if (Running == 1)
        return;
    promoteNext();
    if (*pendingFlag_ != 1)
        return;
    const QByteArray frame = pendingBytes();
    try {
        if (!port().PortOpen())
            port().setPortOpen(true);
        else if (turns_.fits)
            dropInput();   // one frame, one turn: what came before it is read now
        port().Output(frame);
    } catch (const std::exception&) {
        return;   // still pending: the next tick tries again
    }
    noteWritten(frame.size());
    *pendingFlag_ = 0;
    promoteNext();
}

void SerialLink::startRun()
{
    if (Running == 1)
        return;
    Running = 1;
    if (*pendingFlag_ == 1) {
        hold(pendingBytes());
        *pendingFlag_ = 0;
    }
    promoteNext();
}

void SerialLink::stopRun()
{
    if (Running == 0)
        return;
    Running = 0;
    if (held_.isEmpty())
        return;
    const QByteArray left = std::exchange(held_, {});
    try {
        if (!port().PortOpen())
            port().setPortOpen(true);
        port().Output(left);
        noteWritten(left.size());
    } catch (const std::exception& e) {
        MsgBox(name_ + QStringLiteral(": commands given during the run were not sent.") + CrLf
               + QString::fromLocal8Bit(e.what()));
    }
}

QByteArray SerialLink::pendingBytes() const
{
    return protocol_.pendingWrite > 0 ? pending_->left(protocol_.pendingWrite) : *pending_;
}

void SerialLink::hold(const QByteArray& frame)
{
    held_.append(protocol_.heldPrefix);
    held_.append(frame);
}

QByteArray SerialLink::withHeld(const QByteArray& tickOut, qsizetype keepLast) const
{
    if (held_.isEmpty())
        return tickOut;
    QByteArray out = tickOut;
    const qsizetype at = out.size() >= keepLast ? out.size() - keepLast : out.size();
    out.insert(at, held_);
    return out;
}

double SerialLink::bytesPerMs() { return LineBytesPerMs; }

double SerialLink::lineMs(qint64 bytes) { return double(bytes) / LineBytesPerMs; }

qint64 SerialLink::bytesWaiting() const
{
    const double carried = double(lineClock_.elapsed() - modelAt_) * LineBytesPerMs;
    const double model = std::max(0.0, modelBytes_ - carried);
    qint64 reported = 0;
    if (port_ && port_->PortOpen())
        reported = qint64(port_->OutBufferCount()) + port_->OutQueueCount();
    return std::max(reported, qint64(model + 0.5));
}

double SerialLink::msWaiting() const { return lineMs(bytesWaiting()); }

void SerialLink::noteAnswers(const QList<Reply>& replies)
{
    // A reply carried past the write answered the frame before it.
    for (const Reply& reply : replies)
        if (reply.at != LinkBlock::OffTheLine && reply.at >= writeAt_)
            ++repliesSinceWrite_;
}

void SerialLink::markWrite()
{
    // A second reply after the answer, or bytes told or still waiting that read as one: the unit
    // answered more than once, or the answer was a late one to an earlier frame, so the bytes before
    // this write may begin its answer after all.
    answeredBeforeWrite_ = repliesSinceWrite_ == 1 && !toldSinceWrite_ && !answersUnread(before_ + turn_);
    repliesSinceWrite_ = 0;
    toldSinceWrite_ = false;
    writeAt_ = linePos_;
    wrote_ = true;
}

bool SerialLink::pausedAt(qsizetype written, qsizetype from) const
{
    const qsizetype i = written - from;
    return i > 0 && i < turnTimes_.size() && turnTimes_[i] - turnTimes_[i - 1] >= QuietLineMs;
}

qsizetype SerialLink::writtenAmong(qsizetype from) const
{
    if (!wrote_)
        return NoWrite;
    // Among turn_'s bytes or after them all.
    const auto after = std::lower_bound(turnAt_.cbegin(), turnAt_.cend(), writeAt_);
    if (after != turnAt_.cbegin())
        return from + (after - turnAt_.cbegin());
    // Before them: among the `from` bytes that came just ahead of them, or before those too.
    const quint64 first = turnAt_.isEmpty() ? linePos_ : turnAt_.front();
    const quint64 ahead = first - std::min(writeAt_, first);
    return ahead <= quint64(from) ? from - qsizetype(ahead) : NoWrite;
}

void SerialLink::noteWritten(qint64 bytes)
{
    // A tick drops its input and then writes: one write, marked already unless bytes came between.
    if (!aboutToWrite_ || writeAt_ != linePos_)
        markWrite();
    aboutToWrite_ = false;
    bytesWritten_ += quint64(bytes);
    const qint64 now = lineClock_.elapsed();
    const double carried = double(now - modelAt_) * LineBytesPerMs;
    modelBytes_ = std::max(0.0, modelBytes_ - carried) + double(bytes);
    modelAt_ = now;
}

bool SerialLink::lineBehind(double tickMs) const { return port_ && port_->PortOpen() && msWaiting() > tickMs; }

void SerialLink::writeTick(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    port().Output(bytes);
    noteWritten(bytes.size());
}

void SerialLink::forgetToldOnReopen() const
{
    const quint64 opening = port().openings();
    if (toldAt_ != opening) {
        told_.clear();
        toldAt_ = opening;
    }
}

void SerialLink::tellFailure(const QString& text)
{
    forgetToldOnReopen();
    if (told_.contains(text))
        return;
    told_.append(text);
    MsgBox(text);
}

bool SerialLink::failureTold() const
{
    forgetToldOnReopen();
    return !told_.isEmpty();
}

void SerialLink::reset()
{
    told_.clear();
    pending_->clear();
    *pendingFlag_ = 0;
    InString.clear();
    ReplyReceived = 0;
    Running = 0;
    queue_.clear();
    promoted_ = lastTicket_;
    held_.clear();
    modelBytes_ = 0;
    clearTurn();
    lastReply_.clear();
    doubtfulTurns_ = 0;
    forgetLineHabits();
    if (quiet_)
        quiet_->stop();
    // A closed control is back on its design port number, so a sender that opens it on
    // its own does not reach the device an earlier run chose. Closing is the caller's.
    if (port_ && !port_->PortOpen())
        port_->setCommPort(1);
}
