#include "peers/SimUnit.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

SimUnit::SimUnit(QObject* parent) : QObject(parent)
{
    clock_.start();
    if (!pty_.isValid())
        return;
    notifier_ = new QSocketNotifier(pty_.masterFd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { poll(); });
}

SimUnit::~SimUnit()
{
    // The notifier must go before the descriptor it watches closes.
    delete notifier_;
    notifier_ = nullptr;
}

void SimUnit::setLineRate(double bytesPerMs)
{
    bytesPerMs_ = bytesPerMs;
    if (notifier_)
        notifier_->setEnabled(bytesPerMs <= 0);
    if (bytesPerMs <= 0) {
        delete pacer_;
        pacer_ = nullptr;
        return;
    }
    if (!pacer_) {
        pacer_ = new QTimer(this);
        pacer_->setTimerType(Qt::PreciseTimer);
        pacer_->setInterval(2);
        connect(pacer_, &QTimer::timeout, this, [this] { poll(); });
    }
    budget_ = 0;
    lastPace_ = clock_.elapsed();
    pacer_->start();
}

void SimUnit::poll()
{
    QByteArray chunk;
    if (bytesPerMs_ > 0) {
        const qint64 t = clock_.elapsed();
        budget_ += double(t - lastPace_) * bytesPerMs_;
        lastPace_ = t;
        chunk = pty_.readAvailable(qsizetype(budget_));
        // An idle line saves nothing up for later.
        budget_ = std::min(budget_ - double(chunk.size()), 1.0);
    } else {
        chunk = pty_.readAvailable();
    }
    take(chunk);
}

void SimUnit::take(const QByteArray& chunk)
{
    if (chunk.isEmpty())
        return;
    // Asked again: what the last answer held back goes first.
    if (!untilAsked_.isEmpty())
        pty_.write(std::exchange(untilAsked_, {}));
    const qint64 t = clock_.elapsed();
    for (qsizetype i = 0; i < chunk.size(); ++i)
        readTimes_.append(t);
    received_.append(chunk);
    emit bytesArrived(chunk);
    if (responder_)
        answer(responder_(chunk, *this));
}

void SimUnit::pauseInAnswers(int atByte, int pauseMs)
{
    pauseAt_ = atByte;
    pauseMs_ = pauseMs;
    restWithNext_ = false;
    longestPause_ = 0;
    ++pauseEpoch_;
}

void SimUnit::restWithNextAnswer(int atByte)
{
    pauseInAnswers(atByte, 0);
    restWithNext_ = true;
}

void SimUnit::straysEvery(int minMs, int maxMs, char stray, unsigned seed)
{
    strayMinMs_ = std::max(minMs, 0);
    strayMaxMs_ = std::max(maxMs, strayMinMs_);
    stray_ = stray;
    straySeed_ = seed ? seed : 1;
    if (strayMinMs_ <= 0 && strayMaxMs_ <= 0) {
        delete strays_;
        strays_ = nullptr;
        return;
    }
    if (!strays_) {
        strays_ = new QTimer(this);
        strays_->setSingleShot(true);
        strays_->setTimerType(Qt::PreciseTimer);
        connect(strays_, &QTimer::timeout, this, [this] {
            pty_.write(QByteArray(1, stray_));
            ++straysSent_;
            nextStray();
        });
    }
    nextStray();
}

void SimUnit::nextStray()
{
    // A small generator of its own: the same seed gives the same line.
    straySeed_ = straySeed_ * 1103515245u + 12345u;
    const int span = strayMaxMs_ - strayMinMs_ + 1;
    strays_->start(strayMinMs_ + int((straySeed_ >> 16) % unsigned(span)));
}

void SimUnit::latencyTimer(int everyMs, double bytesPerMs)
{
    if (everyMs <= 0) {
        endAdapter();
        return;
    }
    wholeAfterMs_ = -1;
    startAdapter(everyMs, bytesPerMs);
}

void SimUnit::handOverWhole(int afterMs, double bytesPerMs)
{
    if (afterMs < 0) {
        endAdapter();
        return;
    }
    wholeAfterMs_ = afterMs;
    startAdapter(0, bytesPerMs);
    if (onLine_.isEmpty())
        adapter_->stop();
}

void SimUnit::startAdapter(int everyMs, double bytesPerMs)
{
    adapterBytesPerMs_ = bytesPerMs;
    latestHandOver_ = 0;
    if (!adapter_) {
        adapter_ = new QTimer(this);
        adapter_->setTimerType(Qt::PreciseTimer);
        connect(adapter_, &QTimer::timeout, this, [this] { handOver(); });
    }
    adapter_->setSingleShot(wholeAfterMs_ >= 0);
    adapter_->setInterval(everyMs);
    nextHandOver_ = clock_.elapsed() + everyMs;
    adapter_->start();
}

