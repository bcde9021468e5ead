#include "devices/GaugeFrames.h"

#include "platform/Num.h"

#include <cmath>

namespace GaugeFrames {

namespace {
bool isByte(int v) { return v >= 0 && v <= 255; }
}

std::optional<QByteArray> commandFrame(int busID, int command, double value)
{
    if (!isByte(busID) || std::isnan(value))
        return std::nullopt;
    const bool negative = value < 0;
    const std::optional<int32_t> rounded = toInt32(std::fabs(value));
    if (!rounded)
        return std::nullopt;
    const uint32_t a = uint32_t(*rounded) & 0xFFFFu;   // higher bits are not transmitted
    const uint32_t lo = a & 0xFFu;
    const uint32_t hi = a >> 8;
    const uint32_t c = (uint32_t(command) * 16u + 8u + (negative ? 4u : 0u) + (hi & 2u) + (lo & 1u)) & 0xFFu;
    QByteArray f(6, '\0');
    f[0] = 0;
    f[1] = char(busID);
    f[2] = char(c);
    f[3] = char((lo & 254u) | 1u);
    f[4] = char((hi & 253u) | 2u);
    f[5] = char(255);
    return f;
}

std::optional<QByteArray> setIdFrame(int oldID, int newID)
{
    if (!isByte(oldID) || !isByte(newID))
        return std::nullopt;
    QByteArray f;
    f.append(char(0)).append(char(oldID)).append(char(44)).append(char(newID))
        .append(char(170)).append(char(255)).append(' ');
    return f;
}

std::optional<QByteArray> identifyFrame(int busID)
{
    if (!isByte(busID))
        return std::nullopt;
    QByteArray f;
    f.append(char(0)).append(char(busID)).append(char(124)).append(char(128))
        .append(char(170)).append(char(255));
    return f;
}

std::optional<DecodedCommand> decodeCommandFrame(const QByteArray& frame)
{
    if (frame.size() < 6 || uint8_t(frame[0]) != 0 || uint8_t(frame[5]) != 255)
        return std::nullopt;
    const uint8_t c = uint8_t(frame[2]);
    if ((c & 8u) == 0)
        return std::nullopt;
    const int lo = (uint8_t(frame[3]) & 254) | (c & 1);
    const int hi = (uint8_t(frame[4]) & 253) | (c & 2);
    const int magnitude = hi * 256 + lo;
    return DecodedCommand{uint8_t(frame[1]), c >> 4, (c & 4) ? -magnitude : magnitude};
}

bool isSetIdFrame(const QByteArray& frame)
{
    return frame.size() >= 6 && uint8_t(frame[0]) == 0 && uint8_t(frame[2]) == 44
        && uint8_t(frame[4]) == 170 && uint8_t(frame[5]) == 255;
}

bool isIdentifyFrame(const QByteArray& frame)
{
    return frame.size() >= 6 && uint8_t(frame[0]) == 0 && uint8_t(frame[2]) == 124
        && uint8_t(frame[3]) == 128 && uint8_t(frame[4]) == 170 && uint8_t(frame[5]) == 255;
}

} // namespace GaugeFrames
