#pragma once
// Holds a fault for a number of the program's own timer ticks: a storm of boxes shows
// within a few ticks, and counting ticks rather than time keeps the hold the same on a
// busy machine. And how a device window shows a lost port and comes back from it.

#include "WaitFor.h"
#include "platform/ui/Controls.h"

#include <QLineEdit>
#include <QObject>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Processes events until `timer` has fired `ticks` more times (or ms pass); true when
// it has.
inline bool waitForTicks(QTimer* timer, int ticks, int ms = 60000)
{
    int seen = 0;
    const QMetaObject::Connection c = QObject::connect(timer, &QTimer::timeout, [&seen] { ++seen; });
    const bool done = waitFor([&] { return seen >= ticks; }, ms);
    QObject::disconnect(c);
    return done;
}

// A running device window whose port is lost says so, and after two of its one-second
// ticks shows a rate of no frames.
template <class Window>
void expectShownLost(Window* w, QTimer* seconds)
{
    EXPECT_EQ(w->LoopRunning, 1);
    EXPECT_EQ(w->BoxRun->text(), ui::PortLostText);
    ASSERT_TRUE(waitForTicks(seconds, 2));
    EXPECT_EQ(w->boxNrOfUpdates->text(), QStringLiteral("0"));
}

// A device window whose port was lost, the device back on a new node: Stop shows the
// halted text in its run-state box, and Run opens the port again, so the box reads
// "Running" once the device hears from it (`heard`).
template <class Window>
void stopAndRunOpensItAgain(Window* w, const QString& haltedText, const std::function<bool()>& heard)
{
    w->cmdStop_Click();
    EXPECT_EQ(w->BoxRun->text(), haltedText);
    w->cmdRun_Click();
    EXPECT_TRUE(waitFor(heard));
    EXPECT_TRUE(waitFor([w] { return w->BoxRun->text() == QStringLiteral("Running"); })) << w->BoxRun->text().toStdString();
}
