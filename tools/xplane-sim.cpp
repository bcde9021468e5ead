// A stand-in for X-Plane on 127.0.0.1: prints every datagram in hex and answers
// dataref subscriptions from a name=value file; datarefs can sweep slowly between two
// values. Can also write the small demonstration configuration that tools/demo.sh runs.
#include "config/FileAccess.h"
#include "config/Tables.h"
#include "iomodules/IomTable.h"
#include "peers/FakeXPlane.h"
#include "peers/StarterConfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <vector>

namespace {

struct Sweep {
    QString name;
    float min = 0;
    float max = 0;
    double seconds = 1;
};

// "name=min:max:seconds"
bool parseSweep(const QString& spec, Sweep& out)
{
    const int eq = spec.lastIndexOf(QLatin1Char('='));
    if (eq <= 0) return false;
    const QStringList f = spec.mid(eq + 1).split(QLatin1Char(':'));
    if (f.size() != 3) return false;
    bool a = false, b = false, c = false;
    out.name = spec.left(eq).trimmed();
    out.min = f[0].toFloat(&a);
    out.max = f[1].toFloat(&b);
    out.seconds = f[2].toDouble(&c);
    return a && b && c && std::isfinite(out.min) && std::isfinite(out.max) && out.seconds > 0;
}

// Triangle wave: min to max and back in one period.
float sweepValue(const Sweep& s, double t)
{
    double phase = std::fmod(t / s.seconds, 1.0) * 2.0;
    if (phase > 1.0) phase = 2.0 - phase;
    return float(s.min + (s.max - s.min) * phase);
}

// Demonstration panel: the bus IDs, gauge types and dataref sweeps tools/demo.sh uses.
struct DemoNeedle {
    int id;
    int type;
    const char* name;
    const char* path;
    double min;
    double max;
};
const DemoNeedle DemoNeedles[] = {
    {1, 1, "Airspeed", "sim/cockpit2/gauges/indicators/airspeed_kts_pilot", 0, 200},
    {2, 4, "Engine RPM", "sim/cockpit2/engine/indicators/engine_speed_rpm[0]", 0, 3000},
    {3, 3, "Fuel left", "sim/cockpit2/fuel/fuel_quantity[0]", 0, 100},
    {4, 1, "Vert speed", "sim/cockpit2/gauges/indicators/vvi_fpm_pilot", -2000, 2000},
};
constexpr int DemoFirstFunction = 51;
// The standard functions 1..9 the run window's boxes and the units' power rule read.
struct DemoStandard {
    int function;
    const char* name;
    const char* path;
    double max;
};
const DemoStandard DemoStandards[] = {
    {1, "Baro inHg", "sim/cockpit2/gauges/actuators/barometer_setting_in_hg_pilot", 40},
    {2, "Airspeed", "sim/cockpit2/gauges/indicators/airspeed_kts_pilot", 1000},
    {3, "Vert speed", "sim/cockpit2/gauges/indicators/vvi_fpm_pilot", 10000},
    {4, "Altitude", "sim/cockpit2/gauges/indicators/altitude_ft_pilot", 60000},
    {5, "Pitch", "sim/cockpit2/gauges/indicators/pitch_vacuum_deg_pilot", 90},
    {6, "Bank", "sim/cockpit2/gauges/indicators/roll_vacuum_deg_pilot", 180},
    {7, "Heading", "sim/cockpit2/gauges/indicators/heading_electric_deg_mag_pilot", 360},
    {8, "Nav lights", "sim/cockpit2/switches/navigation_lights_on", 1},
    {9, "Bus volts", "sim/cockpit2/electrical/bus_volts[0]", 40},
};
const char* const DemoFuelRight = "sim/cockpit2/fuel/fuel_quantity[1]";
// Stand-alone I/O module 1: switch A1 sets the landing lights, LED A1 shows them, LED B1
// lights above half the RPM range.
constexpr int DemoLightsFunction = 70;
const char* const DemoLights = "sim/cockpit2/switches/landing_lights_on";

// Writes "Demo.cfg" and "DefaultStartFile.cfn" into dir through the program's own writers.
bool writeDemoConfig(const QString& dir, quint16 simPort, quint16 localPort)
{
    if (!QDir().mkpath(dir) || !QDir::setCurrent(dir)) return false;
    setStarterTables(simPort, localPort);
    T.ComPortBus = 1;
    for (const DemoStandard& d : DemoStandards) {
        defineDatarefFunction(d.function, QString::fromLatin1(d.name), QString::fromLatin1(d.path), 10, d.max);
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
        defineDatarefFunction(fn, QString::fromLatin1(n.name), QString::fromLatin1(n.path), 10, n.max);
        T.FunctionTable[fn].FunctionMinimum = n.min;
        PlateEntry& p = T.PlateTable[plate];
        p.PlateName = QString::fromLatin1(n.name);
        p.PlateValue[1] = 1; p.PlateStep[1] = 1;
        p.PlateValue[2] = n.min; p.PlateStep[2] = 0;
        p.PlateValue[3] = n.max; p.PlateStep[3] = 1000;
        p.PlateValue[4] = n.min; p.PlateStep[4] = 0;
        p.PlateValue[5] = n.max; p.PlateStep[5] = 1000;
        GaugeEntry& g = T.GaugeRecord[n.id];
        g.GaugeType = uint8_t(n.type);
        g.GaugeModel = 1;
        g.GaugeVersion = 1;
        g.GaugeFunction1 = int16_t(fn);
        g.GaugeSeqNr1 = 1;
        g.GaugePlate1 = int16_t(plate);
        if (n.type == 3) {   // dual needle: the right tank on the second
            defineDatarefFunction(fn + 10, QStringLiteral("Fuel right"), QString::fromLatin1(DemoFuelRight), 10, n.max);
            g.GaugeFunction2 = int16_t(fn + 10);
            g.GaugeSeqNr2 = 1;
            g.GaugePlate2 = int16_t(plate);
        }
        ++fn;
        ++plate;
    }
    T.ComPortIOM1 = 2;
    defineDatarefFunction(DemoLightsFunction, QStringLiteral("Landing lights"), QString::fromLatin1(DemoLights), 10, 1);
    auto iomPoint = [](int kind, int index, int fn) -> IomRow& {
        IomRow& row = T.IomTable[size_t(*appendIomRow())];
        row.IomOwner = 1000;
        row.IomKind = int16_t(kind);
        row.IomIndex = int16_t(index);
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
        defineDatarefFunction(fn, QString::fromLatin1(name), QString::fromLatin1(path), 10, 1);
        T.FunctionTable[fn].FunctionMinimum = -1;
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("xplane-sim"));
    QCommandLineParser cl;
    cl.setApplicationDescription(QStringLiteral(
        "Simulated X-Plane on 127.0.0.1: prints each datagram in hex with its source port and\n"
        "answers RREF subscriptions with the values of a name=value file."));
    cl.addHelpOption();
    QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("UDP port to listen on (default 49000)."),
                               QStringLiteral("port"), QStringLiteral("49000"));
    QCommandLineOption valuesOpt(QStringLiteral("values"),
                                 QStringLiteral("File of dataref values, one name=value per line."),
                                 QStringLiteral("file"));
    QCommandLineOption sweepOpt(QStringLiteral("sweep"),
                                QStringLiteral("A dataref that moves from min to max and back every seconds\n"
                                               "(sent to its subscribers ten times a second); repeatable."),
                                QStringLiteral("name=min:max:seconds"));
    QCommandLineOption demoOpt(QStringLiteral("write-demo-config"),
                               QStringLiteral("Write Demo.cfg and DefaultStartFile.cfn (bus on port 1, X-Plane at\n"
                                              "127.0.0.1:--port, program on --local-port) into dir and exit."),
                               QStringLiteral("dir"));
    QCommandLineOption localOpt(QStringLiteral("local-port"),
                                QStringLiteral("The program's own UDP port in the demo configuration (default 49003)."),
                                QStringLiteral("port"), QStringLiteral("49003"));
    cl.addOption(portOpt);
    cl.addOption(valuesOpt);
    cl.addOption(sweepOpt);
    cl.addOption(demoOpt);
    cl.addOption(localOpt);
    cl.process(app);

