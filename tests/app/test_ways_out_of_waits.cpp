// Every way out ends the program at once from wherever it is: a bus search or a start-up
// sequence that runs events itself gives way, and no unit hears from the program afterwards.
// Each scene runs in a copy of this process that leaves as the program does; this process
// holds the units' lines and watches what reaches them.

#include "ProgramEnds.h"
#include "TempDirFixture.h"
#include "WaitFor.h"
#include "peers/FakeXPlane.h"
#include "peers/PtyPair.h"
#include "peers/SimYoke.h"
#include "FreeUdpPort.h"

#include "app/General.h"
#include "app/ProgramState.h"
#include "app/ui/frmMain.h"
#include "config/Tables.h"
#include "configui/BusSearch.h"
#include "configui/ui/FrmMainConfigure.h"
#include "devices/GaugeFrames.h"
#include "gaugebus/ui/frmStatus.h"
#include "platform/MsgBox.h"
#include "platform/ProgramEnd.h"
#include "platform/QuitSignals.h"
#include "platform/ui/Forms.h"
#include "yokes/YokeStartup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Where the program sits when the word comes.
enum class Sitting { BusSearch, RunFirstSecond };

// What ends it.
enum class Word { Sigterm, Sigint, StartWindowExit, RunWindowExit };

struct Scene {
    const char* name;
    Sitting sitting;
    Word word;
};

class WaysOutOfWaits : public TempDirFixture {
protected:
    void mapComPort(int n, const QString& path)
    {
        QFile f(QStringLiteral("ComPorts.cfn"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QStringLiteral("%1,\"%2\"\r\n").arg(n).arg(path).toLatin1());
    }

    // The copy of this process: it leaves as the program does, and runs `scene` from its main
    // loop. It tells through `marks` when it is about to give the word itself. It never
    // returns into the tests.
    [[noreturn]] static void runAsTheProgram(const std::function<void()>& scene)
    {
        setSafeStop([] { stopYokes(); }, [] { sendYokesSafeStateAtOnce(); });
        programEnd = [] { endProgram(0); };
        quitOnTerminationRequests();
        QTimer::singleShot(0, qApp, scene);
        const int rc = QCoreApplication::exec();
        std::fflush(nullptr);
        // The main loop ended with its code: the program would end so, with the scene left
        // behind. A code of its own tells this apart from an end that cut the scene short.
        ::_exit(rc == 0 ? 40 : rc);
    }

    static void mark(int fd, char what)
    {
        [[maybe_unused]] const ssize_t n = ::write(fd, &what, 1);
    }
};

// The bus search: the configuration window opened on the bus, the search started, the word
// given once ten IDs were asked. The run's first second: I/O module 1 and yoke 1 started by
// Run, the word given 200 ms later, while the module's first second is still awaited.
TEST_F(WaysOutOfWaits, EveryWayOutEndsTheProgramAtOnceAndNoUnitHearsFromItAfterwards)
{
    const Scene scenes[] = {
        {"SIGTERM during a bus search", Sitting::BusSearch, Word::Sigterm},
        {"SIGINT during a bus search", Sitting::BusSearch, Word::Sigint},
        {"the start window's Exit during a bus search", Sitting::BusSearch, Word::StartWindowExit},
        {"SIGTERM in the run's first second", Sitting::RunFirstSecond, Word::Sigterm},
        {"the run window's Exit in the run's first second", Sitting::RunFirstSecond, Word::RunWindowExit},
    };
    QStringList untimed;
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        QFile::remove(QStringLiteral("ComPorts.cfn"));
        PtyPair bus, module, yoke;
        ASSERT_TRUE(bus.isValid() && module.isValid() && yoke.isValid());
        mapComPort(2, bus.slavePath());
        mapComPort(6, module.slavePath());
        mapComPort(8, yoke.slavePath());
        int marks[2];
        ASSERT_EQ(::pipe(marks), 0);

        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(marks[0]);
            const int tell = marks[1];
            resetProgramState();
            // Nobody answers here: a box says its text on stderr and takes its default.
            setMsgBoxBackend({});
            static FakeXPlane* xp = new FakeXPlane;   // the copy's own; it never ends but by _exit
            T.RemoteHostText = QStringLiteral("127.0.0.1");
            T.RemotePortText = QString::number(xp->port());
            T.LocalPortText = QString::number(freeUdpPort());
            const Scene s = scene;
            runAsTheProgram([s, tell] {
                T.ComPortBus = 2;
                if (s.word == Word::StartWindowExit)
                    Forms::show<frmMain>();
                if (s.sitting == Sitting::BusSearch) {
                    auto* w = Forms::show<FrmMainConfigure>();
                    if (s.word == Word::StartWindowExit)
                        QObject::connect(w->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")),
                                         &QProgressBar::valueChanged, w, [tell](int id) {
                                             if (id != 10)
                                                 return;
                                             // The pilot's click, taken by the search's own wait.
                                             QTimer::singleShot(0, [tell] {
                                                 mark(tell, 'w');
                                                 Forms::get<frmMain>()->findChild<QPushButton*>(QStringLiteral("Exit"))->click();
                                             });
                                         });
                    w->findChild<QPushButton*>(QStringLiteral("Cmdsearch"))->click();
                    return;
                }
                T.ComPortIOM1 = 6;
                T.ComPortYoke1 = 8;
                T.Yoke1.CalibrationSaved = {100, 900, 100, 900, 0};
                auto* run = Forms::show<frmStatus>();
                if (s.word == Word::RunWindowExit)
                    QTimer::singleShot(200, [tell, run] {
                        mark(tell, 'w');
                        run->findChild<QPushButton*>(QStringLiteral("CmdExit"))->click();
                    });
                mark(tell, 'r');
                run->cmdRun_Click();
            });
        }
        ::close(marks[1]);

