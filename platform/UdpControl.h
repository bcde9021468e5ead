#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>
#include <stdexcept>

class QUdpSocket;

class UdpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Address of a host text that needs no lookup: a literal address or "localhost". Dotted
// quads may carry leading zeros ("127.000.000.001"); their groups are decimal, not octal.
// Null address for an empty text and for a name.
QHostAddress literalHostAddress(const QString& host);

// Looks a name up without holding the event loop: `done` runs later from the event loop
// with the address (null when the name names no host), and never once `context` is gone.
using HostFound = std::function<void(const QHostAddress&)>;
void lookUpHostName(const QString& name, QObject* context, HostFound done);

// Who answers lookUpHostName; by default the system's resolver. Tests put in one that
// never answers. Returns the previous one (empty for the default).
using HostResolver = std::function<void(const QString& name, QObject* context, HostFound done)>;
HostResolver setHostResolver(HostResolver resolver);

// The UDP control: remote end, bind, send, one DataArrival per datagram.
class UdpControl : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxDatagram = 2048;

    explicit UdpControl(QObject* parent = nullptr);
    ~UdpControl() override;

    // A name is looked up in the background; until its answer, sends go nowhere.
    void setRemoteHost(const QString& host);
    void setRemoteAddress(const QHostAddress& address, const QString& hostText);
    QString RemoteHost() const { return remoteHost_; }
    void setRemotePort(int port) { remotePort_ = port; }
    int RemotePort() const { return remotePort_; }
    void setLocalPort(int port) { localPort_ = port; }
    // The bound port while bound, else the port set last.
    int LocalPort() const;

    // Throws UdpError when the port can't be bound.
    void Bind(int localPort);
    bool isBound() const;
    void Close();

    // Nothing is sent while closed or while the remote host has no address.
    void SendData(const QByteArray& bytes);
    // The datagram of the current DataArrival, at most MaxDatagram bytes (the rest of a
    // longer one is lost); empty once taken or outside an arrival.
    QByteArray GetData();

    // Datagrams taken per turn of the event loop: a flood must leave the timers their turn.
    static constexpr int MaxPerTurn = 16;

    QHostAddress lastSenderAddress() const { return lastSender_; }
    int lastSenderPort() const { return lastSenderPort_; }

signals:
    void DataArrival(int bytesTotal);
    // Raised after the failing call has returned, as the control's error events were;
    // failures while one is pending or being handled are folded into it.
    void Error(int number, QString description);

private:
    void onReadyRead();
    void raiseError(int number, const QString& description);

    QUdpSocket* socket_ = nullptr;
    QString remoteHost_;
    QHostAddress remoteAddress_;
    quint64 lookups_ = 0;   // an answer to an earlier setRemoteHost is stale
    int remotePort_ = 0;
    int localPort_ = 0;
    QHostAddress lastSender_;
    int lastSenderPort_ = 0;
    bool inArrival_ = false;
    bool errorPending_ = false;
    bool drainQueued_ = false;
    bool reading_ = false;
    QByteArray current_;
};
