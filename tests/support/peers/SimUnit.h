#pragma once

#include "peers/PtyPair.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <algorithm>
#include <functional>
#include <utility>

class QSocketNotifier;
class QTimer;

// A simulated serial unit on the master side of a pseudo-terminal pair: records every
// byte that arrives and may answer through a scripted responder.
class SimUnit : public QObject {
    Q_OBJECT
public:
    explicit SimUnit(QObject* parent = nullptr);
    ~SimUnit() override;

    bool isValid() const { return pty_.isValid(); }
    QString slavePath() const { return pty_.slavePath(); }
    const PtyPair& pty() const { return pty_; }

    // Everything that arrived so far.
    QByteArray received() const { return received_; }
    void clearReceived() { received_.clear(); readTimes_.clear(); }

    // Sends bytes to the program.
    bool write(const QByteArray& bytes) { return pty_.write(bytes); }

    // Called with each chunk as it arrives (all bytes received so far are in received());
    // what it returns is written back to the program.
    using Responder = std::function<QByteArray(const QByteArray& chunk, SimUnit& unit)>;
    void setResponder(Responder r) { responder_ = std::move(r); }

    // Answers as a USB adapter hands them over: the responder's answer is written up to
    // byte `atByte`, the rest after a pause of `pauseMs` (0: at once). Answers given
    // meanwhile follow the rest, in order.
    void pauseInAnswers(int atByte, int pauseMs);
    // Answers cut as a tick cuts them: each up to `atByte`, its rest only when the unit
    // answers next, ahead of that answer, which then goes whole.
    void restWithNextAnswer(int atByte);
    // Each answer goes `ms` after the unit was asked (0: at once), as a slow unit's would.
    void answerAfter(int ms) { answerAfterMs_ = std::max(ms, 0); }
    // A noisy line that never rests: a stray byte every `minMs`..`maxMs` (drawn from `seed`),
    // whatever the unit says (0 ends it).
    void straysEvery(int minMs, int maxMs, char stray = char(0x55), unsigned seed = 1);
    int straysSent() const { return straysSent_; }
    // The longest pause inside an answer as it went on the line (a busy machine stretches
    // them) since pauseInAnswers or extraInAnswers.
    qint64 longestPauseMs() const { return longestPause_; }
    // Answers as a USB adapter with a latency timer hands them over: the unit's bytes go on
    // the line one after the other at `bytesPerMs`, and every `everyMs` the adapter passes on
    // what has come to it so far (0: ends it, and what it held goes at once).
    void latencyTimer(int everyMs, double bytesPerMs);
    // Answers as a USB adapter that hands each one over whole, `afterMs` after its last byte
    // came to it, on the line as with latencyTimer (negative: ends it, and what it held goes
    // at once).
    void handOverWhole(int afterMs, double bytesPerMs);
    // How late the adapter's hand-overs came at most (a busy machine delays them).
    qint64 latestHandOverMs() const { return latestHandOver_; }
    // A noisy line: every `every`-th answer carries `extra` more at byte `atByte` (0: a
    // stray byte before it; its length or more: a trailing byte after it), and its last byte goes
    // `lastByteAfterMs` after the rest (0: with it; answers given meanwhile follow it). 0 ends it.
    void extraInAnswers(int every, int atByte, const QByteArray& extra = QByteArray(1, '\r'), int lastByteAfterMs = 0);
    // Answers that end only after the next write: each answer's last `bytes` go when the unit
    // next reads anything (its next frame), at once, ahead of its answer to it (0 ends it).
    void lastBytesWhenAskedNext(int bytes) { lastWhenAsked_ = std::max(bytes, 0); }
    // An answer the unit gives of its own accord, shaped as the options above shape answers.
    void answerUnasked(const QByteArray& bytes) { answer(bytes); }

    // Reads what is waiting without the event loop.
    void poll();
    // The unit goes away: the master side closes under the program's open port.
    void hangUp();

    // Reads no faster than a serial line carries bytes (bytes per millisecond;
    // 0: as fast as they come). What the unit has not read yet waits in the
    // pseudo-terminal and then in the program, as on a real line.
    void setLineRate(double bytesPerMs);
    // When each byte of received() was read (milliseconds on the unit's clock).
    const QList<qint64>& readTimes() const { return readTimes_; }
    qint64 now() const { return clock_.elapsed(); }

signals:
    void bytesArrived(const QByteArray& chunk);

private:
    PtyPair pty_;
    QSocketNotifier* notifier_ = nullptr;
    QByteArray received_;
    Responder responder_;
    QTimer* pacer_ = nullptr;
    double bytesPerMs_ = 0;
    double budget_ = 0;
    qint64 lastPace_ = 0;
    QElapsedTimer clock_;
    QList<qint64> readTimes_;
    qint64 longestPause_ = 0;
    int pauseEpoch_ = 0;

    void take(const QByteArray& chunk);
    void answer(const QByteArray& bytes);
    void answerNow(const QByteArray& bytes);
    void writeWithPause(const QByteArray& bytes, qsizetype at, int ms);
    void nextStray();

    void handOver();
    void startAdapter(int everyMs, double bytesPerMs);
    void endAdapter();

    QTimer* adapter_ = nullptr;
    int wholeAfterMs_ = -1;   // handOverWhole; -1: the free-running latency timer
    double adapterBytesPerMs_ = 0;
    double lineFreeAt_ = 0;
    qint64 nextHandOver_ = 0;
    qint64 latestHandOver_ = 0;
    // Bytes on their way, and when the adapter may pass them on.
    QList<std::pair<double, char>> onLine_;
    int pauseAt_ = 0;
    int pauseMs_ = 0;
    bool restWithNext_ = false;
    int answerAfterMs_ = 0;
    QTimer* strays_ = nullptr;
    int strayMinMs_ = 0;
    int strayMaxMs_ = 0;
    char stray_ = 0;
    unsigned straySeed_ = 1;
    int straysSent_ = 0;
    QByteArray afterPause_;
    int extraEvery_ = 0;
    int extraAt_ = 0;
    QByteArray extra_;
    int extraLastByteMs_ = 0;
    int lastWhenAsked_ = 0;
    QByteArray untilAsked_;
    int answers_ = 0;
};
