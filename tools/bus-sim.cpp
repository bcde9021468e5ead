// A simulated gauge bus: a pseudo-terminal whose device path the program opens as its
// serial port, with simulated units behind it that answer identify frames and polls.
// Frames that arrive are printed decoded, with the unit's name: every frame with --all,
// else once a second each unit's latest command values when they changed, and a count;
// with --count-every, the running total of frames.
// Lines on standard input change how the units answer while it runs. With --iom it is a stand-alone I/O module, with
// --engine-cluster an engine-cluster unit.
#include "peers/BusUnits.h"
#include "peers/EcUnit.h"
#include "peers/IomModule.h"
#include "peers/SimYoke.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

const char* const StdinHelp =
    "Commands on standard input, one per line:\n"
    "  reply ID HEX    the unit's next poll replies carry HEX as bytes 4..24 (up to 21 bytes,\n"
    "                  e.g. 0146500000 ...); several HEX words answer one poll each, the last stays\n"
    "  default ID      back to the unit type's default reply\n"
    "  silent ID       the unit stops answering polls;  answer ID  it answers again\n"
    "  late ID MS      the unit answers MS milliseconds after a poll (0: at once)\n"
    "  as ID OTHER     the unit writes OTHER as its ID in byte 2 (as ID ID: its own)\n"
    "  add ID:TYPE:MODEL:VERSION   a new unit;  remove ID   the unit leaves the bus\n"
    "  units           lists the units\n";

std::optional<int> byteValue(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok && v >= 0 && v <= 255 ? std::optional<int>(v) : std::nullopt;
}

std::optional<QByteArray> payload(const QString& hex)
{
    static const QRegularExpression re(QStringLiteral("^([0-9A-Fa-f]{2}){1,21}$"));
    if (!re.match(hex).hasMatch())
        return std::nullopt;
    return QByteArray::fromHex(hex.toLatin1());
}

// id:a:b... with every part 0..255 (and ms parts up to a minute).
std::optional<QList<int>> parts(const QString& spec, int count)
{
    const QStringList f = spec.split(QLatin1Char(':'));
    if (f.size() != count)
        return std::nullopt;
    QList<int> v;
    for (const QString& p : f) {
        bool ok = false;
        const int n = p.toInt(&ok);
        if (!ok || n < 0 || n > 60000)
            return std::nullopt;
        v << n;
    }
    if (v[0] > 255)
        return std::nullopt;
    return v;
}

QString describeUnit(int id, const BusUnits::Unit& u)
{
    QString s = QStringLiteral("unit %1: type %2 model %3 version %4").arg(id).arg(u.type).arg(u.model).arg(u.version);
    if (!u.payloads.isEmpty())
        s += QStringLiteral(", reply bytes 4..24 %1").arg(QString::fromLatin1(u.payloads.first().toHex(' ')));
    if (u.silent)
        s += QStringLiteral(", silent");
    if (u.lateMs > 0)
        s += QStringLiteral(", %1 ms late").arg(u.lateMs);
    if (u.answerAs >= 0)
        s += QStringLiteral(", answers as %1").arg(u.answerAs);
    return s;
}

