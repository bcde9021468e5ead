#include "simlink/ConvertUDP.h"

#include "config/Tables.h"
#include "platform/MsgBox.h"
#include "platform/UdpControl.h"
#include "simlink/SimlinkHooks.h"
#include "simlink/UdpReceiver.h"

#include <QCoreApplication>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace {

std::unique_ptr<UdpControl> socketControl;

// See holdUdpClosed.
bool udpHold = false;
bool openWhenReleased = false;

// A port text as the socket takes it: a whole number 0..65535 (a fraction rounds,
// half to even). Empty optional for anything else.
std::optional<int32_t> portFromText(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    const double r = std::nearbyint(v);
    if (r < 0 || r > 65535)
        return std::nullopt;
    return int32_t(r);
}

// The host text SimulatorAddress comes from. A name is looked up once per text, in the
// background; sends before its answer go nowhere, quietly.
enum class HostState { Unset, LookingUp, Known };
QString resolvedHostText;
HostState hostState = HostState::Unset;
quint64 lookupNr = 0;          // an answer to an earlier lookup is stale
bool tellLookupFailure = false;   // OpenUDP waits for the answer to report a failure

// The failure of the link told last: a retry that fails the same way says nothing new.
QString lastToldFailure;

void tellLinkFailure(const QString& reason)
{
    const QString text = QStringLiteral("Error opening the LAN port: ") + reason;
    if (text == lastToldFailure)
        return;
    lastToldFailure = text;
    MsgBox(text);
}

QString hostNotFound()
{
    return QStringLiteral("Host not found: \"%1\"").arg(resolvedHostText);
}

// Remote end from the settings, with the address of the last set-up.
void setRemoteEnd(UdpControl& s)
{
    s.setRemoteAddress(SimulatorAddress, T.RemoteHostText);
    s.setRemotePort(RemotePortNr);
}

bool boundToLocalPort(UdpControl& s)
{
    return s.isBound() && (LocalPortNr == 0 || s.LocalPort() == LocalPortNr);
}

// USEL, DSEL and RREF. A socket already bound to our port is kept: closing it would
// throw away datagrams waiting in it. While the link is held closed only a send that
// ends what X-Plane sends us (`ends`) goes out, from our port as X-Plane knows it, and
// the link closes again behind it.
void rebindingSend(const QByteArray& datagram, bool ends = false)
{
    if (udpHold && !ends)
        return;
    UdpControl& s = WinsockUDP();
    struct Reclose {
        UdpControl& s;
        ~Reclose()
        {
            if (udpHold)
                s.Close();
        }
    } reclose{s};
    if (!boundToLocalPort(s)) {
        s.Close();
        setRemoteEnd(s);
        s.setLocalPort(LocalPortNr);
        s.Bind(LocalPortNr);
    } else {
        setRemoteEnd(s);
    }
    // A host that did not resolve was reported when the link was set up; the send
    // itself ends quietly (UdpControl sends nothing to it).
    s.SendData(datagram);
}

void plainSend(const QByteArray& datagram)
{
    UdpControl& s = WinsockUDP();
    s.setRemotePort(RemotePortNr);
    s.SendData(datagram);
}

void putLE32(QByteArray& d, int32_t v)
{
    QByteArray b;
    LongToBytes4(v, b);
    d.append(b);
}

void putSingle(QByteArray& d, float v)
{
    uint8_t b0, b1, b2, b3;
    SingleToBytes(v, b0, b1, b2, b3);
    d.append(char(b0)).append(char(b1)).append(char(b2)).append(char(b3));
}

QByteArray dataHeader(int index)
{
    QByteArray d("DATA");
    d.append('0');
    putLE32(d, index);
    return d;
}

}  // namespace

UdpControl& WinsockUDP()
{
    if (!socketControl) {
        socketControl = std::make_unique<UdpControl>();
        QObject::connect(socketControl.get(), &UdpControl::DataArrival, socketControl.get(),
                         [](int bytesTotal) { WinsockUDP_DataArrival(bytesTotal); });
        QObject::connect(socketControl.get(), &UdpControl::Error, socketControl.get(),
                         [](int number, const QString& description) { WinsockUDP_Error(number, description); });
        DrefFill = QByteArray(508, '\0');
    }
    return *socketControl;
}

void resetUdpLink()
{
    udpHold = false;
    openWhenReleased = false;
    if (socketControl)
        socketControl->Close();
    RemotePortNr = 0;
    LocalPortNr = 0;
    SimulatorAddress = QHostAddress();
    resolvedHostText.clear();
    hostState = HostState::Unset;
    ++lookupNr;
    tellLookupFailure = false;
    lastToldFailure.clear();
    UdpPacket.clear();
}

