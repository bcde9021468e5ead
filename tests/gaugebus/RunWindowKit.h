#pragma once
// The run window on a configuration whose bus is a pseudo-terminal (port 3, a radio
// at ID 4 polled every second tick) and whose simulator is a fake X-Plane on loopback.

#include "RunTestKit.h"

#include "gaugebus/ui/frmStatus.h"
#include "platform/ui/Forms.h"
#include "simlink/ConvertUDP.h"
#include "simlink/SimlinkHooks.h"

#include "ScriptedBoxes.h"
#include "TempDirFixture.h"
#include "peers/FakeXPlane.h"
#include "peers/SimUnit.h"

#include <QLineEdit>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include "FreeUdpPort.h"

// A configuration with a bus on a pseudo-terminal and X-Plane on loopback.
class RunWindowTest : public TempDirFixture {
protected:
    void SetUp() override
    {
        TempDirFixture::SetUp();
        Forms::destroyAll();
        runkit::resetAll();
        runkit::defineAllFunctions(7);
        ASSERT_TRUE(line.isValid());
        ASSERT_TRUE(xplane.isBound());
        runkit::mapComPort(3, line.slavePath());
        T.ComPortBus = 3;
        T.RemoteHostText = QStringLiteral("127.0.0.1");
        T.RemotePortText = QString::number(xplane.port());
        T.LocalPortText = QString::number(freeUdpPort());
        T.LightsMode = 2;
        T.XferInterval = 10;
        T.GaugeRecord[4].GaugeType = 110;   // a radio: polled every second tick
        T.GaugeRecord[4].GaugeFunction1 = 20;
        T.GaugeRecord[4].GaugeSeqNr1 = 1;
    }
    void TearDown() override
    {
        Forms::destroyAll();
        simlinkHooks = SimlinkHooks{};
        CloseSerialPorts();
        CloseUDP();
        runkit::resetAll();
        TempDirFixture::TearDown();
    }

    frmStatus* openRunWindow()
    {
        frmStatus* w = Forms::show<frmStatus>();
        return w;
    }
    template <class W>
    W* child(frmStatus* w, const char* name)
    {
        W* c = w->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QString text(frmStatus* w, const char* box) { return child<QLineEdit>(w, box)->text(); }
    QColor colour(frmStatus* w, const char* box) { return child<QLineEdit>(w, box)->palette().color(QPalette::Base); }

    SimUnit line;
    FakeXPlane xplane;
    ScriptedBoxes boxes;
};
