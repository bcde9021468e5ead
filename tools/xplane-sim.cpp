// A stand-in for X-Plane on 127.0.0.1: prints every datagram in hex and answers
// dataref subscriptions from a name=value file; datarefs can sweep slowly between two
// values. Can also write the small demonstration configuration that tools/demo.sh runs.
#include "peers/FakeXPlane.h"
#include "peers/StarterConfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cmath>
#include <cstdio>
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
    QCommandLineOption countOpt(QStringLiteral("count-every"),
                                QStringLiteral("Print \"sent N\", the datagrams sent since the start, every ms\n"
                                               "milliseconds (default 10000; 0: never)."),
                                QStringLiteral("ms"), QStringLiteral("10000"));
    cl.addOption(portOpt);
    cl.addOption(valuesOpt);
    cl.addOption(countOpt);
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
    const int countMs = cl.value(countOpt).toInt(&ok);
    if (!ok || countMs < 0) {
        std::fprintf(stderr, "xplane-sim: bad --count-every %s (want milliseconds, 0 for never)\n",
                     qPrintable(cl.value(countOpt)));
        return 2;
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
    // "sent N", the running total tools/soak.sh reads.
    QTimer countTimer;
    QObject::connect(&countTimer, &QTimer::timeout, [&] {
        std::printf("sent %lld\n", static_cast<long long>(sim.sentCount()));
        std::fflush(stdout);
    });
    if (countMs > 0)
        countTimer.start(countMs);
    if (!sweeps.empty()) {
        for (const Sweep& s : sweeps) sim.setDataref(s.name, s.min);
        sweepTimer.start(100);
    }
    return app.exec();
}
