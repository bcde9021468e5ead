#include "peers/EcUnit.h"

#include "iomodules/EngineCluster.h"

#include <algorithm>

namespace {

constexpr std::array<int, 4> DisplayEnds{37, 35, 31, 33};

// A digit sent as digit + 1 in four bits; -1 when it is none.
int digit(int nibble) { return nibble >= 1 && nibble <= 10 ? nibble - 1 : -1; }

} // namespace

EcUnit::EcUnit(QObject* parent) : QObject(parent)
{
    line_.setResponder([this](const QByteArray& chunk, SimUnit&) {
        pending_.append(chunk);
        return takeFrames();
    });
}

QString EcUnit::displayText(uint8_t beforeLast, uint8_t last)
{
    const int c1 = digit(last & 15), c2 = digit(last >> 4);
    if (c1 < 0 || c2 < 0)
        return QStringLiteral("?");
    if ((beforeLast >> 4) == 11) {
        const int c3 = digit(beforeLast & 15);
        return c3 < 0 ? QStringLiteral("?") : QStringLiteral("%1%2%3").arg(c1).arg(c2).arg(c3);
    }
    const int d = digit(beforeLast >> 4);
    if ((beforeLast & 15) != 11 || d < 0)
        return QStringLiteral("?");
    return QStringLiteral("%1%2.%3").arg(c1).arg(c2).arg(d);
}

EcUnit::Frame EcUnit::decode(const QByteArray& raw)
{
    Frame f;
    f.raw = raw;
    f.kind = raw[0];
    auto at = [&](int pos1) { return uint8_t(raw[pos1 - 1]); };
    for (size_t i = 0; i < f.words.size(); ++i) {
        const int p = NeedleBytePos[i];
        f.words[i] = int16_t(uint16_t(at(p) << 8 | at(p + 1)));
    }
    for (size_t d = 0; d < DisplayEnds.size(); ++d)
        f.displays[d] = displayText(at(DisplayEnds[d] - 1), at(DisplayEnds[d]));
    f.flags = at(38);
    f.command = at(39);
    return f;
}

QByteArray EcUnit::versionReply(const QByteArray& twoChars)
{
    QByteArray b(ECReplyLen, '\0');
    b[0] = char(255);
    b[14] = twoChars.size() > 0 ? twoChars[0] : char(0);
    b[15] = twoChars.size() > 1 ? twoChars[1] : char(0);
    return b;
}

void EcUnit::replyEvery(int k)
{
    every_ = std::max(k, 1);
    sinceReply_ = 0;
    reply_ = every_ == 1 ? Reply::EveryFrame : Reply::EveryKth;
}

QString EcUnit::describe(const Frame& f)
{
    QStringList words;
    for (int w : f.words)
        words.append(QString::number(w));
    return QStringLiteral("%1 needles [%2] displays [%3] backlight %4 displays %5 level %6 command %7")
        .arg(QLatin1Char(f.kind))
        .arg(words.join(QLatin1Char(' ')))
        .arg(QStringList(f.displays.begin(), f.displays.end()).join(QLatin1Char(' ')))
        .arg(f.flags & 1 ? QStringLiteral("on") : QStringLiteral("off"))
        .arg(f.flags & 2 ? QStringLiteral("off") : QStringLiteral("on"))
        .arg(f.flags >> 4)
        .arg(f.command);
}

QByteArray EcUnit::takeFrames()
{
    QByteArray answer;
    for (;;) {
        while (!pending_.isEmpty() && pending_[0] != 'F' && pending_[0] != 'A') {
            junk_.append(pending_[0]);
            pending_.remove(0, 1);
        }
        if (pending_.size() < ECFrameLen)
            break;
        if (uint8_t(pending_[ECFrameLen - 1]) != 170) {
            junk_.append(pending_[0]);
            pending_.remove(0, 1);
            continue;
        }
        const Frame f = decode(pending_.left(ECFrameLen));
        pending_.remove(0, ECFrameLen);
        frames_.append(f);
        if (onFrame)
            onFrame(f);
        if (reply_ == Reply::Never || (reply_ == Reply::EveryKth && ++sinceReply_ < every_))
            continue;
        sinceReply_ = 0;
        QByteArray reply = versionReply(version_);
        if (onReply)
            onReply(reply);
        answer.append(reply);
        ++replies_;
        if (reply_ == Reply::Once)
            reply_ = Reply::Never;
    }
    return answer;
}