namespace {

void hostLookedUp(quint64 lookup, const QHostAddress& address)
{
    if (lookup != lookupNr)
        return;
    hostState = HostState::Known;
    SimulatorAddress = address;
    if (address.isNull()) {
        if (std::exchange(tellLookupFailure, false))
            tellLinkFailure(hostNotFound());
        return;
    }
    tellLookupFailure = false;
    lastToldFailure.clear();
    UdpControl& s = WinsockUDP();
    setRemoteEnd(s);
    // The subscriptions sent while the name was looked up went nowhere.
    if (s.isBound())
        SendSubscriptionsAgain();
}

}  // namespace

void resolveSimulatorHost(bool again)
{
    if (again)
        lastToldFailure.clear();
    if (hostState != HostState::Unset && !again && resolvedHostText == T.RemoteHostText)
        return;
    resolvedHostText = T.RemoteHostText;
    const quint64 lookup = ++lookupNr;
    tellLookupFailure = false;
    SimulatorAddress = literalHostAddress(T.RemoteHostText);
    const QString name = T.RemoteHostText.trimmed();
    if (!SimulatorAddress.isNull() || name.isEmpty()) {
        hostState = HostState::Known;
        return;
    }
    hostState = HostState::LookingUp;
    lookUpHostName(name, &WinsockUDP(), [lookup](const QHostAddress& a) { hostLookedUp(lookup, a); });
}

void OpenUDP()
{
    lastToldFailure.clear();
    retryOpenUDP();
}

void retryOpenUDP()
{
    if (udpHold) {
        openWhenReleased = true;
        return;
    }
    UdpControl& s = WinsockUDP();
    s.Close();
    const auto local = portFromText(T.LocalPortText);
    if (!local) {
        tellLinkFailure(QStringLiteral("Invalid local port number: \"%1\"").arg(T.LocalPortText));
        return;
    }
    LocalPortNr = *local;
    const auto remote = portFromText(T.RemotePortText);
    if (!remote) {
        tellLinkFailure(QStringLiteral("Invalid remote port number: \"%1\"").arg(T.RemotePortText));
        return;
    }
    RemotePortNr = *remote;
    resolveSimulatorHost();
    setRemoteEnd(s);
    if (hostState == HostState::Known && SimulatorAddress.isNull()) {
        tellLinkFailure(hostNotFound());
        return;
    }
    // Bound while the name is looked up, so the answer finds the link ready.
    s.setLocalPort(LocalPortNr);
    try {
        s.Bind(LocalPortNr);
    } catch (const UdpError& e) {
        tellLinkFailure(QString::fromLocal8Bit(e.what()));
        return;
    }
    if (hostState == HostState::LookingUp)
        tellLookupFailure = true;
    else
        lastToldFailure.clear();
}

void CloseUDP()
{
    if (udpHold)
        openWhenReleased = false;
    WinsockUDP().Close();
}

void holdUdpClosed()
{
    if (!udpHold)
        openWhenReleased = WinsockUDP().isBound();
    udpHold = true;
    WinsockUDP().Close();
}

void releaseUdpHold(bool open)
{
    const bool reopen = open || (udpHold && openWhenReleased);
    udpHold = false;
    openWhenReleased = false;
    if (reopen)
        OpenUDP();
}
void OpenSimCom() { OpenUDP(); }
void RunSimcom() { OpenUDP(); }
void StopSimcom() { CloseUDP(); }

void CommandStopAll()
{
    if (T.NoUsel != 0)
        return;
    for (int i = 0; i <= 135; ++i)
        SendUSEL(i);
}

std::optional<QByteArray> buildSelPacket(const char* kind, int index)
{
    if (index < 0 || index > 255)
        return std::nullopt;
    QByteArray d(kind, 4);
    d.append('0');
    putLE32(d, index);
    return d;
}

void SendUSEL(int index)
{
    const auto d = buildSelPacket("USEL", index);
    if (!d)
        return;
    UselPacket = *d;
    try {
        rebindingSend(*d, true);
    } catch (const UdpError&) {
    }
}

void SendDSEL(int index)
{
    const auto d = buildSelPacket("DSEL", index);
    if (!d)
        return;
    DselPacket = *d;
    try {
        rebindingSend(*d);
    } catch (const UdpError&) {
    }
}

std::optional<QByteArray> buildDataFloat(int index, int valueNr, float value)
{
    if (index < 0 || index > 255 || valueNr < 0 || valueNr > 7)
        return std::nullopt;
    QByteArray d = dataHeader(index);
    for (int k = 0; k < 8; ++k)
        putSingle(d, k == valueNr ? value : -999.0f);
    return d;
}

