#include "platform/PcClock.h"

#include <utility>

namespace {
std::function<QDateTime()>& clockSource()
{
    static std::function<QDateTime()> source;
    return source;
}
} // namespace

QDateTime pcDateTime()
{
    const std::function<QDateTime()>& source = clockSource();
    return source ? source() : QDateTime::currentDateTime();
}

void setPcClock(std::function<QDateTime()> clock) { clockSource() = std::move(clock); }
