#include "StarterConfig.h"

#include "config/FileAccess.h"
#include "config/Tables.h"
#include "platform/PcClock.h"

#include <QDir>
#include <QFile>

void defineDatarefFunction(int fn, const QString& shortName, const QString& path, int frequency, double max)
{
    FunctionEntry& f = T.FunctionTable[fn];
    f.FunctionShortName = shortName;
    f.FunctionFullName = QStringLiteral("#1:") + path + QStringLiteral("\r\n");
    f.FunctionNumber = int16_t(fn);
    f.FunctionKind = 4;  // gauge
    f.FunctionDataType = 7;
    f.FunctionXPIndex1 = 1;
    f.FunctionXPValue1 = uint8_t(frequency);
    f.FunctionMultiplier = 1;
    f.FunctionDivisor = 1;
    f.FunctionMaximum = float(max);
}

void setStarterTables(uint16_t simPort, uint16_t localPort)
{
    resetTables();
    T.XferInterval = 40;
    T.LightsMode = 2;  // lights always on: no power and lights functions needed
    T.RemoteHostText = QStringLiteral("127.0.0.1");
    T.RemotePortText = QString::number(simPort);
    T.LocalPortText = QString::number(localPort);
    // The start window waits until this reads above 0.
    defineDatarefFunction(300, QStringLiteral("XP version"), QStringLiteral("sim/version/xplane_internal_version"), 1,
                          10000000);
}

bool saveWithStartFile(const QString& name, int16_t startDelay)
{
    // The header the configuration file dialog writes; the reader checks title and version.
    T.ConfigHeader = QStringLiteral("Program Name: ") + ProgramTitleText + QStringLiteral(" , Version: ") +
                     ProgramVersionText + QStringLiteral("      ,Connected Simulator: X-Plane ,Version: 12.00.12") +
                     QStringLiteral(" ,Date/Time saved: ") +
                     pcDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm:ss")) +
                     QStringLiteral("\r\n");
    T.CurrentConfigFile = name;
    if (!SaveConfiguration())
        return false;
    T.StartDelay = startDelay;
    QFile::remove(StartFileName);
    WriteStartFile(name);
    return QFile::exists(StartFileName);
}

bool writeFirstStartConfig(const QString& dir)
{
    if (!QDir().mkpath(dir) || !QDir::setCurrent(dir))
        return false;
    setStarterTables(49000, 49003);
    return saveWithStartFile(QStringLiteral("Default.cfg"), 10);
}
