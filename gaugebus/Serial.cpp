#include "gaugebus/Serial.h"

#include "config/Tables.h"
#include "gaugebus/GaugeFrames.h"
#include "iomodules/EngineCluster.h"
#include "iomodules/IomLink.h"
#include "platform/CommPort.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "platform/Wait.h"
#include "simlink/SimlinkHooks.h"
#include "yokes/YokeStartup.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

bool runMode = false;
// Configuration-mode frames composed during a run, each behind a 255.
QByteArray deferredGroups;

const QString CrLf = QStringLiteral("\r\n");

struct DeviceLine {
    SerialDevice device;
    int16_t StoredTables::*portNr;
    int threshold;
};

// In the order the ports are opened.
const std::array<DeviceLine, 6> Devices{{
    {SerialDevice::Bus, &StoredTables::ComPortBus, 25},
    {SerialDevice::EC, &StoredTables::ComPortEC, ECReplyLen},
    {SerialDevice::IOM1, &StoredTables::ComPortIOM1, 25},
    {SerialDevice::IOM2, &StoredTables::ComPortIOM2, 25},
    // A yoke's link cuts its replies by silence (yokes/YokeLink), so every byte counts.
    {SerialDevice::Yoke1, &StoredTables::ComPortYoke1, 1},
    {SerialDevice::Yoke2, &StoredTables::ComPortYoke2, 1},
}};

// One step of the port set-up: a failure is reported and the next step runs.
template <class F>
bool portStep(int portNr, F&& f)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        MsgBox(commErrorMessage(portNr, QString::fromLocal8Bit(e.what())));
        return false;
    }
}

void openOne(const DeviceLine& d, int n)
{
    CommPort& p = SerialControl(d.device);
    portStep(n, [&] { if (p.PortOpen()) p.setPortOpen(false); });
    portStep(n, [&] {
        p.setCommPort(n);
        p.setSettings(QStringLiteral("38400,N,8,2"));
        p.setSThreshold(0);
        p.setInputMode(0);
    });
    portStep(n, [&] {
        p.setRThreshold(d.threshold);
        p.setInputLen(d.threshold);
        p.setNullDiscard(false);
    });
    if (d.device == SerialDevice::Bus) {
        // A frame still waiting for the sender must survive the reset.
        if (SendPending == 0)
            OutString = QByteArray(40, ' ');
    } else if (d.device == SerialDevice::EC) {
        ECOutString = QByteArray(40, ' ');
        ECReplied = 0;
    }
    portStep(n, [&] { p.setPortOpen(true); });
    portStep(n, [&] { p.setPortOpen(false); });
    portStep(n, [&] { p.setPortOpen(true); });
    portStep(n, [&] { p.setOutBufferCount(0); });
    portStep(n, [&] { p.Input(); });
    if (d.device == SerialDevice::Bus) {
        bool carrier = false;
        // A failing carrier test falls through into the warning, as it always did.
        if (!portStep(n, [&] { carrier = p.CDHolding(); }) || carrier)
            MsgBox(NoPowerMessage);
        InString.clear();
    } else if (d.device == SerialDevice::EC) {
        ECInString.clear();
    }
}

QString deadlineMessage(const QString& what)
{
    return QStringLiteral("Gauge bus busy: the previous command was not sent within %1 second.")
               .arg(ComposeWaitMs / 1000)
        + CrLf + what + QStringLiteral(" was not sent.");
}

// Puts one configuration-mode frame on its way; false when it was dropped.
bool sendConfigFrame(const QByteArray& frame, const QString& what)
{
    if (runMode) {
        deferredGroups.append(GaugeFrames::GroupPrefix).append(frame);
        return true;
    }
    if (SendPending == 1) {
        const WaitEnd end = waitUntil([] { return SendPending != 1 || runMode; }, ComposeWaitMs);
        if (end == WaitEnd::Deadline) {
            MsgBox(deadlineMessage(what));
            return false;
        }
        if (runMode) {   // the run started while we waited
            deferredGroups.append(GaugeFrames::GroupPrefix).append(frame);
            return true;
        }
    }
    OutString = frame;
    SendPending = 1;
    return true;
}

