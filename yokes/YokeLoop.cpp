#include "yokes/YokeLoop.h"

#include "yokes/Pedals.h"

#include "config/Tables.h"
#include "devices/Devices.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "simlink/SimPorts.h"
#include "yokes/YokeStartup.h"
#include "yokes/YokeInputs.h"
#include "yokes/YokeSwitches.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace {

constexpr int16_t NoTarget = 9999;
constexpr int ShockForce = 200;
constexpr int GroundElevatorForce = 120;

std::mt19937_64& generator()
{
    static std::mt19937_64 g(20260101u);
    return g;
}

// A value from the simulator that is not a number counts as missing (0).
double fin(double v) { return std::isfinite(v) ? v : 0.0; }

// CInt and Int on values the limits keep small; a non-number gives 0, never UB.
int cint(double v) { return int(roundHalfEven(std::clamp(fin(v), -1e6, 1e6))); }
int intf(double v) { return int(std::floor(std::clamp(fin(v), -1e6, 1e6))); }

double limd(double v, double lo, double hi) { return std::clamp(fin(v), lo, hi); }

// A setting from the file, held to its slider's range before use.
int pct(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// The value as a "#0.0" box shows it.
double shown(double v)
{
    bool ok = false;
    const double d = Format(fin(v), QStringLiteral("#0.0")).toDouble(&ok);
    return ok ? d : 0.0;
}

QString f1(double v) { return Format(v, QStringLiteral("#0.0")); }

const QString ModeIndicators[4] = {QStringLiteral("BoxCenterActive"), QStringLiteral("boxFFBactive"),
                                   QStringLiteral("boxFollowAPActive"), QStringLiteral("boxServoActive")};

} // namespace

void openFFBItemPorts()
{
    CurrentPortUser = 5000;
    for (int i = 0; i <= 17; ++i) {
        uint8_t slot = 1;
        int16_t port = -1;
        OpenSimPort(int16_t(280 + i), slot, port);
        FFBPorts[size_t(i)] = port;
        if (i <= 11 || i == 14)
            EnableReadSimPort(port);
    }
}

double yokeRandom()
{
    // 53 random bits over 2^53: uniform in [0, 1), never 1.
    return double(generator()() >> 11) * 0x1.0p-53;
}

void resetYokeRandom()
{
    generator().seed(20260101u);
}

YokeLoop::YokeLoop(YokeLink& l, YokeLink* o)
    : link(l), other(o), view(l.view),
      // The timer also runs on, without the loop, to finish a recovery: the port must not
      // stay closed for good.
      clock([this] { timerOn ? ProcessTimer_Timer() : link.recoveryTick(); },
            [this] { SwichPowerOffTimer_Timer(); }, [this] { return timerOn || link.recovering(); })
{
    silenceTimer.setObjectName(QStringLiteral("SilenceTimer"));
    silenceTimer.setSingleShot(true);
    silenceTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&silenceTimer, &QTimer::timeout, &silenceTimer, [this] { SilenceTimer_Timer(); });
}

void YokeLoop::SilenceTimer_Timer()
{
    if (!running || lost || heldForBox)
        return;
    link.port.takeReplies();
    graceAfterStall();
    if (heardAgain() || silentForMs() < YokeSilenceLimitMs) {
        silenceLooks = 0;
        armSilenceTimer();
        return;
    }
    if (replyMayBeWaiting()) {
        // Looked at again once the link can tell whether they are a reply, or when the
        // safety second leaves no more time.
        silenceTimer.start(int(std::clamp<qint64>(safeBy() - yokeNowMs(), 0, QuietLineMs + 1)));
        return;
    }
    loseLink();
    if (clock.ticked)
        clock.ticked();   // the window shows it now, not at the next tick
}

const YokeSettings& YokeLoop::settings() const { return T.Yoke1; }

bool YokeLoop::master() const { return YokeState.Yoke1Slave == 0; }

int YokeLoop::effectiveMode() const
{
    return link.cal.valid() ? YokeState.Yoke1Mode : int(ModeOff);
}

namespace {

float busAirspeed()
{
    const auto& read = deviceOwner().gaugeBus.airspeed;
    return read ? read() : 0.0f;
}

float busAltitude()
{
    const auto& read = deviceOwner().gaugeBus.altitude;
    return read ? read() : 0.0f;
}

} // namespace

double YokeLoop::airspeedShown() const { return shown(busAirspeed()); }

// ---- operations ------------------------------------------------------------------------

void YokeLoop::run()
{
    stopped = false;
    const int16_t t = int16_t(pct(settings().StandbyTimer, StandbyTimerMin, StandbyTimerMax));
    RollStandbyCountdown = t;
    PitchStandbyCountdown = t;
    RollOnRequest = 1;
    PitchOnRequest = 1;
    StartPhase = 1;
    running = true;
    timerOn = true;
    // A yoke that never answers (a broken receive line, a wrong device) is lost a
    // second after Run as one that falls silent later.
    lost = false;
    silentTicks = 0;
    silenceLooks = 0;
    lastSound = link.SoundReplies;
    runAt = yokeNowMs();
    lastTickAt = 0;
    stallGraced = false;
    graceUntil = 0;
    armSilenceTimer();
    answeredYes.clear();
}