// One command line from standard input; the answer to print.
QString command(BusUnits& bus, const QString& line)
{
    const QStringList w = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty())
        return {};
    const QString& verb = w[0];
    if (verb == QLatin1String("units")) {
        QStringList l;
        for (const auto& [id, u] : bus.units())
            l << describeUnit(id, u);
        return l.isEmpty() ? QStringLiteral("no units") : l.join(QLatin1Char('\n'));
    }
    if (verb == QLatin1String("add") && w.size() == 2) {
        const auto v = parts(w[1], 4);
        if (!v || (*v)[1] > 255 || (*v)[2] > 255 || (*v)[3] > 255)
            return QStringLiteral("bad unit '%1' (want id:type:model:version, each 0..255)").arg(w[1]);
        bus.addUnit((*v)[0], BusUnits::Unit{(*v)[1], (*v)[2], (*v)[3], {}});
        return describeUnit((*v)[0], bus.unit((*v)[0]));
    }
    const std::optional<int> id = w.size() >= 2 ? byteValue(w[1]) : std::nullopt;
    if (!id || !bus.hasUnit(*id))
        return QStringLiteral("no such unit; ") + QString::fromLatin1(StdinHelp);
    BusUnits::Unit& u = bus.unit(*id);
    if (verb == QLatin1String("reply") && w.size() >= 3) {
        QList<QByteArray> replies;
        for (int k = 2; k < w.size(); ++k) {
            const std::optional<QByteArray> p = payload(w[k]);
            if (!p)
                return QStringLiteral("bad reply bytes '%1' (want 1..21 bytes in hex)").arg(w[k]);
            replies << *p;
        }
        u.payloads = replies;
    } else if (verb == QLatin1String("default") && w.size() == 2) {
        u.payloads.clear();
    } else if (verb == QLatin1String("silent") && w.size() == 2) {
        u.silent = true;
    } else if (verb == QLatin1String("answer") && w.size() == 2) {
        u.silent = false;
    } else if (verb == QLatin1String("late") && w.size() == 3) {
        bool ok = false;
        const int ms = w[2].toInt(&ok);
        if (!ok || ms < 0 || ms > 60000)
            return QStringLiteral("bad delay '%1' (want 0..60000 ms)").arg(w[2]);
        u.lateMs = ms;
    } else if (verb == QLatin1String("as") && w.size() == 3) {
        const std::optional<int> other = byteValue(w[2]);
        if (!other)
            return QStringLiteral("bad ID '%1'").arg(w[2]);
        u.answerAs = *other == *id ? -1 : *other;
    } else if (verb == QLatin1String("remove") && w.size() == 2) {
        bus.removeUnit(*id);
        return QStringLiteral("unit %1 removed").arg(*id);
    } else {
        return QString::fromLatin1(StdinHelp);
    }
    return describeUnit(*id, u);
}

// How a yoke, module or cluster shapes its answers: where and how long it pauses inside
// each (--pause-in-reply), and a byte of line noise in every n-th (--extra-in-reply).
struct AnswerShape {
    int atByte = 0;
    int ms = 0;
    int extraEvery = 0;
    int extraAt = 0;

    void apply(SimUnit& line) const
    {
        line.pauseInAnswers(atByte, ms);
        line.extraInAnswers(extraEvery, extraAt);
    }
};

