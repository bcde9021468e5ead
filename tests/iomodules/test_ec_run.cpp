// The engine-cluster loop on a pseudo-terminal against the simulated unit, with values
// from the simulated X-Plane on 127.0.0.1: frames every tick, needle words and
// displays following the simulator, the version reply, recalibration and questions.
#include "LayoutChecks.h"
#include "gaugebus/SerialTestKit.h"
#include "TimerTicks.h"
#include "peers/EcUnit.h"
#include "peers/FakeXPlane.h"
#include "simlink/SimlinkFixture.h"

#include "gaugebus/ui/frmStatus.h"
#include "iomodules/EcClock.h"
#include "iomodules/EcLoop.h"
#include "iomodules/EngineCluster.h"
#include "iomodules/ui/frmStatusEC.h"
#include "platform/ui/Controls.h"
#include "platform/UdpControl.h"
#include "simlink/InstrumentValues.h"
#include "simlink/UdpReceiver.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace {

class EcRun : public SerialLinesFixture {
protected:
    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        ASSERT_TRUE(unit.isValid());
        mapPort(3, unit.slavePath());
        T.ComPortEC = 3;

        // Functions 40..47, each on the DATA group of its own number.
        defineFunctions(40, 47);
        for (int f = 40; f <= 47; ++f)
            T.FunctionTable[size_t(f)].FunctionXPIndex1 = int16_t(f);
        // Plate 0: 0..100 over 0..1000 steps.
        T.rebuildPlateTable(1);
        PlateEntry& p = T.PlateTable[0];
        p.PlateValue[3] = 100;
        p.PlateStep[3] = 1000;
        p.PlateValue[5] = 100;
        p.PlateStep[5] = 1000;

        xp = std::make_unique<FakeXPlane>();
        ASSERT_TRUE(xp->isBound());
        localPort = openUdpTowards(*xp);
        ASSERT_TRUE(WinsockUDP().isBound());

        w = Forms::get<frmStatusEC>();
        writtenBefore = LinkOf(SerialDevice::EC).bytesWritten();
    }

    void TearDown() override
    {
        w->cmdStop_Click();
        Forms::destroy<frmStatusEC>();
        xp.reset();
        SerialLinesFixture::TearDown();
    }

    void simulatorSends(int group, float v)
    {
        FakeXPlane::DataRecord r;
        r.index = group;
        r.values.fill(0);
        r.values[0] = v;
        xp->sendData(localPort, {r});
        ASSERT_TRUE(waitFor([&] { return DataValue[group][0] == v; }));
    }

    // Waits for n more frames than already read; returns them.
    QList<EcUnit::Frame> nextFrames(int n)
    {
        const int before = int(unit.frames().size());
        EXPECT_TRUE(waitFor([&] { return unit.frames().size() >= before + n; }));
        return unit.frames().mid(before);
    }

    QString value(int i) const { return w->boxValue[size_t(i)]->text(); }

    ScriptedBoxes boxes;
    EcUnit unit;
    std::unique_ptr<FakeXPlane> xp;
    quint16 localPort = 0;
    frmStatusEC* w = nullptr;
    quint64 writtenBefore = 0;   // by the link before this test
};

TEST_F(EcRun, WindowParts)
{
    T.ECNeedleFunction[0] = 40;
    Forms::unload<frmStatusEC>();
    w = Forms::get<frmStatusEC>();
    EXPECT_EQ(w->LabelFunction[0]->text(), QStringLiteral("F40"));
    EXPECT_EQ(w->LabelFunction[1]->text(), QString());
    EXPECT_EQ(value(0), QStringLiteral("00.00"));
    EXPECT_EQ(w->boxValue.size(), 16u);
    EXPECT_NE(w->findChild<QLineEdit*>(QStringLiteral("boxValue(15)")), nullptr);
    EXPECT_NE(w->findChild<QLabel*>(QStringLiteral("LabelFunction(7)")), nullptr);
}

