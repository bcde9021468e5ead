// Random line histories whose faults lie in time as well as in bytes: a pause before a reply's last
// bytes, replies that end after the next write, a link nobody listens to for a while, a trailer that
// holds a reply's own last byte, long turns read while the line is still open. Whatever the line
// does, nothing read out of step is taken for a reply, and every reply sent is handed over or told;
// one whole on a clean line is handed over, however seldom the unit answers.
#include "platform/SerialLink.h"

#include "platform/CommPort.h"
#include "support/LinkOnItsClock.h"
#include "support/UnitReplies.h"
#include "support/WaitFor.h"
#include "yokes/YokeClock.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <utility>

namespace {

const QByteArray StrayBytes("\x00\xff\x50\x53\x55\x0d", 6);

// A unit's line on the link's clock, drawn tick by tick. What the link hands over is checked as it
// comes:
// - a WellFormed reading reads as a reply sent, in the positions that must read as sent;
// - one read out of step (unlike every reply sent in a position the device reads) is never clean,
//   nor trailed beside another reading out of step;
// - every reply sent is handed over (the reading that stands where it came, one a stray or two off
//   that reads as it wherever the device reads, or its very bytes) or told (Doubtful or OutOfStep
//   bytes holding a reply's length of it as it came, from its first byte, a stray inside it too),
//   at the latest at the second tick after one that found the line quiet since its last byte,
//   counting the ticks the link had a listener at. One told later still fails; how many were told
//   later and how many never is shown with the faults;
// - a reply picked to be judged so (toHand_) that came whole with nothing but whole replies from two
//   turns before it to the turn after it is handed over, not merely told, by the end of that turn.
// Seeded, so a failure repeats; the last events on the line are shown with it.
class LineHistories : public SerialLinkOnItsClock {
protected:
    static constexpr int Ticks = 1500;

    struct Sent {
        QByteArray reply;
        QByteArray onLine;        // as it came, a stray inside it
        QString how;
        quint64 at = LinkBlock::OffTheLine;   // its first byte among the line's bytes
        qint64 first = -1;
        qint64 last = -1;
        int ticksSinceQuiet = -1;
        bool done = false;        // handed over or told
        bool overdue = false;     // not by its time
        bool handed = false;      // handed over, not merely told
        int firstTurn = -1;       // the turns its first and last bytes came in
        int lastTurn = -1;
    };
    // Bytes that come at once, and where replies begin and end among them.
    struct Piece {
        QByteArray bytes;
        QList<std::pair<int, qsizetype>> starts;
        QList<int> ends;
        bool foreign = false;     // bytes of no whole reply among them
    };
    // How a reply goes on the line.
    struct Shape {
        QByteArray before;        // strays or the line's trailer around it
        QByteArray after;
        qsizetype strayAt = -1;   // a stray comes before this byte of it
        char stray = 0;
        int tail = 0;             // its last bytes and `after`, coming apart from the rest
        bool afterApart = false;  // (or `after` alone):
        int pauseMs = 0;          // this long after it,
        qint64 tailAt = -1;       // or then
        int pieces = 1;           // the rest as an adapter hands it over
        QString how;
    };

    void begin(const UnitReplies& u, unsigned seed)
    {
        unit_ = &u;
        readBy(u.reader);
        got.clear();
        seen_ = 0;
        sent_.clear();
        byAt_.clear();
        byBytes_.clear();
        asRead_.clear();
        asDevice_.clear();
        pending_.clear();
        line_.clear();
        events_.clear();
        failures_ = 0;
        kinds_.clear();
        k_ = 0;
        rng_.seed(seed);
        tickAt_ = now;
        lineFree_ = now;
        lastArrival_ = now - 1000;
        linePos_ = link->bytesRead() + link->port().droppedUnread();
        lastOutOfStep_ = false;
        turns_ = 0;
        foreignTurns_.clear();
        toHand_.clear();
        cutAtTick_.clear();
        devices_.clear();
        for (int i = 0; i < u.reader.length; ++i)
            if (u.devices(i))
                devices_.append(i);
        listening_ = false;
        listenAgain();
    }

    int upTo(int n) { return int(rng_() % unsigned(n + 1)); }
    bool oneIn(int n) { return upTo(n - 1) == 0; }
    int nextK() { return k_++; }
    // A stray that may begin a reading a byte early: most often the reply's own first byte.
    char strayBefore(const QByteArray& reply) { return oneIn(2) ? reply[0] : StrayBytes[upTo(5)]; }

