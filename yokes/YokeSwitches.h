#pragma once
// What yoke 1's switches do, tick by tick, and the X-Plane command list the
// switch commands are picked from. Plain logic: the loop calls the functions,
// the window reads the list.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class YokeLoop;

// The seventeen switch functions by list index.
enum YokeSwitchFunction : int {
    SwitchNotUsed = 0,
    SwitchTrimUp = 1,
    SwitchTrimDown = 2,
    SwitchMasterSlave = 3,
    SwitchToggleAPMaster = 4,
    SwitchEnableAPMaster = 5,
    SwitchDisableAPMaster = 6,
    SwitchParkingBrake = 7,
    SwitchCenterPitchUp = 8,
    SwitchCenterPitchDown = 9,
    SwitchCenterRollLeft = 10,
    SwitchCenterRollRight = 11,
    SwitchTrimWheelDown = 12,
    SwitchTrimWheelUp = 13,
    SwitchTrimWheelLeft = 14,
    SwitchTrimWheelRight = 15,
    SwitchXplaneCommand = 16,
};

// Functions that act on a press or on a change see every switch state the replies showed;
// the others act while a switch is held, once per tick, on the switch as it stands.
bool actsOnEdge(int fn);

// Puts functions 1..16 into the loop. swap runs on a press of function 3 when a
// second yoke is configured (the windows own the roles).
void installYokeSwitches(YokeLoop& loop, std::function<void()> swap);

// The command list as "Get File" shows it.
struct XplaneCommandList {
    QStringList lines;       // "0000 name" per command, then the error line when the file is bad
    int16_t CommandCount = 0; // commands actually listed
};

extern const QString XplaneCommandsFile;
extern const QString XplaneCommandsError;

// Reads a command file's bytes (an empty optional-like null array: no file).
XplaneCommandList parseXplaneCommands(const QByteArray& bytes, bool fileFound);

// The command part of a list line: from the sixth character, Len - 6 long.
QString commandOfListLine(const QString& line);
