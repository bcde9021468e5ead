#include "iomodules/IomLink.h"

#include "config/Tables.h"
#include "gaugebus/GaugeFrames.h"
#include "gaugebus/Serial.h"
#include "platform/CommPort.h"
#include "platform/MsgBox.h"
#include "platform/Wait.h"

#include <utility>

IomLink::IomLink(int module) : Module(module), ModuleCode(module * 1000) {}

CommPort& IomLink::port() const
{
    return SerialControl(Module == 1 ? SerialDevice::IOM1 : SerialDevice::IOM2);
}

int IomLink::portNumber() const { return Module == 1 ? T.ComPortIOM1 : T.ComPortIOM2; }

QString IomLink::portErrorText() const
{
    return Module == 1 ? QStringLiteral("Error opening Com Port for IO Module #1.")
                       : QStringLiteral("Error opening Com Port for IO Module #2.");
}

bool IomLink::ComposeCmd(int /*ID: the frame always carries 10*/, int Cmd, double Value)
{
    const std::optional<QByteArray> frame = GaugeFrames::commandFrame(IomFrameID, Cmd, Value);
    if (!frame)
        return false;
    if (LoopRunning == 1) {
        DeferredOut.append(GaugeFrames::GroupPrefix).append(*frame);
        return true;
    }
    if (CmdPending == 1) {
        const WaitEnd end = waitUntil([this] { return CmdPending != 1 || LoopRunning == 1; }, ComposeWaitMs);
        if (end == WaitEnd::Deadline) {
            MsgBox(QStringLiteral("IO Module #%1 busy: the previous command was not sent within %2 second.\r\n"
                                  "Command %3 was not sent.")
                       .arg(Module).arg(ComposeWaitMs / 1000).arg(Cmd));
            return false;
        }
        if (LoopRunning == 1) {
            DeferredOut.append(GaugeFrames::GroupPrefix).append(*frame);
            return true;
        }
    }
    OutBuf = *frame;
    CmdPending = 1;
    return true;
}

void IomLink::QueueCmd(int ID, int Cmd, double Value)
{
    if (const std::optional<QByteArray> frame = GaugeFrames::commandFrame(ID, Cmd, Value))
        OutBuf.append(GaugeFrames::GroupPrefix).append(*frame);
}

void IomLink::WriteCmdDuringConfigTick()
{
    if (CmdPending != 1)
        return;
    try {
        CommPort& p = port();
        if (!p.PortOpen())
            p.setPortOpen(true);
        p.Output(OutBuf.left(7));
    } catch (const std::exception&) {
    }
    CmdPending = 0;
}

void IomLink::OpenCommPort()
{
    const int n = portNumber();
    if (n == 0)
        return;
    try {
        CommPort& p = port();
        if (p.PortOpen())
            p.setPortOpen(false);
        p.setCommPort(n);
        p.setSettings(QStringLiteral("38400,N,8,2"));
        p.setSThreshold(0);
        p.setInputMode(0);
        p.setRThreshold(25);
        p.setInputLen(25);
        p.setNullDiscard(false);
        ReplyReceived = 0;
        p.setPortOpen(true);
        p.setPortOpen(false);
        p.setPortOpen(true);
        p.setOutBufferCount(0);
        p.Input();
        InBuf.clear();
    } catch (const std::exception&) {
        MsgBox(portErrorText());
    }
}

QByteArray IomLink::withDeferred(const QByteArray& tickOut)
{
    if (DeferredOut.isEmpty())
        return tickOut;
    QByteArray out = tickOut;
    // Every group is 7 bytes; the last one is the poll.
    const qsizetype at = out.size() >= 7 ? out.size() - 7 : out.size();
    out.insert(at, std::exchange(DeferredOut, {}));
    return out;
}

void IomLink::flushDeferred()
{
    if (DeferredOut.isEmpty())
        return;
    const QByteArray left = std::exchange(DeferredOut, {});
    try {
        CommPort& p = port();
        if (!p.PortOpen())
            p.setPortOpen(true);
        p.Output(left);
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("IO Module #%1: commands given during the run were not sent.").arg(Module));
    }
}

void IomLink::reset()
{
    OutBuf.clear();
    InBuf.clear();
    CmdPending = 0;
    ReplyReceived = 0;
    LoopRunning = 0;
    DeferredOut.clear();
}

IomLink& IomLinkOf(int module)
{
    static IomLink one(1);
    static IomLink two(2);
    return module == 2 ? two : one;
}
