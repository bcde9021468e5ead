// The program as its own process: a request to terminate it (a shutdown, a closed
// terminal) is a way out like any other, and the yokes are left without force.

#include "ProgramEnds.h"
#include "StartTestKit.h"

#include "iomodules/IomTable.h"

#include "peers/EcUnit.h"
#include "peers/IomModule.h"
#include "peers/SimUnit.h"
#include "peers/SimYoke.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace startkit;

namespace {

class ProgramProcess : public StartFixture {
protected:
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
        StartFixture::TearDown();
    }

    static QList<int> commands(const SimYoke& y)
    {
        QList<int> out;
        for (const SimYoke::Frame& f : y.frames())
            out.append(f.command);
        return out;
    }

    // Starts the program on a configuration whose yoke 1 is `yoke` (centre mode: the force
    // ramps up after the start-up), with X-Plane present.
    void startWithYoke(const SimYoke& yoke, const std::function<void()>& more = {},
                       const QString& platform = QStringLiteral("offscreen"))
    {
        QFile::remove(QStringLiteral("ComPorts.cfn"));
        baseConfiguration();
        mapComPort(3, yoke.slavePath());
        T.ComPortYoke1 = 3;
        T.Yoke1.StandbyTimer = 200;
        T.Yoke1.SensCentreAil = 100;
        T.Yoke1.SensCentreElev = 100;
        T.Yoke1.CalibrationSaved = {100, 900, 100, 900, 0};
        T.FFBMasterAtStartup = 0;
        T.FFBModeSlaveToMasterY1 = 0;
        if (more)
            more();
        writeFiles(QStringLiteral("Yoke.cfg"), 1);
        xp.setDataref(VersionRef, 120012.0f);
        startProgram(platform);
    }

