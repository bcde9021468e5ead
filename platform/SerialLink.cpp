#include "platform/SerialLink.h"

#include "platform/CommPort.h"
#include "platform/MsgBox.h"
#include "platform/Wait.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

const QString CrLf = QStringLiteral("\r\n");
// 38400 baud, 1 start, 8 data and 2 stop bits.
constexpr double LineBytesPerMs = 38400.0 / 11.0 / 1000.0;
// Turns told without a certain reply, though the unit answered in them, after which the last
// reply is forgotten.
constexpr int TurnsToForgetLast = 25;
// How many strays inside one reply are looked for.
constexpr int MaxStraysInAReply = 2;

std::function<qint64()>& turnClock()
{
    static std::function<qint64()> now;
    return now;
}

} // namespace

void setTurnClock(std::function<qint64()> now) { turnClock() = std::move(now); }

qint64 SerialLink::turnNowMs() const { return turnClock() ? turnClock()() : lineClock_.elapsed(); }

bool LinkBlock::received() const { return event == CommPort::comEvReceive; }

TurnReading readTurn(const QByteArray& bytes, const BlockReader& reader, const QByteArray& last, bool openEnd,
                     bool openStart, qsizetype from, qsizetype written)
{
    const int length = reader.length;
    const int marked = reader.marked > 0 && reader.marked < length ? reader.marked : length;
    const auto fits = reader.fits;
    Q_ASSERT(length <= MaxTurnReplyLength);
    TurnReading r;
    const qsizetype n = bytes.size();
    from = std::clamp<qsizetype>(from, 0, n);
    r.readTo = from;
    const QByteArrayView all(bytes);
    // The reading that starts at `at` (before the turn or running past its end: cut).
    const auto fitsAt = [&](qsizetype at) {
        const qsizetype first = std::max<qsizetype>(at, 0);
        const qsizetype to = std::min<qsizetype>(at + length, n);
        return to > first && fits({all.sliced(first, to - first), first - at}, last);
    };
    // A reading cut short reads alike only where it has every byte the device reads: the rest
    // may still come and read otherwise.
    const auto readAlike = [&](QByteArrayView a, QByteArrayView b) {
        for (qsizetype i = 0; i < length; ++i)
            if (!(i < 32 && (reader.unread >> i) & 1u) && (i >= a.size() || i >= b.size() || a[i] != b[i]))
                return false;
        return true;
    };
    QList<qsizetype> whole;
    for (qsizetype at = 0; at + length <= n; ++at)
        if (fitsAt(at))
            whole.append(at);
    if (!whole.isEmpty())
        r.readTo = std::max(whole.last() + length, from);
    // A reply may still be arriving: a reading cut by the turn's end that fits, or bytes after the
    // last reading too few to show the marks, which cannot tell whether they begin one.
    for (qsizetype at = std::max(n - length + 1, from); openEnd && at < n; ++at)
        if (fitsAt(at) || (marked < length && at > n - marked && at >= r.readTo))
            r.growing.append(at);
    // Bytes beyond whole replies, over readings side by side (overlapping ones are one
    // reading too many, not bytes to spare), and one more where the turn's end may have cut
    // a reply: that many may have come inside one reply.
    qsizetype apart = 0;
    for (qsizetype end = 0; const qsizetype w : whole) {
        if (w >= end) {
            ++apart;
            end = w + length;
        }
    }
    const qsizetype spare = n - apart * length + (openEnd ? 1 : 0);
    const int strays = int(std::min<qsizetype>(spare, MaxStraysInAReply));
    // Where a reply certainly ended (or a turn that cannot begin inside a reply begins), the
    // bytes up to a rival less than a reply's length on would all be strays: a rival that needs
    // more of them, with those inside it, than a reply may hold is none. A reply whose bytes
    // after its marks are not checked may hide strays there: it may end that much later.
    const qsizetype slack = marked < length ? MaxStraysInAReply : 0;
    qsizetype ended = openStart ? -1 : 0;   // where the next reply may begin at the earliest
    qsizetype latest = ended;               // and at the latest, but for strays
    // A reading inside a certain reply is none; past it, one needing more strays than a reply may
    // hold, while fewer than a reply's length of bytes lie between, is none either.
    const auto mayBe = [&](qsizetype at, int k) {
        return ended < 0 || (at >= ended && (at - ended >= length || at - latest + k <= MaxStraysInAReply));
    };
    std::array<char, MaxTurnReplyLength> without{};
    std::array<qsizetype, MaxStraysInAReply> out{};
    for (const qsizetype w : whole) {
        // Readings among the bytes that came before the turn were read with them.
        if (w < from)
            continue;
        // The device answers a write only once it has it: for a reading that began after the
        // write, the bytes before it can begin no reply, and the reply begins there at the earliest.
        const bool afterWrite = written >= 0 && w >= written;
        if (afterWrite && ended < written) {
            ended = written;
            latest = std::max(latest, written);
        }
        // The rule dismisses rivals only for a reading that needs no stray before it itself: one
        // that would need some is itself a story of strays, and a rival that needs a few more is
        // another one, which the bytes cannot rule out.
        const bool meetsRule = ended < 0 || (w >= ended && w <= latest);
        const auto beforeWrite = [&](qsizetype at) { return afterWrite && at < written; };
        const auto rival = [&](qsizetype at, int k) { return !beforeWrite(at) && (!meetsRule || mayBe(at, k)); };
        // A whole reading beside it is a rival, but for one that began after the write: that one
        // meets the rule too, counted from the write.
        const auto wholeRival = [&](qsizetype other) { return !afterWrite || rival(other, 0); };
        // Inside a certain reply no reply begins, whatever began before the write.
        bool doubtful = ended >= 0 && w < ended;
        for (const qsizetype other : whole)
            doubtful = doubtful || (other != w && std::abs(other - w) < length && wholeRival(other));
        // A reply cut by the turn's start, or by its end while one may still be arriving,
        // sharing bytes with this one.
        for (qsizetype at = w - length + 1; at < w + length && !doubtful; ++at)
            doubtful = ((openStart && at < 0) || (openEnd && at + length > n)) && rival(at, 0) && fitsAt(at);
        // Strays inside a reply that leave its marks in place: the reply without them, starting
        // here or a little before (where no other reading stands), must read alike.
        const QByteArrayView read = all.sliced(w, length);
        for (int k = 1; k <= strays && !doubtful; ++k) {
            for (qsizetype at = std::max<qsizetype>(w - marked, 0); at <= w + marked && at < w + length && !doubtful;
                 ++at) {
                const qsizetype end = std::min<qsizetype>(at + length + k, n);
                if ((end < at + length + k && !openEnd) || end - at <= k || !rival(at, k))
                    continue;
                bool taken = false;
                for (const qsizetype other : whole)
                    taken = taken || (other != w && wholeRival(other) && at < other + length && other < at + length + k);
                if (taken)
                    continue;
                // Every choice of k bytes among the first marked + k - 1 of the window, in order.
                const qsizetype region = std::min<qsizetype>(at + marked + k - 1, end);
                for (int i = 0; i < k; ++i)
                    out[size_t(i)] = at + i;
                for (bool more = out[size_t(k - 1)] < region; more && !doubtful;) {
                    qsizetype m = 0;
                    for (qsizetype b = at, o = 0; b < end; ++b) {
                        if (o < k && b == out[size_t(o)])
                            ++o;
                        else
                            without[size_t(m++)] = bytes[b];
                    }
                    const QByteArrayView v(without.data(), m);
                    doubtful = fits({v, 0}, last) && !readAlike(v, read);
                    // The next choice: the last position that can still move moves, those after it follow.
                    int i = k - 1;
                    while (i >= 0 && out[size_t(i)] + 1 > region - (k - i))
                        --i;
                    more = i >= 0;
                    if (more) {
                        ++out[size_t(i)];
                        for (int j = i + 1; j < k; ++j)
                            out[size_t(j)] = out[size_t(j - 1)] + 1;
                    }
                }
            }
        }
        if (doubtful) {
            r.unsure.append(w);
        } else {
            r.replies.append(w);
            ended = w + length;
            latest = ended + slack;
        }
    }
    return r;
}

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
}

