// A simulated gauge bus: a pseudo-terminal whose device path the program opens as its
// serial port, with simulated units behind it that answer identify frames and polls.
// Every frame that arrives is printed decoded.
#include "peers/BusUnits.h"
#include "peers/SimYoke.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bus-sim"));
    QCommandLineParser cl;
    cl.setApplicationDescription(QStringLiteral(
        "Simulated gauge bus: creates a pseudo-terminal, prints the device path to give the\n"
        "program (e.g. in ComPorts.cfn as  1,\"/dev/pts/N\"), then prints every frame that\n"
        "arrives decoded (ID, command, value). Units given with --unit answer identify\n"
        "frames and polls (command 7) with 25-byte reply blocks and follow set-ID frames."));
    cl.addHelpOption();
    QCommandLineOption unitOpt(QStringList{QStringLiteral("u"), QStringLiteral("unit")},
                               QStringLiteral("A unit: bus ID, gauge type, model and version, e.g. 12:1:1:3."),
                               QStringLiteral("id:type:model:version"));
    cl.addOption(unitOpt);
    QCommandLineOption yokeOpt(QStringLiteral("yoke"),
                               QStringLiteral("Simulate a force-feedback yoke instead of a gauge bus: prints the address,\n"
                                              "command and four values of every 13-byte frame and answers each with a\n"
                                              "25-byte reply."));
    QCommandLineOption followOpt(QStringLiteral("follow"),
                                 QStringLiteral("Yoke: move the raw positions toward the commanded targets by this many units per frame."),
                                 QStringLiteral("step"), QStringLiteral("0"));
    QCommandLineOption everyOpt(QStringLiteral("every"),
                                QStringLiteral("Yoke: also reply every this many milliseconds of its own (yoke 2 uses 40)."),
                                QStringLiteral("ms"), QStringLiteral("0"));
    cl.addOption(yokeOpt);
    cl.addOption(followOpt);
    cl.addOption(everyOpt);
    cl.process(app);

    if (cl.isSet(yokeOpt)) {
        SimYoke yoke;
        if (!yoke.isValid()) {
            std::fprintf(stderr, "bus-sim: can't create a pseudo-terminal\n");
            return 1;
        }
        yoke.followStep = std::max(0, cl.value(followOpt).toInt());
        yoke.replyEvery(cl.value(everyOpt).toInt());
        std::printf("%s\n", qPrintable(yoke.slavePath()));
        std::fflush(stdout);
        yoke.onFrame = [](const SimYoke::Frame& f) {
            std::printf("%s   [%s]\n", qPrintable(SimYoke::describe(f)), f.raw.toHex(' ').constData());
            std::fflush(stdout);
        };
        return app.exec();
    }

    BusUnits bus;
    if (!bus.isValid()) {
        std::fprintf(stderr, "bus-sim: can't create a pseudo-terminal\n");
        return 1;
    }
    for (const QString& spec : cl.values(unitOpt)) {
        const QStringList f = spec.split(QLatin1Char(':'));
        bool ok = f.size() == 4;
        int v[4] = {};
        for (int i = 0; ok && i < 4; ++i) {
            v[i] = f[i].toInt(&ok);
            ok = ok && v[i] >= 0 && v[i] <= 255;
        }
        if (!ok) {
            std::fprintf(stderr, "bus-sim: bad unit '%s' (want id:type:model:version, each 0..255)\n", qPrintable(spec));
            return 2;
        }
        bus.addUnit(v[0], BusUnits::Unit{v[1], v[2], v[3], {}});
    }

    std::printf("%s\n", qPrintable(bus.slavePath()));
    std::fflush(stdout);
    bus.onFrame = [&bus](const BusUnits::Frame& f) {
        const bool answers = bus.hasUnit(f.id) && (f.kind == BusUnits::Frame::Identify
                                                   || (f.kind == BusUnits::Frame::Command && f.command == 7));
        std::printf("%s   [%s]%s\n", qPrintable(BusUnits::describe(f)), f.raw.toHex(' ').constData(),
                    answers ? "  -> reply" : "");
        std::fflush(stdout);
    };
    return app.exec();
}
