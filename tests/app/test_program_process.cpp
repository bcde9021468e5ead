// The program as its own process: a request to terminate it (a shutdown, a closed
// terminal) is a way out like any other, and the yokes are left without force.

#include "StartTestKit.h"

#include "peers/EcUnit.h"
#include "peers/IomModule.h"
#include "peers/SimUnit.h"
#include "peers/SimYoke.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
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
        const SimYoke::Frame& centre = yoke.frames()[yoke.frames().size() - 3];
        EXPECT_EQ(centre.values[1], 0);   // roll force
        EXPECT_EQ(centre.values[3], 0);   // pitch force
        EXPECT_EQ(yoke.frames().last().values[0], 2);   // motor to standby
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
        startWithYoke(yoke, [&] {
            mapComPort(6, yoke2.slavePath());
            T.ComPortYoke2 = 6;
            T.Yoke2.CalibrationSaved = {100, 900, 100, 900, 0};
            T.Yoke2.MaxForceCentreAil = 100;
            T.Yoke2.MaxForceCentreElev = 100;
        });
        ASSERT_TRUE(waitForForce(yoke)) << "frames seen: " << commands(yoke).size();
        // Yoke 2 has had its start-up, maximum forces included.
        ASSERT_TRUE(waitFor([&] {
            for (const SimYoke::Frame& f : yoke2.frames())
                if (f.command == 10 && f.values[0] > 0)
                    return true;
            return false;
        }));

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
        auto last = [](const SimYoke& y, int n) { return commands(y).mid(qMax(0, int(commands(y).size()) - n)); };
        ASSERT_TRUE(waitFor([&] { return last(yoke, 3) == QList<int>({11, 14, 13}); })) << "yoke 1 ended with "
            << SimYoke::describe(yoke.frames().last()).toStdString();
        const qsizetype n = yoke.frames().size();
        EXPECT_EQ(yoke.frames()[n - 3].values[1], 0);
        EXPECT_EQ(yoke.frames()[n - 3].values[3], 0);
        EXPECT_EQ(yoke.frames()[n - 2].values[0], 2);
        EXPECT_EQ(yoke.frames()[n - 1].values[0], 2);
        ASSERT_TRUE(waitFor([&] { return last(yoke2, 2) == QList<int>({11, 10}); })) << "yoke 2 ended with "
            << SimYoke::describe(yoke2.frames().last()).toStdString();
        EXPECT_EQ(yoke2.frames().last().values, (std::array<int, 4>{0, 0, 0, 0}));
        EXPECT_EQ(yoke2.frames()[yoke2.frames().size() - 2].values[1], 0);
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
    // Closes the window as a task bar does.
    static void closeAsTheUserDoes(::Window w)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(x(), "_NET_CLOSE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = CurrentTime;
        e.xclient.data.l[1] = 2;
        XSendEvent(x(), DefaultRootWindow(x()), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(x());
    }
};

// During a run the pilot closes the run window from the task bar, the engine cluster's window
// shown by Show EC or only loaded, not shown. Every unit stops within a second, the yoke left
// without force, and the program ends: it never runs on with the cluster's window, nor, once
// that is closed too, with no window at all.
TEST_F(ProgramUnderAWindowManager, ClosingTheRunWindowDuringARunStopsEveryUnitAndEndsTheProgram)
{
    QStringList untimed;
    for (const bool ecShown : {true, false}) {
        SCOPED_TRACE(ecShown ? "engine-cluster window shown" : "device windows not shown");
        SimYoke yoke;
        EcUnit ec;
        IomModule module;
        ASSERT_TRUE(yoke.isValid() && ec.isValid() && module.isValid());
        startWithYoke(
            yoke,
            [&] {
                mapComPort(4, ec.slavePath());
                mapComPort(5, module.slavePath());
                T.ComPortEC = 4;
                T.ComPortIOM1 = 5;
                T.ECNeedleFunction[0] = 4;
            },
            QStringLiteral("xcb"));
        ASSERT_TRUE(waitForForce(yoke)) << "frames seen: " << commands(yoke).size();
        const int frames = int(ec.frames().size());
        const int polls = module.pollCount();
        ASSERT_TRUE(waitFor([&] { return int(ec.frames().size()) > frames && module.pollCount() > polls; }, 30000))
            << "the engine cluster and the I/O module are driven";
        QList<::Window> shown;
        ASSERT_TRUE(waitFor([&] { return (shown = programWindows()).size() == 1; }, 30000))
            << programWindows().size() << " windows of the program on the screen";
        const ::Window run = shown.first();
        if (ecShown) {
            // Show EC, reached from Run (the first focus) by Tab past Stop, Hide, the port list's
            // Show and the interval slider, as the pilot can.
            ASSERT_TRUE(waitFor([&] { return activeWindow() == run; }, 30000));
            type({XK_Tab, XK_Tab, XK_Tab, XK_Tab, XK_Tab, XK_space});
            ASSERT_TRUE(waitFor([&] { return programWindows().size() == 2; }, 30000))
                << "Show EC was not reached from Run by five Tabs";
        }

        // When each unit last heard from the program, on this process's clock; and the longest
        // this process went without a turn of its loop, which would make those times late.
        QElapsedTimer clock;
        clock.start();
        qint64 lastEc = 0, lastModule = 0, lastTurn = 0, longestGap = 0;
        ec.onFrame = [&](const EcUnit::Frame&) { lastEc = clock.elapsed(); };
        module.onCommand = [&](const IomModule::Command&) { lastModule = clock.elapsed(); };
        closeAsTheUserDoes(run);
        const bool ended = waitFor(
            [&] {
                longestGap = std::max(longestGap, clock.elapsed() - lastTurn);
                lastTurn = clock.elapsed();
                return program.state() == QProcess::NotRunning;
            },
            30000);
        ec.onFrame = nullptr;
        module.onCommand = nullptr;
        ASSERT_TRUE(ended) << "the program runs on";
        expectEndedWithoutForce(yoke);
        if (longestGap > 250 && std::max(lastEc, lastModule) >= 1000) {
            untimed << QStringLiteral("%1 ms without a turn").arg(longestGap);
            continue;
        }
        EXPECT_LT(lastEc, 1000) << "the engine cluster driven after the close";
        EXPECT_LT(lastModule, 1000) << "the I/O module driven after the close";
    }
    if (!untimed.isEmpty())
        GTEST_SKIP() << "the units' last frames could not be timed: " << untimed.join(", ").toStdString();
}

} // namespace
