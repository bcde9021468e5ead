#include "platform/TurnReading.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// The reading rule, one named rule each, with the misreading it keeps out. A reading is certain
// when no rival reads otherwise; each rule below either finds a rival or rules one out by what the
// line itself showed, never by a guess.
class TurnReader {
public:
    TurnReader(const QByteArray& bytes, const BlockReader& reader, const QByteArray& last, bool openEnd,
               bool openStart, qsizetype from, qsizetype written, bool answered, bool pausedAtWrite)
        : bytes_(bytes), all_(bytes), reader_(reader), last_(last), length_(reader.length),
          marked_(reader.marked > 0 && reader.marked < reader.length ? reader.marked : reader.length),
          n_(bytes.size()), openEnd_(openEnd), openStart_(openStart), from_(std::clamp<qsizetype>(from, 0, n_)),
          written_(written), answeredBeforeWrite_(answered), pausedAtWrite_(pausedAtWrite)
    {
        Q_ASSERT(length_ <= MaxTurnReplyLength);
    }

    TurnReading read()
    {
        TurnReading r;
        r.readTo = from_;
        for (qsizetype at = 0; at + length_ <= n_; ++at)
            if (fitsAt(at))
                whole_.append(at);
        if (!whole_.isEmpty())
            r.readTo = std::max(whole_.last() + length_, from_);
        r.growing = growing(lastClusterEnd());
        strays_ = straysToLookFor(openEnd_);
        closedStrays_ = straysToLookFor(false);
        // Where a reply certainly ended (or a turn that cannot begin inside a reply begins).
        ended_ = openStart_ ? -1 : 0;
        latest_ = ended_;
        // A reply whose bytes after its marks are not checked may hide strays there: it may end
        // that much later.
        const qsizetype slack = marked_ < length_ ? MaxStraysInAReply : 0;
        for (const qsizetype w : whole_) {
            // Readings among the bytes that came before the turn were read with them.
            if (w < from_)
                continue;
            if (doubtful(w)) {
                r.unsure.append(w);
            } else {
                r.replies.append(w);
                ended_ = w + length_;
                latest_ = ended_ + slack;
            }
        }
        return r;
    }

private:
    // The reading that starts at `at` (before the turn or running past its end: cut).
    bool fitsAt(qsizetype at) const
    {
        const qsizetype first = std::max<qsizetype>(at, 0);
        const qsizetype to = std::min<qsizetype>(at + length_, n_);
        return to > first && reader_.fits({all_.sliced(first, to - first), first - at}, last_);
    }

    // A reading cut short reads alike only where it has every byte the device reads: the rest may
    // still come and read otherwise.
    bool readAlike(QByteArrayView a, QByteArrayView b) const
    {
        for (qsizetype i = 0; i < length_; ++i)
            if (!(i < 32 && (reader_.unread >> i) & 1u) && (i >= a.size() || i >= b.size() || a[i] != b[i]))
                return false;
        return true;
    }

    // Where the first of the last readings that overlap one another ends: any of them may be the
    // reply, so the bytes past the first may begin the next one.
    qsizetype lastClusterEnd() const
    {
        if (whole_.isEmpty())
            return from_;
        qsizetype first = whole_.last();
        for (qsizetype i = whole_.size() - 1; i > 0 && whole_[i - 1] + length_ > whole_[i]; --i)
            first = whole_[i - 1];
        return std::max(first + length_, from_);
    }

    // A reply may still be arriving: a reading cut by the turn's end that fits, or bytes after the
    // last reading too few to show the marks, which cannot tell whether they begin one.
    QList<qsizetype> growing(qsizetype readTo) const
    {
        QList<qsizetype> g;
        for (qsizetype at = std::max(n_ - length_ + 1, from_); openEnd_ && at < n_; ++at)
            if (fitsAt(at) || (marked_ < length_ && at > n_ - marked_ && at >= readTo))
                g.append(at);
        return g;
    }

    // Bytes beyond whole replies, over readings side by side (overlapping ones are one reading too
    // many, not bytes to spare), and one more where the turn's end may have cut a reply: that many
    // may have come inside one reply.
    int straysToLookFor(bool openEnd) const
    {
        qsizetype apart = 0;
        for (qsizetype end = 0; const qsizetype w : whole_) {
            if (w >= end) {
                ++apart;
                end = w + length_;
            }
        }
        const qsizetype spare = n_ - apart * length_ + (openEnd ? 1 : 0);
        return int(std::min<qsizetype>(spare, MaxStraysInAReply));
    }