TEST_F(EcRun, FramesFollowTheSimulatorAndTheVersionShows)
{
    T.ECSettings[9] = 2;
    T.ECNeedleFunction[0] = 40;
    T.ECSettings[0] = 1;
    // Needle 2's function has no definition: its port is -1 and it reads a fresh 0,
    // never needle 1's value.
    T.ECNeedleFunction[1] = 60;
    w->OpenPorts();
    ASSERT_EQ(ECNeedlePort[1], -1);
    simulatorSends(40, 12.34f);

    unit.setVersion("23");
    unit.setReply(EcUnit::Reply::EveryFrame);
    w->cmdRun_Click();
    const auto frames = nextFrames(5);
    ASSERT_GE(frames.size(), 5);
    const EcUnit::Frame& f = frames.last();
    EXPECT_EQ(f.kind, 'F');
    EXPECT_EQ(f.words[0], 123 * 4);   // 12.34 -> 123.4 steps
    EXPECT_EQ(f.words[1], 0);
    EXPECT_EQ(f.displays[0], QStringLiteral("12.3"));
    EXPECT_EQ(f.displays[1], QStringLiteral("00.0"));   // engine 2 reads 0 here
    EXPECT_EQ(f.raw[39], char(170));
    EXPECT_EQ(value(0), QStringLiteral("12.34"));
    EXPECT_EQ(value(1), QStringLiteral("00.00"));
    EXPECT_TRUE(waitFor([&] { return w->boxUnitReply->text() == QStringLiteral("Version: 2.3"); }));

    // A new value moves the needle and its display.
    simulatorSends(40, 50);
    EXPECT_TRUE(waitFor([&] { return !unit.frames().isEmpty() && unit.frames().last().words[0] == 2000; }));
    EXPECT_EQ(unit.frames().last().displays[0], QStringLiteral("50.0"));

    // The frame counter reaches the rate box.
    w->Timer1000ms_Timer();
    EXPECT_GT(w->boxNrOfUpdates->text().toInt(), 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(EcRun, ReplyEventsAndTheVersionBox)
{
    OpenSerialPort(SerialDevice::EC);
    ASSERT_TRUE(w->MSComm1.PortOpen());
    unit.line().write(EcUnit::versionReply("41"));
    EXPECT_TRUE(waitFor([] { return ECVersion == "41"; }));
    w->ProcessTimer_Timer();
    EXPECT_EQ(w->boxUnitReply->text(), QStringLiteral("Version: 4.1"));
    // A block that is not a reply empties the version when the tick ends its turn; the box
    // keeps its text.
    SerialLink& link = LinkOf(SerialDevice::EC);
    quint64 read = link.bytesRead();
    unit.line().write(QByteArray(16, 'x'));
    ASSERT_TRUE(waitFor([&] { return link.bytesRead() == read + 16; }));
    ASSERT_TRUE(waitFor([&] { return !link.lineBehind(EcTickMs); }));
    // The tick comes once the line has been quiet long enough for the turn to be whole.
    settle(QuietLineMs + 4);
    w->ProcessTimer_Timer();
    EXPECT_TRUE(ECVersion.isEmpty());
    EXPECT_EQ(ECInString, QByteArray(16, 'x'));
    w->ProcessTimer_Timer();
    EXPECT_EQ(w->boxUnitReply->text(), QStringLiteral("Version: 4.1"));
    // A reply shorter than 16 bytes waits for more, two ticks at most (its rest may come after the
    // next tick), and then goes unseen: less than a reply's length is no reply to tell.
    const QByteArray shortReply = QByteArray::fromHex("ff0102030405060708");
    read = link.bytesRead();
    unit.line().write(shortReply);
    ASSERT_TRUE(waitFor([&] { return link.bytesRead() == read + shortReply.size(); }));
    EXPECT_TRUE(link.replyMayFollow());
    // A tick that finds the line still busy with the last frames sends nothing.
    ASSERT_TRUE(waitFor([&] { return !link.lineBehind(EcTickMs); }));
    settle(QuietLineMs + 4);
    for (int tick = 0; tick < 3; ++tick) {
        ASSERT_TRUE(waitFor([&] { return !link.lineBehind(EcTickMs); }));
        w->ProcessTimer_Timer();
    }
    EXPECT_FALSE(link.replyMayFollow());
    EXPECT_EQ(ECInString, QByteArray(16, 'x'));
}

// Only a reply whose framing is certain shows a version: never one shifted by a stray
// byte inside it or cut short by the tick; the clean replies between them still show it.
// A byte after a reply could as well have come inside it: such a reply shows nothing.
TEST_F(EcRun, TheVersionShownIsAlwaysWhole)
{
    struct Case {
        const char* name;
        std::function<void(SimUnit&)> line;
        bool shown;   // must be shown (a late last byte may still come before a late tick)
        // Its pause stands for an adapter's (16 ms at most): judged only where the machine
        // kept it that short.
        bool adapterPause = false;
        // Its last byte comes late: judged where it came before the second tick after it, so
        // that the reading a byte early could wait for it, and where no whole turn of the unit's
        // silence came before it (a pause beyond the unit's own turn, which the silence settles).
        bool lateByte = false;
    };
    const QByteArray u("U");
    const Case cases[] = {
        {"a stray byte before every second reply", [&](SimUnit& l) { l.extraInAnswers(2, 0, u); }, true},
        {"a stray byte after the mark of every second reply", [&](SimUnit& l) { l.extraInAnswers(2, 1, u); }, true},
        {"a stray byte inside every second reply", [&](SimUnit& l) { l.extraInAnswers(2, 7, u); }, true},
        {"a stray byte before the version of every second reply", [&](SimUnit& l) { l.extraInAnswers(2, 14, u); }, true},
        {"a stray byte inside the version of every second reply", [&](SimUnit& l) { l.extraInAnswers(2, 15, u); }, true},
        {"a byte after every second reply", [](SimUnit& l) { l.extraInAnswers(2, ECReplyLen); }, true},
        {"a byte after every reply", [](SimUnit& l) { l.extraInAnswers(1, ECReplyLen); }, false},
        {"every reply's last byte after the next tick", [](SimUnit& l) { l.pauseInAnswers(ECReplyLen - 1, 25); }, false},
        // The line goes quiet before such a reply is whole: the reading a byte early is whole
        // first, and no surer for that.
        {"a stray byte after the mark of every tenth reply, its last byte 25 ms late",
         [&](SimUnit& l) { l.extraInAnswers(10, 1, u, 25); }, true, false, true},
        {"a stray byte inside every tenth reply, its last byte 25 ms late",
         [&](SimUnit& l) { l.extraInAnswers(10, 7, u, 25); }, true, false, true},
        // At the line's own speed, an adapter holding the last byte back 12 ms takes it past the tick.
        {"a stray byte inside every second reply, its last byte after the next tick",
         [&](SimUnit& l) {
             l.setLineRate(SerialLink::bytesPerMs());
             l.extraInAnswers(2, 7, u);
             l.pauseInAnswers(ECReplyLen, 12);
         },
         true, true},
    };
    QStringList unjudged;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      for (int attempt = 0; attempt < 8; ++attempt) {
        Forms::destroy<frmStatusEC>();
        w = Forms::get<frmStatusEC>();
        ECVersion.clear();
        bool silenced = false;
        LinkOf(SerialDevice::EC).listen(w, [&](const LinkBlock& b) {
            silenced = silenced || b.bySilence;
            w->MSComm1_OnComm(b);
        });
        unit.setVersion("23");
        unit.setReply(EcUnit::Reply::EveryFrame);
        c.line(unit.line());
        QStringList texts;
        QObject scope;
        QObject::connect(w->boxUnitReply, &QLineEdit::textChanged, &scope, [&](const QString& t) { texts.append(t); });
        const int before = int(unit.frames().size());
        w->cmdRun_Click();
        ASSERT_TRUE(waitFor([&] {
            return unit.frames().size() >= before + 40 && (!c.shown || !texts.isEmpty());
        }));
        w->cmdStop_Click();
        const qint64 pause = unit.line().longestPauseMs();
        const bool stretched = (c.adapterPause && pause >= AdapterLatencyMs - 1)
                               || (c.lateByte && (pause >= 2 * EcTickMs || silenced));
        unit.line().extraInAnswers(0, 0);
        unit.line().pauseInAnswers(0, 0);
        unit.line().setLineRate(0);
        if (stretched) {
            // A misreading may then be right: the line's end was quiet long enough.
            if (attempt == 7)
                unjudged.append(QLatin1String(c.name));
            continue;
        }
        for (const QString& t : texts)
            EXPECT_EQ(t.toStdString(), "Version: 2.3");
        if (c.shown) {
            EXPECT_FALSE(texts.isEmpty());
        }
        break;
      }
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    if (!unjudged.isEmpty())
        GTEST_SKIP() << "the machine never kept the pause short enough to judge: "
                     << unjudged.join(QStringLiteral("; ")).toStdString();
}

TEST_F(EcRun, TheVersionShowsWhenTheAdapterPausesInsideEveryReply)
{
    // A USB adapter hands each reply over in two pieces, 12 ms apart.
    unit.setVersion("23");
    unit.setReply(EcUnit::Reply::EveryFrame);
    unit.line().pauseInAnswers(10, 12);
    w->cmdRun_Click();
    EXPECT_TRUE(waitFor([&] { return w->boxUnitReply->text() == QStringLiteral("Version: 2.3"); }))
        << w->boxUnitReply->text().toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

// However seldom the unit answers on a clean line (once, after every k-th frame, a reply in
// two pieces 12 ms apart), each of its replies is read and its version shown, the last one
// too, though the unit says nothing more after it. Each reply carries a version of its own.
TEST_F(EcRun, EveryReplyIsReadHoweverSeldomTheUnitAnswers)
{
    struct Case {
        const char* name;
        int every;     // 0: once
        int replies;
        int splitAt;   // 0: whole
    };
    const Case cases[] = {
        {"once", 0, 1, 0},
        {"after every second frame", 2, 6, 0},
        {"after every third frame", 3, 6, 0},
        {"once, in two pieces 12 ms apart", 0, 1, 6},
        {"after every second frame, in two pieces 12 ms apart", 2, 6, 6},
        {"after every third frame, in two pieces 12 ms apart", 3, 6, 6},
    };
    // Frames after the last reply by which it must have been read: it is due by the end of the
    // turn after its own.
    constexpr int FramesAfter = 10;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      for (int attempt = 0;; ++attempt) {
        Forms::destroy<frmStatusEC>();
        w = Forms::get<frmStatusEC>();
        ECVersion.clear();
        QStringList read;
        LinkOf(SerialDevice::EC).listen(w, [&](const LinkBlock& b) {
            if (b.wellFormed())
                read.append(QString::fromLatin1(b.bytes.mid(14, 2)));
            w->MSComm1_OnComm(b);
        });
        QStringList shown;
        QObject scope;
        QObject::connect(w->boxUnitReply, &QLineEdit::textChanged, &scope, [&](const QString& t) { shown.append(t); });
        QStringList sent;
        qsizetype lastReplyFrame = -1;
        unit.onReply = [&](QByteArray& r) {
            sent.append(QStringLiteral("1%1").arg(sent.size() + 1));
            r[14] = sent.last().toLatin1()[0];
            r[15] = sent.last().toLatin1()[1];
            if (sent.size() == c.replies) {
                unit.setReply(EcUnit::Reply::Never);
                lastReplyFrame = unit.frames().size();
            }
        };
        unit.splitReplies(c.splitAt, c.splitAt > 0 ? 12 : 0);
        if (c.every > 0)
            unit.replyEvery(c.every);
        else
            unit.setReply(EcUnit::Reply::Once);
        const quint64 dropped = LinkOf(SerialDevice::EC).port().droppedUnread();
        const qsizetype readFrom = unit.line().readTimes().size();
        w->cmdRun_Click();
        const QString last = QStringLiteral("Version: 1.%1").arg(c.replies);
        ASSERT_TRUE(waitFor([&] {
            return (read.size() >= c.replies && w->boxUnitReply->text() == last)
                   || (lastReplyFrame >= 0 && unit.frames().size() >= lastReplyFrame + FramesAfter);
        }, 30000)) << "the unit never sent its replies";
        w->cmdStop_Click();
        unit.onReply = {};
        unit.splitReplies(0, 0);
        // A busy machine may hand a reply to the port only as the tick flushes it, which drops it
        // unseen, stretch a reply's pause past the unit's own turn, or hold the program's ticks up:
        // such a round cannot judge.
        const QList<qint64>& times = unit.line().readTimes();
        bool ticksHeldUp = false;
        for (qsizetype i = readFrom + ECFrameLen; i < times.size(); i += ECFrameLen)
            ticksHeldUp = ticksHeldUp || times[i] - times[i - ECFrameLen] > EcTickMs + EcTickMs / 2;
        const bool stretched = c.splitAt > 0 && unit.line().longestPauseMs() >= EcTickMs;
        if ((LinkOf(SerialDevice::EC).port().droppedUnread() != dropped || ticksHeldUp || stretched)
            && read.size() < sent.size()) {
            if (attempt < 5)
                continue;
            GTEST_SKIP() << "the machine held every round up: nothing to judge";
        }
        EXPECT_EQ(read.join(QLatin1Char(' ')).toStdString(), sent.join(QLatin1Char(' ')).toStdString()) << "the versions read";
        EXPECT_EQ(w->boxUnitReply->text().toStdString(), last.toStdString());
        // Only the versions sent, each in its turn.
        int before = 0;
        for (const QString& t : shown) {
            EXPECT_TRUE(t.startsWith(QStringLiteral("Version: 1."))) << t.toStdString();
            EXPECT_GT(t.mid(11).toInt(), before) << t.toStdString();
            before = t.mid(11).toInt();
        }
        break;
      }
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(EcRun, RecalibrateWhileStoppedStartsTheLoop)
{
    T.ECNeedleFunction[0] = 40;
    w->OpenPorts();
    simulatorSends(40, 100);
    w->Recalibrate();
    EXPECT_EQ(w->LoopRunning, 1);
    const auto frames = nextFrames(3);
    ASSERT_GE(frames.size(), 3);
    EXPECT_EQ(frames[0].kind, 'A');
    EXPECT_EQ(frames[0].raw.mid(1, 36), QByteArray(36, char(16)));
    EXPECT_EQ(frames[1].kind, 'F');
    EXPECT_EQ(frames[1].raw.mid(1, 36), QByteArray(36, '\0'));
    EXPECT_EQ(frames[2].words[0], 4000);
    EXPECT_EQ(ECRecalCountdown, 5);
}

TEST_F(EcRun, RecalibrationIsNotLostWhileTheLoopTimerIsOff)
{
    w->cmdRun_Click();
    nextFrames(1);
    // The needle test holds the loop's timer off while the run flag stays up.
    ecClock().runTimer().stop();
    // A frame written before the timer stopped may still be on its way: it arrives first.
    const quint64 written = LinkOf(SerialDevice::EC).bytesWritten() - writtenBefore;
    ASSERT_TRUE(waitFor([&] { return quint64(unit.bytesReceived()) >= written; }));
    unit.clearFrames();
    w->Recalibrate();
    const auto frames = nextFrames(2);
    ASSERT_GE(frames.size(), 2);
    EXPECT_EQ(frames[0].kind, 'A');
    EXPECT_EQ(frames[1].kind, 'F');
    EXPECT_EQ(ECRecalState, 0);
    settle(80);
    EXPECT_EQ(unit.frames().size(), 2);   // then quiet again: the test owns the line
    EXPECT_FALSE(ecClock().recalTimer().isActive());

    // Nor does the run window's second drop a request that has not gone out.
    ECRecalState = 1;
    ECRecalCountdown = 0;
    Forms::get<frmStatus>()->Timer1_Timer();
    EXPECT_EQ(ECRecalState, 1);
    Forms::destroy<frmStatus>();
}

TEST_F(EcRun, RunOpensOnlyTheClusterPort)
{
    SimUnit bus;
    ASSERT_TRUE(bus.isValid());
    mapPort(1, bus.slavePath());
    T.ComPortBus = 1;
    OpenSerialPorts();
    CommPort& busPort = SerialControl(SerialDevice::Bus);
    busPort.setRThreshold(0);   // keep what arrives in the buffer
    bus.write(QByteArray("abc"));
    ASSERT_TRUE(waitFor([&] { return busPort.InBufferCount() == 3; }));
    w->cmdRun_Click();
    nextFrames(1);
    EXPECT_TRUE(busPort.PortOpen());
    EXPECT_EQ(busPort.InBufferCount(), 3);   // not reopened
}

TEST_F(EcRun, QuestionsOneAtATimeWithoutTicks)
{
    T.ECNeedleFunction[0] = 40;
    T.ECNeedlePlate[0] = 7;   // not in the plate table
    w->OpenPorts();
    OpenSerialPort(SerialDevice::EC);
    int nested = 0;
    boxes.onShow = [&](ScriptedBoxes::Kind, const QString&) {
        // While the question is open the timer's ticks do nothing.
        const int before = int(unit.line().received().size());
        w->ProcessTimer_Timer();
        w->ProcessTimer_Timer();
        ++nested;
        EXPECT_TRUE(ecLoop().questionOpen());
        unit.line().poll();
        EXPECT_EQ(unit.line().received().size(), before);
    };
    boxes.queueYesNo(true);
    w->LoopRunning = 1;
    w->ProcessTimer_Timer();
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(nested, 1);
    EXPECT_FALSE(ecLoop().questionOpen());
    EXPECT_EQ(w->FrameCount, 1);   // Yes: the frame still went out
    nextFrames(1);

    // Answered Yes, the same fault is not asked again this run.
    ASSERT_TRUE(waitFor([] { return !LinkOf(SerialDevice::EC).lineBehind(EcTickMs); }));
    w->ProcessTimer_Timer();
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(w->FrameCount, 2);
    nextFrames(1);

    // Asked again after the next Run: No stops the loop and writes nothing.
    ecLoop().runStarted();
    ASSERT_TRUE(waitFor([] { return !LinkOf(SerialDevice::EC).lineBehind(EcTickMs); }));
    boxes.queueYesNo(false);
    unit.clearFrames();
    w->ProcessTimer_Timer();
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_EQ(w->LoopRunning, 0);
    EXPECT_EQ(w->BoxRun->text(), QStringLiteral("Halted"));
    EXPECT_EQ(w->FrameCount, 2);
    settle(40);
    EXPECT_TRUE(unit.frames().isEmpty());
}

TEST_F(EcRun, AClosedPortIsAQuestionToo)
{
    boxes.queueYesNo(true);
    w->ProcessTimer_Timer();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("Engine Cluster incorrect data or data out of range")));
    EXPECT_EQ(w->FrameCount, 0);
}

// Three seconds of the loop's own ticks with every box answered Yes.
constexpr int HeldTicks = 3000 / EcTickMs;

TEST_F(EcRun, APortLostWhileRunningIsToldOnceShownLostAndRunOpensItAgain)
{
    T.ECNeedleFunction[0] = 40;
    w->OpenPorts();
    ecClock().secondTimer().setInterval(50);
    w->cmdRun_Click();
    nextFrames(3);
    ASSERT_EQ(w->BoxRun->text(), QStringLiteral("Running"));
    ASSERT_EQ(boxes.count(), 0) << boxes.texts().join(" | ").toStdString();

    unit.line().hangUp();
    ASSERT_TRUE(waitForTicks(&ecClock().runTimer(), HeldTicks));
    ASSERT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Commmunicaton error COM port nr: 3\r\n")));
    expectShownLost(w, &ecClock().secondTimer());

    // The unit is back on a new device node: Stop and Run open it and say nothing.
    EcUnit back;
    ASSERT_TRUE(back.isValid());
    mapPort(3, back.slavePath());
    stopAndRunOpensItAgain(w, QStringLiteral("Halted"), [&] { return back.frames().size() >= 3; });
    EXPECT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
}

TEST_F(EcRun, APortMissingAtRunIsToldOnceAndARunThatFailsTheSameWaySaysNothingNew)
{
    mapPort(3, QDir::current().absoluteFilePath(QStringLiteral("no-such-tty")));
    w->cmdRun_Click();
    ASSERT_TRUE(waitForTicks(&ecClock().runTimer(), HeldTicks));
    ASSERT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("no-such-tty")));
    // Never open, never lost: not open, and no frame goes out.
    EXPECT_EQ(w->BoxRun->text(), ui::PortNotOpenText);
    EXPECT_EQ(w->FrameCount, 0);

    w->cmdStop_Click();
    w->cmdRun_Click();
    ASSERT_TRUE(waitForTicks(&ecClock().runTimer(), 10));
    EXPECT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
}