void YokeLoop::stop()
{
    running = false;
    stopped = true;
    timerOn = false;
    clock.stop();
    silenceTimer.stop();
    sendSafeState(link);
    YokeState.Yoke1RollPower = 0;
    YokeState.Yoke1PitchPower = 0;
}

void YokeLoop::selectMode(int mode)
{
    Ramp = 0;
    YokeState.Yoke1Mode = int16_t(mode);
    StartPhase = 1;
    if (mode != ModeOff) {
        RollLastPercent = 1000;
        PitchLastPercent = 1000;
        RollStandbyRequest = 0;
        PitchStandbyRequest = 0;
        RollOnRequest = 1;
        PitchOnRequest = 1;
    }
    if (mode == ModeFollowAP) {
        RollSlew = 512;
        PitchSlew = 512;
    }
    for (int i = 0; i < 4; ++i)
        view.setBack(ModeIndicators[i], i == mode ? YokeRed : YokeGreen);
    timerOn = true;
}

void YokeLoop::SwichPowerOffTimer_Timer()
{
    const int mode = effectiveMode();
    if (mode == ModeCentre || mode == ModeFFB) {
        if (RollStandbyCountdown >= 1)
            --RollStandbyCountdown;
        else
            RollStandbyRequest = 1;
        if (PitchStandbyCountdown >= 1)
            --PitchStandbyCountdown;
        else
            PitchStandbyRequest = 1;
    }
    link.showReplyRate();
}

void YokeLoop::ProcessTimer_Timer()
{
    // A modal box holds a tick up (one of ours, or a "Continue?" question of the
    // simulator link): its answer comes first, and meanwhile the yoke has no force.
    if (inTick || simlinkQuestionOpen()) {
        holdForBox();
        return;
    }
    if (heldForBox)
        resumeAfterBox();
    inTick = true;
    {
        const AskOnce once(answeredYes);
        const BeforeModalBox before([this] { holdForBox(); });
        tick();
    }
    inTick = false;
    link.Muted = false;
    if (heldForBox)
        resumeAfterBox();
}

void YokeLoop::holdForBox()
{
    if (heldForBox)
        return;
    heldForBox = true;
    // What this tick composed so far is dropped for the safe frames, and what it
    // composes after the box is answered never goes.
    sendSafeState(link);
    link.Muted = inTick;
    YokeState.Yoke1RollPower = 0;
    YokeState.Yoke1PitchPower = 0;
}

void YokeLoop::resumeAfterBox()
{
    heldForBox = false;
    // Nothing was sent while the box held the ticks up, so nothing came back: the yoke's
    // silence counts from here.
    runAt = yokeNowMs();
    silentTicks = 0;
    silenceLooks = 0;
    // Forces return only through a fresh start-up and ramp.
    if (running)
        selectMode(YokeState.Yoke1Mode);
}

void YokeLoop::tick()
{
    // The replies to the last send, read as a whole before anything acts on them.
    link.port.takeReplies();
    // What the switches showed up to here acts in this tick or, where it acts on no switch, never;
    // what its own write hands over (a reply held for its verdict) acts in the next.
    switchesTaken = false;
    const qsizetype shownBefore = link.SwitchesShown.size();
    const auto dropUnseen = qScopeGuard([this, shownBefore] {
        if (!switchesTaken)
            link.SwitchesShown.remove(0, std::min(shownBefore, link.SwitchesShown.size()));
    });
    link.RecoverCommPort();
    // Whoever opened the port since the last tick (the recovery included) is known now.
    link.followOpenings();
    restartOnNewOpening();
    // A silence not yet sure: the tick leaves the bytes that may still become a reply to the
    // link, which its send would drop.
    if (!watchdog())
        return;
    // Nothing is composed while the line is behind: start-up and ramp go on as frames leave.
    if (link.lineBehind())
        return;
    if (StartPhase >= 1 && StartPhase <= 4) {
        startupPhase();
        return;
    }
    // The ramp starts once the yoke has answered its start-up, so its force rises from 0.
    if (RampCount > 0 && answeredStartUp()) {
        --RampCount;
        Ramp = float(Ramp + 0.01f);
    }
    link.PendingOutput.clear();
    displays();
    if (master())
        for (int16_t i = 0; i <= 3; ++i)
            GetPortFFB(i);
    statusDisplays();
    powerManagement();
    if (powerAction())
        return;
    autoSwitch();
    if (YokeState.Yoke1Slave == 1)
        YokeState.Yoke1Follows = settings().SlaveFollowsMaster == 1 ? 2 : 3;
    modeStep(effectiveMode());
    switches();
    trim();
    shakerStep();
    if (master() && settings().CheckRudderPedalsExternal != 0 && SendPedalsToSim)
        SendPedalsToSim();
    // Also configuration frames still waiting with nothing of the tick's own.
    link.SendSerial();
}

// ---- watchdog ------------------------------------------------------------------------

