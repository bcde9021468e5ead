#include "peers/SimYoke.h"

#include <QTimer>
#include <algorithm>

namespace {

constexpr int FrameLen = 13;

bool frameAt(const QByteArray& b, int i)
{
    if (b.size() - i < FrameLen || b[i] != '\0')
        return false;
    for (int k = 2; k <= 10; ++k)
        if ((uint8_t(b[i + k]) & 0x80) == 0)
            return false;
    return uint8_t(b[i + 11]) == 0xFF && uint8_t(b[i + 12]) == 0xFF;
}

} // namespace

SimYoke::SimYoke(QObject* parent) : QObject(parent)
{
    line_.setResponder([this](const QByteArray& chunk, SimUnit&) {
        pending_.append(chunk);
        return takeFrames();
    });
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { line_.answerUnasked(replyBlock()); });
}

void SimYoke::replyEvery(int ms)
{
    if (ms <= 0) {
        timer_->stop();
        return;
    }
    timer_->start(ms);
}

QByteArray SimYoke::replyBlock() const
{
    QByteArray b(25, '\0');
    b[3] = char(type);
    b[6] = char((rawRoll >> 8) & 0xFF);
    b[7] = char(rawRoll & 0xFF);
    b[8] = 'P';
    b[9] = char((rawPitch >> 8) & 0xFF);
    b[10] = char(rawPitch & 0xFF);
    b[11] = 'S';
    b[12] = char(switchHigh);
    b[13] = char(switchLow);
    b[15] = char((rollForce >> 8) & 0xFF);
    b[16] = char(rollForce & 0xFF);
    b[17] = char((pitchForce >> 8) & 0xFF);
    b[18] = char(pitchForce & 0xFF);
    b[24] = char(0xFF);
    switch (reply) {
    case Reply::Sound: return b;
    // Cut before its marks: however such replies meet, none makes a whole one.
    case Reply::Short: return b.left(8);
    case Reply::Long: return b + QByteArray(1, '\0');
    case Reply::Garbled: b[8] = 'p'; return b;
    case Reply::None: return {};
    }
    return b;
}

QString SimYoke::describe(const Frame& f)
{
    return QStringLiteral("address %1 command %2 values %3 %4 %5 %6")
        .arg(f.address)
        .arg(f.command)
        .arg(f.values[0])
        .arg(f.values[1])
        .arg(f.values[2])
        .arg(f.values[3]);
}

QList<SimYoke::Frame> SimYoke::parseFrames(const QByteArray& bytes, QByteArray* junk, int* used)
{
    QList<Frame> out;
    int i = 0;
    while (bytes.size() - i >= FrameLen) {
        if (!frameAt(bytes, i)) {
            if (junk)
                junk->append(bytes[i]);
            ++i;
            continue;
        }
        Frame f;
        f.raw = bytes.mid(i, FrameLen);
        f.address = uint8_t(f.raw[1]);
        f.command = uint8_t(f.raw[2]) & 0x7F;
        for (int k = 0; k < 4; ++k)
            f.values[size_t(k)] = (uint8_t(f.raw[3 + 2 * k]) & 0x7F) + (uint8_t(f.raw[4 + 2 * k]) & 0x7F) * 128;
        out.append(f);
        i += FrameLen;
    }
    if (used)
        *used = i;
    return out;
}

QByteArray SimYoke::takeFrames()
{
    QByteArray answer;
    int used = 0;
    const QList<Frame> got = parseFrames(pending_, &junk_, &used);
    pending_.remove(0, used);
    for (const Frame& f : got) {
        if (f.command == 11 && followStep > 0) {
            auto move = [this](int& raw, int target) { raw += std::clamp(target - raw, -followStep, followStep); };
            move(rawRoll, f.values[0]);
            move(rawPitch, f.values[2]);
        }
        frames_.append(f);
        if (onFrame)
            onFrame(f);
        QByteArray reply = replyBlock();
        if (onReply && !reply.isEmpty())
            onReply(reply);
        answer.append(reply);
    }
    return answer;
}
