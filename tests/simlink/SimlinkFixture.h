#pragma once
// Common start for the simulator-link tests: empty tables, a fake X-Plane on
// 127.0.0.1 and the link opened towards it from a free local port.

#include "app/ProgramState.h"
#include "ScriptedBoxes.h"
#include "WaitFor.h"
#include "config/Tables.h"
#include "peers/FakeXPlane.h"
#include "platform/UdpControl.h"
#include "simlink/ConvertUDP.h"
#include "simlink/InstrumentValues.h"
#include "simlink/SimPorts.h"
#include "simlink/SimlinkHooks.h"
#include "simlink/UdpReceiver.h"

#include <QUdpSocket>
#include <gtest/gtest.h>
#include "FreeUdpPort.h"
#include <memory>


// Points the link at a fake X-Plane from a free local port and opens it; the local port.
inline quint16 openUdpTowards(const FakeXPlane& xp)
{
    const quint16 local = freeUdpPort();
    T.RemoteHostText = QStringLiteral("127.0.0.1");
    T.RemotePortText = QString::number(xp.port());
    T.LocalPortText = QString::number(local);
    OpenUDP();
    return local;
}

struct HookLog {
    struct Dump {
        QString reason;
        int code;
        double value;
    };
    QList<Dump> dumps;
    int stops = 0;
    int ends = 0;
};

class SimlinkFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        // These tests watch the simulator link's ways out themselves.
        simlinkHooks = {};
        simlinkHooks.dump = [this](const QString& r, int c, double v) { hooks.dumps.append({r, c, v}); };
        simlinkHooks.stopRun = [this] { ++hooks.stops; };
        simlinkHooks.endProgram = [this] { ++hooks.ends; };
        xp = std::make_unique<FakeXPlane>();
        ASSERT_TRUE(xp->isBound());
        localPort = freeUdpPort();
        T.RemoteHostText = QStringLiteral("127.0.0.1");
        T.RemotePortText = QString::number(xp->port());
        T.LocalPortText = QString::number(localPort);
    }

    void TearDown() override
    {
        QObject::disconnect(counting);
        resetProgramState();
    }

    // Opens the link and checks that it is bound.
    void open()
    {
        OpenUDP();
        ASSERT_TRUE(WinsockUDP().isBound()) << boxes.texts().join(" | ").toStdString();
        if (!counting) {
            // Connected after the receiver, so it runs once the datagram is handled.
            counting = QObject::connect(&WinsockUDP(), &UdpControl::DataArrival, [this](int) { ++arrivals; });
        }
    }

    // The one datagram the last call sent (waits for it).
    QByteArray nextDatagram()
    {
        const int before = seen;
        if (!xp->waitForDatagrams(before + 1, 3000))
            return {};
        seen = before + 1;
        return xp->datagrams().at(before).bytes;
    }

    // Sends from the simulator's address to our local port and waits until the
    // receiver has taken it (or dropped it as foreign).
    void feed(const QByteArray& d)
    {
        const int before = arrivals;
        xp->sendRaw(localPort, d);
        ASSERT_TRUE(waitFor([&] { return arrivals > before; }));
    }

    // A function of the given datatype bound to DATA group / value number on slot 1.
    static void defineFunction(int fn, int dataType, int index = 3, int valueNr = 0, float preAdd = 0,
                               float mult = 1, float div = 1)
    {
        FunctionEntry& f = T.FunctionTable[fn];
        f.FunctionShortName = QStringLiteral("F%1").arg(fn);
        f.FunctionDataType = uint8_t(dataType);
        f.FunctionXPIndex1 = int16_t(index);
        f.FunctionXPValue1 = uint8_t(valueNr);
        f.FunctionPreAdd = preAdd;
        f.FunctionMultiplier = mult;
        f.FunctionDivisor = div;
    }

    static int16_t openPort(int fn, uint8_t slot = 1)
    {
        int16_t port = -1;
        OpenSimPort(int16_t(fn), slot, port);
        return port;
    }

    ScriptedBoxes boxes;
    HookLog hooks;
    std::unique_ptr<FakeXPlane> xp;
    quint16 localPort = 0;
    int seen = 0;
    int arrivals = 0;
    QMetaObject::Connection counting;
};

inline QByteArray hex(const char* h) { return QByteArray::fromHex(h); }
