#include "yokes/YokeStartup.h"

#include "config/Tables.h"
#include "platform/Num.h"
#include "yokes/Yoke2Loop.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"
#include "yokes/YokeState.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

int cint(double v) { return std::isfinite(v) ? int(roundHalfEven(std::clamp(v, -1e6, 1e6))) : 0; }
int pct(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

} // namespace

int deadbandSent(int16_t setting) { return pct(setting, 0, 25); }

int startRollTarget(const YokeLink& link, const YokeSettings& s)
{
    const YokeCalibration& c = link.cal;
    return std::clamp(cint((c.AilMax - c.AilMin) * (pct(s.CentreCorrAil, -100, 100) / 100.0) + c.AilCentre),
                      c.rollLow(), c.rollHigh());
}

int startPitchTarget(const YokeLink& link, const YokeSettings& s)
{
    const YokeCalibration& c = link.cal;
    return std::clamp(cint((c.ElevMax - c.ElevMin) * (pct(s.CentreCorrElev, -100, 100) / 100.0) + c.ElevCentre),
                      c.pitchLow(), c.pitchHigh());
}

void sendStartFrame(YokeLink& link, const YokeSettings& s, int mode, int phase, bool zeroForces, int& rollPos,
                    int& pitchPos)
{
    switch (phase) {
    case 1: {
        rollPos = startRollTarget(link, s);
        pitchPos = startPitchTarget(link, s);
        int zero = 0;
        int zero2 = 0;
        link.ComposeCmd(link.GaugeIDYoke, YokeCmdSetPoints, rollPos, zero, pitchPos, zero2);
        break;
    }
    case 2:
        link.ComposeCmd(link.GaugeIDYoke, YokeCmdDeadband, deadbandSent(s.DeadbandAil), 0, deadbandSent(s.DeadbandElev),
                        0);
        break;
    case 3: {
        const int rollThreshold = cint(pct(s.ForceThresholdAil, 0, 20) / 100.0 * 512);
        const int pitchThreshold = cint(pct(s.ForceThresholdElev, 0, 20) / 100.0 * 512);
        int mAil = 0;
        int mElev = 0;
        switch (link.cal.valid() && !zeroForces ? mode : int(ModeOff)) {
        case ModeCentre: mAil = s.MaxForceCentreAil; mElev = s.MaxForceCentreElev; break;
        case ModeFFB: mAil = s.MaxForceFFBAil; mElev = s.MaxForceFFBElev; break;
        case ModeFollowAP: mAil = s.MaxForceFollowAPAil; mElev = s.MaxForceFollowAPElev; break;
        case ModeServo: mAil = s.MaxForceServoAil; mElev = s.MaxForceServoElev; break;
        default: break;
        }
        const int rollMax = std::clamp(cint(pct(mAil, 0, 100) / 100.0 * 511), 0, ForceLimitCeiling);
        const int pitchMax = std::clamp(cint(pct(mElev, 0, 100) / 100.0 * 511), 0, ForceLimitCeiling);
        link.ComposeCmd(link.GaugeIDYoke, YokeCmdForceLimits, rollMax, rollThreshold, pitchMax, pitchThreshold);
        break;
    }
    default:
        return;
    }
    link.SendSerial();
}

void sendSafeState(YokeLink& link)
{
    // A recovery that closed the port must not swallow the way out: the yoke would keep
    // its last force. The port opens now, or the frames go as soon as it is back.
    link.endRecovery();
    if (!link.port.isOpen()) {
        link.SafeStateDue = link.LinkErrorState > 0;
        return;
    }
    link.PendingOutput.clear();
    link.ComposeFrames(safeStateFrames(link));
    const bool muted = std::exchange(link.Muted, false);
    link.SafeStateDue = !link.SendSerial();
    link.Muted = muted;
}

QByteArray safeStateFrames(const YokeLink& link)
{
    const YokeCalibration& c = link.cal;
    auto frame = [&link](int command, std::array<double, 4> v) { return packYokeFrame(link.GaugeIDYoke, command, v); };
    QByteArray out = frame(YokeCmdSetPoints, {double(std::clamp<int>(c.AilCentre, c.rollLow(), c.rollHigh())), 0,
                                              double(std::clamp<int>(c.ElevCentre, c.pitchLow(), c.pitchHigh())), 0});
    if (link.Yoke == 1)
        out += frame(YokeCmdPitchPower, {2, 0, 0, 0}) + frame(YokeCmdRollPower, {2, 0, 0, 0});
    else
        out += frame(YokeCmdForceLimits, {0, 0, 0, 0});
    return out;
}

void sendYokesSafeStateAtOnce()
{
    for (const int yoke : {1, 2}) {
        YokeLink& link = YokeLinkOf(yoke);
        if (link.port.isOpen())
            link.port.writeAtOnce(safeStateFrames(link));
    }
}

void stopYokes()
{
    Yoke1Loop().stop();
    Yoke2LoopOf().stop();
}

bool profileFromEditor(const std::array<std::array<float, 13>, 3>& stored, std::array<int16_t, 11>& speed,
                       std::array<float, 11>& force)
{
    bool ok = true;
    const double top = double(stored[1][12]);
    for (size_t k = 0; k <= 10; ++k) {
        const double v = (double(stored[1][k]) - 800) / 10000 * top * 100;
        if (const auto s = toInt16(v))
            speed[k] = *s;
        else
            ok = false;
        force[k] = float((5500 - double(stored[2][k])) / 5000 * 100);
    }
    return ok;
}

void loadCalibration(YokeCalibration& c, const std::array<int16_t, 5>& saved)
{
    c.ElevMin = saved[0];
    c.ElevMax = saved[1];
    c.AilMin = saved[2];
    c.AilMax = saved[3];
    c.derive();
}
