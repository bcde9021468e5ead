// A simulated gauge bus: a pseudo-terminal whose device path the program opens as its
// serial port, with simulated units behind it that answer identify frames and polls.
// Every frame that arrives is printed decoded. With --iom it is a stand-alone I/O module,
// with --engine-cluster an engine-cluster unit.
#include "peers/BusUnits.h"
#include "peers/EcUnit.h"
#include "peers/IomModule.h"
#include "peers/SimYoke.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

// A stand-alone I/O module: answers polls with input reports; lines on standard input
// change what the reports carry.
int runModule(QCoreApplication& app, int model)
{
    IomModule module;
    if (!module.isValid()) {
        std::fprintf(stderr, "bus-sim: can't create a pseudo-terminal\n");
        return 1;
    }
    module.model = model;
    std::printf("%s\n", qPrintable(module.slavePath()));
    std::fflush(stdout);
    module.onCommand = [](const IomModule::Command& c) {
        std::printf("%s   [%s]%s\n", qPrintable(IomModule::describe(c)), c.raw.toHex(' ').constData(),
                    c.command == 6 ? "  -> report" : "");
        std::fflush(stdout);
    };

    QSocketNotifier in(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&in, &QSocketNotifier::activated, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            in.setEnabled(false);
            return;
        }
        pending.append(buf, n);
        for (int nl; (nl = int(pending.indexOf('\n'))) >= 0;) {
            const QStringList f = QString::fromLatin1(pending.left(nl)).simplified().split(QLatin1Char(' '));
            pending.remove(0, nl + 1);
            bool ok1 = false, ok2 = false;
            const int a = f.value(1).toInt(&ok1);
            const int b = f.value(2).toInt(&ok2);
            const QString what = f.value(0);
            if (what == QLatin1String("in") && ok1 && ok2 && a >= 0 && a < 48) {
                module.inputs[size_t(a)] = b != 0;
            } else if (what == QLatin1String("an") && ok1 && ok2 && a >= 0 && a < 8 && b >= 0 && b <= 4095) {
                module.readings[size_t(a)] = b;
            } else if (what == QLatin1String("reply") && f.size() == 2) {
                static const QHash<QString, IomModule::Reply> names{
                    {QStringLiteral("normal"), IomModule::Reply::Normal}, {QStringLiteral("silent"), IomModule::Reply::Silent},
                    {QStringLiteral("short"), IomModule::Reply::Short}, {QStringLiteral("long"), IomModule::Reply::Long},
                    {QStringLiteral("badstart"), IomModule::Reply::BadStart}, {QStringLiteral("badend"), IomModule::Reply::BadEnd}};
                if (!names.contains(f[1])) {
                    std::fprintf(stderr, "bus-sim: reply is one of normal, silent, short, long, badstart, badend\n");
                    continue;
                }
                module.reply = names.value(f[1]);
            } else if (!what.isEmpty()) {
                std::fprintf(stderr, "bus-sim: want  in <input 0..47> <0|1>,  an <channel 0..7> <0..4095>  or  reply <kind>\n");
            }
        }
    });
    return app.exec();
}

// An engine-cluster unit: prints every frame decoded and answers with its version block.
int runEngineCluster(const QString& version, const QString& when, QCoreApplication& app)
{
    const QByteArray v = version.toLatin1();
    if (v.size() != 2) {
        std::fprintf(stderr, "bus-sim: --ec-version wants two characters, e.g. 23\n");
        return 2;
    }
    EcUnit ec;
    if (!ec.isValid()) {
        std::fprintf(stderr, "bus-sim: can't create a pseudo-terminal\n");
        return 1;
    }
    if (when == QLatin1String("never"))
        ec.setReply(EcUnit::Reply::Never);
    else if (when == QLatin1String("once"))
        ec.setReply(EcUnit::Reply::Once);
    else if (when == QLatin1String("every"))
        ec.setReply(EcUnit::Reply::EveryFrame);
    else {
        std::fprintf(stderr, "bus-sim: --ec-reply wants never, once or every\n");
        return 2;
    }
    ec.setVersion(v);
    std::printf("%s\n", qPrintable(ec.slavePath()));
    std::fflush(stdout);
    ec.onFrame = [](const EcUnit::Frame& f) {
        std::printf("%s\n", qPrintable(EcUnit::describe(f)));
        std::fflush(stdout);
    };
    return app.exec();
}

} // namespace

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

    QCommandLineOption iomOpt(QStringLiteral("iom"),
                              QStringLiteral("Be a stand-alone I/O module of this model number instead of a bus: answer\n"
                                             "polls (command 6) with 25-byte input reports and print every command.\n"
                                             "Standard input changes the reports, one line each:  in <input 0..47> <0|1>,\n"
                                             "an <channel 0..7> <reading 0..4095>,  reply normal|silent|short|long|badstart|badend."),
                              QStringLiteral("model"));
    cl.addOption(iomOpt);
    QCommandLineOption ecOpt(QStringLiteral("engine-cluster"),
                             QStringLiteral("Be an engine-cluster unit: print every 40-byte frame decoded (needle\n"
                                            "words, displays, backlight and command bytes)."));
    QCommandLineOption ecVersionOpt(QStringLiteral("ec-version"),
                                    QStringLiteral("The engine cluster's version, two characters (default 10)."),
                                    QStringLiteral("ab"), QStringLiteral("10"));
    QCommandLineOption ecReplyOpt(QStringLiteral("ec-reply"),
                                  QStringLiteral("When the engine cluster answers with its version block: never,\n"
                                                 "once (after the first frame) or every (after every frame). Default once."),
                                  QStringLiteral("when"), QStringLiteral("once"));
    cl.addOption(ecOpt);
    cl.addOption(ecVersionOpt);
    cl.addOption(ecReplyOpt);
    cl.process(app);

    if (cl.isSet(ecOpt))
        return runEngineCluster(cl.value(ecVersionOpt), cl.value(ecReplyOpt), app);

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

    if (cl.isSet(iomOpt)) {
        bool ok = false;
        const int model = cl.value(iomOpt).toInt(&ok);
        if (!ok || model < 0 || model > 255 || cl.isSet(unitOpt)) {
            std::fprintf(stderr, "bus-sim: --iom wants a model number 0..255 and no --unit\n");
            return 2;
        }
        return runModule(app, model);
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
