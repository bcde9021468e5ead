#pragma once
// A stand-alone I/O module link through its real window: the simulated module on a
// pseudo-terminal, the simulated X-Plane on 127.0.0.1, points added to the table.

#include "gaugebus/SerialTestKit.h"
#include "iomodules/IomLoop.h"
#include "iomodules/IomTable.h"
#include "iomodules/ui/frmStatusIOM.h"
#include "peers/FakeXPlane.h"
#include "peers/IomModule.h"
#include "simlink/ConvertUDP.h"
#include "simlink/Keystrokes.h"
#include "simlink/UdpReceiver.h"

#include <QLineEdit>
#include <QTimer>
#include <cstring>
#include <memory>

namespace iomkit {

inline float floatAt(const QByteArray& d, int off)
{
    float f;
    std::memcpy(&f, d.constData() + off, 4);
    return f;
}

class IomRunFixture : public SerialLinesFixture {
protected:
    void SetUp() override
    {
        SerialLinesFixture::SetUp();
        RunWindowMinimized = nullptr;
        xp = std::make_unique<FakeXPlane>();
        ASSERT_TRUE(xp->isBound());
        T.RemoteHostText = QStringLiteral("127.0.0.1");
        T.RemotePortText = QString::number(xp->port());
        T.LocalPortText = QStringLiteral("0");
        OpenUDP();
        ASSERT_TRUE(module.isValid());
        mapPort(2, module.slavePath());
        T.ComPortIOM1 = 2;
        w = Forms::get<frmStatusIOM>();
        w->cmdStop_Click();
    }
    void TearDown() override
    {
        w->cmdStop_Click();
        Forms::unload<frmStatusIOM>();
        IomLoopOf(1).reset();
        RunWindowMinimized = nullptr;
        // Late datagrams and socket events belong to this test, not the next.
        settle(20);
        resetUdpLink();
        SerialLinesFixture::TearDown();
    }

    static QString path(int fn) { return QStringLiteral("kavix/test/f%1").arg(fn); }

    // A dataref function with range min..max, subscribed when its port opens.
    void defineRef(int fn, float min, float max, float value = 0)
    {
        FunctionEntry& f = T.FunctionTable[size_t(fn)];
        f.FunctionShortName = QStringLiteral("F%1").arg(fn);
        f.FunctionFullName = QStringLiteral("#1:") + path(fn) + QStringLiteral("\r\n");
        f.FunctionNumber = int16_t(fn);
        f.FunctionKind = 4;
        f.FunctionDataType = 7;
        f.FunctionXPIndex1 = 1;
        f.FunctionXPValue1 = 20;
        f.FunctionMultiplier = 1;
        f.FunctionDivisor = 1;
        f.FunctionMinimum = min;
        f.FunctionMaximum = max;
        xp->setDataref(path(fn), value);
    }

    IomRow& point(int kind, int index, int fn, int owner = 1000)
    {
        const int r = *appendIomRow();
        IomRow& row = T.IomTable[size_t(r)];
        row.IomOwner = int16_t(owner);
        row.IomKind = int16_t(kind);
        row.IomIndex = int16_t(index);
        row.IomFunction = int16_t(fn);
        row.IomSeqNr = 1;
        return row;
    }
    static int rowOf(const IomRow& r) { return int(&r - T.IomTable.data()); }
    // An absolute switch: Off->On sets `on` % of the range, On->Off `off` %.
    IomRow& absSwitch(int input, int fn, float on, float off)
    {
        IomRow& r = point(1, input, fn);
        r.IomOnValue = on;
        r.IomOffValue = off;
        return r;
    }
    IomRow& led(int output, int fn, int conditions, int invert = 0)
    {
        IomRow& r = point(3, output, fn);
        r.IomKeyOn = int16_t(conditions);
        r.IomIncDecFlags = int16_t(invert);
        return r;
    }

    // Opens the ports as the run window does and starts the loop; the timer is stopped
    // so each test runs its ticks by hand unless it wants the timer.
    void run(bool timer = false)
    {
        w->TimerSeconds->setInterval(20);
        w->OpenPorts();
        // Subscription answers must have arrived before the first tick reads the ports:
        // every subscription reached X-Plane and every datagram it sent was taken.
        ASSERT_TRUE(waitFor([&] { return xp->subscriptions().size() >= RrefCount && PacketCounter >= xp->sentCount(); }));
        w->cmdRun_Click();
        ASSERT_EQ(w->LoopRunning, 1);
        if (!timer) w->loop.ProcessTimer->stop();
    }

    // One tick; waits until the module's report to its poll has been taken.
    void tick()
    {
        w->ReplyReceived = 0;
        w->ProcessTimer_Timer();
        ASSERT_TRUE(waitFor([&] { return w->ReplyReceived == 1; })) << "no report after the poll";
    }
    // One tick whose report is expected to change nothing.
    void tickQuiet()
    {
        const int polls = module.pollCount();
        w->ProcessTimer_Timer();
        ASSERT_TRUE(waitFor([&] { return module.pollCount() > polls; }));
        settle(20);
    }

    // DREF values sent to function fn's dataref since the last clear().
    QList<float> writes(int fn) const
    {
        QList<float> v;
        const QByteArray p = path(fn).toLatin1();
        for (const auto& d : xp->datagramsOfKind("DREF"))
            if (d.bytes.size() == 509 && d.bytes.mid(9).startsWith(p) && d.bytes[9 + p.size()] == '\0')
                v << floatAt(d.bytes, 5);
        return v;
    }
    // Waits until fn has received n writes.
    bool waitWrites(int fn, int n) { return waitFor([&] { return writes(fn).size() >= n; }); }

    QColor cell(const char* name, int i) const
    {
        auto* c = w->findChild<QLineEdit*>(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i));
        return c ? c->palette().color(QPalette::Base) : QColor();
    }

    std::unique_ptr<FakeXPlane> xp;
    IomModule module;
    ScriptedBoxes boxes;
    frmStatusIOM* w = nullptr;
};

} // namespace iomkit