bool composeGauge(int busID, int command, double value)
{
    if (busID == 1000 || busID == 2000)
        return IomLinkOf(busID / 1000).ComposeCmd(busID, command, value);
    const std::optional<QByteArray> frame = GaugeFrames::commandFrame(busID, command, value);
    if (!frame)
        return false;
    return sendConfigFrame(*frame, QStringLiteral("Command %1 for gauge ID %2").arg(command).arg(busID));
}

bool composeSetId(int oldID, int newID)
{
    const std::optional<QByteArray> frame = GaugeFrames::setIdFrame(oldID, newID);
    if (!frame) {
        MsgBox(WrongGaugeIdMessage);
        return false;
    }
    return sendConfigFrame(*frame, QStringLiteral("New ID %1 for gauge ID %2").arg(newID).arg(oldID));
}

std::optional<int> typedId(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    const std::optional<uint8_t> b = toByte(v);
    if (!b)
        return std::nullopt;
    return int(*b);
}

// A read-back waiting for the block of one bus ID; nested waits each get theirs.
struct ReadBack {
    int busID;
    std::optional<QByteArray> block;
};
std::vector<ReadBack*> readBacks;

// Sends the poll and waits for `got` with the reply deadline; the message when
// nothing came.
bool pollAndWait(int busID, const std::function<bool()>& got)
{
    ReplyReceived = 0;
    const bool sent = composeGauge(busID, 7, 0);
    ReplyTimeout = 20;
    if (sent) {
        // The configuration window's 20 ms timer counts ReplyTimeout down; the
        // wall clock ends the wait when that window is not there.
        const WaitEnd end = waitUntil(got, ReplyWaitMs, [] { return ReplyTimeout <= 0; });
        if (end == WaitEnd::Flag)
            return true;
    }
    MsgBox(noResponseMessage(busID));
    return false;
}

} // namespace

CommPort& SerialControl(SerialDevice device)
{
    // Never destroyed: the ports outlive every window and the event loop.
    static std::array<CommPort*, 6> controls{};
    CommPort*& c = controls[size_t(device)];
    if (!c) {
        c = new CommPort;
        // Told once per loss; Run (OpenSerialPorts) opens the port again.
        CommPort* port = c;
        QObject::connect(port, &CommPort::DeviceLost, port, [port](const QString& why) {
            MsgBox(commErrorMessage(port->commPort(), why));
        });
    }
    return *c;
}

QString commErrorMessage(int portNr, const QString& description)
{
    return QStringLiteral("Commmunicaton error COM port nr:") + QStringLiteral(" ") + QString::number(portNr) + CrLf
        + description + CrLf + QStringLiteral("Check for correct portnumbers") + CrLf
        + QStringLiteral("Current ComPort does not exist or isn't operational");
}

QString noResponseMessage(int busID)
{
    return QStringLiteral("Gauge with ID: ") + QString::number(busID) + QStringLiteral(" doesn't respond.");
}

void OpenSerialPorts()
{
    for (const DeviceLine& d : Devices) {
        const int n = T.*(d.portNr);
        if (n > 0)
            openOne(d, n);
    }
}

void OpenSerialPort(SerialDevice device)
{
    for (const DeviceLine& d : Devices) {
        const int n = T.*(d.portNr);
        if (d.device == device && n > 0)
            openOne(d, n);
    }
}

void CloseSerialPorts()
{
    // Every way out passes here: no yoke may keep its last force once its port is gone.
    sendYokesSafeState();
    try {
        for (const DeviceLine& d : Devices) {
            CommPort& p = SerialControl(d.device);
            if (p.PortOpen())
                p.setPortOpen(false);
        }
    } catch (const std::exception&) {
    }
}

bool ComposeGaugeCmd(int busID, int command, double value)
{
    return composeGauge(busID, command, value);
}

bool ComposeSetIdCmd(int oldID, int newID)
{
    return composeSetId(oldID, newID);
}

bool ComposeSetIdCmd(int oldID, int16_t& newID)
{
    if (!GaugeFrames::setIdFrame(oldID, newID)) {
        MsgBox(WrongGaugeIdMessage);
        newID = -1;
        return false;
    }
    return composeSetId(oldID, newID);
}

bool ComposeSetIdCmd(const QString& oldID, const QString& newID, int16_t* newIDVar)
{
    const std::optional<int> o = typedId(oldID);
    const std::optional<int> n = typedId(newID);
    if (!o || !n) {
        MsgBox(WrongGaugeIdMessage);
        if (newIDVar)
            *newIDVar = -1;
        return false;
    }
    return composeSetId(*o, *n);
}

