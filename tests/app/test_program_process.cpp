// The program as its own process: a request to terminate it (a shutdown, a closed
// terminal) is a way out like any other, and the yokes are left without force.

#include "StartTestKit.h"

#include "peers/SimYoke.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>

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

    QProcess program;
};

TEST_F(ProgramProcess, TerminationRequestLeavesTheYokeWithoutForce)
{
    for (const int request : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(request == SIGTERM ? "SIGTERM" : "SIGINT");
        SimYoke yoke;
        ASSERT_TRUE(yoke.isValid());
        QFile::remove(QStringLiteral("ComPorts.cfn"));
        baseConfiguration();
        mapComPort(3, yoke.slavePath());
        T.ComPortYoke1 = 3;
        T.Yoke1.StandbyTimer = 200;
        T.Yoke1.SensCentreAil = 100;
        T.Yoke1.SensCentreElev = 100;
        T.Yoke1.CalibrationSaved = {100, 900, 100, 900, 0};
        T.FFBMasterAtStartup = 0;
        T.FFBModeSlaveToMasterY1 = 0;   // centre mode: the force ramps up after the start-up
        writeFiles(QStringLiteral("Yoke.cfg"), 1);
        xp.setDataref(VersionRef, 120012.0f);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(KAVIX_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(10000));

        // Running: the centre frames carry a force.
        ASSERT_TRUE(waitFor(
            [&] {
                for (const SimYoke::Frame& f : yoke.frames())
                    if (f.command == 11 && f.values[1] > 0)
                        return true;
                return false;
            },
            30000))
            << "frames seen: " << commands(yoke).size();

        ::kill(pid_t(program.processId()), request);
        ASSERT_TRUE(waitFor([&] { return program.state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        auto lastCommands = [&](int n) { return commands(yoke).mid(qMax(0, int(commands(yoke).size()) - n)); };
        ASSERT_TRUE(waitFor([&] { return lastCommands(3) == QList<int>({11, 14, 13}); }));
        const SimYoke::Frame& centre = yoke.frames()[yoke.frames().size() - 3];
        EXPECT_EQ(centre.values[1], 0);   // roll force
        EXPECT_EQ(centre.values[3], 0);   // pitch force
        EXPECT_EQ(yoke.frames().last().values[0], 2);   // motor to standby
    }
}

} // namespace
