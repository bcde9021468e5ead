#pragma once
// The start-up tests: a temporary directory holding the start file, a configuration
// written with the configuration writer and "ComPorts.cfn"; a fake X-Plane on 127.0.0.1
// at the configured remote port; the real start window with its timers made short.

#include "app/ProgramState.h"
#include "app/General.h"
#include "app/ui/frmMain.h"
#include "config/FileAccess.h"
#include "config/Tables.h"
#include "configui/ui/FrmMainConfigure.h"
#include "gaugebus/ReplyDecoder.h"
#include "gaugebus/RunTables.h"
#include "gaugebus/Serial.h"
#include "gaugebus/UnitOutputs.h"
#include "gaugebus/ui/frmStatus.h"
#include "platform/CommPort.h"
#include "platform/UdpControl.h"
#include "simlink/ConvertUDP.h"
#include "simlink/InstrumentValues.h"
#include "simlink/SimPorts.h"
#include "simlink/SimlinkHooks.h"
#include "simlink/UdpReceiver.h"
#include "yokes/Yoke2Loop.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"
#include "yokes/YokeState.h"

#include "ScriptedBoxes.h"
#include "TempDirFixture.h"
#include "WaitFor.h"
#include "peers/FakeXPlane.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QUdpSocket>
#include "FreeUdpPort.h"
#include <gtest/gtest.h>

namespace startkit {

inline const QString VersionRef = QStringLiteral("sim/version/xplane_internal_version");
inline const QString AirspeedRef = QStringLiteral("sim/cockpit2/gauges/indicators/airspeed_kts_pilot");
constexpr int BusPort = 2;
constexpr int NeedleId = 5;
constexpr int AirspeedFunction = 51;

inline void resetAll()
{
    resetProgramState();
    ConfigFromRunWindow = 0;
}

// A dataref function with one value, subscribed twice a second.
inline void defineDataref(int fn, const QString& shortName, const QString& path)
{
    FunctionEntry& f = T.FunctionTable[fn];
    f.FunctionShortName = shortName;
    f.FunctionFullName = QStringLiteral("#1:") + path + QStringLiteral("\r\n");
    f.FunctionNumber = int16_t(fn);
    f.FunctionKind = 4;
    f.FunctionDataType = 7;
    f.FunctionXPIndex1 = 1;
    f.FunctionXPValue1 = 2;
    f.FunctionMultiplier = 1;
    f.FunctionDivisor = 1;
    f.FunctionMaximum = 1000000;
}

inline QString goodHeader()
{
    return QStringLiteral("Program Name: ") + ProgramTitleText + QStringLiteral(" , Version: ") + ProgramVersionText +
           QStringLiteral("      ,Connected Simulator: X-Plane ,Version: 11.05.01 ,Date/Time saved: 14-12-2026 06:00:00\r\n");
}

// Little-endian 32-bit field.
inline QByteArray le32(qint32 v)
{
    QByteArray b;
    for (int k = 0; k < 4; ++k)
        b.append(char((quint32(v) >> (8 * k)) & 255));
    return b;
}

// An RREF request as X-Plane expects it: "RREF", NUL, frequency, identifier, the path
// padded with NULs to 400 bytes.
inline QByteArray rref(qint32 frequency, qint32 id, const QString& path)
{
    QByteArray d("RREF", 5);
    d += le32(frequency);
    d += le32(id);
    QByteArray p = path.toLatin1();
    p.append(400 - p.size(), '\0');
    return d + p;
}

inline QByteArray usel(qint32 group)
{
    return QByteArray("USEL0", 5) + le32(group);
}

// "ComPorts.cfn" pointing port number n at a device.
inline void mapComPort(int n, const QString& path)
{
    QFile f(QStringLiteral("ComPorts.cfn"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QStringLiteral("%1,\"%2\"\r\n").arg(n).arg(path).toLatin1());
}

class StartFixture : public TempDirFixture {
protected:
    void SetUp() override
    {
        TempDirFixture::SetUp();
        Forms::destroyAll();
        resetAll();
        programEnd = [this] { ++programEnds; };
        ASSERT_TRUE(xp.isBound());
        localPort = freeUdpPort();
    }

    void TearDown() override
    {
        Forms::destroyAll();
        programEnd = {};
        CloseSerialPorts();
        resetAll();
        TempDirFixture::TearDown();
    }

    // The settings every configuration of these tests shares: the link to the fake X-Plane,
    // and function 300 as the simulator's version number unless told otherwise.
    void baseConfiguration(bool withVersion = true)
    {
        T.ConfigHeader = goodHeader();
        T.RemoteHostText = QStringLiteral("127.0.0.1");
        T.RemotePortText = QString::number(xp.port());
        T.LocalPortText = QString::number(localPort);
        T.LightsMode = 2;
        T.XferInterval = 10;
        if (withVersion)
            defineDataref(300, QStringLiteral("XP version"), VersionRef);
    }

    // Writes the tables as a configuration file and the start file naming it, then forgets
    // them: the program must load them itself.
    void writeFiles(const QString& configName, int16_t startDelay)
    {
        T.CurrentConfigFile = configName;
        ASSERT_TRUE(SaveConfiguration());
        T.StartDelay = startDelay;
        WriteStartFile(configName);
        resetTables();
    }

    // The program as it starts, with its timers made short: a countdown tick of tickMs and a
    // wait tick of waitMs (one countdown second is 20 ticks).
    frmMain* startProgram(int tickMs = 10, int waitMs = 100)
    {
        Main();
        frmMain* w = Forms::existing<frmMain>();
        w->WaitForAutostart->setInterval(tickMs);
        w->TimerWaitForFS->setInterval(waitMs);
        return w;
    }

    template <class W = QWidget>
    static W* child(QWidget* w, const char* name)
    {
        W* c = w->findChild<W*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static QString labelText(QWidget* w, const char* name) { return child<QLabel>(w, name)->text(); }
    static QString boxText(QWidget* w, const char* name) { return child<QLineEdit>(w, name)->text(); }

    QList<QByteArray> sent() const
    {
        QList<QByteArray> out;
        for (const auto& d : xp.datagrams())
            out.append(d.bytes);
        return out;
    }
    QList<QByteArray> rrefsFrom(int first) const
    {
        QList<QByteArray> out;
        const auto all = sent();
        for (int i = first; i < all.size(); ++i)
            if (all[i].startsWith("RREF"))
                out.append(all[i]);
        return out;
    }

    ScriptedBoxes boxes;
    FakeXPlane xp;
    quint16 localPort = 0;
    int programEnds = 0;
};

} // namespace startkit
