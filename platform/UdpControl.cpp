#include "platform/UdpControl.h"

#include <QHostInfo>
#include <QNetworkDatagram>
#include <QStringList>
#include <QUdpSocket>

QHostAddress resolveHost(const QString& hostText)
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
    const QHostInfo info = QHostInfo::fromName(host);
    for (const QHostAddress& a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    return info.addresses().isEmpty() ? QHostAddress() : info.addresses().first();
}

UdpControl::UdpControl(QObject* parent) : QObject(parent)
{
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
        if (e == QAbstractSocket::ConnectionRefusedError || !socket_)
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
    if (!isBound())
        return;
    const QHostAddress to = resolveHost(remoteHost_);
    if (to.isNull() || remotePort_ <= 0 || remotePort_ > 65535) {
        raiseError(11001, QStringLiteral("Host not found"));
        return;
    }
    if (socket_->writeDatagram(bytes, to, quint16(remotePort_)) < 0) {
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
    if (!isBound() || !socket_->hasPendingDatagrams())
        return {};
    const QNetworkDatagram d = socket_->receiveDatagram(MaxDatagram);
    lastSender_ = d.senderAddress();
    lastSenderPort_ = d.senderPort();
    ++taken_;
    return d.data();
}

void UdpControl::onReadyRead()
{
    // One event per datagram. A handler that waits may let more arrive; the outer
    // loop takes them.
    if (inArrival_)
        return;
    inArrival_ = true;
    while (isBound() && socket_->hasPendingDatagrams()) {
        const qint64 size = socket_->pendingDatagramSize();
        QUdpSocket* before = socket_;
        const quint64 takenBefore = taken_;
        emit DataArrival(int(size < 0 ? 0 : size));
        if (socket_ != before)
            break;
        // A datagram the handler didn't take is dropped, or it would stall the loop.
        if (taken_ == takenBefore && isBound() && socket_->hasPendingDatagrams())
            socket_->receiveDatagram(0);
    }
    inArrival_ = false;
    if (isBound() && socket_->hasPendingDatagrams())
        QMetaObject::invokeMethod(this, &UdpControl::onReadyRead, Qt::QueuedConnection);
}
