#include "StarterConfig.h"

#include "config/FileAccess.h"
#include "config/Tables.h"
#include "iomodules/IomTable.h"
#include "platform/PcClock.h"

#include <QDir>
#include <QFile>
#include <iterator>
#include <tuple>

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

namespace {

// Function categories (the index of the category names).
enum Category : uint8_t { Engines = 1, Surfaces = 2, Fuel = 3, Cockpit = 6, Plane = 7, Position = 8, Avionics = 10, External = 11 };

void defineDemoFunction(int fn, const QString& shortName, const QString& path, double max, Category category)
{
    defineDatarefFunction(fn, shortName, path, 10, max);
    T.FunctionTable[size_t(fn)].FunctionClass = category;
}

// Demonstration panel: the bus IDs, gauge types and dataref sweeps tools/demo.sh uses.
struct DemoNeedle {
    int id;
    int type;
    const char* name;
    const char* path;
    double min;
    double max;
    Category category;
};
const DemoNeedle DemoNeedles[] = {
    {1, 1, "Airspeed", "sim/cockpit2/gauges/indicators/airspeed_kts_pilot", 0, 200, Plane},
    {2, 4, "Engine RPM", "sim/cockpit2/engine/indicators/engine_speed_rpm[0]", 0, 3000, Engines},
    {3, 3, "Fuel left", "sim/cockpit2/fuel/fuel_quantity[0]", 0, 100, Fuel},
    {4, 1, "Vert speed", "sim/cockpit2/gauges/indicators/vvi_fpm_pilot", -2000, 2000, Plane},
};
constexpr int DemoFirstFunction = 51;
// The standard functions 1..9 the run window's boxes and the units' power rule read.
struct DemoStandard {
    int function;
    const char* name;
    const char* path;
    double max;
    Category category;
};
const DemoStandard DemoStandards[] = {
    {1, "Baro inHg", "sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot", 40, Cockpit},
    {2, "Airspeed", "sim/cockpit2/gauges/indicators/airspeed_kts_pilot", 1000, Plane},
    {3, "Vert speed", "sim/cockpit2/gauges/indicators/vvi_fpm_pilot", 10000, Plane},
    {4, "Altitude", "sim/cockpit2/gauges/indicators/altitude_ft_pilot", 60000, Position},
    {5, "Pitch", "sim/cockpit2/gauges/indicators/pitch_vacuum_deg_pilot", 90, Position},
    {6, "Bank", "sim/cockpit2/gauges/indicators/roll_vacuum_deg_pilot", 180, Position},
    {7, "Heading", "sim/cockpit2/gauges/indicators/heading_electric_deg_mag_pilot", 360, Position},
    {8, "Nav lights", "sim/cockpit2/switches/navigation_lights_on", 1, Cockpit},
    {9, "Bus volts", "sim/cockpit2/electrical/bus_volts[0]", 40, Avionics},
};
const char* const DemoFuelRight = "sim/cockpit2/fuel/fuel_quantity[1]";
// Stand-alone I/O module 1: switch A1 sets the landing lights, LED A1 shows them, LED B1
// lights above half the RPM range.
constexpr int DemoLightsFunction = 70;
const char* const DemoLights = "sim/cockpit2/switches/landing_lights_on";

} // namespace

