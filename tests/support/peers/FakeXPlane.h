#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <array>

class QUdpSocket;

// X-Plane as far as the program sees it: a UDP peer on 127.0.0.1 that records every
// datagram with its source port and answers RREF subscriptions.
class FakeXPlane : public QObject {
    Q_OBJECT
public:
    struct Datagram {
        QByteArray bytes;
        quint16 senderPort = 0;
    };
    struct Subscription {
        QString name;
        qint32 frequency = 0;
        qint32 id = 0;
        quint16 port = 0;   // where the values go
    };

    // Port 0 picks a free port.
    explicit FakeXPlane(quint16 port = 0, QObject* parent = nullptr);
    ~FakeXPlane() override;

    bool isBound() const;
    quint16 port() const;

    QList<Datagram> datagrams() const { return datagrams_; }
    // Datagrams whose first four bytes are kind (e.g. "DREF").
    QList<Datagram> datagramsOfKind(const QByteArray& kind) const;
    // A DREF datagram for a dataref whose path contains name, carrying value.
    bool sawDref(const char* name, float value) const;
    void clear() { datagrams_.clear(); }
    // Waits (processing events) until at least n datagrams are recorded.
    bool waitForDatagrams(int n, int ms = 5000);

    // Sets a dataref's value; live subscribers get an RREF datagram at once, and a
    // later subscription to that name is answered at once. A DREF datagram from the
    // program sets the dataref the same way.
    void setDataref(const QString& name, float value);
    QList<Subscription> subscriptions() const { return subs_; }
    // As X-Plane restarting: every subscription is forgotten.
    void forgetSubscriptions() { subs_.clear(); }

    // DATA datagram: "DATA", one header byte, then per record the group index
    // (int32 LE) and eight floats LE.
    struct DataRecord {
        qint32 index = 0;
        std::array<float, 8> values{};
    };
    void sendData(quint16 port, const QList<DataRecord>& records, char headerByte = '*');
    // RREF datagram: "RREF", byte 0, then (id int32 LE, value float LE) pairs.
    void sendRref(quint16 port, const QList<QPair<qint32, float>>& values);
    void sendRaw(quint16 port, const QByteArray& bytes);
    // Datagrams sent so far.
    qint64 sentCount() const { return sent_; }

    static QByteArray rrefDatagram(const QList<QPair<qint32, float>>& values);
    static QByteArray dataDatagram(const QList<DataRecord>& records, char headerByte = '*');

signals:
    void datagramReceived(const QByteArray& bytes, quint16 senderPort);

private:
    void onReadyRead();
    void handleRref(const QByteArray& bytes, quint16 senderPort);
    void handleDref(const QByteArray& bytes);

    QUdpSocket* socket_ = nullptr;
    QList<Datagram> datagrams_;
    QList<Subscription> subs_;
    QHash<QString, float> values_;
    qint64 sent_ = 0;
};
