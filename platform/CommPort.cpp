#include "platform/CommPort.h"

#include <QFile>
#include <QSerialPort>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct SerialSettings {
    qint32 baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits data = QSerialPort::Data8;
    QSerialPort::StopBits stop = QSerialPort::OneStop;
};

bool parseSettings(const QString& text, SerialSettings& out)
{
    const QStringList f = text.split(QLatin1Char(','));
    if (f.size() != 4)
        return false;
    bool ok = false;
    const int baud = f[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        return false;
    out.baud = baud;
    const QString p = f[1].trimmed().toUpper();
    if (p == QLatin1String("N"))
        out.parity = QSerialPort::NoParity;
    else if (p == QLatin1String("E"))
        out.parity = QSerialPort::EvenParity;
    else if (p == QLatin1String("O"))
        out.parity = QSerialPort::OddParity;
    else if (p == QLatin1String("M"))
        out.parity = QSerialPort::MarkParity;
    else if (p == QLatin1String("S"))
        out.parity = QSerialPort::SpaceParity;
    else
        return false;
    const int d = f[2].trimmed().toInt(&ok);
    if (!ok || d < 5 || d > 8)
        return false;
    out.data = static_cast<QSerialPort::DataBits>(d);
    const QString s = f[3].trimmed();
    if (s == QLatin1String("1"))
        out.stop = QSerialPort::OneStop;
    else if (s == QLatin1String("1.5"))
        out.stop = QSerialPort::OneAndHalfStop;
    else if (s == QLatin1String("2"))
        out.stop = QSerialPort::TwoStop;
    else
        return false;
    return true;
}

void applySettings(QSerialPort& port, const SerialSettings& s)
{
    port.setBaudRate(s.baud);
    port.setParity(s.parity);
    port.setDataBits(s.data);
    port.setStopBits(s.stop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    port.clearError();
}

// Qt reports EAGAIN as a resource error, as it does a gone device. A working line gives it
// when its output is full for now, and on a read notice that comes after the bytes were
// taken: the empty read leaves Qt the errno some other call left. A hung-up line reads
// empty too, so the line itself must show no hang-up.
bool onlyTryAgain(const QSerialPort& port)
{
    if (port.errorString() != qt_error_string(EAGAIN))
        return false;
    pollfd p{int(port.handle()), POLLIN | POLLOUT, 0};
    return ::poll(&p, 1, 0) >= 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL));
}

} // namespace

QString serialDeviceFor(int n)
{
    QFile f(QStringLiteral("ComPorts.cfn"));
    if (f.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = f.readAll().split('\n');
        for (QByteArray line : lines) {
            line = line.trimmed();
            const int comma = line.indexOf(',');
            if (comma <= 0)
                continue;
            bool ok = false;
            const int num = line.left(comma).trimmed().toInt(&ok);
            if (!ok || num != n)
                continue;
            QByteArray path = line.mid(comma + 1).trimmed();
            if (path.startsWith('"'))
                path = path.mid(1);
            const int q = path.indexOf('"');
            if (q >= 0)
                path = path.left(q);
            if (!path.isEmpty())
                return QString::fromLatin1(path);
        }
    }
    return QStringLiteral("/dev/ttyUSB%1").arg(n - 1);
}

CommPort::CommPort(QObject* parent) : QObject(parent)
{
    serial_ = new QSerialPort(this);
    connect(serial_, &QSerialPort::readyRead, this, &CommPort::readIncoming);
    connect(serial_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { onSerialError(int(e)); });
}

void CommPort::onSerialError(int error)
{
    // A gone device fails every write and read at once: left open, the port would
    // retry its write buffer on every pass of the event loop.
    if (error != QSerialPort::ResourceError || !serial_->isOpen())
        return;
    if (onlyTryAgain(*serial_)) {
        serial_->clearError();
        // Qt stops watching for input after this error; a read starts it again.
        QMetaObject::invokeMethod(this, &CommPort::readIncoming, Qt::QueuedConnection);
        return;
    }
    const QString why = serial_->errorString();
    serial_->close();
    serial_->clearError();
    dropBuffered();
    lost_ = true;
    // Told only if the port has meanwhile been neither opened again, closed on purpose
    // nor given another device: a stale loss would be told of a working port.
    QMetaObject::invokeMethod(this, [this, why, opening = opening_] {
        if (opening == opening_)
            emit DeviceLost(why);
    }, Qt::QueuedConnection);
}

CommPort::~CommPort()
{
    if (serial_->isOpen())
        serial_->close();
}

void CommPort::setCommPort(int n)
{
    if (serial_->isOpen())
        throw CommError("Port already open");
    ++opening_;
    port_ = n;
    lost_ = false;
}

void CommPort::setSettings(const QString& s)
{
    SerialSettings parsed;
    if (!parseSettings(s, parsed))
        throw CommError("Invalid property value");
    settings_ = s;
    if (serial_->isOpen())
        applySettings(*serial_, parsed);
}