void YokeLoop::graceAfterStall()
{
    const qint64 now = yokeNowMs();
    if (!running || lastTickAt == 0 || now - lastTickAt < YokeStallMs || stallGraced)
        return;
    // The program itself was held up: the yoke was asked nothing meanwhile. It has the
    // frames that go now, and a tick, to answer (once per silence).
    stallGraced = true;
    graceUntil = std::min<qint64>(now + YokeStallGraceTicks * YokeTickMs, safeBy());
    silentTicks = std::min(silentTicks, YokeWatchdogTicks - YokeStallGraceTicks);
}

bool YokeLoop::watchdog()
{
    bool waiting = false;
    graceAfterStall();
    lastTickAt = yokeNowMs();
    const bool heard = heardAgain();
    lastSound = link.SoundReplies;
    if (heard) {
        silentTicks = 0;
        silenceLooks = 0;
        stallGraced = false;
        if (lost) {
            // Back: forces return only through a fresh start-up and ramp.
            lost = false;
            selectMode(YokeState.Yoke1Mode);
        }
    } else if (!lost && (++silentTicks >= YokeWatchdogTicks || (running && silentForMs() >= YokeSilenceLimitMs))) {
        waiting = replyMayBeWaiting();
        if (!waiting)
            loseLink();
    }
    if (running && !lost)
        armSilenceTimer();
    if (other) {
        if (other->SoundReplies != otherLastSound) {
            otherLastSound = other->SoundReplies;
            otherSilentTicks = 0;
        } else if (otherSilentTicks < YokeWatchdogTicks) {
            ++otherSilentTicks;
        }
    }
    return !waiting;
}

qint64 YokeLoop::silentForMs() const
{
    // After a stall the silence is as long as leaves the yoke its grace, also where a reply
    // from before the stall was read after it.
    return yokeNowMs() - std::max({runAt, link.LastSoundAt, graceUntil - YokeSilenceLimitMs});
}

bool YokeLoop::heardAgain() const
{
    // A reply read after a hold-up of the program may have come a loss time ago: the silence
    // after it was already too long, and it brings nothing back.
    return link.SoundReplies != lastSound && yokeNowMs() - link.LastSoundAt < YokeSilenceLimitMs;
}

bool YokeLoop::answeredStartUp() const { return link.SoundReplies != heardAtStart; }

bool YokeLoop::withoutForce() const { return lost || !answeredStartUp(); }

qint64 YokeLoop::safeBy() const { return std::max(runAt, link.LastSoundAt) + YokeSafeWithinMs; }

bool YokeLoop::replyMayBeWaiting()
{
    if (!link.port.isOpen() || !link.port.replyMayFollow() || silenceLooks >= YokeSilenceLooks
        || (running && yokeNowMs() >= safeBy()))
        return false;
    ++silenceLooks;
    return true;
}

void YokeLoop::armSilenceTimer()
{
    silenceTimer.start(int(std::clamp<qint64>(YokeSilenceLimitMs - silentForMs(), 1, YokeSilenceLimitMs)));
}

void YokeLoop::loseLink()
{
    lost = true;
    silenceTimer.stop();
    RollForceCmd = 0;
    PitchForceCmd = 0;
    OverruleTicks = 0;
    view.setText(QStringLiteral("ReceivedMessage"), QStringLiteral("No reply"));
    // Not one power command per tick, each waiting for an open port: the whole safe set
    // goes at once, on a port the recovery holds closed too.
    RollOnRequest = PitchOnRequest = 0;
    sendSafeState(link);
    if (link.port.isOpen() && !link.SafeStateDue) {
        RollStandbyRequest = PitchStandbyRequest = 0;
        YokeState.Yoke1RollPower = 0;
        YokeState.Yoke1PitchPower = 0;
        view.setBack(QStringLiteral("boxStandbyPitch"), YokeRed);
        view.setBack(QStringLiteral("boxStandbyBank"), YokeRed);
    }
}

void YokeLoop::restartOnNewOpening()
{
    if (!link.port.isOpen() || link.session() == startedOn)
        return;
    startedOn = link.session();
    // Whatever yoke is there now starts from force 0: start-up, power, ramp.
    selectMode(YokeState.Yoke1Mode);
}

// ---- start-up ------------------------------------------------------------------------

void YokeLoop::startupPhase()
{
    if (StartPhase <= 3) {
        if (StartPhase == 1) {
            AnswerLooks = 0;
            Ramp = 0;
            RollForceCmd = 0;
            PitchForceCmd = 0;
            startedOn = link.session();
            heardAtStart = link.SoundReplies;
        }
        sendStartFrame(link, settings(), effectiveMode(), StartPhase, lost || stopped, RollPosCmd, PitchPosCmd);
        ++StartPhase;
        return;
    }
    // A stopped yoke gets no tick after this one: an answer the link holds for its next turn gets
    // that tick first, so a bad reply to the last start frame starts its recovery.
    if (!running && AnswerLooks < YokeAnswerLooks && link.answerHeld()) {
        ++AnswerLooks;
        return;
    }
    if (!running)
        timerOn = false;
    StartPhase = 0;
    AnswerLooks = 0;
    RampCount = 100;
    Ramp = 0;
}

// ---- displays ----------------------------------------------------------------------------

void YokeLoop::displays()
{
    const float airspeed = busAirspeed();
    view.setText(QStringLiteral("BoxIAS"), Format(airspeed, QStringLiteral("###.0")));
    view.setText(QStringLiteral("BoxAltitude"), Format(busAltitude(), QStringLiteral("####0")));
    view.setText(QStringLiteral("boxAirspeed"), f1(airspeed));
}

