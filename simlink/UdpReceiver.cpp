#include "simlink/UdpReceiver.h"

#include <QElapsedTimer>
#include <QList>

#include "config/Tables.h"
#include "platform/MsgBox.h"
#include "platform/Wait.h"
#include "platform/Num.h"
#include "platform/UdpControl.h"
#include "simlink/ConvertUDP.h"
#include "simlink/SimPorts.h"
#include "simlink/SimlinkHooks.h"

namespace {

// Each kind of answer is watched on its own: X-Plane restarting already sending its
// DATA output has still forgotten the RREF subscriptions.
struct AnswerWatch {
    QElapsedTimer heard;    // since an answer of this kind last arrived
    QElapsedTimer resent;   // since its subscriptions were last sent again

    void restart()
    {
        heard.start();
        resent.invalidate();
    }
    bool silent()
    {
        if (!heard.isValid())
            heard.start();
        return heard.elapsed() >= SimulatorSilentMs;
    }
    // Calmly: at most once per SimulatorSilentMs.
    bool dueForResend()
    {
        if (resent.isValid() && resent.elapsed() < SimulatorSilentMs)
            return false;
        resent.start();
        return true;
    }
};

QElapsedTimer anyHeard;   // since anything at all last came from the simulator
AnswerWatch rrefWatch;
AnswerWatch dataWatch;

float singleAt(const QByteArray& d, qsizetype at)
{
    float v;
    BytesToSingle(uint8_t(d[at]), uint8_t(d[at + 1]), uint8_t(d[at + 2]), uint8_t(d[at + 3]), v);
    return v;
}

bool fromSimulator(const QHostAddress& sender)
{
    if (SimulatorAddress.isNull())
        return false;
    return sender.isEqual(SimulatorAddress, QHostAddress::ConvertV4MappedToIPv4);
}

// Every enabled DATA port takes its value from the table, also when its group was not
// in this datagram. A value that doesn't fit its port leaves that port alone.
void refreshDataPorts()
{
    for (int i = 0; i < PortCount; ++i) {
        if (PortReadEnabled[i] != 1)
            continue;
        const FunctionEntry& f = T.FunctionTable[PortFunction[i]];
        const auto pair = slotPair(PortFunction[i], PortSeqNr[i]);
        if (!pair || pair->index < 0 || pair->index > DataGroupLast || pair->valueNr > 8)
            continue;
        const float v = DataValue[pair->index][pair->valueNr];
        switch (f.FunctionDataType) {
        case 0:
            if (const auto b = toByte(v)) PortByteValue[i] = *b;
            break;
        case 1:
        case 2:
        case 5:
            if (const auto w = toInt16(v)) {
                PortIntValue[i] = *w;
                PortBcdForm[i] = 0;
            }
            break;
        case 3:
            if (const auto l = toInt32(v)) PortLongValue[i] = *l;
            break;
        case 4:
            PortSingleValue[i] = v;
            break;
        default:
            break;
        }
    }
}

}  // namespace

void decodeDatagram(const QByteArray& d)
{
    const qsizetype n = d.size();
    if (n < 6)
        return;
    const QByteArray kind = d.left(4);
    if (kind == "RREF") {
        // Whole records only; an identifier that is no open port is dropped.
        const qsizetype records = (n - 5) / 8;
        for (qsizetype r = 0; r < records; ++r) {
            const qsizetype at = 5 + 8 * r;
            const int id = int16_t(uint16_t(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8));
            if (id < 0 || id >= PortCount)
                continue;
            PortSingleValue[id] = singleAt(d, at + 4);
        }
    } else if (kind == "DATA") {
        const qsizetype records = (n - 5) / 36;
        for (qsizetype j = 0; j < records; ++j) {
            const qsizetype at = 5 + 36 * j;
            const int g = uint8_t(d[at]);
            if (g > DataGroupLast)
                continue;
            for (int k = 0; k < 8; ++k)
                DataValue[g][k] = singleAt(d, at + 4 + 4 * k);
        }
        if (PortCount != 0)
            refreshDataPorts();
    }
    // DREF and anything else: counted only.
    ++PacketCounter;
}

void WinsockUDP_DataArrival(int /*bytesTotal*/)
{
    UdpControl& s = WinsockUDP();
    const QByteArray d = s.GetData();
    if (!fromSimulator(s.lastSenderAddress())) {
        ++ForeignPacketCounter;
        return;
    }
    UdpRxBuffer = d;
    anyHeard.start();
    const QByteArray kind = d.left(4);
    if (kind == "RREF")
        rrefWatch.heard.start();
    else if (kind == "DATA")
        dataWatch.heard.start();
    if (UdpPause != 0) {
        UdpTestPending = 1;
        ++PacketCounter;
        return;
    }
    decodeDatagram(d);
}

