// One reset brings back what a test may have changed, so a test passes after any other
// in the same process as it does alone.
#include "app/General.h"
#include "app/ProgramState.h"
#include "configui/ConfigReturn.h"
#include "gaugebus/RunLoop.h"
#include "gaugebus/Serial.h"
#include "platform/CommPort.h"
#include "platform/PcClock.h"
#include "simlink/Keystrokes.h"
#include "simlink/UdpConsole.h"
#include "yokes/Pedals.h"

#include <QDateTime>
#include <gtest/gtest.h>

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
    // A run chose another port number; its port was closed on the way out.
    SerialControl(SerialDevice::Bus).setCommPort(7);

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
    EXPECT_EQ(SerialControl(SerialDevice::Bus).commPort(), 1);
}

} // namespace
