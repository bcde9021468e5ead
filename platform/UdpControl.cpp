#include "platform/UdpControl.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QStringList>
#include <QUdpSocket>
#include <utility>

QHostAddress literalHostAddress(const QString& hostText)
{
    const QString host = hostText.trimmed();
    if (host.isEmpty())
        return {};
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() == 4) {
        quint32 ip = 0;
        bool all = true;
        for (const QString& p : parts) {
            bool ok = false;
            const uint v = p.toUInt(&ok, 10);
            if (!ok || p.isEmpty() || v > 255) {
                all = false;
                break;
            }
            ip = (ip << 8) | v;
        }
        if (all)
            return QHostAddress(ip);
    }
    QHostAddress direct;
    if (direct.setAddress(host))
        return direct;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    return {};
}

namespace {

HostResolver& resolver()
{
    static HostResolver r;
    return r;
}

}  // namespace

HostResolver setHostResolver(HostResolver r)
{
    return std::exchange(resolver(), std::move(r));
}

void lookUpHostName(const QString& name, QObject* context, HostFound done)
{
    if (resolver()) {
        resolver()(name, context, std::move(done));
        return;
    }
    // A silent name server holds a blocking lookup for many seconds.
    QHostInfo::lookupHost(name, context, [done = std::move(done)](const QHostInfo& info) {
        const QList<QHostAddress> all = info.addresses();
        for (const QHostAddress& a : all)
            if (a.protocol() == QAbstractSocket::IPv4Protocol)
                return done(a);
        done(all.isEmpty() ? QHostAddress() : all.first());
    });
}

UdpControl::UdpControl(QObject* parent) : QObject(parent)
{
}

void UdpControl::setRemoteHost(const QString& host)
{
    setRemoteAddress(literalHostAddress(host), host);
    if (!remoteAddress_.isNull() || host.trimmed().isEmpty())
        return;
    const quint64 lookup = lookups_;
    lookUpHostName(host.trimmed(), this, [this, lookup](const QHostAddress& a) {
        if (lookup == lookups_)
            remoteAddress_ = a;
    });
}

void UdpControl::setRemoteAddress(const QHostAddress& address, const QString& hostText)
{
    ++lookups_;
    remoteAddress_ = address;
    remoteHost_ = hostText;
}

UdpControl::~UdpControl() { Close(); }

int UdpControl::LocalPort() const
{
    if (isBound())
        return socket_->localPort();
    return localPort_;
}

bool UdpControl::isBound() const
{
    return socket_ && socket_->state() == QAbstractSocket::BoundState;
}

void UdpControl::Bind(int localPort)
{
    if (isBound())
        throw UdpError("Address in use");
    Close();
    if (localPort < 0 || localPort > 65535)
        throw UdpError("Invalid port");
    socket_ = new QUdpSocket(this);
    // Exclusive: a port in use elsewhere is a failure, not a second listener that
    // silently takes the other's datagrams.
    if (!socket_->bind(QHostAddress(QHostAddress::AnyIPv4), quint16(localPort),
                       QUdpSocket::DontShareAddress)) {
        const QString why = socket_->errorString();
        delete socket_;
        socket_ = nullptr;
        throw UdpError(why.toStdString());
    }
    localPort_ = socket_->localPort();
    connect(socket_, &QUdpSocket::readyRead, this, &UdpControl::onReadyRead);
    connect(socket_, &QUdpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        // An ICMP "port unreachable" from a peer not yet listening is no failure of ours.
        if (e == QAbstractSocket::ConnectionRefusedError || e == QAbstractSocket::TemporaryError || reading_ || !socket_)
            return;
        raiseError(int(e), socket_->errorString());
    });
}

void UdpControl::Close()
{
    if (!socket_)
        return;
    socket_->disconnect(this);
    socket_->close();
    socket_->deleteLater();
    socket_ = nullptr;
}

void UdpControl::SendData(const QByteArray& bytes)
{
    // A host that did not resolve gets nothing, and no lookup is tried here: a name
    // that does not resolve would hold the event loop once per datagram.
    if (!isBound() || remoteAddress_.isNull() || remotePort_ <= 0 || remotePort_ > 65535)
        return;
    if (socket_->writeDatagram(bytes, remoteAddress_, quint16(remotePort_)) < 0) {
        if (socket_->error() == QAbstractSocket::ConnectionRefusedError)
            return;
        raiseError(int(socket_->error()), socket_->errorString());
    }
}

void UdpControl::raiseError(int number, const QString& description)
{
    // Never from inside the failing call: a handler that stops the run and sends again
    // would re-enter itself once per datagram of a burst.
    if (errorPending_)
        return;
    errorPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, number, description] {
            emit Error(number, description);
            errorPending_ = false;
        },
        Qt::QueuedConnection);
}

QByteArray UdpControl::GetData()
{
    return std::exchange(current_, QByteArray());
}

void UdpControl::onReadyRead()
{
    drainQueued_ = false;
    // A handler that waits may bring us back here; the outer turn goes on taking.
    if (inArrival_ || !isBound())
        return;
    inArrival_ = true;
    QUdpSocket* const s = socket_;
    int taken = 0;
    // Every readiness is answered with a read, never with a question first: Qt watches
    // a UDP socket again only after a read, and a size or pending query can say "none"
    // (a queued ICMP error, a datagram gone meanwhile) while datagrams wait.
    while (taken < MaxPerTurn && socket_ == s && isBound()) {
        // What a read finds (an empty queue, a peer's ICMP error) is no failure of the link.
        reading_ = true;
        QNetworkDatagram d = s->receiveDatagram(MaxDatagram);
        reading_ = false;
        if (!d.isValid())
            break;   // the queue is empty
        ++taken;
        lastSender_ = d.senderAddress();
        lastSenderPort_ = d.senderPort();
        current_ = d.data();
        emit DataArrival(int(current_.size()));
        // One not taken by the handler is dropped.
        current_.clear();
    }
    inArrival_ = false;
    // The next turn is asked for explicitly: a readiness seen while a handler waited may
    // have been swallowed, and under a flood the posted call is what gives the timers
    // their turn between two batches (the event loop runs them with the posted events).
    if (taken > 0 && socket_ == s && isBound() && !drainQueued_) {
        drainQueued_ = true;
        QMetaObject::invokeMethod(this, &UdpControl::onReadyRead, Qt::QueuedConnection);
    }
}
