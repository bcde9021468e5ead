#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <stdexcept>

class QSerialPort;

// Raised where the serial control raises a run-time error (missing, busy or already
// open port, bad settings).
class CommError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Device for port number n: the entry for n in "ComPorts.cfn" in the current
// directory (records  n,"device path"), else /dev/ttyUSB<n-1>.
QString serialDeviceFor(int n);

// The serial control. Bytes stay bytes: Input and Output never pass through a text encoding.
class CommPort : public QObject {
    Q_OBJECT
public:
    // Qt tells of neither a break nor a framing error, so no line event is raised.
    enum { comEvReceive = 2, comEvSend = 1 };

    explicit CommPort(QObject* parent = nullptr);
    ~CommPort() override;

    // The port number (a getter can't share the class's name).
    void setCommPort(int n);
    int commPort() const { return port_; }

    // "baud,parity,data,stop", e.g. "38400,N,8,2". Throws CommError when malformed.
    void setSettings(const QString& s);
    QString Settings() const { return settings_; }

    // Throws CommError when the port is missing, busy or already open. Opening drops
    // whatever the line brought before it.
    void setPortOpen(bool open);
    bool PortOpen() const;
    // How often the port has opened; it counts every opening, whoever asked for it.
    quint64 openings() const { return openings_; }
    // The device went away under the open port, which has not opened since.
    bool lost() const { return lost_; }

    void setRThreshold(int n) { rThreshold_ = n; }
    int RThreshold() const { return rThreshold_; }
    void setSThreshold(int n) { sThreshold_ = n; }
    int SThreshold() const { return sThreshold_; }
    void setInputLen(int n) { inputLen_ = n; }
    int InputLen() const { return inputLen_; }
    void setInputMode(int m) { inputMode_ = m; }
    int InputMode() const { return inputMode_; }
    void setNullDiscard(bool d) { nullDiscard_ = d; }
    bool NullDiscard() const { return nullDiscard_; }

    int InBufferCount() const;
    void setInBufferCount(int n);   // 0 flushes the receive buffer
    // Bytes a flush of the receive buffer dropped unread, all told (what the driver held counts
    // where it tells).
    quint64 droppedUnread() const { return droppedUnread_; }
    int OutBufferCount() const;
    void setOutBufferCount(int n);  // 0 drops what hasn't left yet
    // Bytes the driver still holds for the line (0 where it can't tell).
    int OutQueueCount() const;

    // Takes at most InputLen bytes (all when InputLen is 0).
    QByteArray Input();
    // Reads now what the driver holds for the port (the event loop would read it later).
    void fetch();
    // Bytes the driver holds for the open port, not yet read (0 where it can't tell).
    int driverHolds() const;
    void Output(const QByteArray& bytes);
    // Writes straight to the open device and waits until the bytes have left, with nothing of
    // Qt's but the device's handle: for the process's last moment, when Qt may be gone already.
    // False where the port is closed or the write fails.
    bool outputAtOnce(const QByteArray& bytes) const;

    // Carrier detect; false on a device without modem lines.
    bool CDHolding() const;
    int CommEvent() const { return commEvent_; }

    // Device path actually used by the last open.
    QString devicePath() const { return device_; }

signals:
    // Once per RThreshold bytes buffered.
    void OnComm();
    // Bytes were buffered, however few (before their receive events).
    void Arrived();
    // The device went away under the open port (an unplugged USB adapter): the port
    // has been closed, so nothing spins on a dead line; raised once per loss, after
    // the call that found it has returned.
    void DeviceLost(QString description);

private:
    void readIncoming();
    void raiseEvents();
    void dropBuffered();
    void onSerialError(int error);

    QSerialPort* serial_ = nullptr;
    int port_ = 1;
    quint64 opening_ = 0;   // changes with each open, close and new number
    quint64 openings_ = 0;
    quint64 droppedUnread_ = 0;
    bool lost_ = false;
    QString settings_ = QStringLiteral("9600,N,8,1");
    QString device_;
    int rThreshold_ = 0;
    int sThreshold_ = 0;
    int inputLen_ = 0;
    int inputMode_ = 0;
    bool nullDiscard_ = false;
    int commEvent_ = 0;
    QByteArray rx_;
    qint64 sinceEvent_ = 0;
    bool raising_ = false;
};
