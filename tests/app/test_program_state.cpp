// One reset brings back what a test may have changed, so a test passes after any other
// in the same process as it does alone.
#include "app/General.h"
#include "app/ProgramState.h"
#include "config/Tables.h"
#include "configui/CalHandover.h"
#include "configui/ConfigReturn.h"
#include "gaugebus/LineLoad.h"
#include "gaugebus/ReplyDecoder.h"
#include "gaugebus/RunLoop.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/Serial.h"
#include "gaugebus/UnitOutputs.h"
#include "iomodules/EcLoop.h"
#include "iomodules/EngineCluster.h"
#include "iomodules/IomLink.h"
#include "iomodules/IomLoop.h"
#include "iomodules/IomTable.h"
#include "platform/CommPort.h"
#include "platform/PcClock.h"
#include "simlink/ConvertUDP.h"
#include "simlink/InstrumentValues.h"
#include "simlink/Keystrokes.h"
#include "simlink/SimPorts.h"
#include "simlink/SimlinkHooks.h"
#include "simlink/UdpConsole.h"
#include "simlink/UdpReceiver.h"
#include "yokes/Pedals.h"
#include "yokes/Yoke2Loop.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"
#include "yokes/YokeInputs.h"
#include "yokes/YokeState.h"

#include <QDateTime>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

TEST(ProgramState, OneResetBringsBackTheStartStateOfWhatTestsChange)
{
    CloseSerialPorts();
    resetProgramState();
    const QDateTime fixed(QDate(2011, 3, 15), QTime(19, 0, 0));
    setPcClock([fixed] { return fixed; });
    runDisplay.BoxAltitude = QStringLiteral("12345");
    runDisplay.boxVoltage = QStringLiteral("28");
    ConfigFromRunWindow = 1;
    UdpConsole::LoggingPaused = 1;
    KeyNameScratch = QStringLiteral("KB Stroke");
    programEnd = [] {};
    onPedalsDeactivated = [] {};
    RunWindowMinimized = [] { return true; };
    // A run chose other port numbers; the ports were closed on the way out (or lost, with
    // the loss still on its way).
    const SerialDevice devices[] = {SerialDevice::Bus,  SerialDevice::EC,    SerialDevice::IOM1,
                                    SerialDevice::IOM2, SerialDevice::Yoke1, SerialDevice::Yoke2};
    for (SerialDevice d : devices)
        SerialControl(d).setCommPort(7);

    resetProgramState();

    EXPECT_NE(pcDateTime(), fixed);
    EXPECT_TRUE(runDisplay.BoxAltitude.isEmpty());
    EXPECT_TRUE(runDisplay.boxVoltage.isEmpty());
    EXPECT_EQ(ConfigFromRunWindow, 0);
    EXPECT_EQ(UdpConsole::LoggingPaused, 0);
    EXPECT_TRUE(KeyNameScratch.isEmpty());
    EXPECT_FALSE(programEnd);
    EXPECT_FALSE(onPedalsDeactivated);
    EXPECT_FALSE(RunWindowMinimized);
    for (SerialDevice d : devices)
        EXPECT_EQ(SerialControl(d).commPort(), 1) << int(d);
}

// Each owner's links first, then the run state, the configuration tables after what may
// still read them.
TEST(ProgramState, EveryOwnerOfProgramWideStateIsRegisteredInItsOrder)
{
    const std::vector<std::string> expected{
        "Gauge bus", "Engine cluster", "IO Module #1", "IO Module #2", "Yoke #1", "Yoke #2",
        "simulator link", "run tables", "reply decoder", "unit outputs", "run display",
        "I/O module hand-over", "yoke inputs", "yoke state", "yoke random", "pedals", "simulator ports", "UDP receiver",
        "instrument values", "UDP console", "keystrokes", "simulator link hooks", "PC clock",
        "calibration hand-over", "configuration return", "configuration tables", "program end",
    };
    EXPECT_EQ(programStateOwners(), expected);
}

// A representative piece of each owner's state: how a test or a run changes it, and
// whether it is as the program starts.
struct OwnedState {
    std::string owner;
    std::function<void()> change;
    std::function<bool()> atStart;
};

const QDateTime FixedClock(QDate(2011, 3, 15), QTime(19, 0, 0));