    // Rule of the certain reply before: past it, the bytes up to a rival less than a reply's length
    // on would all be strays, and a rival needing more of them (with those inside it) than a reply
    // may hold is none; nor is one inside it. Keeps the start of the next reply, or a byte trailing
    // a reply, from putting a certain reply in doubt. It holds only for a reading that needs no stray
    // before it itself: one that would is a story of strays, and so is a rival needing a few more
    // (a reading a byte late, whose marks strays inside the true reply left in place).
    bool meetsRule(qsizetype w) const { return ended_ < 0 || (w >= ended_ && w <= latest_); }
    bool mayBe(qsizetype at, int k) const
    {
        return ended_ < 0 || (at >= ended_ && (at - ended_ >= length_ || at - latest_ + k <= MaxStraysInAReply));
    }

    // Rules of the write. The write is only the earliest place its answer may begin: it ends no
    // reply, and says nothing of strays after it. Where the frame before it was answered already,
    // the bytes between that answer and the write are no reply's, so a reading beginning among them
    // is no rival of one beginning at the write or after it. Otherwise a reply the unit began before
    // the write (late, or cut by the tick) goes on after it and stays a rival as it stands; but the
    // unit answers the write only once it has it, so strays before the write are never looked for
    // inside the answer. Keeps strays before the write from holding the answer in doubt, and a
    // reading at the write from being taken over a reply still arriving.
    bool afterWrite(qsizetype w, qsizetype at) const { return written_ >= 0 && w >= written_ && at < written_; }
    bool beforeAnsweredWrite(qsizetype w, qsizetype at) const { return answeredBeforeWrite_ && afterWrite(w, at); }

    bool rival(qsizetype w, qsizetype at, int k) const
    {
        return !beforeAnsweredWrite(w, at) && (!meetsRule(w) || mayBe(at, k));
    }

    bool doubtful(qsizetype w)
    {
        // Inside a certain reply no reply begins.
        if (ended_ >= 0 && w < ended_)
            return true;
        // Rule of the overlapping reading: another whole reading sharing bytes with it reads the
        // same bytes otherwise. Keeps a reading a byte late, whose marks a reply's own positions
        // hold, from being taken for the reply.
        for (const qsizetype other : whole_)
            if (wholeRival(w, other) && std::abs(other - w) < length_)
                return true;
        // Rule of the cut reading: a reply cut by the turn's start, or by its end while one may
        // still be arriving, sharing bytes with it. Keeps the rest of a reply a tick cut, or a
        // reply still arriving, from leaving a reading between them.
        for (qsizetype at = w - length_ + 1; at < w + length_; ++at)
            if (((openStart_ && at < 0) || (openEnd_ && at + length_ > n_)) && rival(w, at, 0) && fitsAt(at))
                return true;
        if (answerMayBegin(w))
            return true;
        return strayedRival(w);
    }

    // Rule of the paused write: a reading begun before the write that runs on after it to the turn's
    // open end, where the line paused at the write, may hold the write's answer in its last bytes, too
    // few to show a reply's marks: the unit may have stopped inside the reply it began. Keeps a
    // reply's first part, a stray and the answer's first bytes from reading as one reply.
    bool answerMayBegin(qsizetype w) const
    {
        return openEnd_ && pausedAtWrite_ && marked_ < length_ && written_ > w && written_ < n_ && w + length_ == n_;
    }

    bool wholeRival(qsizetype w, qsizetype other) const { return other != w && !beforeAnsweredWrite(w, other); }
    bool contested(qsizetype other) const
    {
        return std::any_of(whole_.cbegin(), whole_.cend(),
                           [&](qsizetype o) { return o != other && std::abs(o - other) < length_; });
    }

