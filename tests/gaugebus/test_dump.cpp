// The diagnostic dump file, record by record, and its failures.
#include "app/ProgramState.h"
#include "config/Constants.h"
#include "config/FileAccess.h"
#include "config/Tables.h"
#include "gaugebus/Dump.h"
#include "gaugebus/RunTables.h"
#include "simlink/SimPorts.h"
#include "simlink/UdpReceiver.h"

#include "ScriptedBoxes.h"
#include "TempDirFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class DumpTest : public TempDirFixture {
protected:
    void SetUp() override
    {
        TempDirFixture::SetUp();
        resetProgramState();
        InitConstants();
    }
    void TearDown() override
    {
        resetProgramState();
        TempDirFixture::TearDown();
    }

    int openPort(int fn, int user)
    {
        T.FunctionTable[size_t(fn)].FunctionShortName = QStringLiteral("F%1").arg(fn);
        T.FunctionTable[size_t(fn)].FunctionDataType = 4;
        T.FunctionTable[size_t(fn)].FunctionMultiplier = 1;
        T.FunctionTable[size_t(fn)].FunctionDivisor = 1;
        CurrentPortUser = int16_t(user);
        uint8_t slot = 1;
        int16_t port = -1;
        OpenSimPort(int16_t(fn), slot, port);
        return port;
    }

    static QByteArray configBytes()
    {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        WriteConfiguration(buf);
        return buf.data();
    }

    // Splits the leading quoted records off the file; the rest is returned in tail.
    static QStringList records(const QByteArray& file, QByteArray& tail)
    {
        QStringList out;
        qsizetype pos = 0;
        while (pos < file.size() && file[pos] == '"') {
            const qsizetype end = file.indexOf("\"\r\n", pos + 1);
            if (end < 0) break;
            out << QString::fromLatin1(file.mid(pos + 1, end - pos - 1));
            pos = end + 3;
            if (out.last().startsWith(QStringLiteral("\r\n=========================")))
                break;   // the configuration follows
        }
        tail = file.mid(pos);
        return out;
    }

    static QByteArray readDump()
    {
        QFile f(DumpFileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    ScriptedBoxes boxes;
};

const QString ConfigLine = QStringLiteral("\r\n========================= CONFIG FILE =======================");

TEST_F(DumpTest, EmptyTablesGiveTheFixedRecordsThenTheConfiguration)
{
    DumpKVC(QStringLiteral("Dump on User Request, Date: 14-12-2026, Time: 05:40:00  "), 0, 0);
    QByteArray tail;
    const QStringList r = records(readDump(), tail);
    EXPECT_EQ(r, (QStringList{
                     "Dump of Kavix Control Program",
                     "\r\nDump Caused by: Module= Dump on User Request, Date: 14-12-2026, Time: 05:40:00  0, Value= 0",
                     "\r\nActivation = 0, running = 0",
                     "\r\nList of active Ports",
                     "\r\nList of active RREFs",
                     "\r\nEnd of Dump",
                     ConfigLine,
                 }));
    EXPECT_EQ(tail, configBytes());
    EXPECT_EQ(boxes.texts(), QStringList{"A dump is generated; File name: KVCDumpFile.txt"});
}

TEST_F(DumpTest, PortsAndSubscriptionsWithTheirUsers)
{
    T.GaugeRecord[7].GaugeType = 2;
    T.GaugeRecord[9].GaugeType = 7;   // no built-in type: no name, not the one before
    openPort(51, 7);
    openPort(52, 9);
    openPort(53, 1000);
    openPort(54, 2000);
    openPort(55, 3000);
    openPort(56, 4000);
    openPort(57, 5000);
    openPort(58, 6000);
    EnableReadSimPort(0);
    PortSingleValue[0] = 1.5f;
    PortSingleValue[2] = -0.1f;
    addRrefSubscription(5, 3, QStringLiteral("sim/cockpit/radios/nav1_freq_hz"));
    addRrefSubscription(10, 300, QStringLiteral("sim/flightmodel/engine/ENGN_N1_[1]"));
    runTables.Activated = 1;
    runTables.Running = 1;

    DumpKVC(QStringLiteral("Put SimPort, Portnr: "), 4, 118.25);
    QByteArray tail;
    const QStringList r = records(readDump(), tail);
    QString type2;
    GetGaugeTypeName(2, type2);
    ASSERT_FALSE(type2.isEmpty());
    EXPECT_EQ(r, (QStringList{
                     "Dump of Kavix Control Program",
                     "\r\nDump Caused by: Module= Put SimPort, Portnr: 4, Value= 118.25",
                     "\r\nActivation = 1, running = 1",
                     "\r\nList of active Ports",
                     "Port= 0 FX= 51 Seq= 1 Rdf= 1 SdF= 1.5 Used by= ID:007 ,Device: " + type2,
                     "Port= 1 FX= 52 Seq= 1 Rdf= 0 SdF= 0 Used by= ID:009 ,Device: ",
                     "Port= 2 FX= 53 Seq= 1 Rdf= 0 SdF= -0.1 Used by= IOM#1",
                     "Port= 3 FX= 54 Seq= 1 Rdf= 0 SdF= 0 Used by= IOM#2",
                     "Port= 4 FX= 55 Seq= 1 Rdf= 0 SdF= 0 Used by= INTRN",
                     "Port= 5 FX= 56 Seq= 1 Rdf= 0 SdF= 0 Used by= ENGCl",
                     "Port= 6 FX= 57 Seq= 1 Rdf= 0 SdF= 0 Used by= YOKES",
                     "Port= 7 FX= 58 Seq= 1 Rdf= 0 SdF= 0 Used by= ",
                     "\r\nList of active RREFs",
                     "RREF#= 0 Freq= 5 Ident= 3 Dataref = sim/cockpit/radios/nav1_freq_hz; Value = 0",
                     "RREF#= 1 Freq= 10 Ident= 300 Dataref = sim/flightmodel/engine/ENGN_N1_[1]; Value = 0",
                     "\r\nEnd of Dump",
                     ConfigLine,
                 }));
    EXPECT_EQ(tail, configBytes());
}

TEST_F(DumpTest, SecondDumpReplacesTheFirst)
{
    openPort(51, 3000);
    DumpKVC(QStringLiteral("UDP Error, Stopcode: "), 10054, 0);
    const qsizetype first = readDump().size();
    resetSimPorts();
    DumpKVC(QStringLiteral("UDP Error, Stopcode: "), 10054, 0);
    const QByteArray second = readDump();
    EXPECT_LT(second.size(), first);
    EXPECT_FALSE(second.contains("INTRN"));
    EXPECT_TRUE(second.contains("UDP Error, Stopcode: 10054, Value= 0"));
}

TEST_F(DumpTest, UnopenableFileIsReportedAndNothingWritten)
{
    ASSERT_TRUE(QDir().mkdir(DumpFileName));
    DumpKVC(QStringLiteral("Get SimPort, PortNr: "), 3, 0);
    EXPECT_EQ(boxes.texts(), QStringList{"Error writing Dump"});
    EXPECT_TRUE(QFileInfo(DumpFileName).isDir());
}

TEST_F(DumpTest, WriteFailureEndsInOrderWithTheErrorMessage)
{
    if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), DumpFileName));
    openPort(51, 3000);
    DumpKVC(QStringLiteral("frmStatus(err.10), Process Phase: "), 5, 101);
    EXPECT_EQ(boxes.texts(), QStringList{"Error writing Dump"});
}

TEST(DumpNumbers, AsTheDumpWritesThem)
{
    EXPECT_EQ(dumpNumber(0), "0");
    EXPECT_EQ(dumpNumber(-3), "-3");
    EXPECT_EQ(dumpNumber(101), "101");
    EXPECT_EQ(dumpNumber(double(0.1f)), "0.1");
    EXPECT_EQ(dumpNumber(double(29.92f)), "29.92");
    EXPECT_EQ(dumpNumber(118.25), "118.25");
}

} // namespace