void YokeLoop::statusDisplays()
{
    if (FFBOnGround) {
        view.setText(QStringLiteral("boxOnGroundAirborne"), QStringLiteral("On Ground"));
        view.setBack(QStringLiteral("boxOnGroundAirborne"), YokeColour{192, 64, 0});
    } else {
        view.setText(QStringLiteral("boxOnGroundAirborne"), QStringLiteral("Airborne"));
        view.setBack(QStringLiteral("boxOnGroundAirborne"), YokeColour{0, 255, 255});
    }
    view.setBack(QStringLiteral("boxAPMasterSwitch"), FFBAPMaster ? YokeRed : YokeGreen);
    view.setBack(QStringLiteral("boxAutoHeading"), FFBHeadingHold ? YokeRed : YokeGreen);
    view.setBack(QStringLiteral("boxAutoAltitude"), FFBAltitudeHold ? YokeRed : YokeGreen);
    for (const char* name : {"IndicatorReadAileronsTrim", "IndicatorReadElevatorTrim", "IndicatorWriteAilerons",
                             "IndicatorWriteElevator", "boxServoFollowAP", "IndicatorReadAilerons",
                             "IndicatorReadElevator", "boxServoFollowSimulator", "boxServoFollowMaster",
                             "StallWarningIndicator", "OverspeedWarningIndicator"})
        view.setBack(QString::fromLatin1(name), YokeGreen);
}

// ---- power -------------------------------------------------------------------------------

void YokeLoop::powerManagement()
{
    if (effectiveMode() == ModeOff || lost) {
        // A yoke that does not answer is switched on by nothing (a mode selection neither).
        if (lost)
            RollOnRequest = PitchOnRequest = 0;
        if (YokeState.Yoke1RollPower != 0)
            RollStandbyRequest = 1;
        if (YokeState.Yoke1PitchPower != 0)
            PitchStandbyRequest = 1;
        return;
    }
    const int threshold = pct(settings().StandbyThreshold, 0, 100);
    const int16_t timer = int16_t(pct(settings().StandbyTimer, StandbyTimerMin, StandbyTimerMax));
    auto axis = [&](int16_t position, int16_t& last, int16_t& countdown, uint8_t& onRequest) {
        const int p = cint(std::fabs(shown(double(position) / 511 * 100)));
        const int d = std::abs(last - p);
        if (countdown > 0) {
            if (d > threshold)
                countdown = timer;
            last = int16_t(p);
        } else if (d > threshold) {
            onRequest = 1;
            countdown = timer;
        }
    };
    axis(link.axes.Roll, RollLastPercent, RollStandbyCountdown, RollOnRequest);
    axis(link.axes.Pitch, PitchLastPercent, PitchStandbyCountdown, PitchOnRequest);
}

bool YokeLoop::powerAction()
{
    // A power command the port did not take (closed for its recovery) is not done:
    // the request and the motor's state stay as they were, so a later tick sends
    // it, and this tick goes on.
    auto act = [&](const char* box, uint8_t& power, uint8_t value, int icmd, uint8_t& request) {
        composeCmd(icmd, value, 0, 0, 0);
        if (!link.SendSerial()) {
            link.PendingOutput.clear();
            return false;
        }
        view.setBack(QString::fromLatin1(box), value == 1 ? YokeGreen : YokeRed);
        power = value == 1 ? 1 : 0;
        request = 0;
        return true;
    };
    if (PitchStandbyRequest == 1)
        return act("boxStandbyPitch", YokeState.Yoke1PitchPower, 2, YokeCmdPitchPower, PitchStandbyRequest);
    if (RollStandbyRequest == 1)
        return act("boxStandbyBank", YokeState.Yoke1RollPower, 2, YokeCmdRollPower, RollStandbyRequest);
    // A yoke switched on must have answered its start-up: one that does not answer (or
    // whose replies never arrive whole) keeps its motors as they are, the requests waiting.
    if (!answeredStartUp())
        return false;
    if (PitchOnRequest == 1)
        return act("boxStandbyPitch", YokeState.Yoke1PitchPower, 1, YokeCmdPitchPower, PitchOnRequest);
    if (RollOnRequest == 1)
        return act("boxStandbyBank", YokeState.Yoke1RollPower, 1, YokeCmdRollPower, RollOnRequest);
    return false;
}

// ---- automatic FFB <-> Follow AP ------------------------------------------------------

void YokeLoop::autoSwitch()
{
    const YokeSettings& s = settings();
    if (!master() || s.AutoSwitchFFBAP != 1)
        return;
    if (FFBAPMaster == 1) {
        if (YokeState.Yoke1Mode == ModeFFB) {
            selectMode(ModeFollowAP);
            YokeState.Yoke1Follows = 1;
        }
        // A force from a yoke that stopped answering is stale: it must not switch the autopilot off.
        if (YokeState.Yoke1Mode == ModeFollowAP && s.EnableAPOverrule != 0 && !lost) {
            const double a = std::fabs(shown(double(link.axes.RollForce) / 511 * 100));
            const double b = std::fabs(shown(double(link.axes.PitchForce) / 511 * 100));
            const int force = pct(s.APOverruleForce, 10, 100);
            if (a > force || b > force) {
                if (OverruleTicks < INT16_MAX)
                    ++OverruleTicks;
            } else {
                OverruleTicks = 0;
            }
            if (OverruleTicks > OverruleDelay * 20) {
                FFBAPMaster = 0;
                PutPortFFB(1);
            }
        }
    } else if (YokeState.Yoke1Mode == ModeFollowAP) {
        selectMode(ModeFFB);
        YokeState.Yoke1Follows = 0;
    }
}

