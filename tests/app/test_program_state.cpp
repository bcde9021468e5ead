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

} // namespace
