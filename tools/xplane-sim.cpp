// A stand-in for X-Plane on 127.0.0.1: prints every datagram in hex and answers
// dataref subscriptions from a name=value file.
#include "peers/FakeXPlane.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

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
    cl.addOption(portOpt);
    cl.addOption(valuesOpt);
    cl.process(app);

    bool ok = false;
    const uint port = cl.value(portOpt).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "xplane-sim: bad port %s\n", qPrintable(cl.value(portOpt)));
        return 2;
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
    return app.exec();
}