void CommPort::setPortOpen(bool open)
{
    if (!open) {
        ++opening_;
        if (serial_->isOpen())
            serial_->close();
        dropBuffered();
        return;
    }
    if (serial_->isOpen())
        throw CommError("Port already open");
    device_ = serialDeviceFor(port_);
    serial_->setPortName(device_);
    if (!serial_->open(QIODevice::ReadWrite)) {
        const QString why = serial_->errorString();
        serial_->clearError();
        throw CommError(QStringLiteral("Port %1 (%2) can't be opened: %3").arg(port_).arg(device_, why).toStdString());
    }
    SerialSettings parsed;
    parseSettings(settings_, parsed);
    applySettings(*serial_, parsed);
    // Bytes the device sent before this opening answer nothing asked of it now.
    serial_->clear(QSerialPort::Input);
    serial_->clearError();
    dropBuffered();
    // An attempt that failed opened nothing: a loss found meanwhile is still told.
    ++opening_;
    ++openings_;
    lost_ = false;
}

bool CommPort::PortOpen() const { return serial_->isOpen(); }

void CommPort::readIncoming()
{
    // What came while a receive handler waited (a box, a nested wait) raised no second
    // ready-read of the serial port: it is read once the handler has returned.
    while (serial_->isOpen()) {
        const QByteArray got = serial_->readAll();
        if (got.isEmpty())
            return;
        rx_.append(got);
        sinceEvent_ += got.size();
        emit Arrived();
        raiseEvents();
    }
}

void CommPort::dropBuffered()
{
    rx_.clear();
    sinceEvent_ = 0;
}

void CommPort::raiseEvents()
{
    // A handler may wait and so bring in more bytes; the outer loop raises their events.
    if (raising_)
        return;
    raising_ = true;
    while (rThreshold_ > 0 && sinceEvent_ >= rThreshold_) {
        sinceEvent_ -= rThreshold_;
        // Bytes a handler already took need no event of their own.
        if (rx_.size() < rThreshold_)
            continue;
        commEvent_ = comEvReceive;
        emit OnComm();
    }
    raising_ = false;
}

int CommPort::InBufferCount() const { return int(rx_.size()); }

void CommPort::setInBufferCount(int n)
{
    if (n != 0)
        return;
    droppedUnread_ += quint64(rx_.size());
    if (serial_->isOpen()) {
        droppedUnread_ += quint64(serial_->readAll().size()) + quint64(driverHolds());
        serial_->clear(QSerialPort::Input);
        serial_->clearError();
    }
    dropBuffered();
}

int CommPort::OutBufferCount() const { return serial_->isOpen() ? int(serial_->bytesToWrite()) : 0; }

int CommPort::OutQueueCount() const
{
    int n = 0;
    if (!serial_->isOpen() || ::ioctl(int(serial_->handle()), TIOCOUTQ, &n) != 0)
        return 0;
    return n;
}

void CommPort::setOutBufferCount(int n)
{
    if (n == 0 && serial_->isOpen()) {
        serial_->clear(QSerialPort::Output);
        serial_->clearError();
    }
}

void CommPort::fetch()
{
    if (!serial_->isOpen())
        return;
    if (driverHolds() > 0)
        serial_->waitForReadyRead(0);
    readIncoming();
}

int CommPort::driverHolds() const
{
    int driver = 0;
    return ::ioctl(int(serial_->handle()), FIONREAD, &driver) == 0 ? std::max(driver, 0) : 0;
}

QByteArray CommPort::Input()
{
    qsizetype n = (inputLen_ <= 0 || inputLen_ > rx_.size()) ? rx_.size() : inputLen_;
    QByteArray out = rx_.left(n);
    rx_.remove(0, n);
    return out;
}

void CommPort::Output(const QByteArray& bytes)
{
    if (!serial_->isOpen())
        throw CommError("Port is closed");
    if (serial_->write(bytes) != bytes.size()) {
        const QString why = serial_->errorString();
        serial_->clearError();
        throw CommError(why.toStdString());
    }
    // Put the bytes on the line now rather than on the next event loop pass.
    serial_->flush();
}

bool CommPort::outputAtOnce(const QByteArray& bytes) const
{
    if (!serial_->isOpen())
        return false;
    const int fd = int(serial_->handle());
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd out{fd, POLLOUT, 0};
            if (::poll(&out, 1, 100) <= 0)
                return false;
        } else if (!(n < 0 && errno == EINTR)) {
            return false;
        }
    }
    return ::tcdrain(fd) == 0;
}

bool CommPort::CDHolding() const
{
    if (!serial_->isOpen())
        return false;
    const bool cd = serial_->pinoutSignals().testFlag(QSerialPort::DataCarrierDetectSignal);
    // Devices without modem lines report an error here; they simply have no carrier.
    serial_->clearError();
    return cd;
}