bool writeDemoConfig(const QString& dir, uint16_t simPort, uint16_t localPort)
{
    if (!QDir().mkpath(dir) || !QDir::setCurrent(dir)) return false;
    setStarterTables(simPort, localPort);
    T.FunctionTable[300].FunctionClass = External;
    T.ComPortBus = 1;
    for (const DemoStandard& d : DemoStandards) {
        defineDemoFunction(d.function, QString::fromLatin1(d.name), QString::fromLatin1(d.path), d.max, d.category);
        T.FunctionTable[size_t(d.function)].FunctionMinimum = float(-d.max);
    }
    // Function 9's second slot is the avionics bus.
    T.FunctionTable[9].FunctionFullName += QStringLiteral("#2:sim/cockpit2/electrical/bus_volts[1]\r\n");
    T.FunctionTable[9].FunctionXPIndex2 = 2;
    T.FunctionTable[9].FunctionXPValue2 = 10;
    int fn = DemoFirstFunction;
    T.rebuildPlateTable(int16_t(std::size(DemoNeedles)));
    int plate = 0;
    for (const DemoNeedle& n : DemoNeedles) {
        defineDemoFunction(fn, QString::fromLatin1(n.name), QString::fromLatin1(n.path), n.max, n.category);
        T.FunctionTable[size_t(fn)].FunctionMinimum = float(n.min);
        PlateEntry& p = T.PlateTable[size_t(plate)];
        p.PlateName = QString::fromLatin1(n.name);
        p.PlateValue[0] = n.category;
        p.PlateValue[1] = 1; p.PlateStep[1] = 1;
        p.PlateValue[2] = n.min; p.PlateStep[2] = 0;
        p.PlateValue[3] = n.max; p.PlateStep[3] = 1000;
        p.PlateValue[4] = n.min; p.PlateStep[4] = 0;
        p.PlateValue[5] = n.max; p.PlateStep[5] = 1000;
        GaugeEntry& g = T.GaugeRecord[size_t(n.id)];
        g.GaugeType = uint8_t(n.type);
        g.GaugeModel = 1;
        g.GaugeVersion = 1;
        g.GaugeClass1 = n.category;
        g.GaugeFunction1 = int16_t(fn);
        g.GaugeSeqNr1 = 1;
        g.GaugePlate1 = int16_t(plate);
        if (n.type == 3) {   // dual needle: the right tank on the second
            defineDemoFunction(fn + 10, QStringLiteral("Fuel right"), QString::fromLatin1(DemoFuelRight), n.max, n.category);
            g.GaugeClass2 = n.category;
            g.GaugeFunction2 = int16_t(fn + 10);
            g.GaugeSeqNr2 = 1;
            g.GaugePlate2 = int16_t(plate);
        }
        ++fn;
        ++plate;
    }
    T.ComPortIOM1 = 2;
    defineDemoFunction(DemoLightsFunction, QStringLiteral("Landing lights"), QString::fromLatin1(DemoLights), 1, Cockpit);
    auto iomPoint = [](int kind, int index, int fn) -> IomRow& {
        IomRow& row = T.IomTable[size_t(*appendIomRow())];
        row.IomOwner = 1000;
        row.IomKind = int16_t(kind);
        row.IomIndex = int16_t(index);
        row.IomClass = T.FunctionTable[size_t(fn)].FunctionClass;
        row.IomFunction = int16_t(fn);
        row.IomSeqNr = 1;
        return row;
    };
    IomRow& sw = iomPoint(1, 0, DemoLightsFunction);
    sw.IomOnValue = 100;
    sw.IomOffValue = 0;
    iomPoint(3, 0, DemoLightsFunction).IomKeyOn = 2;   // on at the maximum
    IomRow& rpm = iomPoint(3, 8, DemoFirstFunction + 1);
    rpm.IomKeyOn = 4;                                   // crossover
    rpm.IomOnValue = 50;

    // An engine cluster on port 3: engine RPM with its display and the left tank.
    T.ComPortEC = 3;
    T.ECSettings[9] = 1;
    T.ECNeedleFunction[0] = int16_t(DemoFirstFunction + 1);
    T.ECNeedlePlate[0] = 1;
    T.ECSettings[0] = 1;
    T.ECNeedleFunction[1] = int16_t(DemoFirstFunction + 2);
    T.ECNeedlePlate[1] = 2;

    // Force-feedback yoke 1 on port 4 (master, centre mode) and yoke 2 on port 5 (slave,
    // OFF); yoke 1's position goes to the joystick ratios.
    T.ComPortYoke1 = 4;
    T.ComPortYoke2 = 5;
    for (auto [fn, name, path] : {std::tuple{284, "Yoke pitch", "sim/joystick/yoke_pitch_ratio"},
                                  std::tuple{285, "Yoke roll", "sim/joystick/yoke_roll_ratio"}}) {
        defineDemoFunction(fn, QString::fromLatin1(name), QString::fromLatin1(path), 1, Surfaces);
        T.FunctionTable[size_t(fn)].FunctionMinimum = -1;
    }
    T.Yoke1.StandbyTimer = 200;
    T.Yoke1.StandbyThreshold = 10;
    T.Yoke1.SensCentreAil = 100;
    T.Yoke1.SensCentreElev = 100;
    T.Yoke1.MaxForceCentreAil = 60;
    T.Yoke1.MaxForceCentreElev = 60;
    T.Yoke1.CalibrationSaved = {100, 900, 100, 900, 0};
    T.FFBMasterAtStartup = 0;
    T.FFBModeSlaveToMasterY1 = 0;
    T.FFBModeMasterToSlaveY2 = 4;
    T.FFBAutoSwitchForce = 90;
    T.FFBOverruleTime = 50;
    return saveWithStartFile(QStringLiteral("Demo.cfg"), 3);   // a short countdown in the start window
}