void SerialLink::deliver(const LinkBlock& block)
{
    if (handler_ && context_)
        handler_(block);
}

// A reader by length cuts its blocks here: the port raises its receive event once a
// block's length has come, however long the line paused meanwhile. The port tells of no line
// event (a break reads as a zero byte, a framing error as whatever byte the adapter made of it).
void SerialLink::receive()
{
    if (!handler_ || !context_)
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
    if (turns_.fits) {
        endTurn();
        // What waits for the line to be quiet long enough goes on into the next turn; the rest
        // came just before it.
        if (!waiting_) {
            leaveBefore(turn_);
            emptyTurn();
        }
        carried_ = turn_.size();
        waiting_ = false;
        answered_ = false;
        markWrite();
    }
    // Never a block: a stray byte or the start of a reply cut off by the tick costs no
    // more than the reply it belongs to.
    port().setInBufferCount(0);
}

void SerialLink::onArrived()
{
    if (!turns_.fits || !handler_ || !context_)
        return;
    CommPort& p = port();
    forgetTurnOfEarlierOpening();
    const qint64 now = turnNowMs();
    // Read late after the last look, the bytes may have waited since that look.
    const qint64 came = lookedAt_ >= 0 && now - lookedAt_ > HeldUpAfterMs ? lookedAt_ : now;
    lookedAt_ = now;
    // After a quiet line, bytes may be a reply again.
    if (!endOpen())
        answered_ = false;
    while (p.InBufferCount() > 0) {
        const QByteArray got = p.Input();
        bytesRead_ += quint64(got.size());
        // After a quiet line, bytes begin a reply or are none: what came before them is no part
        // of it.
        if (turn_.isEmpty()) {
            // Replies held for their verdict ended certainly: what comes next begins after them.
            startOpen_ = settling_.isEmpty() && endOpen();
            if (!startOpen_)
                before_.clear();
        }
        turn_.append(got);
        turnTimes_.insert(turnTimes_.size(), got.size(), came);
        lastArrivalMs_ = turnNowMs();
    }
    // A line that never pauses (a unit answering unasked, back to back) is read as it fills.
    if (turn_.size() >= 4 * reader_.length && !reading_)
        readTurnSoFar(false);
    else
        quiet_->start(TurnQuietMs);
}

