#include "iomodules/EngineCluster.h"

#include "iomodules/EcLoop.h"

std::optional<QByteArray> singleNeedleFrame(int needle, int steps, uint8_t backlightOn, uint8_t displaysOn)
{
    if (needle < 0 || needle >= int(NeedleBytePos.size()) || steps < -32768 || steps > 32767)
        return std::nullopt;
    QByteArray f(ECFrameLen, '\0');
    f[0] = 'F';
    const int pos = NeedleBytePos[size_t(needle)] - 1;
    const uint16_t word = uint16_t(int16_t(steps));
    f[pos] = char(word >> 8);
    f[pos + 1] = char(word & 0xFF);
    f[37] = char((backlightOn == 1 ? 1 : 0) | (displaysOn == 0 ? 2 : 0));
    f[38] = char(170);
    f[39] = char(170);
    return f;
}

bool ecReplyFits(const ReplyPart& part, const QByteArray& /*last*/) { return part.has(0) && part.at(0) == 255; }

BlockReader ecReplyReader()
{
    // Characters 2..14: the unit's own, read by nobody.
    constexpr quint32 unread = ((1u << 14) - 1) & ~1u;
    return BlockReader::byTurn(ECReplyLen, ecReplyFits, 0, unread);
}

void resetEngineClusterState()
{
    ECNeedlePort.fill(0);
    LinkOf(SerialDevice::EC).reset();
    ECOutString.clear();
    ECVersion.clear();
    ECRecalState = 0;
    ECRecalCountdown = 0;
    ECBacklightOn = 0;
    ECDisplaysOn = 0;
    ECBacklightLevel = 0;
    ECBacklightCmd = 0;
    ECPortsOpened = 0;
    ecLoop().reset();
}
