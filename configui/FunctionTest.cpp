#include "configui/FunctionTest.h"

#include "config/Tables.h"
#include "platform/Num.h"
#include "simlink/ConvertUDP.h"
#include "simlink/SimPorts.h"
#include "simlink/UdpReceiver.h"

std::optional<QString> testDataTypeName(int dataType)
{
    static const char* const names[9] = {"Byte",     "Integer",     "Unsigned Int.",  "Long",    "Float",
                                         "BCD code", "Xplane CMND", "Xplane Dataref", "Not used"};
    if (dataType < 0 || dataType > 8)
        return std::nullopt;
    return QString::fromLatin1(names[dataType]);
}

std::optional<QString> writeRangeMessage(int dataType, double value)
{
    struct Range {
        double lo, hi;
        const char* message;
    };
    static const Range ranges[6] = {
        {0, 255, "Datatype is byte; Value must be 0 end 255"},
        {-32767, 32767, "Datatype is Integer; Value must be -32767 and  +32767"},
        {0, 65535, "Datatype is Unsigned Integer; Value must between 0 and  65535"},
        {-2147483648.0, 2147483647.0, "Datatype is Long; Value must between -2147483648 and 2147483647"},
        {0, 0, nullptr},
        {0, 9999, "Datatype is BCD code; Value must between 0 and  9999"},
    };
    if (dataType < 0 || dataType > 5 || !ranges[dataType].message)
        return std::nullopt;
    const Range& r = ranges[dataType];
    if (value < r.lo || value > r.hi)
        return QString::fromLatin1(r.message);
    return std::nullopt;
}

QString readingText(float v) { return Format(double(v), QStringLiteral("######0.0000")); }

void sweepAdvance(SweepState& s, float lower, float upper, float step)
{
    if (!s.down) {
        s.value += step;
        if (upper < s.value) {
            s.value -= step;
            s.down = true;
        }
    } else {
        s.value -= step;
        if (lower > s.value) {
            s.value += step;
            s.down = false;
        }
    }
}

int16_t openTestPort(int16_t fn, uint8_t slot)
{
    const int16_t user = CurrentPortUser;
    CurrentPortUser = TestToolPortUser;
    int16_t port = -1;
    OpenSimPort(fn, slot, port);
    CurrentPortUser = user;
    if (port >= 0)
        EnableReadSimPort(port);
    return port;
}

namespace {

bool isToolPort(int16_t p) { return p >= 0 && p < PortCount && PortUsedBy[p] == TestToolPortUser; }

void endSubscription(int32_t identifier)
{
    for (int i = 0; i < RrefCount; ++i) {
        if (RrefIndex[i] != identifier)
            continue;
        SendXplaneRREF(RrefPath[i], 0, identifier, 0);
        RrefFrequency.erase(RrefFrequency.begin() + i);
        RrefIndex.erase(RrefIndex.begin() + i);
        RrefPath.erase(RrefPath.begin() + i);
        RrefValue.erase(RrefValue.begin() + i);
        --RrefCount;
        return;
    }
}

// The DATA group a reading port asks X-Plane for; nullopt for datarefs and ports not read.
std::optional<int> readGroup(int16_t p)
{
    if (PortReadEnabled[p] == 0 || T.FunctionTable[PortFunction[p]].FunctionDataType == 7)
        return std::nullopt;
    const auto pair = slotPair(PortFunction[p], PortSeqNr[p]);
    return pair ? std::optional<int>(pair->index) : std::nullopt;
}

}  // namespace

void closeTestPorts(std::vector<int16_t>& ports)
{
    for (const int16_t p : ports) {
        if (!isToolPort(p))
            continue;
        endSubscription(p);
        const auto group = readGroup(p);
        PortReadEnabled[p] = 0;
        if (!group)
            continue;
        bool stillNeeded = false;
        for (int16_t q = 0; q < PortCount && !stillNeeded; ++q)
            stillNeeded = readGroup(q) == group;
        if (!stillNeeded && T.NoUsel == 0)
            SendUSEL(*group);
    }
    ports.clear();
}