    // Rule of the strays inside: the bytes without up to `strays_` strays among a reply's first
    // marked bytes, starting here or a little before (where no other reading stands), must read
    // alike. Keeps a stray before the marks, which leaves a reading out of step with its marks in
    // place, from being taken for the reply.
    bool strayedRival(qsizetype w)
    {
        const QByteArrayView read = all_.sliced(w, length_);
        for (int k = 1; k <= strays_; ++k) {
            for (qsizetype at = std::max<qsizetype>(w - marked_, 0); at <= w + marked_ && at < w + length_; ++at) {
                const qsizetype end = std::min<qsizetype>(at + length_ + k, n_);
                const bool cut = end < at + length_ + k;
                if ((cut && !openEnd_) || end - at <= k || !rival(w, at, k) || afterWrite(w, at)
                    || (!cut && k > closedStrays_ && !followable(end)))
                    continue;
                // Where another reading stands no stray-shifted reply does, unless that reading is in
                // doubt itself (another overlaps it): a stray that begins one (an engine cluster's 0xFF)
                // never hides the reply it fell into. Nor does one that could not follow this reading
                // as the same unit's reply (another type, where none is known yet).
                const bool taken = std::any_of(whole_.cbegin(), whole_.cend(), [&](qsizetype other) {
                    return wholeRival(w, other) && !contested(other) && at < other + length_ && other < at + length_ + k
                           && reader_.fits({all_.sliced(other, length_), 0}, read.toByteArray());
                });
                if (!taken && readsOtherwise(at, end, k, read))
                    return true;
            }
        }
        return false;
    }

    // Rule of what follows: the stray the turn's end may add is one only where that end cut a reply,
    // so a rival using it that ended at `end` leaves at most two strays after it or a reply beginning
    // there. Keeps a unit whose replies show few marks (an engine cluster's 0xFF) from holding a reply
    // in doubt against the next one's first byte.
    bool followable(qsizetype end) const
    {
        if (n_ - end <= MaxStraysInAReply)
            return true;
        for (qsizetype p = end; p <= end + MaxStraysInAReply; ++p)
            if (fitsAt(p))
                return true;
        return false;
    }

    // Every choice of k bytes among the first marked + k - 1 of the window at..end, in order: does
    // the window without them fit and read otherwise than `read`?
    bool readsOtherwise(qsizetype at, qsizetype end, int k, QByteArrayView read)
    {
        const qsizetype region = std::min<qsizetype>(at + marked_ + k - 1, end);
        for (int i = 0; i < k; ++i)
            out_[size_t(i)] = at + i;
        for (bool more = out_[size_t(k - 1)] < region; more;) {
            qsizetype m = 0;
            for (qsizetype b = at, o = 0; b < end; ++b) {
                if (o < k && b == out_[size_t(o)])
                    ++o;
                else
                    without_[size_t(m++)] = bytes_[b];
            }
            const QByteArrayView v(without_.data(), m);
            if (reader_.fits({v, 0}, last_) && !readAlike(v, read))
                return true;
            // The next choice: the last position that can still move moves, those after it follow.
            int i = k - 1;
            while (i >= 0 && out_[size_t(i)] + 1 > region - (k - i))
                --i;
            more = i >= 0;
            if (more) {
                ++out_[size_t(i)];
                for (int j = i + 1; j < k; ++j)
                    out_[size_t(j)] = out_[size_t(j - 1)] + 1;
            }
        }
        return false;
    }

    const QByteArray& bytes_;
    const QByteArrayView all_;
    const BlockReader& reader_;
    const QByteArray& last_;
    const int length_;
    const int marked_;
    const qsizetype n_;
    const bool openEnd_;
    const bool openStart_;
    const qsizetype from_;
    const qsizetype written_;
    const bool answeredBeforeWrite_;
    const bool pausedAtWrite_;
    QList<qsizetype> whole_;
    int strays_ = 0;
    int closedStrays_ = 0;   // as many without the turn's end cutting a reply
    qsizetype ended_ = -1;   // where the next reply may begin at the earliest
    qsizetype latest_ = -1;  // and at the latest, but for strays
    std::array<char, MaxTurnReplyLength> without_{};
    std::array<qsizetype, MaxStraysInAReply> out_{};
};

} // namespace

TurnReading readTurn(const QByteArray& bytes, const BlockReader& reader, const QByteArray& last, bool openEnd,
                     bool openStart, qsizetype from, qsizetype written, bool answered, bool pausedAtWrite)
{
    return TurnReader(bytes, reader, last, openEnd, openStart, from, written, answered, pausedAtWrite).read();
}
