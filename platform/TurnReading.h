#pragma once
// How a turn's bytes read: which readings are replies whose framing is certain. Plain functions of
// the bytes, apart from any port or clock (see SerialLink for when a link reads its turns).

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QtGlobal>
#include <cstdint>

// Doubtful: bytes that may hold a reply read out of step (see ReplyFits).
enum class BlockCheck { TooShort, OutOfStep, WellFormed, Doubtful };

// Part of one reply as it would stand in a turn's bytes: its positions first ..
// first + bytes.size() - 1 (0-based); a whole reply has them all, a reply cut by the
// turn's start or end only some.
struct ReplyPart {
    QByteArrayView bytes;
    qsizetype first = 0;
    bool has(qsizetype pos) const { return pos >= first && pos < first + bytes.size(); }
    uint8_t at(qsizetype pos) const { return uint8_t(bytes[pos - first]); }
};
// Could `part` be (part of) one of the unit's replies, by everything its protocol
// guarantees? `last`: the last reply handed over since the port opened (empty: none
// yet). A part too small to tell says false: it shows no reply.
using ReplyFits = bool (*)(const ReplyPart& part, const QByteArray& last);

// How many strays inside one reply are looked for.
constexpr int MaxStraysInAReply = 2;

// How a unit's bytes are cut into blocks (see SerialLink).
struct BlockReader {
    int length = 0;
    BlockCheck (*check)(const QByteArray& block) = nullptr;
    // Read by turns (see SerialLink); how far into a reply a stray byte may leave the marks in
    // place (0: the whole reply); the positions the device never reads (bit i: position i),
    // where two readings may differ and still read alike.
    ReplyFits fits = nullptr;
    int marked = 0;
    quint32 unread = 0;

    static BlockReader byLength(int length, BlockCheck (*check)(const QByteArray&) = nullptr)
    {
        return {length, check, nullptr, 0, 0};
    }
    static BlockReader byTurn(int length, ReplyFits fits, int marked = 0, quint32 unread = 0)
    {
        return {length, nullptr, fits, marked, unread};
    }
};

// How a turn's bytes read by a turn reader: where each reply whose framing is certain
// starts, in order. A reading that fits is certain when no other reading that fits and
// reads otherwise shares bytes with it: none whole, none cut by the turn's start, and none
// made by taking strays out among the first `marked` bytes of a reply starting near it (as
// many as the turn holds bytes beyond whole replies, two at most), where no other reading
// stands that no third one puts in doubt. openEnd: the line was
// quiet less than QuietLineMs, so the turn's end may have cut a reply: readings cut by it
// count too, and one byte of a reply with a stray inside may still be to come. openStart: the
// turn may begin inside a reply, so readings cut by its start count. Where a reply certainly
// ended, or a turn that cannot begin inside one begins, the bytes from there up to a reading
// less than a reply's length on would all be strays: a rival needing more of them (with those
// inside it) than a reply may hold is none, so the start of the next reply after a whole one
// leaves it certain; but a reading that would itself need more has all its rivals. A reading that
// could not follow the one in doubt as the same unit's reply (another type, while none is known)
// hides no stray-shifted rival of it: it only adds doubt. Bytes
// before `from` came just before the turn: they are read for rivals only, and no reading
// starting among them is given. Doubtful readings give nothing.
struct TurnReading {
    QList<qsizetype> replies;
    qsizetype readTo = 0;         // the end of the last reading that fits, certain or not
    QList<qsizetype> unsure;      // where the doubtful readings start
    // openEnd: where the readings cut by the end that fit start, and where bytes after the last
    // reading start that are too few to show a reply's marks
    QList<qsizetype> growing;
    bool doubtful() const { return !unsure.isEmpty(); }
};
// The longest reply a turn reader reads.
constexpr int MaxTurnReplyLength = 64;
// written: where the first byte that came after the device's last write stands (NoWrite: the write
// came before them all, or none was made since the port opened); answered: the frame before that
// write was answered already, by one reply and nothing else that reads as one. The device answers a
// write only once it has it, and each frame once: for a reading that begins at the write or later, no
// reading that begins before it is a rival where the frame before was answered, and none with strays
// inside it otherwise. The write ends no reply
// and says nothing of strays after it: a reply the unit began before it goes on after it, and a
// reading after strays that follow it is a rival as ever. pausedAtWrite: the bytes after the write
// came after the line had been quiet since those before it, so the unit may have stopped inside the
// reply it began before the write, and its answer may begin among them.
constexpr qsizetype NoWrite = -1;
TurnReading readTurn(const QByteArray& bytes, const BlockReader& reader, const QByteArray& last, bool openEnd = false,
                     bool openStart = true, qsizetype from = 0, qsizetype written = NoWrite,
                     bool answered = false, bool pausedAtWrite = false);
