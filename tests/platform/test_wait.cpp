#include "platform/MsgBox.h"
#include "platform/Wait.h"

#include "support/ScriptedBoxes.h"

#include <QElapsedTimer>
#include <QTimer>
#include <ctime>
#include <gtest/gtest.h>

namespace {

TEST(PlatformWait, EndsOnFlagCounterOrDeadline)
{
    bool flag = false;
    QTimer::singleShot(20, [&] { flag = true; });
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(waitUntil([&] { return flag; }, 5000), WaitEnd::Flag);
    EXPECT_LT(t.elapsed(), 4000);

    int counter = 10;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { --counter; });
    tick.start(2);
    EXPECT_EQ(waitUntil([] { return false; }, 5000, [&] { return counter <= 0; }), WaitEnd::Counter);
    tick.stop();
    EXPECT_LE(counter, 0);

    t.restart();
    EXPECT_EQ(waitUntil([] { return false; }, 60, [] { return false; }), WaitEnd::Deadline);
    EXPECT_GE(t.elapsed(), 60);

    // A flag already set wins over a counter already out.
    EXPECT_EQ(waitUntil([] { return true; }, 0, [] { return true; }), WaitEnd::Flag);
}

TEST(PlatformWait, SleepsRatherThanSpins)
{
    const std::clock_t cpu0 = std::clock();
    QElapsedTimer wall;
    wall.start();
    waitUntil([] { return false; }, 300);
    const double cpuMs = double(std::clock() - cpu0) * 1000.0 / CLOCKS_PER_SEC;
    EXPECT_LT(cpuMs, wall.elapsed() * 0.5) << "cpu " << cpuMs << " ms in " << wall.elapsed() << " ms";
}

TEST(PlatformWait, GuardedHandlerNeverReenters)
{
    ReentryGuard guard;
    int depth = 0, maxDepth = 0, runs = 0, refused = 0;
    // The handler waits; meanwhile two timers call it again (as a timer tick and a
    // button click would while a wait or a question is open).
    auto handler = [&] {
        if (guard.busy()) {
            ++refused;
            return;
        }
        ReentryGuard::Scope s(guard);
        ++runs;
        maxDepth = std::max(maxDepth, ++depth);
        waitUntil([&] { return refused >= 3 * runs; }, 5000);
        --depth;
    };
    QTimer a, b;
    QObject::connect(&a, &QTimer::timeout, handler);
    QObject::connect(&b, &QTimer::timeout, handler);
    a.start(2);
    b.start(3);
    waitUntil([&] { return runs >= 2 && !guard.busy(); }, 5000);
    a.stop();
    b.stop();
    EXPECT_GE(runs, 2);
    EXPECT_GE(refused, 3);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_FALSE(guard.busy());
}

TEST(PlatformMsgBox, ScriptedBoxesRecordTextsAndAnswerFromQueues)
{
    ScriptedBoxes boxes;
    boxes.queueYesNo(false);
    boxes.queueInput(QStringLiteral("Test.cfg"));
    int openDuringBox = 0;
    boxes.onShow = [&](ScriptedBoxes::Kind, const QString&) { openDuringBox = openMsgBoxCount(); };

    MsgBox(QStringLiteral("Port not found"));
    EXPECT_EQ(openDuringBox, 1);
    EXPECT_FALSE(MsgBoxYesNo(QStringLiteral("Error. Continue?")));
    EXPECT_TRUE(MsgBoxYesNo(QStringLiteral("again?"))) << "Yes when nothing is queued";
    EXPECT_EQ(InputBox(QStringLiteral("File name:")), QStringLiteral("Test.cfg"));
    EXPECT_EQ(InputBox(QStringLiteral("File name:")), QString()) << "empty when nothing is queued";
    EXPECT_EQ(openMsgBoxCount(), 0);

    EXPECT_EQ(boxes.texts(),
              (QStringList{"Port not found", "Error. Continue?", "again?", "File name:", "File name:"}));
    using K = ScriptedBoxes::Kind;
    EXPECT_EQ(boxes.kinds(), (QList<K>{K::Ok, K::YesNo, K::YesNo, K::Input, K::Input}));
}

TEST(PlatformMsgBox, InnerScriptRestoresTheOuterOne)
{
    ScriptedBoxes outer;
    outer.queueYesNo(false);
    {
        ScriptedBoxes inner;
        EXPECT_TRUE(MsgBoxYesNo(QStringLiteral("inner")));
        EXPECT_EQ(inner.texts(), QStringList{"inner"});
    }
    EXPECT_FALSE(MsgBoxYesNo(QStringLiteral("outer")));
    EXPECT_EQ(outer.texts(), QStringList{"outer"});
}

} // namespace