bool CheckGaugeResponds(int busID)
{
    return pollAndWait(busID, [] { return ReplyReceived == 1; });
}

std::optional<QByteArray> ReadBackFor(int busID)
{
    ReadBack mine{busID, std::nullopt};
    readBacks.push_back(&mine);
    const bool answered = pollAndWait(busID, [&mine] { return mine.block.has_value(); });
    std::erase(readBacks, &mine);
    if (!answered)
        return std::nullopt;
    return mine.block;
}

void QueueGaugeCmd(int busID, int command, double value)
{
    if (const std::optional<QByteArray> frame = GaugeFrames::commandFrame(busID, command, value))
        OutString.append(GaugeFrames::GroupPrefix).append(*frame);
}

void SetPollCmd(int busID, int command, double value)
{
    if (const std::optional<QByteArray> frame = GaugeFrames::commandFrame(busID, command, value))
        PollCmd = QByteArray(1, GaugeFrames::GroupPrefix) + *frame;
}

void SendOutString()
{
    CommPort& p = SerialControl(SerialDevice::Bus);
    QByteArray out = OutString;
    if (!deferredGroups.isEmpty()) {
        // The poll stays last: its reply must not meet frames still going out.
        qsizetype at = out.size();
        if (!PollCmd.isEmpty() && out.endsWith(PollCmd))
            at -= PollCmd.size();
        out.insert(at, deferredGroups);
    }
    try {
        p.setInBufferCount(0);
        if (!out.isEmpty() && p.PortOpen()) {
            p.Output(out);
            deferredGroups.clear();
        }
    } catch (const std::exception& e) {
        const QString q = QStringLiteral("Error 13: An error has occured writing Data to Gauges") + CrLf
            + QStringLiteral("Error: ") + QString::fromLocal8Bit(e.what()) + CrLf
            + QStringLiteral("Check Virtual/USB Com Port") + CrLf + QStringLiteral("Continue?");
        if (!MsgBoxYesNo(q))
            callStopRun();
    }
}

void WriteCmdDuringConfigTick()
{
    if (SendPending != 1 || runMode)
        return;
    try {
        CommPort& p = SerialControl(SerialDevice::Bus);
        if (!p.PortOpen())
            p.setPortOpen(true);
        p.Output(OutString.left(7));
    } catch (const std::exception&) {
        // The frame is dropped, as a failed configuration send always was.
    }
    SendPending = 0;
}

void setBusRunMode(bool running)
{
    if (running == runMode)
        return;
    runMode = running;
    if (running) {
        if (SendPending == 1) {
            deferredGroups.append(GaugeFrames::GroupPrefix).append(OutString.left(7));
            SendPending = 0;
        }
        return;
    }
    if (deferredGroups.isEmpty())
        return;
    const QByteArray left = std::exchange(deferredGroups, {});
    try {
        CommPort& p = SerialControl(SerialDevice::Bus);
        if (!p.PortOpen())
            p.setPortOpen(true);
        p.Output(left);
    } catch (const std::exception& e) {
        MsgBox(QStringLiteral("Gauge bus: commands given during the run were not sent.") + CrLf
               + QString::fromLocal8Bit(e.what()));
    }
}

bool busRunMode() { return runMode; }

bool TakeBusReplyBlock()
{
    CommPort& p = SerialControl(SerialDevice::Bus);
    const int ev = p.CommEvent();
    if (ev == CommPort::comEventBreak || ev == CommPort::comEventFrame) {
        p.setInBufferCount(0);
        return false;
    }
    if (ev != CommPort::comEvReceive)
        return false;
    InString = p.Input();
    if (InString.size() <= 7)
        return false;
    if (!GaugeFrames::isWellFormedReply(InString)) {
        p.setInBufferCount(0);
        return false;
    }
    ReplyReceived = 1;
    for (ReadBack* r : readBacks)
        if (!r->block && uint8_t(InString[1]) == r->busID)
            r->block = InString;
    return true;
}

void resetBusState()
{
    OutString.clear();
    SendPending = 0;
    InString.clear();
    ReplyReceived = 0;
    ReplyTimeout = 0;
    PollCmd.clear();
    runMode = false;
    deferredGroups.clear();
}