    // The next tick, or a quiet line first where the program was late.
    qint64 nextTick() { return tickAt_ + YokeTickMs + (oneIn(10) ? QuietLineMs + upTo(60) : 0); }

    qint64 put(qint64 at, const QByteArray& bytes, const QList<std::pair<int, qsizetype>>& starts = {},
               const QList<int>& ends = {}, bool foreign = false)
    {
        at = std::max(at, lineFree_);
        Piece& p = line_[at];
        p.foreign = p.foreign || foreign;
        for (const auto& [i, off] : starts)
            p.starts.append({i, p.bytes.size() + off});
        p.ends.append(ends);
        p.bytes.append(bytes);
        lineFree_ = at;
        return at;
    }

    // Puts a reply on the line from `at` on (after what is on it already); returns when its last
    // byte comes.
    qint64 send(qint64 at, const QByteArray& reply, const Shape& s)
    {
        QByteArray onLine = reply;
        QByteArray before = s.before;
        // A stray before its first byte is none of its own.
        if (s.strayAt == 0)
            before.append(s.stray);
        else if (s.strayAt > 0)
            onLine.insert(s.strayAt, s.stray);
        const int i = int(sent_.size());
        sent_.append({reply, onLine, s.how});
        const QByteArray bytes = before + onLine + s.after;
        const bool foreign = !before.isEmpty() || onLine.size() != reply.size() || !s.after.isEmpty();
        const qsizetype start = before.size();
        const qsizetype end = start + onLine.size() - 1;
        const qsizetype headEnd = s.tail > 0 ? end + 1 - s.tail : s.afterApart ? end + 1 : bytes.size();
        // The head in pieces, all within an adapter's latency.
        QList<qsizetype> cuts;
        QList<int> delay;
        for (int p = 1; p < s.pieces; ++p) {
            cuts.append(1 + upTo(int(headEnd) - 2));
            delay.append(1 + upTo(AdapterLatencyMs - 1));
        }
        std::sort(cuts.begin(), cuts.end());
        std::sort(delay.begin(), delay.end());
        cuts.append(headEnd);
        delay.prepend(0);
        at = std::max(at, lineFree_);
        qsizetype from = 0;
        qint64 t = at;
        qint64 lastAt = at;
        const auto piece = [&](qint64 when, qsizetype to) {
            QList<std::pair<int, qsizetype>> starts;
            QList<int> ends;
            if (from <= start && start < to)
                starts.append({i, start - from});
            if (from <= end && end < to)
                ends.append(i);
            t = put(when, bytes.mid(from, to - from), starts, ends, foreign);
            if (!ends.isEmpty())
                lastAt = t;
            from = to;
        };
        for (qsizetype p = 0; p < cuts.size(); ++p)
            if (cuts[p] > from)
                piece(at + delay[p], cuts[p]);
        if (from < bytes.size())
            piece(s.tailAt >= 0 ? s.tailAt : t + s.pauseMs, bytes.size());
        return lastAt;
    }

    // The link's listener goes away: its context ends, or it is told nobody listens.
    void goAway(bool contextEnds)
    {
        note(contextEnds ? QStringLiteral("the listener's context ends") : QStringLiteral("nobody listens"));
        if (contextEnds)
            context_.reset();
        else
            link->listen(nullptr, {});
        listening_ = false;
    }
    void listenAgain()
    {
        if (unit_ && !listening_)
            note(QStringLiteral("listened to again"));
        context_ = std::make_unique<QObject>();
        link->listen(context_.get(), [this](const LinkBlock& b) { got.append(b); });
        listening_ = true;
        settle(0);
        check();
    }

    // Bytes come at `now`: the port has them, and the link has read them where somebody listens.
    bool come(const QByteArray& bytes)
    {
        CommPort& port = link->port();
        const quint64 until = link->bytesRead() + quint64(port.InBufferCount()) + quint64(bytes.size());
        if (!unit.write(bytes))
            return false;
        return waitFor([&] {
            return link->bytesRead() + quint64(port.InBufferCount()) >= until
                   && (!listening_ || port.InBufferCount() == 0);
        });
    }