void WinsockUDP_Error(int number, const QString& description)
{
    // The stop and the dump may send again through the failing link while the message
    // is open: their errors belong to this one.
    static ReentryGuard errorGuard;
    if (errorGuard.busy())
        return;
    ReentryGuard::Scope scope(errorGuard);
    MsgBox(QStringLiteral("Error reading data via UDP: ") + description + QStringLiteral("\r\nErrorcode= ") +
           QString::number(number));
    callDump(QStringLiteral("UDP Error, Stopcode: "), int16_t(number), 0);
    callStopRun();
}

bool addRrefSubscription(int32_t frequency, int32_t identifier, const QString& path)
{
    for (int i = 0; i < RrefCount; ++i) {
        if (RrefIndex[i] == identifier) {
            MsgBox(QStringLiteral("RREF Indent: ") + QString::number(identifier) +
                   QStringLiteral(", already used for: ") + RrefPath[i]);
            return false;
        }
    }
    const int n = RrefCount;
    RrefFrequency.resize(n + 2);
    RrefIndex.resize(n + 2);
    RrefPath.resize(n + 2);
    RrefValue.resize(n + 2);
    RrefFrequency[n] = frequency;
    RrefIndex[n] = identifier;
    RrefPath[n] = path;
    RrefValue[n] = 0;
    RrefCount = int16_t(n + 1);
    return true;
}

void ClearAllRREF()
{
    if (RrefCount < 1)
        return;
    for (int i = 0; i < RrefCount; ++i)
        SendXplaneRREF(RrefPath[i], 0, RrefIndex[i], 0);
    RrefFrequency.assign(1, 0);
    RrefIndex.assign(1, 0);
    RrefPath.assign(1, QString());
    RrefValue.assign(1, 0.0f);
    RrefCount = 0;
}

void restartSilenceWatch()
{
    anyHeard.start();
    for (AnswerWatch* w : {&rrefWatch, &dataWatch})
        w->restart();
}

namespace {

void resendRref()
{
    for (int i = 0; i < RrefCount; ++i)
        if (RrefFrequency[i] >= 1)
            SendXplaneRREF(RrefPath[i], RrefFrequency[i], RrefIndex[i], 0);
}

bool rrefOpen()
{
    for (int i = 0; i < RrefCount; ++i)
        if (RrefFrequency[i] >= 1)
            return true;
    return false;
}

// DATA groups of the read-enabled ports.
QList<int> dataGroups()
{
    QList<int> groups;
    for (int p = 0; p < PortCount; ++p) {
        if (PortReadEnabled[p] != 1 || T.FunctionTable[PortFunction[p]].FunctionDataType == 7)
            continue;
        const auto pair = slotPair(PortFunction[p], PortSeqNr[p]);
        if (pair && !groups.contains(pair->index))
            groups.append(pair->index);
    }
    return groups;
}

void resendDsel(const QList<int>& groups)
{
    for (int g : groups)
        SendDSEL(g);
}

}  // namespace

void SendSubscriptionsAgain()
{
    resendRref();
    resendDsel(dataGroups());
}

bool resubscribeIfSilent()
{
    const bool rrefSilent = rrefOpen() && rrefWatch.silent();
    const QList<int> groups = dataGroups();
    const bool dataSilent = !groups.isEmpty() && dataWatch.silent();
    if (rrefSilent && rrefWatch.dueForResend())
        resendRref();
    if (dataSilent && dataWatch.dueForResend())
        resendDsel(groups);
    if (!anyHeard.isValid())
        anyHeard.start();
    return anyHeard.elapsed() >= SimulatorSilentMs;
}

void resetReceiver()
{
    anyHeard.invalidate();
    for (AnswerWatch* w : {&rrefWatch, &dataWatch}) {
        w->heard.invalidate();
        w->resent.invalidate();
    }
    UdpRxBuffer.clear();
    for (auto& g : DataValue)
        g.fill(0.0f);
    PacketCounter = 0;
    ForeignPacketCounter = 0;
    UdpPause = 0;
    UdpTestPending = 0;
    RrefFrequency.assign(1, 0);
    RrefIndex.assign(1, 0);
    RrefPath.assign(1, QString());
    RrefValue.assign(1, 0.0f);
    RrefCount = 0;
}
