#include "peers/FakeXPlane.h"

#include "platform/Wait.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QVariant>
#include <QtEndian>
#include <cstring>

namespace {

void appendInt32(QByteArray& b, qint32 v)
{
    char buf[4];
    qToLittleEndian(v, buf);
    b.append(buf, 4);
}

void appendFloat(QByteArray& b, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, 4);
    char buf[4];
    qToLittleEndian(bits, buf);
    b.append(buf, 4);
}

} // namespace

FakeXPlane::FakeXPlane(quint16 port, QObject* parent) : QObject(parent)
{
    socket_ = new QUdpSocket(this);
    socket_->bind(QHostAddress(QHostAddress::LocalHost), port);
    // Room for a whole burst (136 USEL, a run's RREF subscriptions) sent while this
    // peer, on the same thread, can't read: the kernel drops what doesn't fit.
    socket_->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 * 1024 * 1024);
    connect(socket_, &QUdpSocket::readyRead, this, &FakeXPlane::onReadyRead);
}

FakeXPlane::~FakeXPlane() = default;

bool FakeXPlane::isBound() const { return socket_->state() == QAbstractSocket::BoundState; }

quint16 FakeXPlane::port() const { return socket_->localPort(); }

QList<FakeXPlane::Datagram> FakeXPlane::datagramsOfKind(const QByteArray& kind) const
{
    QList<Datagram> out;
    for (const Datagram& d : datagrams_)
        if (d.bytes.startsWith(kind))
            out.append(d);
    return out;
}

bool FakeXPlane::sawDref(const char* name, float value) const
{
    QByteArray v(4, '\0');
    memcpy(v.data(), &value, 4);
    for (const Datagram& d : datagramsOfKind("DREF"))
        if (d.bytes.mid(5, 4) == v && d.bytes.contains(name))
            return true;
    return false;
}

bool FakeXPlane::waitForDatagrams(int n, int ms)
{
    return waitUntil([&] { return datagrams_.size() >= n; }, ms) == WaitEnd::Flag;
}

void FakeXPlane::onReadyRead()
{
    while (socket_->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket_->receiveDatagram();
        const quint16 from = quint16(d.senderPort());
        datagrams_.append({d.data(), from});
        if (d.data().startsWith("RREF"))
            handleRref(d.data(), from);
        else if (d.data().startsWith("DREF"))
            handleDref(d.data());
        emit datagramReceived(d.data(), from);
    }
}

void FakeXPlane::handleRref(const QByteArray& b, quint16 senderPort)
{
    // Subscription: "RREF" 0, frequency int32, id int32, 400-byte name.
    if (b.size() < 13)
        return;
    const qint32 freq = qFromLittleEndian<qint32>(b.constData() + 5);
    const qint32 id = qFromLittleEndian<qint32>(b.constData() + 9);
    QByteArray raw = b.mid(13, 400);
    const int nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    const QString name = QString::fromLatin1(raw);
    for (qsizetype i = subs_.size() - 1; i >= 0; --i)
        if (subs_[i].id == id && subs_[i].port == senderPort)
            subs_.removeAt(i);
    if (freq == 0)
        return;
    subs_.append({name, freq, id, senderPort});
    if (values_.contains(name))
        sendRref(senderPort, {{id, values_.value(name)}});
}

void FakeXPlane::handleDref(const QByteArray& b)
{
    // "DREF" 0, value float, 500-byte name: X-Plane sets the dataref and its subscribers
    // see the new value.
    if (b.size() < 10)
        return;
    const float value = qFromLittleEndian<float>(b.constData() + 5);
    QByteArray raw = b.mid(9, 500);
    const int nul = raw.indexOf('\0');
    if (nul >= 0)
        raw.truncate(nul);
    setDataref(QString::fromLatin1(raw), value);
}

void FakeXPlane::setDataref(const QString& name, float value)
{
    values_.insert(name, value);
    for (const Subscription& s : subs_)
        if (s.name == name)
            sendRref(s.port, {{s.id, value}});
}

QByteArray FakeXPlane::rrefDatagram(const QList<QPair<qint32, float>>& values)
{
    QByteArray b("RREF");
    b.append('\0');
    for (const auto& [id, v] : values) {
        appendInt32(b, id);
        appendFloat(b, v);
    }
    return b;
}

QByteArray FakeXPlane::dataDatagram(const QList<DataRecord>& records, char headerByte)
{
    QByteArray b("DATA");
    b.append(headerByte);
    for (const DataRecord& r : records) {
        appendInt32(b, r.index);
        for (float v : r.values)
            appendFloat(b, v);
    }
    return b;
}

void FakeXPlane::sendData(quint16 port, const QList<DataRecord>& records, char headerByte)
{
    sendRaw(port, dataDatagram(records, headerByte));
}

void FakeXPlane::sendRref(quint16 port, const QList<QPair<qint32, float>>& values)
{
    sendRaw(port, rrefDatagram(values));
}

void FakeXPlane::sendRaw(quint16 port, const QByteArray& bytes)
{
    if (socket_->writeDatagram(bytes, QHostAddress(QHostAddress::LocalHost), port) >= 0)
        ++sent_;
}