// A stand-alone I/O module: answers polls (every one, or every k-th) with input reports;
// lines on standard input change what the reports carry.
int runModule(QCoreApplication& app, int model, int answerEvery, AnswerShape shape)
{
    IomModule module;
    if (!module.isValid()) {
        std::fprintf(stderr, "bus-sim: can't create a pseudo-terminal\n");
        return 1;
    }
    module.model = model;
    module.answerEvery(answerEvery);
    shape.apply(module.line());
    std::printf("%s\n", qPrintable(module.slavePath()));
    std::fflush(stdout);
    module.onCommand = [&module](const IomModule::Command& c) {
        std::printf("%s   [%s]%s\n", qPrintable(IomModule::describe(c)), c.raw.toHex(' ').constData(),
                    c.command == 6 && module.answersNextPoll() ? "  -> report" : "");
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
int runEngineCluster(const QString& version, const QString& when, QCoreApplication& app, AnswerShape shape)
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
    shape.apply(ec.line());
    bool everyOk = false;
    const int every = when.startsWith(QLatin1String("every:")) ? when.mid(6).toInt(&everyOk) : 0;
    if (when == QLatin1String("never"))
        ec.setReply(EcUnit::Reply::Never);
    else if (when == QLatin1String("once"))
        ec.setReply(EcUnit::Reply::Once);
    else if (when == QLatin1String("every"))
        ec.setReply(EcUnit::Reply::EveryFrame);
    else if (everyOk && every >= 1 && every <= 1000)
        ec.replyEvery(every);
    else {
        std::fprintf(stderr, "bus-sim: --ec-reply wants never, once, every or every:k (k 1..1000)\n");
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

// What a command sets, where it is the same for every unit type.
QString commandText(int command, int value)
{
    switch (command) {
    case 7:
        return QStringLiteral("poll");
    case 8:
        return value == 0     ? QStringLiteral("power off")
               : value == 128 ? QStringLiteral("power on, lamps off")
               : value == 192 ? QStringLiteral("power on, lamps on")
                              : QStringLiteral("power/lamps %1").arg(value);
    default:
        return QStringLiteral("command %1 := %2").arg(command).arg(value);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bus-sim"));
    QCommandLineParser cl;
    cl.setApplicationDescription(
        QStringLiteral("Simulated gauge bus: creates a pseudo-terminal, prints the device path to give the\n"
                       "program (e.g. in ComPorts.cfn as  1,\"/dev/pts/N\"), then prints every frame that\n"
                       "arrives decoded (ID, command, value). Units given with --unit answer identify\n"
                       "frames and polls (command 7) with 25-byte reply blocks and follow set-ID frames.\n"
                       "A poll reply is 0, ID, type, bytes 4..24, 255; bytes 4..24 are the type's default\n"
                       "(plausible values where the unit dialogs read them) unless --reply sets them.\n"
                       "Without --all, once a second each unit's latest values (when they changed) and a count.\n"
                       "Example:  bus-sim --unit 12:110:1:1:Airspeed --reply 12:01000000465000")
        + QStringLiteral("\n\n") + QString::fromLatin1(StdinHelp));
    cl.addHelpOption();
    QCommandLineOption unitOpt(QStringList{QStringLiteral("u"), QStringLiteral("unit")},
                               QStringLiteral("A unit: bus ID, gauge type, model, version and an optional name\n"
                                              "to print, e.g. 12:1:1:3:Airspeed."),
                               QStringLiteral("id:type:model:version[:name]"));
    cl.addOption(unitOpt);
    QCommandLineOption allOpt(QStringLiteral("all"), QStringLiteral("Print every frame (about 25 a second in a run)."));
    cl.addOption(allOpt);
    QCommandLineOption countOpt(QStringLiteral("count-every"),
                                QStringLiteral("Print \"frames N\", the frames the units received since the start,\n"
                                               "every ms milliseconds (default 0: never)."),
                                QStringLiteral("ms"), QStringLiteral("0"));
    cl.addOption(countOpt);
    QCommandLineOption replyOpt(QStringList{QStringLiteral("r"), QStringLiteral("reply")},
                                QStringLiteral("Bytes 4..24 of the unit's poll reply in hex (up to 21 bytes); given "
                                               "several times for one unit, each answers one poll and the last stays."),
                                QStringLiteral("id:hex"));
    QCommandLineOption silentOpt(QStringLiteral("silent"), QStringLiteral("The unit does not answer polls."),
                                 QStringLiteral("id"));
    QCommandLineOption lateOpt(QStringLiteral("late"), QStringLiteral("The unit answers polls that many ms late."),
                               QStringLiteral("id:ms"));
    QCommandLineOption asOpt(QStringLiteral("answer-as"),
                             QStringLiteral("The unit writes another ID into byte 2 of its poll replies."),
                             QStringLiteral("id:other"));
    cl.addOptions({replyOpt, silentOpt, lateOpt, asOpt});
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
    QCommandLineOption iomEveryOpt(QStringLiteral("iom-answer-every"),
                                   QStringLiteral("I/O module: answer only every k-th poll, the others not at all\n"
                                                  "(default 1: every poll)."),
                                   QStringLiteral("k"), QStringLiteral("1"));
    cl.addOption(iomEveryOpt);
    QCommandLineOption ecOpt(QStringLiteral("engine-cluster"),
                             QStringLiteral("Be an engine-cluster unit: print every 40-byte frame decoded (needle\n"
                                            "words, displays, backlight and command bytes)."));
    QCommandLineOption ecVersionOpt(QStringLiteral("ec-version"),
                                    QStringLiteral("The engine cluster's version, two characters (default 10)."),
                                    QStringLiteral("ab"), QStringLiteral("10"));
    QCommandLineOption ecReplyOpt(QStringLiteral("ec-reply"),
                                  QStringLiteral("When the engine cluster answers with its version block: never,\n"
                                                 "once (after the first frame), every (after every frame) or every:k\n"
                                                 "(after every k-th frame). Default once."),
                                  QStringLiteral("when"), QStringLiteral("once"));
    cl.addOption(ecOpt);
    cl.addOption(ecVersionOpt);
    cl.addOption(ecReplyOpt);
    QCommandLineOption pauseOpt(QStringLiteral("pause-in-reply"),
                                QStringLiteral("Yoke, I/O module or engine cluster: write each answer up to byte n, the\n"
                                               "rest ms milliseconds later, as a USB adapter hands a reply over."),
                                QStringLiteral("n:ms"));
    cl.addOption(pauseOpt);
    QCommandLineOption extraOpt(QStringLiteral("extra-in-reply"),
                                QStringLiteral("Yoke, I/O module or engine cluster: every k-th answer gets one byte (CR)\n"
                                               "more at byte n, as line noise adds one: 0 before the answer, its\n"
                                               "length or more after it."),
                                QStringLiteral("k:n"));
    cl.addOption(extraOpt);
    cl.process(app);

    AnswerShape shape;
    if (cl.isSet(pauseOpt)) {
        const auto v = parts(cl.value(pauseOpt), 2);
        if (!v) {
            std::fprintf(stderr, "bus-sim: --pause-in-reply wants n:ms (n 0..255, ms 0..60000)\n");
            return 2;
        }
        shape.atByte = (*v)[0];
        shape.ms = (*v)[1];
    }
    if (cl.isSet(extraOpt)) {
        const auto v = parts(cl.value(extraOpt), 2);
        if (!v || (*v)[0] < 1 || (*v)[1] > 255) {
            std::fprintf(stderr, "bus-sim: --extra-in-reply wants k:n (k 1..255, n 0..255)\n");
            return 2;
        }
        shape.extraEvery = (*v)[0];
        shape.extraAt = (*v)[1];
    }

    if (cl.isSet(ecOpt))
        return runEngineCluster(cl.value(ecVersionOpt), cl.value(ecReplyOpt), app, shape);

    if (cl.isSet(yokeOpt)) {
        SimYoke yoke;
        if (!yoke.isValid()) {
            std::fprintf(stderr, "bus-sim: can't create a pseudo-terminal\n");
            return 1;
        }
        yoke.followStep = std::max(0, cl.value(followOpt).toInt());
        shape.apply(yoke.line());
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
        const int every = cl.value(iomEveryOpt).toInt(&ok);
        if (!ok || every < 1 || every > 1000) {
            std::fprintf(stderr, "bus-sim: --iom-answer-every wants k 1..1000\n");
            return 2;
        }
        return runModule(app, model, every, shape);
    }

    BusUnits bus;
    if (!bus.isValid()) {
        std::fprintf(stderr, "bus-sim: can't create a pseudo-terminal\n");
        return 1;
    }
    auto fail = [](const QString& what) {
        std::fprintf(stderr, "bus-sim: %s\n", qPrintable(what));
        return 2;
    };
    bool countOk = false;
    const int countMs = cl.value(countOpt).toInt(&countOk);
    if (!countOk || countMs < 0)
        return fail(QStringLiteral("bad --count-every '%1' (want milliseconds, 0 for never)").arg(cl.value(countOpt)));
    QHash<int, QString> names;
    for (const QString& spec : cl.values(unitOpt)) {
        const auto v = parts(spec.section(QLatin1Char(':'), 0, 3), 4);
        if (!v || (*v)[1] > 255 || (*v)[2] > 255 || (*v)[3] > 255)
            return fail(QStringLiteral("bad unit '%1' (want id:type:model:version[:name], numbers 0..255)").arg(spec));
        bus.addUnit((*v)[0], BusUnits::Unit{(*v)[1], (*v)[2], (*v)[3], {}});
        if (spec.count(QLatin1Char(':')) >= 4)
            names[(*v)[0]] = spec.section(QLatin1Char(':'), 4);
    }
    const bool all = cl.isSet(allOpt);
    auto unitOf = [&bus](const QString& spec) -> BusUnits::Unit* {
        const std::optional<int> id = byteValue(spec.section(QLatin1Char(':'), 0, 0));
        return id && bus.hasUnit(*id) ? &bus.unit(*id) : nullptr;
    };
    for (const QString& spec : cl.values(replyOpt)) {
        BusUnits::Unit* u = unitOf(spec);
        const std::optional<QByteArray> p = payload(spec.section(QLatin1Char(':'), 1));
        if (!u || !p || spec.count(QLatin1Char(':')) != 1)
            return fail(QStringLiteral("bad reply '%1' (want id:hex of a unit given with --unit, 1..21 bytes)").arg(spec));
        u->payloads << *p;
    }
    for (const QString& spec : cl.values(silentOpt)) {
        BusUnits::Unit* u = unitOf(spec);
        if (!u || spec.contains(QLatin1Char(':')))
            return fail(QStringLiteral("bad --silent '%1' (want the id of a unit given with --unit)").arg(spec));
        u->silent = true;
    }
    for (const QString& spec : cl.values(lateOpt)) {
        BusUnits::Unit* u = unitOf(spec);
        const auto v = parts(spec, 2);
        if (!u || !v)
            return fail(QStringLiteral("bad --late '%1' (want id:ms, ms 0..60000)").arg(spec));
        u->lateMs = (*v)[1];
    }
    for (const QString& spec : cl.values(asOpt)) {
        BusUnits::Unit* u = unitOf(spec);
        const auto v = parts(spec, 2);
        if (!u || !v || (*v)[1] > 255)
            return fail(QStringLiteral("bad --answer-as '%1' (want id:other, each 0..255)").arg(spec));
        u->answerAs = (*v)[1];
    }

    std::printf("%s\n", qPrintable(bus.slavePath()));
    std::fflush(stdout);
    // Without --all: commands are gathered and each second every unit whose values changed
    // gets one line with its latest values; other frames are printed as they come.
    QMap<int, QMap<int, int>> latest;   // ID -> command -> value
    QMap<int, QMap<int, int>> printed;
    int frames = 0;
    qint64 total = 0;
    auto nameOf = [&names](int id) { return names.value(id, QStringLiteral("unit %1").arg(id)); };
    bus.onFrame = [&](const BusUnits::Frame& f) {
        ++frames;
        ++total;
        if (!all && f.kind == BusUnits::Frame::Command) {
            if (f.command != 7)
                latest[f.id][f.command] = f.value;
            return;
        }
        const bool polled = f.kind == BusUnits::Frame::Command && f.command == 7;
        const bool answers = bus.hasUnit(f.id)
            && (f.kind == BusUnits::Frame::Identify || (polled && !bus.units().at(f.id).silent));
        const QString what = f.kind == BusUnits::Frame::Command
            ? QStringLiteral("  %1: %2").arg(nameOf(f.id), commandText(f.command, f.value))
            : QStringLiteral("  %1").arg(nameOf(f.id));
        std::printf("%s%s   [%s]%s\n", qPrintable(BusUnits::describe(f)), qPrintable(what), f.raw.toHex(' ').constData(),
                    answers ? "  -> reply" : "");
        std::fflush(stdout);
    };
    QTimer summary;
    QObject::connect(&summary, &QTimer::timeout, [&] {
        for (auto unit = latest.cbegin(); unit != latest.cend(); ++unit) {
            if (printed.value(unit.key()) == unit.value())
                continue;
            QStringList values;
            for (auto c = unit.value().cbegin(); c != unit.value().cend(); ++c)
                values << commandText(c.key(), c.value());
            std::printf("%s (ID %d): %s\n", qPrintable(nameOf(unit.key())), unit.key(),
                        qPrintable(values.join(QStringLiteral(", "))));
            printed[unit.key()] = unit.value();
        }
        if (frames > 0)
            std::printf("   (%d frames in the last second)\n", frames);
        std::fflush(stdout);
        frames = 0;
    });
    if (!all)
        summary.start(1000);
    // The running total, for tools/soak.sh.
    QTimer count;
    QObject::connect(&count, &QTimer::timeout, [&] {
        std::printf("frames %lld\n", static_cast<long long>(total));
        std::fflush(stdout);
    });
    if (countMs > 0)
        count.start(countMs);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[512];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input.setEnabled(false);   // end of input: the bus keeps running
            return;
        }
        pending.append(buf, n);
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QString answer = command(bus, QString::fromLocal8Bit(pending.left(nl)));
            pending.remove(0, nl + 1);
            if (!answer.isEmpty()) {
                std::printf("%s\n", qPrintable(answer));
                std::fflush(stdout);
            }
        }
    });
    return app.exec();
}