void SimUnit::endAdapter()
{
    delete adapter_;
    adapter_ = nullptr;
    wholeAfterMs_ = -1;
    QByteArray held;
    for (const auto& b : std::exchange(onLine_, {}))
        held.append(b.second);
    if (!held.isEmpty())
        pty_.write(held);
}

void SimUnit::handOver()
{
    const qint64 now = clock_.elapsed();
    latestHandOver_ = std::max(latestHandOver_, now - nextHandOver_);
    QByteArray chunk;
    while (!onLine_.isEmpty() && onLine_.first().first <= double(now))
        chunk.append(onLine_.takeFirst().second);
    if (!chunk.isEmpty())
        pty_.write(chunk);
    if (wholeAfterMs_ < 0) {
        nextHandOver_ = now + adapter_->interval();
    } else if (!onLine_.isEmpty()) {
        // The next answer's hand-over (the clock counts whole milliseconds).
        const int wait = std::max(int(std::ceil(onLine_.first().first - double(now))), 1);
        nextHandOver_ = now + wait;
        adapter_->start(wait);
    }
}

void SimUnit::extraInAnswers(int every, int atByte, const QByteArray& extra, int lastByteAfterMs)
{
    extraEvery_ = std::max(0, every);
    extraAt_ = std::max(0, atByte);
    extra_ = extra;
    extraLastByteMs_ = std::max(0, lastByteAfterMs);
    answers_ = 0;
    longestPause_ = 0;
    ++pauseEpoch_;
}

void SimUnit::answer(const QByteArray& given)
{
    if (given.isEmpty())
        return;
    if (answerAfterMs_ > 0) {
        QTimer::singleShot(answerAfterMs_, Qt::PreciseTimer, this, [this, given] { answerNow(given); });
        return;
    }
    answerNow(given);
}

void SimUnit::answerNow(const QByteArray& given)
{
    QByteArray bytes = given;
    bool extra = false;
    if (extraEvery_ > 0 && ++answers_ % extraEvery_ == 0) {
        bytes.insert(std::min<qsizetype>(extraAt_, bytes.size()), extra_);
        extra = true;
    }
    if (lastWhenAsked_ > 0) {
        const qsizetype now = std::max<qsizetype>(bytes.size() - lastWhenAsked_, 0);
        untilAsked_.append(bytes.mid(now));
        bytes.truncate(now);
        if (bytes.isEmpty())
            return;
    }
    if (adapter_) {
        const double byteMs = 1.0 / adapterBytesPerMs_;
        lineFreeAt_ = std::max(lineFreeAt_, double(clock_.elapsed()));
        // Handed over whole: every byte goes when the last one has waited its time.
        const double wholeAt = lineFreeAt_ + double(bytes.size()) * byteMs + wholeAfterMs_;
        for (const char c : bytes) {
            lineFreeAt_ += byteMs;
            onLine_.append({wholeAfterMs_ < 0 ? lineFreeAt_ : wholeAt, c});
        }
        if (wholeAfterMs_ >= 0 && !adapter_->isActive()) {
            const int wait = std::max(int(std::ceil(wholeAt - double(clock_.elapsed()))), 0);
            nextHandOver_ = clock_.elapsed() + wait;
            adapter_->start(wait);
        }
        return;
    }
    if (!afterPause_.isEmpty()) {
        afterPause_.append(bytes);
        if (restWithNext_)
            pty_.write(std::exchange(afterPause_, {}));
        return;
    }
    if (extra && extraLastByteMs_ > 0) {
        writeWithPause(bytes, bytes.size() - 1, extraLastByteMs_);
        return;
    }
    if ((pauseMs_ <= 0 && !restWithNext_) || bytes.size() <= pauseAt_) {
        pty_.write(bytes);
        return;
    }
    if (restWithNext_) {
        pty_.write(bytes.left(pauseAt_));
        afterPause_ = bytes.mid(pauseAt_);
        return;
    }
    writeWithPause(bytes, pauseAt_, pauseMs_);
}

void SimUnit::writeWithPause(const QByteArray& bytes, qsizetype at, int ms)
{
    pty_.write(bytes.left(at));
    afterPause_ = bytes.mid(at);
    const qint64 from = clock_.elapsed();
    QTimer::singleShot(ms, this, [this, from, epoch = pauseEpoch_] {
        pty_.write(std::exchange(afterPause_, {}));
        // A pause begun before the count started again is none of its business.
        if (epoch == pauseEpoch_)
            longestPause_ = std::max(longestPause_, clock_.elapsed() - from);
    });
}

void SimUnit::hangUp()
{
    delete notifier_;
    notifier_ = nullptr;
    pty_.closeMaster();
}