        // Watches the lines: what came before the word and after it.
        struct Line {
            PtyPair* pty;
            QByteArray before, after;
        };
        std::vector<Line> lines = {{&bus, {}, {}}, {&module, {}, {}}, {&yoke, {}, {}}};
        QElapsedTimer clock;
        clock.start();
        qint64 wordAt = -1, runAt = -1, endedAt = -1, lastTurn = 0, longestGap = 0, waitedAtWord = -1, waited = 0;
        int status = 0;
        const qint64 deadline = 60000;
        auto readLines = [&] {
            for (Line& l : lines)
                (wordAt < 0 ? l.before : l.after) += l.pty->readAvailable();
        };
        while (clock.elapsed() < deadline) {
            longestGap = std::max(longestGap, clock.elapsed() - lastTurn);
            lastTurn = clock.elapsed();
            pollfd fds[] = {{marks[0], POLLIN, 0}, {bus.masterFd(), POLLIN, 0}, {module.masterFd(), POLLIN, 0},
                            {yoke.masterFd(), POLLIN, 0}};
            ::poll(fds, 4, 5);
            char m = 0;
            if ((fds[0].revents & POLLIN) && ::read(marks[0], &m, 1) == 1) {
                if (m == 'r')
                    runAt = clock.elapsed();
                if (m == 'w' && wordAt < 0) {
                    readLines();
                    wordAt = clock.elapsed();
                    waitedAtWord = waitedToRunMs(pid);
                }
            }
            readLines();
            if (wordAt < 0) {
                const bool due = scene.sitting == Sitting::BusSearch ? lines[0].before.size() >= 10 * 6
                                                                     : runAt >= 0 && clock.elapsed() - runAt >= 200;
                if (due && (scene.word == Word::Sigterm || scene.word == Word::Sigint)) {
                    readLines();
                    wordAt = clock.elapsed();
                    waitedAtWord = waitedToRunMs(pid);
                    ::kill(pid, scene.word == Word::Sigterm ? SIGTERM : SIGINT);
                }
            }
            if (wordAt >= 0)
                if (const qint64 w = waitedToRunMs(pid); w >= 0 && waitedAtWord >= 0)
                    waited = w - waitedAtWord;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                endedAt = clock.elapsed();
                break;
            }
        }
        ::close(marks[0]);
        if (endedAt < 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        readLines();
        ASSERT_GE(wordAt, 0) << "the scene never came to the word";
        ASSERT_GE(endedAt, 0) << "the program runs on";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                  : "signal " + std::to_string(WTERMSIG(status)));
        if (scene.sitting == Sitting::BusSearch) {
            ASSERT_GE(lines[0].before.size(), 6);
            // A frame on its way when the word came may still arrive; no further ID is asked.
            EXPECT_LE(lines[0].after.size(), 6) << "the search wrote on: " << lines[0].after.toHex(' ').left(120).constData();
        } else {
            // The module polls nothing more once the word is given.
            EXPECT_LE(lines[1].after.size(), 25) << "the module was driven on: " << lines[1].after.size() << " bytes";
            expectYoke1LeftWithoutForce(SimYoke::parseFrames(lines[2].before + lines[2].after));
        }
        // How soon: judged only where this process kept up and the machine let the program run.
        if (longestGap > 250 || waited > 250)
            untimed << QStringLiteral("%1: %2 ms without a turn, the program kept waiting %3 ms")
                           .arg(QLatin1String(scene.name))
                           .arg(longestGap)
                           .arg(waited);
        else
            EXPECT_LT(endedAt - wordAt, 1000) << "the program ended late";
    }
    if (!untimed.isEmpty())
        GTEST_SKIP() << "the end could not be timed: " << untimed.join(QStringLiteral("; ")).toStdString();
}

} // namespace