// ---- modes -------------------------------------------------------------------------------

void YokeLoop::modeStep(int mode)
{
    switch (mode) {
    case ModeCentre: centreMode(); break;
    case ModeFFB: ffbMode(); break;
    case ModeFollowAP: followAPMode(); break;
    case ModeServo: servoMode(); break;
    case ModeOff: offMode(); break;
    default: break;
    }
}

void YokeLoop::positionReport()
{
    const YokeSettings& s = settings();
    FFBRoll = float(link.axes.Roll) / 512.0f;
    if (master()) {
        PutPortFFB(5);
        view.setText(QStringLiteral("boxFSAilerons"), f1(double(link.axes.Roll) / 512 * 100));
        view.setBack(QStringLiteral("IndicatorWriteAilerons"), YokeRed);
        if ((FFBOnGround != 1 && s.CheckCombineRudderPedalsbyYokeAirborne != 0)
            || (FFBOnGround == 1 && s.CheckCombineRudderPedalsbyYokeOnGround != 0)) {
            FFBRudder = FFBRoll / 5;
            PutPortFFB(15);
        }
    }
    FFBPitch = -(float(link.axes.Pitch) / 512.0f);
    if (master()) {
        PutPortFFB(4);
        view.setText(QStringLiteral("boxFSElevator"), f1(double(link.axes.Pitch) / 512 * 100));
        view.setBack(QStringLiteral("IndicatorWriteElevator"), YokeRed);
    }
}

void YokeLoop::centreMode()
{
    const YokeSettings& s = settings();
    if (RampCount > 0) {
        RollPosCmd = startRollTarget(link, s);
        PitchPosCmd = startPitchTarget(link, s);
        RollForceCmd = std::clamp(cint(pct(s.SensCentreAil, 0, 100) / 100.0 * 512 * double(Ramp)), 0,
                                  CentreForceCeiling);
        PitchForceCmd = std::clamp(cint(pct(s.SensCentreElev, 0, 100) / 100.0 * 512 * double(Ramp)), 0,
                                   CentreForceCeiling);
        composeSetPoints();
        link.SendSerial();
    } else {
        composeCmd(YokeCmdKeep, 0, 0, 0, 0);
    }
    positionReport();
}

void YokeLoop::offMode()
{
    const YokeCalibration& c = link.cal;
    if (RampCount > 0) {
        RollPosCmd = std::clamp<int>(c.AilCentre, c.rollLow(), c.rollHigh());
        RollForceCmd = 0;
        PitchPosCmd = std::clamp<int>(c.ElevCentre, c.pitchLow(), c.pitchHigh());
        PitchForceCmd = 0;
        composeSetPoints();
        link.SendSerial();
    } else {
        composeCmd(YokeCmdKeep, 0, 0, 0, 0);
    }
    positionReport();
}

double YokeLoop::profileForce(double v, const std::array<int16_t, 11>& S, const std::array<float, 11>& F)
{
    int k = 0;
    for (int i = 1; i <= 10; ++i)
        if (k == 0 && v <= S[size_t(i)])
            k = i;
    if (S[10] < v)
        k = 10;
    double f = 0;
    if (k > 0) {
        const double w = double(S[size_t(k)]) - double(S[size_t(k - 1)]);
        const double t = w > 1 ? (v - S[size_t(k - 1)]) / w : 0.0;
        f = double(F[size_t(k - 1)]) + (double(F[size_t(k)]) - double(F[size_t(k - 1)])) * t;
    }
    return fin(f);
}