    // What the line brings before `until`.
    void deliverUntil(qint64 until)
    {
        while (!line_.isEmpty() && line_.firstKey() < until) {
            const qint64 at = line_.firstKey();
            const Piece p = line_.take(at);
            now = at;
            for (const auto& [i, off] : p.starts) {
                sent_[i].at = linePos_ + quint64(off);
                sent_[i].first = at;
                sent_[i].firstTurn = turns_;
                byAt_[sent_[i].at] = i;
                byBytes_.insert(sent_[i].reply, i);
                asRead_.insert(project(sent_[i].reply, unit_->read));
                asDevice_.insert(project(sent_[i].reply, devices_));
                pending_.insert(i);
            }
            for (const int i : p.ends) {
                sent_[i].last = at;
                sent_[i].lastTurn = turns_;
            }
            if (p.foreign)
                foreignTurns_.insert(turns_);
            linePos_ += quint64(p.bytes.size());
            note(QStringLiteral("came %1").arg(QString::fromLatin1(p.bytes.toHex())));
            if (!come(p.bytes))
                fail(QStringLiteral("the bytes never reached the link"));
            lastArrival_ = at;
            settle(0);
            check();
        }
    }

    // The device's tick at `at`: the turn ends, the input dropped and the next frame written. With
    // `ticks` false the device does none of it (nobody runs it).
    void tickAt(qint64 at, bool ticks = true)
    {
        deliverUntil(at);
        now = at;
        settle(0);
        check();
        tickAt_ = at;
        if (!ticks)
            return;
        const bool quiet = now - lastArrival_ > QuietLineMs;
        note(quiet ? QStringLiteral("tick, the line quiet") : QStringLiteral("tick"));
        link->endTurn();
        check();
        if (!cutAtTick_.isEmpty())
            cutByTheFlush();
        link->dropInput();
        link->writeTick(QByteArray(8, char(0x01)));
        ++turns_;
        settle(0);
        check();
        if (!listening_)
            return;
        judgeHanded();
        for (auto it = pending_.begin(); it != pending_.end();) {
            Sent& s = sent_[*it];
            if (s.done) {
                it = pending_.erase(it);
                continue;
            }
            if (s.ticksSinceQuiet >= 0)
                ++s.ticksSinceQuiet;
            else if (quiet && s.last >= 0 && s.last <= lastArrival_)
                s.ticksSinceQuiet = 0;
            if (s.ticksSinceQuiet >= 2 && !s.overdue) {
                s.overdue = true;
                fail(QStringLiteral("neither handed over nor told by the second tick after a quiet line: %1").arg(describe(s)));
            }
            ++it;
        }
    }

    // Bytes that come just before the write: the tick's flush drops them unread where the link holds
    // nothing (its own flush would), otherwise the link reads them before the write.
    void cutByTheFlush()
    {
        const QByteArray bytes = std::exchange(cutAtTick_, {});
        CommPort& port = link->port();
        if (link->holdsTurn()) {
            note(QStringLiteral("came %1 just before the write").arg(QString::fromLatin1(bytes.toHex())));
            if (!come(bytes))
                fail(QStringLiteral("the bytes never reached the link"));
        } else {
            note(QStringLiteral("came %1, dropped by the flush").arg(QString::fromLatin1(bytes.toHex())));
            const quint64 dropped = port.droppedUnread();
            if (!unit.write(bytes))
                fail(QStringLiteral("the bytes never reached the link"));
            QElapsedTimer waited;
            waited.start();
            // No event runs meanwhile: the link cannot read them.
            while (port.driverHolds() < bytes.size() && waited.elapsed() < 10000)
                QThread::msleep(1);
            port.setInBufferCount(0);
            if (port.droppedUnread() - dropped != quint64(bytes.size()))
                fail(QStringLiteral("the flush dropped %1 bytes, not %2").arg(port.droppedUnread() - dropped).arg(bytes.size()));
        }
        linePos_ += quint64(bytes.size());
        foreignTurns_.insert(turns_);
    }

    // Whether no byte of anything but whole replies came from two turns before a reply's to the
    // turn after its own.
    bool cleanAround(const Sent& s) const
    {
        for (int t = s.firstTurn - 2; t <= s.lastTurn + 1; ++t)
            if (foreignTurns_.contains(t))
                return false;
        return true;
    }

    // Replies judged for being handed over, at the end of the turn after the one they came in.
    void judgeHanded()
    {
        for (auto it = toHand_.begin(); it != toHand_.end();) {
            const Sent& s = sent_[*it];
            if (s.lastTurn < 0 || turns_ < s.lastTurn + 2) {
                ++it;
                continue;
            }
            if (!s.handed && cleanAround(s))
                fail(QStringLiteral("a reply on a clean line not handed over by the end of the turn after its own: %1%2")
                         .arg(describe(s), s.done ? QStringLiteral(", told") : QString()));
            it = toHand_.erase(it);
        }
    }

