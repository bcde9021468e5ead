#include "platform/SerialLink.h"

#include "platform/CommPort.h"
#include "platform/MsgBox.h"
#include "platform/Wait.h"

#include <algorithm>
#include <utility>

namespace {

const QString CrLf = QStringLiteral("\r\n");
// A run-time group starts with this byte; a configuration frame held during
// the run travels the same way.
constexpr char GroupPrefix = char(255);
// 38400 baud, 1 start, 8 data and 2 stop bits.
constexpr double LineBytesPerMs = 38400.0 / 11.0 / 1000.0;

} // namespace

SerialLink::SerialLink(BlockFormat format, QString name, HeldFrames held)
    : format_(format), name_(std::move(name)), heldFrames_(held)
{
    lineClock_.start();
}

CommPort& SerialLink::port() const
{
    // Never destroyed: the ports outlive every window and the event loop.
    if (!port_)
        port_ = new CommPort;
    return *port_;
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
        p.setRThreshold(format_.length);
        p.setInputLen(format_.length);
        p.setNullDiscard(false);
    });
    step([&] { p.setPortOpen(true); });
    step([&] { p.setPortOpen(false); });
    step([&] { p.setPortOpen(true); });
    step([&] { p.setOutBufferCount(0); });
    step([&] { p.Input(); });
    if (p.PortOpen())
        told_.clear();
    modelBytes_ = 0;
    if (!stopped)
        InString.clear();
}

bool SerialLink::takeBlock()
{
    const int ev = port().CommEvent();
    if (ev == CommPort::comEventBreak || ev == CommPort::comEventFrame) {
        port().setInBufferCount(0);
        return false;
    }
    if (ev != CommPort::comEvReceive)
        return false;
    InString = port().Input();
    const BlockCheck verdict = format_.check ? format_.check(InString)
                             : InString.size() >= format_.length ? BlockCheck::WellFormed
                                                                 : BlockCheck::TooShort;
    switch (verdict) {
    case BlockCheck::TooShort:
        return false;
    case BlockCheck::OutOfStep:
        port().setInBufferCount(0);
        return false;
    case BlockCheck::WellFormed:
        break;
    }
    ReplyReceived = 1;
    return true;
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
    if (SendPending == 1 || queue_.empty())
        return;
    OutString = queue_.front().frame;
    SendPending = 1;
    promoted_ = queue_.front().ticket;
    queue_.pop_front();
}

void SerialLink::senderTick()
{
    if (Running == 1)
        return;
    promoteNext();
    if (SendPending != 1)
        return;
    const QByteArray frame = OutString.left(7);
    try {
        if (!port().PortOpen())
            port().setPortOpen(true);
        port().Output(frame);
    } catch (const std::exception&) {
        return;   // still pending: the next tick tries again
    }
    noteWritten(frame.size());
    SendPending = 0;
    promoteNext();
}

void SerialLink::startRun()
{
    if (Running == 1)
        return;
    Running = 1;
    if (SendPending == 1) {
        hold(OutString.left(7));
        SendPending = 0;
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

void SerialLink::hold(const QByteArray& frame)
{
    if (heldFrames_ == HeldFrames::Grouped)
        held_.append(GroupPrefix);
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
    if (port().PortOpen())
        reported = qint64(port().OutBufferCount()) + port().OutQueueCount();
    return std::max(reported, qint64(model + 0.5));
}

double SerialLink::msWaiting() const { return lineMs(bytesWaiting()); }

void SerialLink::noteWritten(qint64 bytes)
{
    const qint64 now = lineClock_.elapsed();
    const double carried = double(now - modelAt_) * LineBytesPerMs;
    modelBytes_ = std::max(0.0, modelBytes_ - carried) + double(bytes);
    modelAt_ = now;
}

bool SerialLink::lineBehind(double tickMs) const { return port().PortOpen() && msWaiting() > tickMs; }

void SerialLink::writeTick(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    port().Output(bytes);
    noteWritten(bytes.size());
}

void SerialLink::tellFailure(const QString& text)
{
    if (told_.contains(text))
        return;
    told_.append(text);
    MsgBox(text);
}

void SerialLink::reset()
{
    told_.clear();
    OutString.clear();
    SendPending = 0;
    InString.clear();
    ReplyReceived = 0;
    Running = 0;
    queue_.clear();
    promoted_ = lastTicket_;
    held_.clear();
    modelBytes_ = 0;
    // A closed control is back on its design port number, so a sender that opens it on
    // its own does not reach the device an earlier run chose. Closing is the caller's.
    if (port_ && !port_->PortOpen())
        port_->setCommPort(1);
}