// firstYokeDraw: the first turbulence draw after the program starts; a drawn generator
// gives another.
std::vector<OwnedState> ownedStates(double firstYokeDraw)
{
    return {
        {"Gauge bus",
         [] {
             ReplyTimeout = 4;
             PollCmd = QByteArray("\xff\x05", 2);
             SendPending = 1;
             busLineLoad.episodes = 2;
         },
         [] { return ReplyTimeout == 0 && PollCmd.isEmpty() && SendPending == 0 && busLineLoad.episodes == 0; }},
        {"Engine cluster",
         [] {
             ECVersion = "EC 2.1";
             ECBacklightCmd = 1;
             ECOutString = "x";
             ecLoop().FrameCount = 5;
         },
         [] { return ECVersion.isEmpty() && ECBacklightCmd == 0 && ECOutString.isEmpty() && ecLoop().FrameCount == 0; }},
        {"IO Module #1",
         [] {
             IomLinkOf(1).CmdPending = 1;
             IomLoopOf(1).FrameCount = 7;
             IomLoopOf(1).startTicks();
         },
         [] {
             return IomLinkOf(1).CmdPending == 0 && IomLoopOf(1).FrameCount == 0 &&
                    !IomLoopOf(1).ProcessTimer->isActive();
         }},
        {"IO Module #2",
         [] {
             IomLinkOf(2).OutBuf = "x";
             IomLoopOf(2).RepeatCount = 3;
             IomLoopOf(2).useLink();
         },
         [] {
             return IomLinkOf(2).OutBuf.isEmpty() && IomLoopOf(2).RepeatCount == 0 &&
                    !IomLoopOf(2).WriteCmdDuringConfig->isActive();
         }},
        {"Yoke #1",
         [] {
             YokeLinkOf(1).ReplyCount = 9;
             Yoke1Loop().StartPhase = 3;
             Yoke1Loop().clock.start();
         },
         [] {
             return YokeLinkOf(1).ReplyCount == 0 && Yoke1Loop().StartPhase == 0 &&
                    !Yoke1Loop().clock.ProcessTimer->isActive();
         }},
        {"Yoke #2",
         [] {
             YokeLinkOf(2).LinkErrorState = 2;
             Yoke2LoopOf().StartPhase = 4;
             Yoke2LoopOf().clock.start();
         },
         [] {
             return YokeLinkOf(2).LinkErrorState == 0 && Yoke2LoopOf().StartPhase == 0 &&
                    !Yoke2LoopOf().clock.SwichPowerOffTimer->isActive();
         }},
        {"simulator link",
         [] {
             RemotePortNr = 49000;
             SimulatorAddress = QHostAddress(QStringLiteral("127.0.0.1"));
         },
         [] { return RemotePortNr == 0 && SimulatorAddress.isNull(); }},
        {"run tables", [] { runTables.PollIndex = 3; }, [] { return runTables.PollIndex == 0; }},
        {"reply decoder", [] { replyState.ClockMinute = 42; }, [] { return replyState.ClockMinute == 0; }},
        {"unit outputs", [] { outputState.Vor1Cdi = 1.5f; }, [] { return outputState.Vor1Cdi == 0; }},
        {"run display", [] { runDisplay.BoxIAS = QStringLiteral("120"); }, [] { return runDisplay.BoxIAS.isEmpty(); }},
        {"I/O module hand-over",
         [] {
             CurrentIoName = QStringLiteral("Gear");
             DebounceTime = 9;
         },
         [] { return CurrentIoName.isEmpty() && DebounceTime == 3; }},
        {"yoke inputs",
         [] {
             FFBOnGround = 1;
             FFBPitch = 4.5f;
         },
         [] { return FFBOnGround == 0 && FFBPitch == 0; }},
        {"yoke state", [] { YokeState.Yoke1Mode = 2; }, [] { return YokeState.Yoke1Mode == 0; }},
        {"yoke random", [] { yokeRandom(); }, [firstYokeDraw] { return yokeRandom() == firstYokeDraw; }},
        {"pedals", [] { onPedalsDeactivated = [] {}; }, [] { return !onPedalsDeactivated; }},
        {"simulator ports",
         [] {
             PortFunction.push_back(17);
             PortCount = 1;
             FFBPorts[4] = 6;
         },
         [] { return PortFunction.empty() && PortCount == 0 && FFBPorts[4] == 0; }},
        {"UDP receiver",
         [] {
             PacketCounter = 12;
             DataValue[3][2] = 80;
         },
         [] { return PacketCounter == 0 && DataValue[3][2] == 0; }},
        {"instrument values",
         [] {
             ClockHour = 7;
             APPorts[0] = 3;
         },
         [] { return ClockHour == 0 && APPorts[0] == -1; }},
        {"UDP console", [] { UdpConsole::LoggingPaused = 1; }, [] { return UdpConsole::LoggingPaused == 0; }},
        {"keystrokes",
         [] {
             KeyNameScratch = QStringLiteral("KB Stroke");
             RunWindowMinimized = [] { return true; };
         },
         [] { return KeyNameScratch.isEmpty() && !RunWindowMinimized; }},
        {"simulator link hooks", [] { simlinkHooks.stopRun = [] {}; }, [] { return !simlinkHooks.stopRun; }},
        {"PC clock", [] { setPcClock([] { return FixedClock; }); }, [] { return pcDateTime() != FixedClock; }},
        {"calibration hand-over",
         [] {
             CalNeedle = 2;
             CalFunctionName = QStringLiteral("Airspeed");
         },
         [] { return CalNeedle == 0 && CalFunctionName.isEmpty(); }},
        {"configuration return", [] { ConfigFromRunWindow = 1; }, [] { return ConfigFromRunWindow == 0; }},
        {"configuration tables",
         [] {
             T.FunctionTable[5].FunctionShortName = QStringLiteral("IAS");
             T.ConfigChanged = 1;
         },
         [] { return T.FunctionTable[5].FunctionShortName.isEmpty() && T.ConfigChanged == 0; }},
        {"program end", [] { programEnd = [] {}; }, [] { return !programEnd; }},
    };
}

TEST(ProgramState, OneResetBringsBackEveryRegisteredOwnersStartState)
{
    resetYokeRandom();
    const auto states = ownedStates(yokeRandom());
    std::set<std::string> covered;
    for (const OwnedState& s : states)
        covered.insert(s.owner);
    const auto registered = programStateOwners();
    EXPECT_EQ(covered, std::set<std::string>(registered.begin(), registered.end()))
        << "every registered owner has a row here, and every row an owner";

    CloseSerialPorts();
    resetProgramState();
    for (const OwnedState& s : states)
        EXPECT_TRUE(s.atStart()) << s.owner << " after the first reset";
    for (const OwnedState& s : states)
        s.change();
    for (const OwnedState& s : states)
        EXPECT_FALSE(s.atStart()) << s.owner << " not changed";

    resetProgramState();

    for (const OwnedState& s : states)
        EXPECT_TRUE(s.atStart()) << s.owner << " not reset";
}

} // namespace