void SerialLink::readQuietLine()
{
    // Bytes handed over just now may not have raised their event yet: the line is not quiet.
    const quint64 read = bytesRead_;
    look();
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

void SerialLink::readWhenQuiet()
{
    quiet_->start(int(std::clamp<qint64>(QuietLineMs - (turnNowMs() - lastArrivalMs_), 0, QuietLineMs)) + 1);
}

void SerialLink::emptyTurn()
{
    turn_.clear();
    turnTimes_.clear();
}

void SerialLink::takeFront(qsizetype n)
{
    n = std::min(n, turn_.size());
    turn_.remove(0, n);
    turnTimes_.remove(0, n);
}

void SerialLink::clearTurn()
{
    emptyTurn();
    settling_.clear();
    before_.clear();
    carried_ = 0;
    waiting_ = false;
    answered_ = false;
    // Nothing was asked of this opening yet.
    wrote_ = false;
    // What comes at once may be the rest of a reply that began before.
    startOpen_ = true;
    lastArrivalMs_ = turnNowMs();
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
    if (!turns_.fits || !handler_ || !context_)
        return;
    if (reading_) {
        // A reply's handler waits (a box): this reading comes after it.
        quiet_->start(TurnQuietMs);
        return;
    }
    quiet_->stop();
    forgetTurnOfEarlierOpening();
    const int length = reader_.length;
    const bool open = endOpen();
    // The bytes that came just before the turn are read with it where it may begin inside a reply.
    const qsizetype from = before_.size();
    const QByteArray all = from > 0 ? before_ + turn_ : turn_;
    const QByteArray& last = lastReply();
    // Where the device's last write stands among the bytes: what came before it begins no reply to it.
    const qint64 firstRead = qint64(bytesRead_) - all.size();
    const qsizetype written =
        wrote_ && qint64(writeMark_) >= firstRead ? qsizetype(qint64(writeMark_) - firstRead) : NoWrite;
    const TurnReading r = readTurn(all, turns_, last, open, startOpen_, from, written);
    // Whole certain replies and nothing else: once the line shows that no byte came with them,
    // they are clean.
    const bool wholeOnly =
        !r.replies.isEmpty() && r.unsure.isEmpty() && turn_.size() == r.replies.size() * length;
    // Replies held for that: the line settles them once it has been quiet, or once the next turn
    // shows whether it begins with a reply. Until the line is quiet or the turn ends, they wait
    // while the next turn holds too few bytes to show it (an adapter hands a reply over in
    // pieces) or begins with a reading that may still become one.
    const bool beginsWithReply = !r.replies.isEmpty() && r.replies.first() == from;
    const bool settled = !settling_.isEmpty()
                         && (turn_.isEmpty() ? !open
                                             : beginsWithReply || told || !open
                                                   || (turn_.size() >= length && !r.unsure.contains(from)
                                                       && !r.growing.contains(from)));
    const bool settledClean = settled && (beginsWithReply || turn_.isEmpty());
    const QList<Reply> settledReplies = settled ? std::exchange(settling_, {}) : QList<Reply>{};
    // Each reply counts from its own first byte.
    // Bytes a flush dropped unread count among the line's bytes, as if they came before the turn.
    const quint64 lineAt = quint64(firstRead) + port().droppedUnread();
    const auto replyAt = [&](qsizetype at) {
        return Reply{all.mid(at, length), turnTimes_.value(at - from, -1), lineAt + quint64(at)};
    };
    if (open && wholeOnly && (told || turn_.size() < 4 * length)) {
        if (told) {
            // The turn is over before the line could show whether more came with its replies:
            // they wait for that, a tick at most, and are read as they were.
            for (const qsizetype at : r.replies)
                settling_.append(replyAt(at));
            lastReply_ = settling_.last().bytes;
            doubtfulTurns_ = 0;
            emptyTurn();
            before_.clear();
            carried_ = 0;
            waiting_ = false;
            startOpen_ = false;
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
    // Replies still held come first: nothing of this turn goes before them.
    if (!settling_.isEmpty())
        wait = from;
    waiting_ = wait >= 0;
    QList<Reply> replies;
    qsizetype replyEnd = -1;   // where the last reply handed over ends
    for (const qsizetype at : r.replies) {
        if (!waiting_ || at < wait) {
            replies.append(replyAt(at));
            replyEnd = at + length;
        }
    }
    // Readings carried from the turn before that wait no more and are not handed over are told,
    // as that turn's end would have told them: never dropped unseen.
    qsizetype carriedTold = from;
    if ((!waiting_ || wait >= carriedEnd) && carried_ > 0) {
        if (std::none_of(r.replies.cbegin(), r.replies.cend(), [&](qsizetype at) { return at < carriedEnd; }))
            carriedTold = carried_ >= length ? carriedEnd : from;
        for (const qsizetype at : r.unsure)
            if (at < carriedEnd)
                carriedTold = std::max(carriedTold, at + length);
    }
    const bool tellTurn = told && !waiting_ && replies.isEmpty() && turn_.size() >= length;
    QByteArray toTell = tellTurn ? turn_ : all.mid(from, carriedTold - from);
    // What was read goes, doubtful readings too: they never become certain. What waits stays,
    // with the bytes between it and the last reply handed over.
    const qsizetype cut = waiting_ ? std::min(std::max({replyEnd, carriedTold, from}), std::max(wait, replyEnd))
                                   : std::max({r.readTo, carriedTold, from});
    // A doubtful carried reading the cut passes is told too, also where the turn has grown so long
    // that the wait moved into the carried bytes.
    if (!tellTurn) {
        qsizetype passed = from + toTell.size();
        for (const qsizetype at : r.unsure)
            if (at < carriedEnd && at < cut)
                passed = std::max(passed, at + length);
        if (passed > from + toTell.size())
            toTell = all.mid(from, passed - from);
    }
    if (cut > from) {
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
    // A turn that has grown long keeps only its last bytes (below): a carried reading among those
    // it drops is told with what is told anyway.
    const bool flooded = !tellTurn && turn_.size() > 4 * length;
    if (flooded) {
        const qsizetype at0 = std::max(cut, from);
        const qsizetype dropped = std::min(turn_.size() - (2 * length - 1), carried_);
        qsizetype tellTo = -1;
        for (const QList<qsizetype>* readings : {&r.replies, &r.unsure, &r.growing})
            for (const qsizetype at : *readings)
                if (at >= at0 && at < at0 + dropped)
                    tellTo = std::max(tellTo, at + length);
        if (tellTo > 0) {
            const qsizetype tellFrom = toTell.isEmpty() ? at0 : from;
            toTell = all.mid(tellFrom, std::min(tellTo, all.size()) - tellFrom);
        }
    }
    if (waiting_)
        readWhenQuiet();
    if (!replies.isEmpty()) {
        lastReply_ = replies.last().bytes;
        doubtfulTurns_ = 0;
        answered_ = true;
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
    const bool answersWrite = wrote_ && qint64(writeMark_) <= firstRead + from;
    const bool garbled =
        tellTurn && answersWrite && !answered_ && toTell.size() == length && r.unsure.isEmpty() && !open;
    handOver(settledReplies, settledClean, replies, wholeOnly && !open, toTell,
             garbled ? BlockCheck::OutOfStep : BlockCheck::Doubtful);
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
        deliver({CommPort::comEvReceive, reply.bytes, BlockCheck::WellFormed, settledClean, ago(reply.came), reply.at});
    for (const Reply& reply : replies)
        deliver({CommPort::comEvReceive, reply.bytes, BlockCheck::WellFormed, clean, ago(reply.came), reply.at});
    if (!told.isEmpty())
        deliver({CommPort::comEvReceive, told, toldAs});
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

void SerialLink::markWrite()
{
    writeMark_ = bytesRead_;
    wrote_ = true;
}

void SerialLink::noteWritten(qint64 bytes)
{
    markWrite();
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
    if (quiet_)
        quiet_->stop();
    // A closed control is back on its design port number, so a sender that opens it on
    // its own does not reach the device an earlier run chose. Closing is the caller's.
    if (port_ && !port_->PortOpen())
        port_->setCommPort(1);
}
