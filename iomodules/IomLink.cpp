#include "iomodules/IomLink.h"

#include "config/Tables.h"
#include "devices/GaugeFrames.h"
#include "devices/Devices.h"
#include "iomodules/IomLoop.h"
#include "platform/CommPort.h"


IomLink::IomLink(int module)
    : Module(module), ModuleCode(module * 1000), link(LinkOf(module == 1 ? SerialDevice::IOM1 : SerialDevice::IOM2)),
      InBuf(link.InString), ReplyReceived(link.ReplyReceived), LoopRunning(link.Running)
{
    // Frames as on the gauge bus: the sender writes 7 bytes, a held frame goes behind 255.
    link.setProtocol({&OutBuf, &CmdPending, GaugeFrames::PendingWriteLen, QByteArray(1, GaugeFrames::GroupPrefix)});
}

namespace {

constexpr int HighPartsFirst = 12, HighPartsEnd = 16; // bytes 13..16
// Bytes 2, 3, 5 and 12: nothing reads them, so readings that differ only there read alike.
constexpr quint32 UnreadPositions = (1u << 1) | (1u << 2) | (1u << 4) | (1u << 11);

} // namespace

// Only the first and last bytes frame a report: one cut by the turn's end, its start there,
// may still become a report.
bool iomReportFits(const ReplyPart& part, const QByteArray& /*last*/)
{
    if (part.first != 0 || part.at(0) != 0)
        return false;
    if (part.has(IomReplyLen - 1) && part.at(IomReplyLen - 1) != 255)
        return false;
    for (int pos = HighPartsFirst; pos < HighPartsEnd; ++pos)
        if (part.has(pos) && (part.at(pos) & 0xCC) != 0)
            return false;
    return true;
}

BlockReader iomReportReader() { return BlockReader::byTurn(IomReplyLen, iomReportFits, 0, UnreadPositions); }

CommPort& IomLink::port() const { return link.port(); }

int IomLink::portNumber() const { return Module == 1 ? T.ComPortIOM1 : T.ComPortIOM2; }

QString IomLink::portErrorText() const
{
    return Module == 1 ? QStringLiteral("Error opening Com Port for IO Module #1.")
                       : QStringLiteral("Error opening Com Port for IO Module #2.");
}

bool IomLink::ComposeCmd(int /*ID: the frame always carries 10*/, int Cmd, double Value)
{
    // Its sender writes the frame whether or not the status window was ever loaded.
    IomLoopOf(Module).useLink();
    const std::optional<QByteArray> frame = GaugeFrames::commandFrame(IomFrameID, Cmd, Value);
    if (!frame)
        return false;
    return link.compose(*frame, QStringLiteral("Command %1").arg(Cmd));
}

void IomLink::QueueCmd(int ID, int Cmd, double Value)
{
    if (const std::optional<QByteArray> frame = GaugeFrames::commandFrame(ID, Cmd, Value))
        OutBuf.append(GaugeFrames::GroupPrefix).append(*frame);
}

void IomLink::WriteCmdDuringConfigTick() { link.senderTick(); }

void IomLink::OpenCommPort()
{
    const int n = portNumber();
    if (n == 0)
        return;
    ReplyReceived = 0;
    // The first failing step ends the set-up with the module's message, unless the
    // port's failure has been told already.
    link.open(n, [this](const QString&) {
        if (!link.failureTold())
            link.tellFailure(portErrorText());
    }, true);
}

QByteArray IomLink::withDeferred(const QByteArray& tickOut)
{
    // Every group is 7 bytes; the last one is the poll.
    const QByteArray out = link.withHeld(tickOut, 7);
    link.dropHeld();
    return out;
}

void IomLink::flushDeferred() { link.stopRun(); }

void IomLink::reset() { link.reset(); }

IomLink& IomLinkOf(int module)
{
    static IomLink one(1);
    static IomLink two(2);
    return module == 2 ? two : one;
}