void YokeLoop::ffbMode()
{
    const YokeSettings& s = settings();
    const YokeCalibration& c = link.cal;
    for (int16_t i : {6, 7, 8, 9, 14})
        GetPortFFB(i);
    if (FFBStall == 1)
        view.setBack(QStringLiteral("StallWarningIndicator"), YokeRed);
    if (FFBOverspeed == 1)
        view.setBack(QStringLiteral("OverspeedWarningIndicator"), YokeRed);
    positionReport();
    view.setText(QStringLiteral("BoxAileronsPosition"), view.textOf(QStringLiteral("boxFSAilerons")));
    view.setText(QStringLiteral("boxElevatorPosition"), view.textOf(QStringLiteral("boxFSElevator")));

    const double airspeed = airspeedShown();
    const int shockFreq = pct(s.WheelsShockFreq, 0, 100);
    const int shockForce = pct(s.WheelsShockForce, 0, 100);
    ShockValue = 0;
    ShockBase = int16_t((100 - shockFreq) * 2);

    if (FFBOnGround != 1) {
        auto turbulence = [&](int16_t& hold, float& offset, float& last, float item, int setting, const char* box) {
            if (hold >= 0) {
                --hold;
                return;
            }
            hold = int16_t(intf(random() * 8 + 1));
            const double now = fin(item);
            offset = float(limd(pct(setting, 0, 100) * ((now - double(last)) / 1000), -50, 50));
            last = float(now);
            view.setText(QString::fromLatin1(box), Format(offset, QStringLiteral("00.0")));
        };
        turbulence(RollTurbulenceHold, RollTurbulence, RollTurbulenceLast, FFBRollTurbulence, s.TurbulenceAil,
                   "boxBankTurbulence");
        turbulence(PitchTurbulenceHold, PitchTurbulence, PitchTurbulenceLast, FFBPitchTurbulence, s.TurbulenceElev,
                   "boxPitchTurbulence");
        if ((s.StickShakerStall == 1 && FFBStall == 1) || (s.StickShakerOverspeed == 1 && FFBOverspeed == 1)) {
            ShakerActive = 1;
        } else {
            ShakerActive = 0;
            ShakerPhase = 0;
            ShakerOffset = 0;
        }
    }
    if (FFBOnGround == 1 && WasOnGround != 0) {
        if (ShockCountdown >= 1) {
            --ShockCountdown;
        } else if (fin(FFBGroundSpeed) > 2.0) {
            ShockCountdown = int16_t(cint((ShockBase - airspeed) / 16));
            const int r = intf(random() * 3) + 1;
            if (r == 1)
                ShockValue = int16_t(shockForce);
            else if (r == 3)
                ShockValue = int16_t(-shockForce);
        }
    }
    if (FFBOnGround == 1 && WasOnGround == 0)
        ShockValue = int16_t(shockForce * 2);
    WasOnGround = FFBOnGround;

    const double ramp = double(Ramp);
    if (ShockValue != 0) {
        RollPosCmd = std::clamp(RollCentre + ShockValue, c.rollLow(), c.rollHigh());
        RollForceCmd = ShockForce;
    } else {
        RollPosCmd = std::clamp(cint(RollCentre + double(RollTurbulence) + limd(RollCentreOffset, -50, 50) / 100 * 512),
                                c.rollLow(), c.rollHigh());
        const double f = profileForce(airspeed, AilProfileSpeed, AilProfileForce);
        view.setText(QStringLiteral("BoxCurveAilerons"), f1(f));
        AilProfileFraction = float(limd(f / 100, 0, 1));
        const double g = limd(double(AilProfileFraction) * (pct(s.FFBEffectAil, 0, 100) / 100.0), 0, 1);
        RollForceCmd = std::clamp(intf(g * ramp * 1150), 0, FFBForceCeiling);
        view.setText(QStringLiteral("boxFFBSetBankForce"), view.textOf(QStringLiteral("boxBankForce")));
    }
    PitchPosCmd = std::clamp(cint(PitchCentre + double(PitchTurbulence) + ShakerOffset
                                  + limd(PitchCentreOffset, -50, 50) / 100 * 512),
                             c.pitchLow(), c.pitchHigh());
    const double f = profileForce(airspeed, ElevProfileSpeed, ElevProfileForce);
    view.setText(QStringLiteral("boxCurveElevator"), f1(f));
    ElevProfileFraction = float(limd(f / 100, 0, 1));
    const double g = limd(double(ElevProfileFraction) * (pct(s.FFBEffectElev, 0, 100) / 100.0), 0, 1);
    PitchForceCmd = std::clamp(intf(g * ramp * 1150), 0, FFBForceCeiling);
    view.setText(QStringLiteral("boxFFBSetPitchForce"), view.textOf(QStringLiteral("boxPitchForce")));

    if (FFBOnGround != 0) {
        // The elevator's weight pulls the yoke when the profile force is small.
        const int cw = std::abs(pct(s.ElevatorCorrection, -100, 0));
        if (PitchForceCmd < cw) {
            PitchPosCmd = std::clamp(cint(intf((cw - PitchForceCmd) / 100.0 * 512) + 512), c.pitchLow(), c.pitchHigh());
            PitchForceCmd = GroundElevatorForce;
        }
    }

    if (s.CheckForceLimit != 0) {
        if (ForceLimitToggle != 0) {
            const int rollMax = std::clamp(cint(double(AilProfileFraction) * 511), 0, ForceLimitCeiling);
            const int pitchMax = std::clamp(cint(double(ElevProfileFraction) * 511), 0, ForceLimitCeiling);
            const bool none = withoutForce();
            composeCmd(YokeCmdForceLimits, none ? 0 : rollMax, 1, none ? 0 : pitchMax, 1);
            ForceLimitToggle = 0;
        } else {
            composeSetPoints();
            ForceLimitToggle = 1;
        }
    } else {
        composeSetPoints();
    }
}