    // The line brings what is left and goes quiet; the device ticks on.
    void finish()
    {
        deliverUntil(std::numeric_limits<qint64>::max());
        if (!listening_)
            listenAgain();
        for (int i = 0; i < 3; ++i) {
            quiet();
            tickAt(std::max(now, tickAt_ + YokeTickMs));
        }
        for (const int i : std::as_const(pending_)) {
            if (sent_[i].done)
                continue;
            // Overdue ones were failed already: how many never came is told with the faults.
            if (sent_[i].overdue)
                ++kinds_[QStringLiteral("of which never handed over nor told")];
            else
                fail(QStringLiteral("neither handed over nor told at the end: %1").arg(describe(sent_[i])));
        }
        if (failures_ > 0) {
            QStringList kinds;
            for (auto it = kinds_.cbegin(); it != kinds_.cend(); ++it)
                kinds.append(QStringLiteral("%1 x%2").arg(it.key()).arg(it.value()));
            ADD_FAILURE() << failures_ << " faults in " << sent_.size() << " replies: " << kinds.join("; ").toStdString();
        }
    }

    QString describe(const Sent& s) const
    {
        return QStringLiteral("%1%2, came %3..%4 ms")
            .arg(QString::fromLatin1(s.onLine.toHex()), s.how.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(s.how))
            .arg(s.first)
            .arg(s.last);
    }

    static QByteArray project(const QByteArray& bytes, const QList<int>& positions)
    {
        QByteArray p;
        for (const int i : positions)
            p.append(i < bytes.size() ? bytes[i] : char(0));
        return p;
    }

    void note(const QString& e)
    {
        events_.append(QStringLiteral("%1 ms: %2").arg(now).arg(e));
        if (events_.size() > 30)
            events_.removeFirst();
    }
    void fail(const QString& fault)
    {
        // The first two of each kind, with what the line did before.
        ++failures_;
        if (++kinds_[fault.section(QLatin1Char(':'), 0, 0)] <= 2)
            ADD_FAILURE() << fault.toStdString() << "\n" << events_.join('\n').toStdString();
    }

    void account(int i, bool handed = false)
    {
        Sent& s = sent_[i];
        if (s.overdue && !s.done)
            ++kinds_[QStringLiteral("of which handed over or told later")];
        s.done = true;
        s.handed = s.handed || handed;
    }

    void check()
    {
        for (; seen_ < got.size(); ++seen_) {
            const LinkBlock& b = got[seen_];
            const QString hex = QString::fromLatin1(b.bytes.toHex());
            if (!b.wellFormed()) {
                note(QStringLiteral("told %1").arg(hex));
                if (b.check == BlockCheck::Doubtful || b.check == BlockCheck::OutOfStep)
                    for (const int i : std::as_const(pending_))
                        if (b.bytes.contains(sent_[i].onLine.left(unit_->reader.length)))
                            account(i);
                continue;
            }
            note(QStringLiteral("handed %1%2%3").arg(hex, b.clean ? QStringLiteral(" clean") : QString(),
                                                     b.trailed ? QStringLiteral(" trailed") : QString()));
            const QByteArray read = project(b.bytes, unit_->read);
            const bool inStep = asDevice_.contains(project(b.bytes, devices_));
            // The reading that stands where a reply came and reads as it where it must, or one a stray
            // or two off that reads as it wherever the device reads.
            for (quint64 at = b.at - std::min<quint64>(b.at, 2); b.at != LinkBlock::OffTheLine && at <= b.at + 2; ++at)
                if (const auto it = byAt_.constFind(at); it != byAt_.cend()
                    && (at == b.at ? project(sent_[*it].reply, unit_->read) == read
                                   : project(sent_[*it].reply, devices_) == project(b.bytes, devices_)))
                    account(*it, true);
            for (auto it = byBytes_.constFind(b.bytes); it != byBytes_.cend() && it.key() == b.bytes; ++it)
                account(*it, true);
            if (!asRead_.contains(read))
                fail(QStringLiteral("handed over a reading out of step: %1").arg(hex));
            else if (!inStep && b.clean)
                fail(QStringLiteral("handed over a reading out of step clean: %1").arg(hex));
            else if (!inStep && b.trailed && lastOutOfStep_)
                fail(QStringLiteral("handed over a reading out of step trailed beside another: %1").arg(hex));
            lastOutOfStep_ = !inStep;
        }
    }