    // Headless, or on the test's own X server where it has one (platform "xcb").
    void startProgram(const QString& platform = QStringLiteral("offscreen"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        said.clear();
        QObject::disconnect(reading);
        reading = QObject::connect(&program, &QProcess::readyReadStandardError, [this] {
            const QByteArray more = program.readAllStandardError();
            said += more;
            std::fwrite(more.constData(), 1, size_t(more.size()), stderr);
        });
        program.start(QStringLiteral(KAVIX_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    // Running: the centre frames carry a force.
    static bool waitForForce(const SimYoke& yoke)
    {
        return waitFor(
            [&] {
                for (const SimYoke::Frame& f : yoke.frames())
                    if (f.command == 11 && f.values[1] > 0)
                        return true;
                return false;
            },
            30000);
    }

    // True while the program holds the device open.
    bool holds(const QString& device) const
    {
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(program.processId()));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == device)
                return true;
        return false;
    }

    void expectEndedWithoutForce(const SimYoke& yoke)
    {
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        auto lastCommands = [&](int n) { return commands(yoke).mid(qMax(0, int(commands(yoke).size()) - n)); };
        ASSERT_TRUE(waitFor([&] { return lastCommands(3) == QList<int>({11, 14, 13}); }));
        expectYoke1LeftWithoutForce(yoke.frames());
    }

    // Yoke 1's last frames are its centres with force 0 and both motors to standby; yoke 2's
    // its centres and force limits of 0.
    static void expectBothYokesWithoutForce(const SimYoke& yoke, const SimYoke& yoke2)
    {
        auto last = [](const SimYoke& y, int n) { return commands(y).mid(qMax(0, int(commands(y).size()) - n)); };
        ASSERT_TRUE(waitFor([&] { return last(yoke, 3) == QList<int>({11, 14, 13}); })) << "yoke 1 ended with "
            << SimYoke::describe(yoke.frames().last()).toStdString();
        expectYoke1LeftWithoutForce(yoke.frames());
        EXPECT_EQ(yoke.frames()[yoke.frames().size() - 2].values[0], 2);
        ASSERT_TRUE(waitFor([&] { return last(yoke2, 2) == QList<int>({11, 10}); })) << "yoke 2 ended with "
            << SimYoke::describe(yoke2.frames().last()).toStdString();
        EXPECT_EQ(yoke2.frames().last().values, (std::array<int, 4>{0, 0, 0, 0}));
        EXPECT_EQ(yoke2.frames()[yoke2.frames().size() - 2].values[1], 0);
    }

    // Starts the program with yoke 1 and yoke 2 both started up.
    void startWithBothYokes(SimYoke& yoke, SimYoke& yoke2, const QString& platform = QStringLiteral("offscreen"))
    {
        startWithYoke(
            yoke,
            [&] {
                mapComPort(6, yoke2.slavePath());
                T.ComPortYoke2 = 6;
                T.Yoke2.CalibrationSaved = {100, 900, 100, 900, 0};
                T.Yoke2.MaxForceCentreAil = 100;
                T.Yoke2.MaxForceCentreElev = 100;
            },
            platform);
        ASSERT_TRUE(waitForForce(yoke)) << "frames seen: " << commands(yoke).size();
        // Yoke 2 has had its start-up, maximum forces included.
        ASSERT_TRUE(waitFor([&] {
            for (const SimYoke::Frame& f : yoke2.frames())
                if (f.command == 10 && f.values[0] > 0)
                    return true;
            return false;
        }));
    }

    QProcess program;
    QByteArray said;   // the program's stderr so far
    QMetaObject::Connection reading;
};

TEST_F(ProgramProcess, TerminationRequestLeavesTheYokeWithoutForce)
{
    for (const int request : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(request == SIGTERM ? "SIGTERM" : "SIGINT");
        SimYoke yoke;
        ASSERT_TRUE(yoke.isValid());
        startWithYoke(yoke);
        ASSERT_TRUE(waitForForce(yoke)) << "frames seen: " << commands(yoke).size();

        ::kill(pid_t(program.processId()), request);
        ASSERT_TRUE(waitFor([&] { return program.state() == QProcess::NotRunning; }, 30000));
        expectEndedWithoutForce(yoke);
    }
}

// Closing a terminal sends two SIGHUPs within a millisecond; a shutdown may follow Ctrl+C.
// However many requests come, and however close together, both yokes get their safe frames
// before the process ends.
TEST_F(ProgramProcess, RequestsInQuickSuccessionLeaveBothYokesWithoutForce)
{
    struct Burst {
        const char* name;
        std::vector<int> requests;
        int gapUs;
    };
    const Burst bursts[] = {
        {"two SIGHUP 1 ms apart", {SIGHUP, SIGHUP}, 1000},
        {"SIGTERM then SIGINT 1 ms apart", {SIGTERM, SIGINT}, 1000},
        {"SIGINT then SIGHUP 1 ms apart", {SIGINT, SIGHUP}, 1000},
        {"two SIGTERM at once", {SIGTERM, SIGTERM}, 0},
        {"three, 1 ms apart", {SIGHUP, SIGTERM, SIGINT}, 1000},
        {"two SIGHUP 1 ms apart, again", {SIGHUP, SIGHUP}, 1000},
    };
    for (const Burst& b : bursts) {
        SCOPED_TRACE(b.name);
        SimYoke yoke;
        SimYoke yoke2;
        ASSERT_TRUE(yoke.isValid());
        ASSERT_TRUE(yoke2.isValid());
        startWithBothYokes(yoke, yoke2);
        if (HasFatalFailure())
            return;

        const pid_t pid = pid_t(program.processId());
        for (size_t i = 0; i < b.requests.size(); ++i) {
            if (i > 0 && b.gapUs > 0)
                ::usleep(useconds_t(b.gapUs));   // the spacing of the requests is what is tested
            ::kill(pid, b.requests[i]);
        }
        ASSERT_TRUE(waitFor([&] { return program.state() == QProcess::NotRunning; }, 30000));
        // A request after the safe stop may end the program by its own action.
        if (program.exitStatus() == QProcess::NormalExit) {
            EXPECT_EQ(program.exitCode(), 0);
        }
        expectBothYokesWithoutForce(yoke, yoke2);
    }
}

TEST_F(ProgramProcess, TerminationWhileTheLinkRecoversLeavesTheYokeWithoutForce)
{
    SimYoke yoke;
    ASSERT_TRUE(yoke.isValid());
    startWithYoke(yoke);
    ASSERT_TRUE(waitForForce(yoke)) << "frames seen: " << commands(yoke).size();
    // A garbled reply: the program closes the yoke's port for two ticks to recover.
    yoke.reply = SimYoke::Reply::Garbled;
    ASSERT_TRUE(waitFor([&] { return !holds(yoke.slavePath()); }, 10000));
    yoke.reply = SimYoke::Reply::Sound;
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(waitFor([&] { return program.state() == QProcess::NotRunning; }, 30000));
    expectEndedWithoutForce(yoke);
}

TEST_F(ProgramProcess, TerminationRequestWhileABoxIsOpenInTheRunLeavesTheYokeWithoutForce)
{
    SimYoke yoke;
    SimUnit bus;
    ASSERT_TRUE(yoke.isValid());
    ASSERT_TRUE(bus.isValid());
    startWithYoke(yoke, [&] {
        mapComPort(BusPort, bus.slavePath());
        T.ComPortBus = BusPort;
    });
    ASSERT_TRUE(waitForForce(yoke)) << "frames seen: " << commands(yoke).size();

    const qsizetype before = said.size();
    bus.hangUp();   // the program tells the loss in a box, which nobody answers
    ASSERT_TRUE(waitFor([&] { return said.indexOf("[MsgBox", before) >= 0; }, 30000)) << said.constData();
    ::kill(pid_t(program.processId()), SIGTERM);
    EXPECT_TRUE(waitFor([&] { return program.state() == QProcess::NotRunning; }, 30000))
        << "the open box kept the program";
    expectEndedWithoutForce(yoke);
}

TEST_F(ProgramProcess, TerminationRequestWhileTheFirstBoxIsOpenEndsTheProgram)
{
    // An empty directory: the missing start file is the first thing the program says.
    ASSERT_TRUE(QDir::current().entryList(QDir::Files).isEmpty());
    startProgram();
    ASSERT_TRUE(waitFor([&] { return said.contains("[MsgBox"); }, 30000)) << said.constData();

    ::kill(pid_t(program.processId()), SIGTERM);
    EXPECT_TRUE(waitFor([&] { return program.state() == QProcess::NotRunning; }, 30000))
        << "the open box kept the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

// The program on an X server with a window manager, as a user has it (ctest runs these under
// Xvfb with openbox; elsewhere they are skipped).
class ProgramUnderAWindowManager : public ProgramProcess {
protected:
    void SetUp() override
    {
        ProgramProcess::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager";
    }

    static Display* x() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display(); }

    static QList<::Window> windowList(::Window w, const char* property)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        QList<::Window> out;
        if (XGetWindowProperty(x(), w, XInternAtom(x(), property, False), 0, 1024, False, AnyPropertyType, &type, &format,
                               &count, &after, &data) == Success &&
            data) {
            for (unsigned long i = 0; i < count; ++i) out.append(reinterpret_cast<unsigned long*>(data)[i]);
            XFree(data);
        }
        return out;
    }
    // The windows of the program the window manager manages (those shown or minimised).
    QList<::Window> programWindows() const
    {
        QList<::Window> out;
        for (const ::Window w : windowList(DefaultRootWindow(x()), "_NET_CLIENT_LIST")) {
            const QList<::Window> pid = windowList(w, "_NET_WM_PID");
            if (!pid.isEmpty() && qint64(pid.first()) == program.processId()) out.append(w);
        }
        return out;
    }
        // Types keys into the window that has the focus.
    static void type(const QList<KeySym>& keys)
    {
        for (const KeySym k : keys) {
            const KeyCode code = XKeysymToKeycode(x(), k);
            XTestFakeKeyEvent(x(), code, True, CurrentTime);
            XTestFakeKeyEvent(x(), code, False, CurrentTime);
        }
        XFlush(x());
    }
    static ::Window activeWindow()
    {
        const QList<::Window> w = windowList(DefaultRootWindow(x()), "_NET_ACTIVE_WINDOW");
        return w.isEmpty() ? 0 : w.first();
    }
    static QString nameOf(::Window w)
    {
        char* name = nullptr;
        QString out;
        if (XFetchName(x(), w, &name) && name) {
            out = QString::fromLatin1(name);
            XFree(name);
        }
        return out;
    }
    QString windowNames() const
    {
        QStringList out;
        for (const ::Window w : programWindows())
            out << QStringLiteral("\"%1\"%2").arg(nameOf(w), minimised(w) ? QStringLiteral(" minimised") : QString());
        return out.join(QStringLiteral(", "));
    }
    static bool minimised(::Window w)
    {
        const QList<::Window> state = windowList(w, "WM_STATE");
        return !state.isEmpty() && state.first() == IconicState;
    }
    // Asks the window manager, as a task bar does, to do `what` to the window.
    static void askTheWindowManager(::Window w, const char* what, long first, long second)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(x(), what, False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = first;
        e.xclient.data.l[1] = second;
        XSendEvent(x(), DefaultRootWindow(x()), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(x());
    }
    // Brings the window to the front and gives it the focus.
    static void activate(::Window w) { askTheWindowManager(w, "_NET_ACTIVE_WINDOW", 2, CurrentTime); }
    static void closeAsTheUserDoes(::Window w) { askTheWindowManager(w, "_NET_CLOSE_WINDOW", CurrentTime, 2); }

    // How the program went once it was told to end: on this process's clock from the word,
    // when each unit last heard from it and when it had ended; and the longest this process
    // went without a turn of its loop, which would make those times late.
    struct Ending {
        bool ended = false;
        qint64 endedAt = 0, lastEc = 0, lastModule = 0, longestGap = 0;
        qint64 programWithheld = 0;   // how long the machine kept the program waiting to run meanwhile
        // Whether the times say something: this process kept up with the program, and the machine
        // let the program run.
        bool timed() const
        {
            return (longestGap <= 250 && programWithheld <= 250) || std::max({lastEc, lastModule, endedAt}) < 1000;
        }
    };
    qint64 programWaitedMs() const { return waitedToRunMs(program.processId()); }
    Ending endTheProgram(EcUnit& ec, IomModule& module, const std::function<void()>& word)
    {
        QElapsedTimer clock;
        clock.start();
        Ending out;
        qint64 lastTurn = 0;
        ec.onFrame = [&](const EcUnit::Frame&) { out.lastEc = clock.elapsed(); };
        module.onCommand = [&](const IomModule::Command&) { out.lastModule = clock.elapsed(); };
        const qint64 waitedBefore = programWaitedMs();
        word();
        out.ended = waitFor(
            [&] {
                out.longestGap = std::max(out.longestGap, clock.elapsed() - lastTurn);
                lastTurn = clock.elapsed();
                out.endedAt = clock.elapsed();
                // The last count before the program is gone.
                if (const qint64 waited = programWaitedMs(); waited >= 0 && waitedBefore >= 0)
                    out.programWithheld = waited - waitedBefore;
                return program.state() == QProcess::NotRunning;
            },
            30000);
        ec.onFrame = nullptr;
        module.onCommand = nullptr;
        return out;
    }

    // The scenes of a run: the engine cluster and I/O module 1 driven, and one of their windows
    // shown, shown and minimised, or none.
    struct Scene {
        const char* name;
        int tabs;             // from Run to the scene's Show button; 0: none shown
        const char* caption;  // the start of the window it shows
        bool minimised;
    };
    static constexpr Scene Scenes[] = {
        {"no device window shown", 0, nullptr, false},
        {"the engine cluster's window shown", 5, "Engine Cluster Control", false},
        {"the engine cluster's window shown and minimised", 5, "Engine Cluster Control", true},
        {"I/O module 1's window shown", 6, "Stand Alone IO Module", false},
        {"I/O module 1's window shown and minimised", 6, "Stand Alone IO Module", true},
    };

    // Starts the program on the yoke, the cluster and the module, all driven, with the scene's
    // window shown by its Show button, reached by Tab from Run as the pilot can, and minimised
    // as the pilot does. `more` adds to the configuration.
    void startScene(const Scene& scene, SimYoke& yoke, EcUnit& ec, IomModule& module,
                    const std::function<void()>& more = {})
    {
        startWithYoke(
            yoke,
            [&] {
                mapComPort(4, ec.slavePath());
                mapComPort(5, module.slavePath());
                T.ComPortEC = 4;
                T.ComPortIOM1 = 5;
                T.ECNeedleFunction[0] = 4;
                if (more)
                    more();
            },
            QStringLiteral("xcb"));
        seen = 0;
        boxesDone.clear();   // a new program's windows may take the numbers of the last one's
        ASSERT_TRUE(waitForForce(yoke)) << "frames seen: " << commands(yoke).size();
        const int frames = int(ec.frames().size());
        const int polls = module.pollCount();
        ASSERT_TRUE(waitFor([&] { return int(ec.frames().size()) > frames && module.pollCount() > polls; }, 30000))
            << "the engine cluster and the I/O module are driven";
        QList<::Window> shown;
        ASSERT_TRUE(waitFor([&] { return (shown = programWindows()).size() == 1; }, 30000))
            << programWindows().size() << " windows of the program on the screen";
        runWindow = shown.first();
        if (scene.tabs == 0)
            return;
        const ::Window run = runWindow;
        ASSERT_TRUE(waitFor([&] { return activeWindow() == run; }, 30000));
        QList<KeySym> keys(scene.tabs, XK_Tab);
        keys << XK_space;
        type(keys);
        ::Window device = 0;
        ASSERT_TRUE(waitFor(
            [&] {
                for (const ::Window w : programWindows())
                    if (w != run)
                        device = w;
                return device != 0;
            },
            30000))
            << "no window shown by " << scene.tabs << " Tabs from Run";
        ASSERT_TRUE(nameOf(device).startsWith(QLatin1String(scene.caption))) << nameOf(device).toStdString();
        // Shown, it comes to the front and takes the focus; only then is it the pilot's to minimise.
        ASSERT_TRUE(waitFor([&] { return activeWindow() == device; }, 30000)) << "the window never had the focus";
        if (scene.minimised)
            minimise(device);
    }

    // Minimises the window as the pilot does, and it stays down. A busy window manager may miss
    // the request, and a program that handles its own showing late (Qt activates a window once
    // it hears that it was mapped) brings the window back once: the pilot would minimise it
    // again. A window that comes back every time is the program's doing, and fails.
    void minimise(::Window w)
    {
        for (int round = 0; round < 4; ++round) {
            XIconifyWindow(x(), w, DefaultScreen(x()));
            XFlush(x());
            if (!waitFor([&] { return minimised(w); }, 5000)) {
                std::fprintf(stderr, "the window manager missed the request to minimise; asked again\n");
                continue;
            }
            bool cameBack = false;
            waitFor([&] { return cameBack = !minimised(w); }, 1000);
            if (!cameBack)
                return;
            std::fprintf(stderr, "the minimised window came back; minimised again\n");
        }
        FAIL() << "the window does not stay minimised";
    }

    // Waits for the program's box that begins with `text` (as its log shows it) to be on the
    // screen, and gives it the focus.
    void waitForBox(const char* text)
    {
        ASSERT_TRUE(waitFor([&] { return said.indexOf(text, seen) >= 0; }, 30000)) << said.mid(seen).constData();
        seen = said.indexOf(text, seen) + 1;
        ::Window box = 0;
        ASSERT_TRUE(waitFor(
            [&] {
                for (const ::Window w : programWindows())
                    if (nameOf(w) == MsgBoxTitle && !boxesDone.contains(w))
                        box = w;
                return box != 0;
            },
            30000))
            << "the box is not on the screen, only " << windowNames().toStdString();
        boxesDone << box;
        activate(box);
        ASSERT_TRUE(waitFor([&] { return activeWindow() == box; }, 30000)) << "the box never had the focus";
    }

    ::Window runWindow = 0;        // the scene's run window
    qsizetype seen = 0;            // how much of the program's log the boxes waited for have read
    QList<::Window> boxesDone;     // the boxes waited for

    // Every unit stops within a second of the word, the yoke left without force, and the
    // program ends within that second; a scene this process could not time goes to `untimed`.
    void expectEveryUnitStopped(const Ending& end, const SimYoke& yoke, QStringList& untimed)
    {
        ASSERT_TRUE(end.ended) << "the program runs on";
        expectEndedWithoutForce(yoke);
        if (!end.timed()) {
            untimed << QStringLiteral("%1 ms without a turn, the program kept waiting %2 ms").arg(end.longestGap).arg(end.programWithheld);
            return;
        }
        EXPECT_LT(end.endedAt, 1000) << "the program ended late";
        EXPECT_LT(end.lastEc, 1000) << "the engine cluster driven on";
        EXPECT_LT(end.lastModule, 1000) << "the I/O module driven on";
    }

    // Each scene in turn, on the configuration `more` adds to: `lead` brings the run to where
    // `word` ends it (the word is what is timed), and the end is judged. Where this process
    // could not time a scene, the test says so.
    void endEachScene(const std::vector<Scene>& scenes, const std::function<void()>& more,
                      const std::function<void(IomModule&)>& lead, const std::function<void()>& word)
    {
        QStringList untimed;
        for (const Scene& scene : scenes) {
            SCOPED_TRACE(scene.name);
            SimYoke yoke;
            EcUnit ec;
            IomModule module;
            ASSERT_TRUE(yoke.isValid() && ec.isValid() && module.isValid());
            startScene(scene, yoke, ec, module, more);
            if (lead && !HasFatalFailure())
                lead(module);
            if (HasFatalFailure())
                return;
            expectEveryUnitStopped(endTheProgram(ec, module, word), yoke, untimed);
            if (HasFatalFailure())
                return;
        }
        if (!untimed.isEmpty())
            GTEST_SKIP() << "the end could not be timed: " << untimed.join(", ").toStdString();
    }
};

// During a run the pilot closes the run window from the task bar, the engine cluster's window
// shown by Show EC or only loaded, not shown. Every unit stops within a second, the yoke left
// without force, and the program ends: it never runs on with the cluster's window, nor, once
// that is closed too, with no window at all.
TEST_F(ProgramUnderAWindowManager, ClosingTheRunWindowDuringARunStopsEveryUnitAndEndsTheProgram)
{
    endEachScene({Scenes[1], Scenes[0]}, {}, {}, [&] { closeAsTheUserDoes(runWindow); });
}

// The display goes away during a run (the desktop session ends, the X server fails; here the
// server drops the program's connection, as xkill makes it): the program cannot go on, and
// both yokes get their safe frames before it ends.
TEST_F(ProgramUnderAWindowManager, LosingTheDisplayLeavesBothYokesWithoutForce)
{
    SimYoke yoke;
    SimYoke yoke2;
    ASSERT_TRUE(yoke.isValid() && yoke2.isValid());
    startWithBothYokes(yoke, yoke2, QStringLiteral("xcb"));
    if (HasFatalFailure())
        return;
    QList<::Window> shown;
    ASSERT_TRUE(waitFor([&] { return !(shown = programWindows()).isEmpty(); }, 30000)) << "no window of the program";
    XKillClient(x(), shown.first());
    XFlush(x());
    ASSERT_TRUE(waitFor([&] { return program.state() == QProcess::NotRunning; }, 30000)) << "the program runs on";
    expectBothYokesWithoutForce(yoke, yoke2);
}

// The ways the program ends itself during a run, whatever device windows are shown.
class ProgramEndsUnderAWindowManager : public ProgramUnderAWindowManager {};

// A shutdown asks the program to terminate during a run: a device window shown, even
// minimised, answers the window system's close by hiding, and must not keep the program.
TEST_F(ProgramEndsUnderAWindowManager, ATerminationRequestEndsTheRunWhateverDeviceWindowsAreShown)
{
    endEachScene({std::begin(Scenes), std::end(Scenes)}, {}, {},
                 [&] { ::kill(pid_t(program.processId()), SIGTERM); });
}

// A switch of I/O module 1 puts a value X-Plane's function cannot take; the simulator link
// asks whether to go on, and the pilot answers No, which ends the program: it ends whatever
// device windows are shown.
TEST_F(ProgramEndsUnderAWindowManager, NoToTheSimulatorLinksQuestionEndsTheRunWhateverDeviceWindowsAreShown)
{
    // Switch A1 sets function 30 to the whole of its range, 1, which goes to X-Plane as a byte
    // in thousandths: no byte holds it.
    auto switchToAByte = [] {
        FunctionEntry& f = T.FunctionTable[30];
        f.FunctionShortName = QStringLiteral("Byte");
        f.FunctionNumber = 30;
        f.FunctionMinimum = 0;
        f.FunctionMaximum = 1;
        f.FunctionDataType = 0;
        f.FunctionXPIndex1 = 7;
        f.FunctionXPValue1 = 0;
        f.FunctionMultiplier = 1;
        f.FunctionDivisor = 1000;
        IomRow& row = T.IomTable[size_t(*appendIomRow())];
        row.IomOwner = 1000;
        row.IomKind = 1;
        row.IomIndex = 0;
        row.IomFunction = 30;
        row.IomSeqNr = 1;
        row.IomOnValue = 100;
        row.IomOffValue = 0;
    };
    endEachScene({std::begin(Scenes), std::end(Scenes)}, switchToAByte,
                 [&](IomModule& module) {
                     module.inputs[0] = true;
                     waitForBox("[MsgBoxYesNo] Error at putting function:30");
                     if (HasFatalFailure())
                         return;
                     type({XK_n});
                     // No writes the dump, which says so; the program ends once that is read.
                     waitForBox("[MsgBox] A dump is generated");
                     EXPECT_TRUE(QFileInfo::exists(QStringLiteral("KVCDumpFile.txt")));
                 },
                 [&] { type({XK_Return}); });
}

} // namespace