void YokeLoop::followAPMode()
{
    const YokeSettings& s = settings();
    const YokeCalibration& c = link.cal;
    GetPortFFB(10);
    GetPortFFB(11);
    RollTarget = NoTarget;
    PitchTarget = NoTarget;
    const QString apRoll = Format(FFBAPRoll, QStringLiteral("000.0"));
    const QString apPitch = Format(FFBAPPitch, QStringLiteral("000.0"));
    for (int i = 0; i < 2; ++i) {
        view.setText(elementName(QStringLiteral("boxFSAileronsTrim"), i), apRoll);
        view.setText(elementName(QStringLiteral("boxFSElevatorTrim"), i), apPitch);
    }
    view.setBack(QStringLiteral("IndicatorReadAileronsTrim"), YokeRed);
    view.setBack(QStringLiteral("IndicatorReadElevatorTrim"), YokeRed);
    view.setBack(QStringLiteral("boxServoFollowAP"), YokeRed);
    const int swingAil = pct(s.SwingAPAil, 0, 200);
    const int swingElev = pct(s.SwingAPElev, 0, 200);
    view.setText(elementName(QStringLiteral("boxSwing"), 0), QString::number(swingAil));
    view.setText(elementName(QStringLiteral("boxSwing"), 1), QString::number(swingElev));

    if (FFBHeadingHold == 1) {
        const double r = limd(swingAil * fin(FFBAPRoll) / 10, -100, 100);
        view.setText(QStringLiteral("boxServoYokePositionAilerons"), f1(r));
        const double t = limd((c.AilMax - c.AilMin) * (r / 100) / 2 + c.AilCentre, c.rollLow(), c.rollHigh());
        RollTarget = int16_t(intf(t));
        view.setText(elementName(QStringLiteral("boxSwing"), 3), QString::number(RollTarget - 512));
    }
    if (FFBAltitudeHold == 1) {
        const double p = limd(-(swingElev * fin(FFBAPPitch) / 10), -100, 100);
        view.setText(QStringLiteral("boxServoYokePositionElevator"), f1(-p));
        const double t = limd((c.ElevMax - c.ElevMin) * (p / 100) / 2 + c.ElevCentre, c.pitchLow(), c.pitchHigh());
        PitchTarget = int16_t(intf(t));
        view.setText(elementName(QStringLiteral("boxSwing"), 2), QString::number(-(PitchTarget - 512)));
    }
    // A yoke that stopped answering is not slewed on.
    auto slew = [&](int16_t target, int16_t& pos) {
        if (lost)
            return;
        if (pos < target)
            ++pos;
        else if (pos > target)
            --pos;
    };
    if (RollTarget != NoTarget) {
        slew(RollTarget, RollSlew);
        RollPosCmd = std::clamp<int>(RollSlew, c.rollLow(), c.rollHigh());
    } else {
        RollPosCmd = std::clamp<int>(c.AilCentre, c.rollLow(), c.rollHigh());
    }
    const int sensAil = pct(s.SensFollowAPAil, 0, 100);
    RollForceCmd = std::clamp(cint(sensAil * 20 * double(Ramp)), 0, sensAil * 20);
    if (PitchTarget != NoTarget) {
        slew(PitchTarget, PitchSlew);
        PitchPosCmd = std::clamp<int>(PitchSlew, c.pitchLow(), c.pitchHigh());
    } else {
        PitchPosCmd = std::clamp<int>(c.ElevCentre, c.pitchLow(), c.pitchHigh());
    }
    const int sensElev = pct(s.SensFollowAPElev, 0, 100);
    PitchForceCmd = std::clamp(cint(sensElev * 20 * double(Ramp)), 0, sensElev * 20);
    composeSetPoints();
}

void YokeLoop::servoMode()
{
    const YokeSettings& s = settings();
    const YokeCalibration& c = link.cal;
    RollTarget = NoTarget;
    PitchTarget = NoTarget;
    // Following a yoke 2 that has not answered for a second: hold the centres without force.
    const bool masterSilent = YokeState.Yoke1Follows == 2 && (!other || otherSilent());
    // The followed yoke is back: its force returns only through a ramp from 0.
    if (followedSilent && !masterSilent) {
        Ramp = 0;
        RampCount = 100;
    }
    followedSilent = masterSilent;
    if (YokeState.Yoke1Follows == 2) {
        view.setBack(QStringLiteral("boxServoFollowMaster"), YokeRed);
        if (!masterSilent) {
            const double r = limd(double(YokeState.Yoke2.Roll) / 512 * 100, -100, 100);
            view.setText(QStringLiteral("boxServoYokePositionAilerons"), f1(r));
            RollTarget = int16_t(
                intf(limd((c.AilMax - c.AilMin) * (r / 100) / 2 + c.AilCentre, c.rollLow(), c.rollHigh())));
            const double p = limd(double(YokeState.Yoke2.Pitch) / 512 * 100, -100, 100);
            view.setText(QStringLiteral("boxServoYokePositionElevator"), f1(p));
            PitchTarget = int16_t(
                intf(limd((c.ElevMax - c.ElevMin) * (p / 100) / 2 + c.ElevCentre, c.pitchLow(), c.pitchHigh())));
        }
    } else if (YokeState.Yoke1Follows == 3) {
        GetPortFFB(4);
        GetPortFFB(5);
        view.setBack(QStringLiteral("boxServoFollowSimulator"), YokeRed);
        // The items are the ratios the master's position report writes (-1..1).
        const double a = fin(FFBRoll) * 100;
        const double e = fin(FFBPitch) * 100;
        view.setText(QStringLiteral("boxFSAilerons"), f1(a));
        const double r = limd(a, -100, 100);
        view.setText(QStringLiteral("boxServoYokePositionAilerons"), f1(r));
        RollTarget = int16_t(
            cint(limd((c.AilMax - c.AilMin) * (r / 100) / 2 + c.AilCentre, c.rollLow(), c.rollHigh())));
        view.setBack(QStringLiteral("IndicatorReadAilerons"), YokeRed);
        view.setText(QStringLiteral("boxFSElevator"), f1(e));
        const double p = limd(-e, -100, 100);
        view.setText(QStringLiteral("boxServoYokePositionElevator"), f1(p));
        PitchTarget = int16_t(
            intf(limd((c.ElevMax - c.ElevMin) * (p / 100) / 2 + c.ElevCentre, c.pitchLow(), c.pitchHigh())));
        view.setBack(QStringLiteral("IndicatorReadElevator"), YokeRed);
    }
    RollPosCmd = std::clamp<int>(RollTarget == NoTarget ? c.AilCentre : RollTarget, c.rollLow(), c.rollHigh());
    PitchPosCmd = std::clamp<int>(PitchTarget == NoTarget ? c.ElevCentre : PitchTarget, c.pitchLow(), c.pitchHigh());
    const int sensAil = pct(s.SensServoAil, 0, 50);
    const int sensElev = pct(s.SensServoElev, 0, 50);
    RollForceCmd = masterSilent ? 0 : std::clamp(cint(sensAil * 20 * double(Ramp)), 0, sensAil * 20);
    PitchForceCmd = masterSilent ? 0 : std::clamp(cint(sensElev * 20 * double(Ramp)), 0, sensElev * 20);
    composeSetPoints();
}