    bool ok = false;
    const uint port = cl.value(portOpt).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "xplane-sim: bad port %s\n", qPrintable(cl.value(portOpt)));
        return 2;
    }
    if (cl.isSet(demoOpt)) {
        const uint local = cl.value(localOpt).toUInt(&ok);
        if (!ok || local > 65535) {
            std::fprintf(stderr, "xplane-sim: bad local port %s\n", qPrintable(cl.value(localOpt)));
            return 2;
        }
        if (!writeDemoConfig(cl.value(demoOpt), quint16(port), quint16(local))) {
            std::fprintf(stderr, "xplane-sim: can't write the demo configuration into %s\n",
                         qPrintable(cl.value(demoOpt)));
            return 1;
        }
        return 0;
    }
    std::vector<Sweep> sweeps;
    for (const QString& spec : cl.values(sweepOpt)) {
        Sweep s;
        if (!parseSweep(spec, s)) {
            std::fprintf(stderr, "xplane-sim: bad sweep '%s' (want name=min:max:seconds)\n", qPrintable(spec));
            return 2;
        }
        sweeps.push_back(s);
    }
    FakeXPlane sim{quint16(port)};
    if (!sim.isBound()) {
        std::fprintf(stderr, "xplane-sim: can't listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    if (cl.isSet(valuesOpt)) {
        QFile f(cl.value(valuesOpt));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "xplane-sim: can't read %s\n", qPrintable(f.fileName()));
            return 1;
        }
        for (const QByteArray& raw : f.readAll().split('\n')) {
            const QByteArray line = raw.trimmed();
            const int eq = line.indexOf('=');
            if (line.isEmpty() || line.startsWith('#') || eq <= 0)
                continue;
            bool num = false;
            const float v = line.mid(eq + 1).trimmed().toFloat(&num);
            if (num)
                sim.setDataref(QString::fromLatin1(line.left(eq).trimmed()), v);
        }
    }
    std::printf("listening on 127.0.0.1:%u\n", unsigned(sim.port()));
    std::fflush(stdout);
    QObject::connect(&sim, &FakeXPlane::datagramReceived, [](const QByteArray& bytes, quint16 from) {
        std::printf("from %u, %lld bytes: %s\n", unsigned(from), static_cast<long long>(bytes.size()),
                    bytes.toHex(' ').constData());
        std::fflush(stdout);
    });
    QElapsedTimer clock;
    clock.start();
    QTimer sweepTimer;
    QObject::connect(&sweepTimer, &QTimer::timeout, [&] {
        const double t = double(clock.elapsed()) / 1000.0;
        for (const Sweep& s : sweeps) sim.setDataref(s.name, sweepValue(s, t));
    });
    // "sent N" every ten seconds, for tools/soak.sh.
    QTimer countTimer;
    QObject::connect(&countTimer, &QTimer::timeout, [&] {
        std::printf("sent %lld\n", static_cast<long long>(sim.sentCount()));
        std::fflush(stdout);
    });
    countTimer.start(10000);
    if (!sweeps.empty()) {
        for (const Sweep& s : sweeps) sim.setDataref(s.name, s.min);
        sweepTimer.start(100);
    }
    return app.exec();
}
