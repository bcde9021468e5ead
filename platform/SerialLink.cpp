#include "platform/SerialLink.h"

#include "platform/CommPort.h"
#include "platform/MsgBox.h"
#include "platform/Wait.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

namespace {

const QString CrLf = QStringLiteral("\r\n");
// 38400 baud, 1 start, 8 data and 2 stop bits.
constexpr double LineBytesPerMs = 38400.0 / 11.0 / 1000.0;

} // namespace

bool LinkBlock::received() const { return event == CommPort::comEvReceive; }

SerialLink::SerialLink(BlockReader reader, QString name, FrameProtocol protocol)
    : reader_(reader), name_(std::move(name))
{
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
    }
    return *port_;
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

// The only place where bytes from a unit become blocks: the port raises its receive
// event once a block's length has come, however long the line paused meanwhile.
void SerialLink::receive()
{
    if (!handler_ || !context_)
        return;
    CommPort& p = port();
    const int ev = p.CommEvent();
    if (ev == CommPort::comEventBreak || ev == CommPort::comEventFrame) {
        p.setInBufferCount(0);
        deliver({ev, {}, BlockCheck::TooShort});
        return;
    }
    if (ev != CommPort::comEvReceive)
        return;
    const QByteArray block = p.Input();
    const BlockCheck verdict = judge(block);
    if (verdict != BlockCheck::WellFormed && reader_.startIn) {
        // Bytes before the unit's next block: gone unseen, and the block is read whole.
        const qsizetype before = std::min<qsizetype>(reader_.startIn(block), block.size());
        if (before > 0) {
            p.putBack(block.mid(before));
            return;
        }
    }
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
    // Never a block: a stray byte or the start of a reply cut off by the tick costs no
    // more than the reply it belongs to.
    port().setInBufferCount(0);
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

void SerialLink::noteWritten(qint64 bytes)
{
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
    // A closed control is back on its design port number, so a sender that opens it on
    // its own does not reach the device an earlier run chose. Closing is the caller's.
    if (port_ && !port_->PortOpen())
        port_->setCommPort(1);
}
