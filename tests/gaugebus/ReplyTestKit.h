#pragma once
// Shared by the reply decoder and bus input tests: reply blocks, simulator ports bound to
// DATA groups, and readers of the datagrams the simulated X-Plane recorded.

#include "app/ProgramState.h"
#include "config/Tables.h"
#include "gaugebus/ReplyDecoder.h"
#include "gaugebus/RunTables.h"
#include "simlink/ConvertUDP.h"
#include "simlink/InstrumentValues.h"
#include "simlink/SimPorts.h"
#include "simlink/UdpReceiver.h"

#include "ScriptedBoxes.h"
#include "WaitFor.h"
#include "peers/FakeXPlane.h"

#include <QList>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace replykit {

// 0, ID, type, model, 20 content bytes, 255; marker letters at bytes 9 and 6 when given.
inline QByteArray replyBlock(int id, int type, int model, char at9 = 0, char at6 = 0)
{
    QByteArray b(25, '\0');
    b[1] = char(id);
    b[2] = char(type);
    b[3] = char(model);
    if (at9) b[8] = at9;
    if (at6) b[5] = at6;
    b[24] = char(255);
    return b;
}

// The word at (n, n + 1), bytes counted from 1, high byte first.
inline void setWord(QByteArray& b, int n, uint16_t w)
{
    b[n - 1] = char(w >> 8);
    b[n] = char(w & 0xFF);
}

inline float floatAt(const QByteArray& d, int off)
{
    float f;
    std::memcpy(&f, d.constData() + off, 4);
    return f;
}

inline bool isData(const QByteArray& d) { return d.size() == 41 && d.startsWith("DATA"); }
inline int dataGroup(const QByteArray& d) { return isData(d) ? uint8_t(d[5]) : -1; }
// The value number that carries a value (the others hold -999).
inline int dataGroupValueNr(const QByteArray& d)
{
    if (!isData(d)) return -1;
    for (int k = 0; k < 8; ++k)
        if (floatAt(d, 9 + 4 * k) != -999.0f) return k;
    return -1;
}
// The value at (group, value number); NaN when the datagram is something else.
inline float dataValue(const QByteArray& d, int group, int valueNr)
{
    if (dataGroup(d) != group || dataGroupValueNr(d) != valueNr) return std::numeric_limits<float>::quiet_NaN();
    return floatAt(d, 9 + 4 * valueNr);
}
inline QByteArray drefPath(const QByteArray& d)
{
    if (!d.startsWith("DREF") || d.size() != 509) return {};
    const QByteArray path = d.mid(9);
    return path.left(path.indexOf('\0') < 0 ? path.size() : path.indexOf('\0'));
}
inline float drefValue(const QByteArray& d) { return d.size() >= 9 ? floatAt(d, 5) : std::nanf(""); }

// X-Plane on loopback, the UDP link open to it, every table at its start.
class SimFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        // As the activation leaves them: no unit has a port until one is opened for it.
        for (auto* ports : {&runTables.GaugePortA, &runTables.GaugePortB, &runTables.GaugePortC, &runTables.GaugePortD})
            ports->fill(NoSimPort);
        runTables.StdPort.fill(NoSimPort);
        xp = std::make_unique<FakeXPlane>();
        ASSERT_TRUE(xp->isBound());
        T.RemoteHostText = QStringLiteral("127.0.0.1");
        T.RemotePortText = QString::number(xp->port());
        T.LocalPortText = QStringLiteral("0");
        OpenUDP();
        ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    }
    void TearDown() override
    {
        resetProgramState();
    }

    // A Float function whose slot 1 is DATA (group, value number), unscaled.
    void defineDataFunction(int fn, int group, int valueNr, float min = -100000, float max = 100000)
    {
        FunctionEntry& f = T.FunctionTable[size_t(fn)];
        f.FunctionShortName = QStringLiteral("F%1").arg(fn);
        f.FunctionDataType = 4;
        f.FunctionXPIndex1 = int16_t(group);
        f.FunctionXPValue1 = uint8_t(valueNr);
        f.FunctionMultiplier = 1;
        f.FunctionDivisor = 1;
        f.FunctionMinimum = min;
        f.FunctionMaximum = max;
    }
    int openDataPort(int fn, int group, int valueNr, float min = -100000, float max = 100000)
    {
        defineDataFunction(fn, group, valueNr, min, max);
        uint8_t slot = 1;
        int16_t port = -1;
        OpenSimPort(int16_t(fn), slot, port);
        xp->clear();
        return port;
    }

    QList<int> sentGroups() const
    {
        QList<int> g;
        for (const auto& d : xp->datagrams()) g << dataGroup(d.bytes);
        return g;
    }
    QList<float> sentValues() const
    {
        QList<float> v;
        for (const auto& d : xp->datagrams()) {
            const int k = dataGroupValueNr(d.bytes);
            v << (k < 0 ? std::nanf("") : floatAt(d.bytes, 9 + 4 * k));
        }
        return v;
    }

    // Installs the unit that sends the block at its ID with the block's type, as the bus
    // search leaves the gauge table; an ID already installed keeps its type.
    static void installSender(const QByteArray& block)
    {
        if (block.size() < 3) return;
        GaugeEntry& g = T.GaugeRecord[uint8_t(block[1])];
        if (g.GaugeType == 0) g.GaugeType = uint8_t(block[2]);
    }
    static void decodeInstalled(const QByteArray& block)
    {
        installSender(block);
        decodeReplyBlock(block);
    }

    // Shows that nothing was sent: a marker datagram sent now must be the first to arrive.
    void expectQuietThenSentinel()
    {
        SendDataFloat(250, 7, 1.5f);
        ASSERT_TRUE(xp->waitForDatagrams(1));
        ASSERT_EQ(xp->datagrams().size(), 1) << xp->datagrams().at(0).bytes.left(12).toHex().constData();
        EXPECT_EQ(dataValue(xp->datagrams().at(0).bytes, 250, 7), 1.5f);
    }

    ScriptedBoxes boxes;
    std::unique_ptr<FakeXPlane> xp;
};

} // namespace replykit
