#include "yokes/Yoke2Loop.h"

#include "config/Tables.h"
#include "simlink/SimPorts.h"
#include "yokes/YokeStartup.h"

Yoke2Loop::Yoke2Loop(YokeLink& l)
    : link(l),
      // As yoke 1's: the timer runs on, without the start-up, to finish a recovery.
      clock([this] { timerOn ? ProcessTimer_Timer() : link.recoveryTick(); },
            [this] { SwichPowerOffTimer_Timer(); }, [this] { return timerOn || link.recovering(); })
{
}

void Yoke2Loop::start()
{
    link.PendingOutput.clear();
    StartPhase = 1;
    timerOn = true;
}

void Yoke2Loop::run()
{
    running = true;
    stopped = false;
    start();
}

void Yoke2Loop::selectMode(int mode)
{
    YokeState.Yoke2Mode = int16_t(mode);
    static const char* const indicators[4] = {"BoxCenterActive", "boxFFBactive", "boxFollowAPActive",
                                              "boxServoActive"};
    for (int i = 0; i < 4; ++i)
        link.view.setBack(QString::fromLatin1(indicators[i]), i == mode ? YokeRed : YokeGreen);
    start();
}

void Yoke2Loop::stop()
{
    running = false;
    stopped = true;
    timerOn = false;
    clock.stop();
    sendSafeState(link);
}

void Yoke2Loop::ProcessTimer_Timer()
{
    if (simlinkQuestionOpen())
        return;
    // What came since the last look, read as a whole before the recovery acts on the port.
    link.port.takeReplies();
    link.RecoverCommPort();
    link.followOpenings();
    // Another opening of the port since the start-up went: a fresh start-up for whatever
    // yoke is there now, while it runs or its start-up is under way.
    if (link.port.isOpen() && link.session() != startedOn && (running || StartPhase != 0)) {
        startedOn = link.session();
        start();
    }
    // Nothing is composed while the line is behind: the start-up goes on as frames leave.
    if (link.lineBehind())
        return;
    if (StartPhase >= 1 && StartPhase <= 3) {
        if (StartPhase == 1) {
            RollForceCmd = PitchForceCmd = 0;
            startedOn = link.session();
            answerLooks = 0;
        }
        // As yoke 1: a yoke without a usable calibration runs without force.
        const int mode = link.cal.valid() ? YokeState.Yoke2Mode : int(ModeOff);
        sendStartFrame(link, T.Yoke2, mode, StartPhase, stopped, RollPosCmd, PitchPosCmd);
        ++StartPhase;
    } else {
        // Start frames the port refused while the recovery held it closed: the same yoke
        // is there again, and it has no regular tick to carry them.
        link.SendSerial();
        if (StartPhase == 4) {
            // A stopped yoke gets no tick after this one: an answer the link holds for its next turn
            // gets that tick first, so a bad reply to the last start frame starts its recovery.
            if (!running && answerLooks < YokeAnswerLooks && link.answerHeld()) {
                ++answerLooks;
                return;
            }
            if (!running)
                timerOn = false;
            StartPhase = 0;
            answerLooks = 0;
        }
    }
}

void Yoke2Loop::SwichPowerOffTimer_Timer()
{
    link.showReplyRate();
}

void Yoke2Loop::reset()
{
    clock.stop();
    StartPhase = 0;
    RollPosCmd = RollForceCmd = PitchPosCmd = PitchForceCmd = 0;
    startedOn = 0;
    answerLooks = 0;
    stopped = false;
    running = false;
    timerOn = false;
}

Yoke2Loop& Yoke2LoopOf()
{
    static Yoke2Loop* loop = new Yoke2Loop(YokeLinkOf(2));
    return *loop;
}
