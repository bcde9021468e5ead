#include "gaugebus/Serial.h"

#include "config/Tables.h"
#include "devices/GaugeFrames.h"
#include "gaugebus/LineLoad.h"
#include "gaugebus/ReplyDecoder.h"
#include "platform/CommPort.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "platform/Wait.h"
#include "simlink/SimlinkHooks.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

const QString CrLf = QStringLiteral("\r\n");

bool composeGauge(int busID, int command, double value)
{
    if (const std::optional<bool> routed = deviceOwner().composeRouted(busID, command, value))
        return *routed;
    const std::optional<QByteArray> frame = GaugeFrames::commandFrame(busID, command, value);
    if (!frame)
        return false;
    return LinkOf(SerialDevice::Bus).compose(*frame, QStringLiteral("Command %1 for gauge ID %2").arg(command).arg(busID));
}

bool composeSetId(int oldID, int newID)
{
    const std::optional<QByteArray> frame = GaugeFrames::setIdFrame(oldID, newID);
    if (!frame) {
        MsgBox(WrongGaugeIdMessage);
        return false;
    }
    return LinkOf(SerialDevice::Bus).compose(*frame, QStringLiteral("New ID %1 for gauge ID %2").arg(newID).arg(oldID));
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

struct NumberedBlock {
    QByteArray block;
    uint64_t number = 0;
};
uint64_t blocksArrived = 0;
std::array<NumberedBlock, 256> lastBlockOf;

// The run-time tick's frames, from BeginBusTick to SendOutString.
QByteArray tickOut;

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

FrameProtocol busFrameProtocol()
{
    // The sender writes a frame's 7 bytes; a frame held for the run goes behind the
    // group byte, as the tick's own frames do.
    return {&OutString, &SendPending, GaugeFrames::PendingWriteLen, QByteArray(1, GaugeFrames::GroupPrefix)};
}

QString noResponseMessage(int busID)
{
    return QStringLiteral("Gauge with ID: ") + QString::number(busID) + QStringLiteral(" doesn't respond.");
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

uint64_t ReplyBlockNumber() { return blocksArrived; }

std::optional<QByteArray> ReplyBlockSince(int busID, uint64_t number)
{
    if (busID < 0 || busID > 255)
        return std::nullopt;
    const NumberedBlock& b = lastBlockOf[size_t(busID)];
    if (b.number <= number)
        return std::nullopt;
    return b.block;
}

void SetPendingFrame(const QByteArray& frame)
{
    OutString = frame;
    SendPending = 1;
}

void BeginBusTick()
{
    tickOut.clear();
    PollCmd.clear();
}

void QueueGaugeCmd(int busID, int command, double value)
{
    if (const std::optional<QByteArray> frame = GaugeFrames::commandFrame(busID, command, value))
        tickOut.append(GaugeFrames::GroupPrefix).append(*frame);
}

void AppendPollCmd() { tickOut += PollCmd; }

const QByteArray& BusTickFrames() { return tickOut; }

void SetPollCmd(int busID, int command, double value)
{
    if (const std::optional<QByteArray> frame = GaugeFrames::commandFrame(busID, command, value))
        PollCmd = QByteArray(1, GaugeFrames::GroupPrefix) + *frame;
}

void SendOutString()
{
    SerialLink& bus = LinkOf(SerialDevice::Bus);
    CommPort& p = bus.port();
    // The poll stays last: its reply must not meet frames still going out.
    const qsizetype pollLen = !PollCmd.isEmpty() && tickOut.endsWith(PollCmd) ? PollCmd.size() : 0;
    const QByteArray out = bus.withHeld(tickOut, pollLen);
    try {
        p.setInBufferCount(0);
        if (!out.isEmpty() && p.PortOpen()) {
            bus.writeTick(out);
            bus.dropHeld();
            busLineLoad.tickBytes = out.size();
        }
    } catch (const std::exception& e) {
        const QString q = QStringLiteral("Error 13: An error has occured writing Data to Gauges") + CrLf
            + QStringLiteral("Error: ") + QString::fromLocal8Bit(e.what()) + CrLf
            + QStringLiteral("Check Virtual/USB Com Port") + CrLf + QStringLiteral("Continue?");
        if (!MsgBoxYesNo(q))
            callStopRun();
    }
}

QString busOverloadText(int portNr, qint64 tickBytes, int tickMs)
{
    return QStringLiteral("Gauge bus on COM port %1 overloaded: a tick needs %2 bytes, the line carries %3 per %4 ms tick."
                          " Needles are updated less often.")
        .arg(portNr)
        .arg(tickBytes)
        .arg(qint64(SerialLink::bytesPerMs() * tickMs))
        .arg(tickMs);
}

bool busLineBehind(int tickMs)
{
    SerialLink& bus = LinkOf(SerialDevice::Bus);
    BusLineLoad& load = busLineLoad;
    const bool behind = bus.lineBehind(tickMs);
    if (behind) {
        load.keptUpMs = 0;
        if (!load.overloaded) {
            load.overloaded = true;
            ++load.episodes;
            load.text = busOverloadText(T.ComPortBus, load.tickBytes, tickMs);
            load.lastText = load.text;
        }
    } else if (load.overloaded) {
        // A second without falling behind ends the episode.
        load.keptUpMs += tickMs;
        if (load.keptUpMs >= 1000) {
            load.overloaded = false;
            load.text.clear();
        }
    }
    return behind;
}

void WriteCmdDuringConfigTick() { LinkOf(SerialDevice::Bus).senderTick(); }

void setBusRunMode(bool running)
{
    SerialLink& bus = LinkOf(SerialDevice::Bus);
    if (running)
        bus.startRun();
    else
        bus.stopRun();
}

bool busRunMode() { return LinkOf(SerialDevice::Bus).Running == 1; }

bool TakeBusReplyBlock(const LinkBlock& block)
{
    if (!block.received())
        return false;
    InString = block.bytes;
    if (!block.wellFormed())
        return false;
    ReplyReceived = 1;
    lastBlockOf[uint8_t(InString[1])] = {InString, ++blocksArrived};
    for (ReadBack* r : readBacks)
        if (!r->block && uint8_t(InString[1]) == r->busID)
            r->block = InString;
    return true;
}

void resetBusState()
{
    LinkOf(SerialDevice::Bus).reset();
    busLineLoad = BusLineLoad{};
    ReplyTimeout = 0;
    PollCmd.clear();
    tickOut.clear();
    blocksArrived = 0;
    lastBlockOf.fill({});
}