TEST_F(EcRun, AClosedPortIsAskedAboutOnceARun)
{
    // Nothing told the user about this port yet: the loop asks, once, and Run asks again.
    w->LoopRunning = 1;
    for (int i = 0; i < 5; ++i)
        w->ProcessTimer_Timer();
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(w->FrameCount, 0);
    ecLoop().runStarted();
    for (int i = 0; i < 5; ++i)
        w->ProcessTimer_Timer();
    EXPECT_EQ(boxes.count(), 2);
}

TEST_F(EcRun, EachNeedleThatFailsIsAskedAboutOnceARun)
{
    // Needles 1 and 2 fail the same way, with the same words.
    T.ECNeedleFunction[0] = 40;
    T.ECNeedleFunction[1] = 41;
    w->OpenPorts();
    const float inf = std::numeric_limits<float>::infinity();
    simulatorSends(40, inf);
    simulatorSends(41, inf);
    for (int run = 1; run <= 2; ++run) {
        w->cmdRun_Click();
        ASSERT_TRUE(waitForTicks(&ecClock().runTimer(), 20));
        w->cmdStop_Click();
        EXPECT_EQ(boxes.count(), 2 * run) << boxes.texts().mid(0, 5).join(" | ").toStdString();
    }
    for (const QString& q : boxes.texts())
        EXPECT_TRUE(q.startsWith(QStringLiteral("The simulator value is infinite\r\n"))) << q.toStdString();
}