std::optional<QByteArray> buildDataInt(int index, int valueNr, int32_t value)
{
    if (index < 0 || index > 255 || valueNr < 0 || valueNr > 7)
        return std::nullopt;
    QByteArray d = dataHeader(index);
    for (int k = 0; k < 8; ++k) {
        QByteArray b;
        LongToBytes4(k == valueNr ? value : -999, b);
        // X-Plane takes DATA integers most significant byte first.
        d.append(b[3]).append(b[2]).append(b[1]).append(b[0]);
    }
    return d;
}

void SendDataFloat(int index, int valueNr, float value)
{
    if (const auto d = buildDataFloat(index, valueNr, value))
        plainSend(*d);
}

void SendDataInt(int index, int valueNr, int32_t value)
{
    if (const auto d = buildDataInt(index, valueNr, value)) {
        UdpPacket = QString::fromLatin1(*d);
        plainSend(*d);
    }
}

std::optional<QByteArray> buildDataChar(int code, const QString& hostText)
{
    if (code < 0 || code > 255)
        return std::nullopt;
    QByteArray d("CHAR0g000000000000000");
    d[5] = char(code);
    const QByteArray host = hostText.left(15).toLatin1();
    for (int i = 0; i < host.size(); ++i)
        d[6 + i] = host[i];
    return d;
}

void SendDataChar(int code)
{
    if (const auto d = buildDataChar(code, T.RemoteHostText)) {
        UdpPacket = QString::fromLatin1(*d);
        plainSend(*d);
    }
}

std::optional<QString> cutSlotLine(const QString& fullName, int n)
{
    // The marker is three characters, so only single-digit line numbers can be cut.
    if (n < 0 || n > 9)
        return std::nullopt;
    const QString marker = QStringLiteral("#%1:").arg(n);
    const qsizetype p = fullName.indexOf(marker);
    if (p < 0)
        return std::nullopt;
    const qsizetype e = fullName.indexOf(QStringLiteral("\r\n"), p + 1);
    if (e < 0)
        return std::nullopt;
    return fullName.mid(p + 3, e - (p + 3));
}

std::optional<QByteArray> buildCommand(const QString& text, int n)
{
    const auto name = cutSlotLine(text, n);
    if (!name)
        return std::nullopt;
    return QByteArray("CMND0") + name->toLatin1();
}

void SendXplaneCommand(const QString& text, int n)
{
    if (const auto d = buildCommand(text, n))
        plainSend(*d);
}

std::optional<QByteArray> buildDref(const QString& path, float value)
{
    const QByteArray name = path.toLatin1();
    if (name.size() > 500)
        return std::nullopt;
    if (DrefFill.size() < 508)
        DrefFill = QByteArray(508, '\0');
    QByteArray d("DREF0");
    putSingle(d, value);
    d.append(name);
    d.append(DrefFill.left(509 - d.size()));
    return d;
}

void SendXplaneDREF(const QString& path, float value)
{
    if (const auto d = buildDref(path, value))
        plainSend(*d);
}

QByteArray buildRref(const QString& path, int32_t frequency, int32_t identifier)
{
    QByteArray d("RREF", 4);
    d.append('\0');
    d.append(char(frequency & 255)).append(3, '\0');
    d.append(char(identifier & 255)).append(char((identifier / 256) & 255)).append(2, '\0');
    d.append(path.toLatin1());
    if (d.size() < 413)
        d.append(413 - d.size(), '\0');
    return d;
}

void SendXplaneRREF(const QString& path, int32_t frequency, int32_t identifier, uint8_t mode)
{
    if (mode == 1 && frequency >= 1 && !addRrefSubscription(frequency, identifier, path))
        return;
    const QByteArray d = buildRref(path, frequency, identifier);
    try {
        rebindingSend(d, frequency == 0);
    } catch (const UdpError& e) {
        MsgBox(QStringLiteral("Error sending RREF: ") + QString::fromLocal8Bit(e.what()));
        callDump(QStringLiteral("UDP Sending RREF, Ident: "), int16_t(identifier), 0);
        callStopRun();
    }
}

void BytesToSingle(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, float& value)
{
    const uint32_t bits = uint32_t(b0) | uint32_t(b1) << 8 | uint32_t(b2) << 16 | uint32_t(b3) << 24;
    std::memcpy(&value, &bits, 4);
}

void SingleToBytes(float value, uint8_t& b0, uint8_t& b1, uint8_t& b2, uint8_t& b3)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    b0 = uint8_t(bits);
    b1 = uint8_t(bits >> 8);
    b2 = uint8_t(bits >> 16);
    b3 = uint8_t(bits >> 24);
}

void LongToBytes4(int32_t value, QByteArray& text)
{
    const uint32_t u = uint32_t(value);
    text = QByteArray(4, '\0');
    for (int k = 0; k < 4; ++k)
        text[k] = char((u >> (8 * k)) & 255);
}