    const UnitReplies* unit_ = nullptr;
    std::mt19937 rng_;
    QList<Sent> sent_;
    QHash<quint64, int> byAt_;
    QMultiHash<QByteArray, int> byBytes_;
    QSet<QByteArray> asRead_;     // the replies sent, in the positions that must read as sent
    QSet<QByteArray> asDevice_;   // and in every position the device reads
    QList<int> devices_;
    QSet<int> pending_;           // replies begun, neither handed over nor told yet
    QMap<qint64, Piece> line_;
    QStringList events_;
    QMap<QString, int> kinds_;
    int failures_ = 0;
    qsizetype seen_ = 0;
    int k_ = 0;
    qint64 tickAt_ = 0;
    qint64 lineFree_ = 0;         // one thing at a time on the line: what comes next starts after it
    qint64 lastArrival_ = 0;
    quint64 linePos_ = 0;
    bool lastOutOfStep_ = false;
    bool listening_ = false;
    int turns_ = 0;               // the device's ticks so far: the turn bytes come in
    QSet<int> foreignTurns_;      // turns that brought bytes of no whole reply
    QSet<int> toHand_;            // replies to judge for being handed over
    QByteArray cutAtTick_;        // bytes that come just before the next tick's write
    std::unique_ptr<QObject> context_;
};

// A reply whose last byte (or last few) comes 21-40 ms after the rest, as an adapter or a busy
// machine may bring it: half of them with a stray inside before the pause, the reply's positions
// keeping the marks in place a byte early. A reading the stray leaves whole is no surer than the
// reply still coming.
TEST_F(LineHistories, APauseBeforeAReplysLastBytesMakesNoReadingOutOfStepCertain)
{
    for (const UnitReplies& u : unitsReadByTurns()) {
        SCOPED_TRACE(u.name);
        begin(u, 20261218u);
        const int length = u.reader.length;
        int paused = 0;
        int strayed = 0;
        for (int t = 0; t < Ticks; ++t) {
            const qint64 next = nextTick();
            if (lineFree_ < next - 10 && !oneIn(5)) {
                Shape s;
                QByteArray r = u.reply(nextK());
                s.pieces = 1 + upTo(1);
                if (oneIn(3)) {
                    ++paused;
                    s.tail = oneIn(2) ? 1 : 1 + upTo(2);
                    s.pauseMs = QuietLineMs + 1 + upTo(19);
                    s.how = QStringLiteral("its last %1 bytes %2 ms later").arg(s.tail).arg(s.pauseMs);
                    if (oneIn(2)) {
                        ++strayed;
                        r = u.early(nextK());
                        // A yoke's stray before its marks; the others' anywhere before the pause.
                        s.strayAt = upTo(u.reader.marked > 0 ? 6 : length - 1 - s.tail);
                        s.stray = s.strayAt == 0 ? strayBefore(r) : StrayBytes[upTo(5)];
                        s.how += QStringLiteral(", a stray before byte %1").arg(s.strayAt);
                    }
                }
                send(tickAt_ + 1 + upTo(12), r, s);
            }
            tickAt(next);
        }
        finish();
        EXPECT_GT(paused, Ticks / 5);
        EXPECT_GT(strayed, Ticks / 10);
    }
}

// Runs of replies that each begin a few ms after the tick's write and end right after the next
// write, every one or half of them with positions that keep the marks in place a byte late, now and
// then a stray after them; replies as usual between the runs.
TEST_F(LineHistories, RepliesEndingAfterTheNextWriteAreReadAsTheyCame)
{
    for (const UnitReplies& u : unitsReadByTurns()) {
        SCOPED_TRACE(u.name);
        begin(u, 20261219u);
        const int length = u.reader.length;
        int run = 0;
        bool allLate = false;   // every reply of the run keeps its marks in place a byte late
        int across = 0;
        for (int t = 0; t < Ticks; ++t) {
            const qint64 next = tickAt_ + YokeTickMs;
            if (run == 0 && oneIn(5)) {
                run = 3 + upTo(5);
                allLate = oneIn(2);
            }
            const bool inRun = run > 0;
            if (inRun) {
                --run;
                ++across;
                const QByteArray r = allLate || oneIn(2) ? u.late(nextK()) : u.reply(nextK());
                const qint64 start = std::max(tickAt_ + 2 + upTo(3), lineFree_ + 1);
                const qint64 end = next + 1 + upTo(1);
                // Pieces no further apart than an adapter's latency, the last 1-3 bytes after the write.
                QList<qint64> times{start};
                while (end - times.last() > AdapterLatencyMs)
                    times.append(std::min(times.last() + 8 + upTo(8), next - 1));
                const int last = 1 + upTo(2);
                QSet<qsizetype> between;
                while (between.size() + 1 < times.size())
                    between.insert(1 + upTo(length - last - 2));
                QList<qsizetype> cuts(between.cbegin(), between.cend());
                std::sort(cuts.begin(), cuts.end());
                cuts.append(length - last);
                cuts.append(length);
                const int i = int(sent_.size());
                sent_.append({r, r, QStringLiteral("from %1 ms to after the write at %2 ms").arg(start).arg(next)});
                qsizetype from = 0;
                for (qsizetype p = 0; p < cuts.size(); ++p) {
                    const qsizetype to = cuts[p];
                    put(p < times.size() ? times[p] : end, r.mid(from, to - from),
                        from == 0 ? QList<std::pair<int, qsizetype>>{{i, 0}} : QList<std::pair<int, qsizetype>>{},
                        to == length ? QList<int>{i} : QList<int>{});
                    from = to;
                }
                if (oneIn(4))
                    put(end + upTo(1), QByteArray(1, StrayBytes[upTo(5)]));
            } else if (lineFree_ < next - 10 && !oneIn(4)) {
                Shape s;
                s.pieces = 1 + upTo(2);
                send(tickAt_ + 1 + upTo(12), u.reply(nextK()), s);
            }
            tickAt(inRun || upTo(9) != 0 ? next : next + QuietLineMs + upTo(40));
        }
        finish();
        EXPECT_GT(across, Ticks / 4);
    }
}

// The link's listener goes away for a tick or two (its context ends, or nobody listens) while
// replies come, and a listener comes back: whatever came meanwhile is handed over or told to it.
TEST_F(LineHistories, RepliesThatCameWhileNobodyListenedReachTheNextListener)
{
    const struct {
        const char* name;
        bool ticks;   // the device goes on ticking meanwhile
    } cases[] = {
        {"the device waits for a listener", false},
        {"the device ticks on", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const UnitReplies& u : unitsReadByTurns()) {
            SCOPED_TRACE(u.name);
            begin(u, 20261220u);
            int gaps = 0;
            int gone = 0;
            int listened = 0;   // ticks since the listener came back
            for (int t = 0; t < Ticks; ++t) {
                const qint64 next = nextTick();
                if (listening_ && ++listened > 2 && oneIn(6)) {
                    listened = 0;
                    ++gaps;
                    goAway(oneIn(2));
                    gone = 1 + upTo(1);
                }
                if (lineFree_ < next - 10 && !oneIn(5)) {
                    Shape s;
                    s.pieces = 1 + upTo(2);
                    if (oneIn(6))
                        s.before = QByteArray(1, StrayBytes[upTo(5)]);
                    send(tickAt_ + 1 + upTo(12), u.reply(nextK()), s);
                }
                if (!listening_ && gone == 0) {
                    // Back within the tick, the line busy or not.
                    deliverUntil(tickAt_ + 1 + upTo(30));
                    now = std::max(now, tickAt_ + 1);
                    listenAgain();
                }
                tickAt(next, listening_ || c.ticks);
                if (gone > 0)
                    --gone;
            }
            finish();
            EXPECT_GT(gaps, Ticks / 12);
        }
    }
}

// A line whose trailer holds what a reply's own last byte may hold: now and then a stray after the
// reply's marks leaves a reading a byte short of its end whose last byte then looks like the trailer,
// the trailer itself coming late (a pause, or after the next write) or with the reply; a stray after
// the trailer now and then.
TEST_F(LineHistories, ATrailerLikeAReplysOwnLastByteMakesNoReadingOutOfStepCleanOrTrailed)
{
    const struct {
        const char* name;
        char end;            // each reply's own last byte
        QByteArray trailer;  // what the line puts after it
    } cases[] = {
        {"each reply ends in CR, a CR after it", '\r', "\r"},
        {"each reply ends in FD, CR LF after it", char(0xfd), "\r\n"},
        {"each reply ends in FF, FF after it", char(0xff), QByteArray(1, char(0xff))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const UnitReplies& u : unitsReadByTurns()) {
            SCOPED_TRACE(u.name);
            const int length = u.reader.length;
            // Only where the unit's replies may end so, and where that byte begins none of them.
            QByteArray probe = u.reply(0);
            probe[length - 1] = c.end;
            if (!u.reader.fits({probe, 0}, {}) || u.reader.fits({probe.right(1), 0}, {}))
                continue;
            begin(u, 20261221u);
            int strayed = 0;
            int late = 0;
            for (int t = 0; t < Ticks; ++t) {
                const qint64 next = nextTick();
                if (lineFree_ < next - 10 && !oneIn(6)) {
                    Shape s;
                    QByteArray r = oneIn(4) ? u.early(nextK()) : u.reply(nextK());
                    if (oneIn(5)) {
                        ++strayed;
                        r = u.early(nextK());
                        // After the marks: a yoke's after its twelfth byte, the others' after the first.
                        const int from = u.reader.marked > 0 ? u.reader.marked : 1;
                        s.strayAt = from + upTo(length - 1 - from);
                        s.stray = StrayBytes[upTo(5)];
                        s.how = QStringLiteral("a stray before byte %1").arg(s.strayAt);
                    }
                    r[length - 1] = c.end;
                    s.after = c.trailer;
                    s.pieces = 1 + upTo(1);
                    const qint64 at = tickAt_ + 1 + upTo(12);
                    if (oneIn(4)) {
                        ++late;
                        // The trailer alone comes later: after a pause or after the next write.
                        s.afterApart = true;
                        if (oneIn(2)) {
                            s.pauseMs = QuietLineMs + 1 + upTo(10);
                            s.how += QStringLiteral(", the trailer %1 ms later").arg(s.pauseMs);
                        } else {
                            s.tailAt = next + 1;
                            s.how += QStringLiteral(", the trailer after the write");
                        }
                    }
                    send(at, r, s);
                    if (oneIn(8))
                        put(lineFree_ + upTo(3), QByteArray(1, StrayBytes[upTo(5)]));
                }
                tickAt(next);
            }
            finish();
            EXPECT_GT(strayed, Ticks / 10);
            EXPECT_GT(late, Ticks / 10);
        }
    }
}


// Floods of four to eight replies back to back, whole turns of four replies' length or more read
// while the line is still open, now and then a reply with a stray inside it (a reading in doubt) or
// a stray between two.
TEST_F(LineHistories, ALongTurnReadWhileTheLineIsOpenLosesNoReply)
{
    for (const UnitReplies& u : unitsReadByTurns()) {
        SCOPED_TRACE(u.name);
        begin(u, 20261222u);
        const int length = u.reader.length;
        int floods = 0;
        for (int t = 0; t < Ticks; ++t) {
            const qint64 next = nextTick();
            if (lineFree_ < next - 10 && oneIn(3)) {
                ++floods;
                // The flood's bytes, then handed over in one to three reads.
                const qint64 at = std::max(tickAt_ + 1 + upTo(10), lineFree_ + 1);
                QByteArray bytes;
                QList<std::pair<int, qsizetype>> starts;
                QList<std::pair<int, qsizetype>> ends;
                for (int n = 4 + upTo(4); n > 0; --n) {
                    const int form = upTo(2);
                    const QByteArray r = form == 0 ? u.reply(nextK()) : form == 1 ? u.early(nextK()) : u.late(nextK());
                    QByteArray onLine = r;
                    QString how = QStringLiteral("in a flood");
                    if (oneIn(6))
                        bytes.append(StrayBytes[upTo(5)]);
                    if (oneIn(4)) {
                        // Before its first byte (a stray of none of its own) or inside it.
                        const qsizetype in = upTo(std::min(length - 1, u.reader.marked > 0 ? 7 : length - 1));
                        if (in == 0)
                            bytes.append(strayBefore(r));
                        else
                            onLine.insert(in, StrayBytes[upTo(5)]);
                        how += QStringLiteral(", a stray before byte %1").arg(in);
                    }
                    const int i = int(sent_.size());
                    sent_.append({r, onLine, how});
                    starts.append({i, bytes.size()});
                    bytes.append(onLine);
                    ends.append({i, bytes.size() - 1});
                }
                QList<qsizetype> cuts;
                for (int p = upTo(2); p > 0; --p)
                    cuts.append(1 + upTo(int(bytes.size()) - 2));
                std::sort(cuts.begin(), cuts.end());
                cuts.append(bytes.size());
                qsizetype from = 0;
                qint64 when = at;
                for (const qsizetype to : cuts) {
                    if (to <= from)
                        continue;
                    QList<std::pair<int, qsizetype>> in;
                    QList<int> out;
                    for (const auto& [i, off] : starts)
                        if (from <= off && off < to)
                            in.append({i, off - from});
                    for (const auto& [i, off] : ends)
                        if (from <= off && off < to)
                            out.append(i);
                    when = put(when, bytes.mid(from, to - from), in, out) + 1 + upTo(9);
                    from = to;
                }
            } else if (lineFree_ < next - 10 && !oneIn(4)) {
                Shape s;
                s.pieces = 1 + upTo(2);
                send(tickAt_ + 1 + upTo(12), u.reply(nextK()), s);
            }
            tickAt(next);
        }
        finish();
        EXPECT_GT(floods, Ticks / 5);
    }
}

// Units that answer now and then: once and then not for a while, every 2nd to 4th frame, or that
// stop in the middle of a reply and stay silent a few ticks; each reply anywhere in its turn, as
// late as just before the next write; now and then a stray, or a reply begun just before the write
// whose first byte the tick's flush drops. Besides what every history judges, each reply whole on a
// clean line (nothing but whole replies from two turns before it to the turn after it) is handed
// over, not merely told, by the end of the turn after the one it came in.
TEST_F(LineHistories, EveryReplyOnACleanLineIsHandedOverByTheEndOfTheNextTurnHoweverSeldomTheUnitAnswers)
{
    for (const UnitReplies& u : unitsReadByTurns()) {
        SCOPED_TRACE(u.name);
        begin(u, 20261223u);
        const int length = u.reader.length;
        enum class Pattern { EveryKth, Once, StopsMidReply };
        Pattern pattern = Pattern::EveryKth;
        int every = 1;       // the first ticks answer every frame: the unit is known
        int phaseLeft = 4;
        int phaseTick = 0;
        int lastBytesTurn = -10;   // the last turn the unit sent anything in
        int judged = 0;
        int stopped = 0;
        int cut = 0;
        for (int t = 0; t < Ticks; ++t) {
            const qint64 next = nextTick();
            if (phaseLeft == 0) {
                const int draw = upTo(5);
                pattern = draw < 3 ? Pattern::EveryKth : draw < 5 ? Pattern::Once : Pattern::StopsMidReply;
                every = 2 + upTo(2);
                phaseLeft = pattern == Pattern::EveryKth ? 4 + upTo(12) : pattern == Pattern::Once ? 3 + upTo(6) : 3 + upTo(2);
                phaseTick = 0;
            }
            const bool answers = pattern == Pattern::EveryKth ? phaseTick % every == 0 : phaseTick == 0;
            --phaseLeft;
            ++phaseTick;
            // A silent turn at least between two answers, once the unit is known.
            if (answers && (t < 4 || turns_ >= lastBytesTurn + 2)) {
                const QByteArray r = u.reply(nextK());
                if (pattern == Pattern::StopsMidReply) {
                    ++stopped;
                    put(tickAt_ + 1 + upTo(20), r.left(1 + upTo(length - 2)), {}, {}, true);
                    lastBytesTurn = turns_;
                } else if (t >= 4 && oneIn(10)) {
                    // Its first byte just before the next write, the rest after it.
                    ++cut;
                    asRead_.insert(project(r, u.read));
                    asDevice_.insert(project(r, devices_));
                    cutAtTick_ = r.left(1);
                    put(next + 1 + upTo(4), r.mid(1), {}, {}, true);
                    lastBytesTurn = turns_ + 1;
                } else {
                    // Its last piece before the next write.
                    Shape s;
                    s.pieces = 1 + upTo(2);
                    const qint64 at = std::max(tickAt_ + 1 + upTo(int(next - tickAt_) - 2 - AdapterLatencyMs), lineFree_ + 1);
                    if (at < next - AdapterLatencyMs) {
                        if (t >= 4) {
                            toHand_.insert(int(sent_.size()));
                            ++judged;
                        }
                        send(at, r, s);
                        lastBytesTurn = turns_;
                    }
                }
            }
            if (oneIn(12))
                put(tickAt_ + 1 + upTo(int(next - tickAt_) - 2), QByteArray(1, StrayBytes[upTo(5)]), {}, {}, true);
            tickAt(next);
        }
        finish();
        EXPECT_GT(judged, Ticks / 8);
        EXPECT_GT(stopped, Ticks / 100);
        EXPECT_GT(cut, Ticks / 100);
    }
}

} // namespace