TEST_F(EcRun, AValueBeyondThePlatesLastPointIsAskedAboutOnceARunWhileItChanges)
{
    T.ECNeedleFunction[0] = 40;
    T.PlateTable[0].PlateValue[3] = 200;   // the maximum lies above the last point, 100
    w->OpenPorts();
    for (int run = 1; run <= 2; ++run) {
        simulatorSends(40, 50);
        w->cmdRun_Click();
        ASSERT_TRUE(waitForTicks(&ecClock().runTimer(), 2));
        for (float v : {150, 160, 170, 180}) {
            simulatorSends(40, v + float(run));
            ASSERT_TRUE(waitForTicks(&ecClock().runTimer(), 3));
        }
        w->cmdStop_Click();
        ASSERT_EQ(boxes.count(), run) << boxes.texts().mid(0, 5).join(" | ").toStdString();
        EXPECT_TRUE(boxes.texts().last().startsWith(
            QStringLiteral("The value %1 lies beyond the last point of plate 0\r\n").arg(150 + run)))
            << boxes.texts().last().toStdString();
    }
    // The needle stays where the last value with a step count put it.
    ASSERT_FALSE(unit.frames().isEmpty());
    EXPECT_EQ(unit.frames().last().words[0], 2000);
}

TEST_F(EcRun, TicksFasterThanTheLineWriteNoMoreThanItCarries)
{
    T.ECNeedleFunction[0] = 40;
    w->OpenPorts();
    simulatorSends(40, 50);
    w->cmdRun_Click();
    ecClock().runTimer().stop();
    SerialLink& line = LinkOf(SerialDevice::EC);
    ASSERT_TRUE(waitFor([&] { return line.msWaiting() == 0; }));

    // Twenty ticks at once: the line takes a frame every 11.5 ms, so only the first
    // ones go out and never more than a tick and a frame of line time waits.
    const int before = w->FrameCount;
    double most = 0;
    for (int i = 0; i < 20; ++i) {
        w->ProcessTimer_Timer();
        most = std::max(most, line.msWaiting());
    }
    const int sent = w->FrameCount - before;
    EXPECT_GE(sent, 2);
    EXPECT_LT(sent, 20);
    EXPECT_LE(most, EcTickMs + SerialLink::lineMs(ECFrameLen) + 1);

    // A recalibration asked while the line is full waits for the next frame that goes out.
    line.writeTick(QByteArray(ECFrameLen * 4, '\0'));
    ECRecalState = 1;
    w->ProcessTimer_Timer();
    EXPECT_EQ(ECRecalState, 1);
    EXPECT_EQ(w->FrameCount - before, sent);
    ASSERT_TRUE(waitFor([&] { return !line.lineBehind(EcTickMs); }));
    unit.clearFrames();
    w->ProcessTimer_Timer();
    EXPECT_EQ(ECRecalState, 2);
    ASSERT_TRUE(waitFor([&] { return !unit.frames().isEmpty() && unit.frames().last().kind == 'A'; }));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(EcRun, WindowShowsItsTextsWhole)
{
    w->show();
    layout::expectWholeAndOnScreen(w, QStringLiteral("frmStatusEC"));
}

} // namespace