void YokeLoop::shakerStep()
{
    if (ShakerActive != 1)
        return;
    const int pitch = link.axes.Pitch;
    switch (ShakerPhase) {
    case 0: {
        ShakerPhase = 1;
        ShakerOffset = int16_t(ShakerCarry + 100);
        const int t = pitch + 100;
        if (t > 512) {
            ShakerOffset = int16_t(ShakerOffset - (t - 512));
            ShakerCarry = int16_t(t - 512);
        } else {
            ShakerCarry = 0;
        }
        break;
    }
    case 1: {
        ShakerPhase = 2;
        ShakerOffset = int16_t(-100 - ShakerCarry);
        const int t = pitch - 100;
        if (t < -512) {
            const int a = std::abs(t + 512);
            ShakerOffset = int16_t(ShakerOffset + a);
            ShakerCarry = int16_t(a);
        } else {
            ShakerCarry = 0;
        }
        break;
    }
    default:
        ShakerPhase = 0;
        break;
    }
}

// ---- switches and trim ---------------------------------------------------------------

void YokeLoop::switches()
{
    const YokeSettings& s = settings();
    if (!master() && s.EnableSwitches != 1)
        return;
    // The states shown since the last tick before the present one go to the functions that act
    // on an edge only, so a press read with its release acts once; a held switch acts once per
    // tick, on the state as it stands.
    QList<std::array<uint8_t, 16>> shown = std::exchange(link.SwitchesShown, {});
    switchesTaken = true;
    if (!shown.isEmpty() && shown.last() == link.SwitchState)
        shown.removeLast();
    shown.append(link.SwitchState);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const bool present = i == shown.size() - 1;
        for (SwitchIndex = 0; SwitchIndex <= 15; ++SwitchIndex) {
            SwitchLevel = shown[i][size_t(SwitchIndex)];
            const int fn = s.SwitchFunction[size_t(SwitchIndex)];
            if (fn >= 1 && fn <= 16 && switchFunctions[size_t(fn)] && (present || actsOnEdge(fn)))
                switchFunctions[size_t(fn)](*this, SwitchLevel);
        }
    }
}

void YokeLoop::trim()
{
    if (!master() || TrimValue == TrimSent)
        return;
    TrimSent = TrimValue;
    FFBTrim = float(TrimValue) / 1000.0f;
    PutPortFFB(12);
    view.setText(QStringLiteral("boxTrimValue"), f1(double(TrimValue) / 10));
}

// ---- frames ------------------------------------------------------------------------------

void YokeLoop::composeSetPoints()
{
    if (withoutForce()) {
        RollForceCmd = 0;
        PitchForceCmd = 0;
    }
    link.ComposeCmd(link.GaugeIDYoke, YokeCmdSetPoints, RollPosCmd, RollForceCmd, PitchPosCmd, PitchForceCmd);
}

void YokeLoop::composeCmd(int icmd, int v1, int v2, int v3, int v4)
{
    link.ComposeCmd(link.GaugeIDYoke, icmd, v1, v2, v3, v4);
}

void YokeLoop::reset()
{
    clock.stop();
    silenceTimer.stop();
    static_cast<YokeLoopFields&>(*this) = YokeLoopFields{};
}

YokeLoop& Yoke1Loop()
{
    static YokeLoop* loop = [] {
        auto* l = new YokeLoop(YokeLinkOf(1), &YokeLinkOf(2));
        l->SendPedalsToSim = [] { ::SendPedalsToSim(); };
        return l;
    }();
    return *loop;
}
