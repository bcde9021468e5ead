#include "FileSizeLimit.h"
#include "ScriptedBoxes.h"
#include "TempDirFixture.h"
#include "config/FileAccess.h"
#include "peers/StarterConfig.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class ConfigStartFile : public TempDirFixture {
protected:
    void SetUp() override
    {
        TempDirFixture::SetUp();
        resetTables();
    }
    void TearDown() override
    {
        resetTables();
        TempDirFixture::TearDown();
    }
    static void put(const QByteArray& data)
    {
        QFile f(StartFileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    static QByteArray get()
    {
        QFile f(StartFileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ConfigStartFile, WritesFiveRecordsByteExact)
{
    ScriptedBoxes boxes;
    T.StartDelay = 15;
    WriteStartFile(QStringLiteral("My, \"cockpit\".cfg"));
    EXPECT_EQ(get(), QByteArray("\"General\"\r\n\"My, 'cockpit'.cfg\"\r\n\"Startdelay\"\r\n15\r\n\"End\"\r\n"));
    T.StartDelay = -32768;
    WriteStartFile(QStringLiteral("b.cfg"));
    EXPECT_EQ(get(), QByteArray("\"General\"\r\n\"b.cfg\"\r\n\"Startdelay\"\r\n-32768\r\n\"End\"\r\n"));
    EXPECT_EQ(boxes.count(), 0);

    QString name;
    T.StartDelay = 0;
    ReadStartFile(name);
    EXPECT_EQ(name, QStringLiteral("b.cfg"));
    EXPECT_EQ(T.StartDelay, -32768);
}

TEST_F(ConfigStartFile, FullDiskKeepsTheOldStartFileAndSaysSo)
{
    ScriptedBoxes boxes;
    T.StartDelay = 15;
    WriteStartFile(QStringLiteral("a.cfg"));
    const QByteArray old = get();
    {
        FileSizeLimit full(20);
        WriteStartFile(QStringLiteral("b.cfg"));
    }
    EXPECT_EQ(get(), old);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts().at(0).startsWith(QStringLiteral("Error writing Default Start file.")));
}

TEST_F(ConfigStartFile, StartingConfigurationOfAFirstStartLoadsWithoutAMessage)
{
    ScriptedBoxes boxes;
    ASSERT_TRUE(writeFirstStartConfig(tempPath()));
    resetTables();
    T.ProgramTitle = ProgramTitleText;

    QString name;
    ReadStartFile(name);
    EXPECT_EQ(name, QStringLiteral("Default.cfg"));
    EXPECT_EQ(T.StartDelay, 10);
    T.CurrentConfigFile = name;
    ReadConfiguration();
    EXPECT_EQ(T.LoadFailed, 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();

    EXPECT_EQ(T.RemoteHostText, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(T.RemotePortText, QStringLiteral("49000"));
    EXPECT_EQ(T.LocalPortText, QStringLiteral("49003"));
    EXPECT_EQ(T.FunctionTable[300].FunctionFullName, QStringLiteral("#1:sim/version/xplane_internal_version\r\n"));
    EXPECT_EQ(T.ComPortBus, 0);
    for (int id = 0; id <= 256; ++id)
        EXPECT_EQ(T.GaugeRecord[id].GaugeType, 0) << id;
}

TEST_F(ConfigStartFile, ReadsWhatItFindsOrFallsBackToDefaults)
{
    struct {
        const char* name;
        QByteArray file;
        const char* expectName;
        int expectDelay;
    } cases[] = {
        {"good", "\"General\"\r\n\"Cessna.cfg\"\r\n\"Startdelay\"\r\n25\r\n\"End\"\r\n", "Cessna.cfg", 25},
        {"half to even", "\"General\"\r\n\"x.cfg\"\r\n\"Startdelay\"\r\n2.5\r\n\"End\"\r\n", "x.cfg", 2},
        {"one line, no final CR LF", "\"General\",\"x.cfg\",\"Startdelay\",3,\"End\"", "x.cfg", 3},
        {"first keyword in other case", "\"general\"\r\n\"x.cfg\"\r\n\"Startdelay\"\r\n25\r\n\"End\"\r\n", "Default.cfg", 10},
        {"second keyword differs", "\"General\"\r\n\"x.cfg\"\r\n\"StartDelay\"\r\n25\r\n\"End\"\r\n", "Default.cfg", 10},
        {"End missing", "\"General\"\r\n\"x.cfg\"\r\n\"Startdelay\"\r\n25\r\n", "Default.cfg", 10},
        {"end in other case", "\"General\"\r\n\"x.cfg\"\r\n\"Startdelay\"\r\n25\r\n\"end\"\r\n", "Default.cfg", 10},
        {"delay not a number", "\"General\"\r\n\"x.cfg\"\r\n\"Startdelay\"\r\nten\r\n\"End\"\r\n", "Default.cfg", 10},
        {"delay beyond 16 bits", "\"General\"\r\n\"x.cfg\"\r\n\"Startdelay\"\r\n40000\r\n\"End\"\r\n", "Default.cfg", 10},
        {"empty", "", "Default.cfg", 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(c.file);
        QString name = QStringLiteral("before");
        T.StartDelay = 99;
        ReadStartFile(name);
        EXPECT_EQ(name.toStdString(), c.expectName);
        EXPECT_EQ(T.StartDelay, c.expectDelay);
    }
    QFile::remove(StartFileName);
    QString name;
    ReadStartFile(name);
    EXPECT_EQ(name, QStringLiteral("Default.cfg"));
    EXPECT_EQ(T.StartDelay, 10);
}

TEST_F(ConfigStartFile, WriteFailureIsShownAndLeavesTheOldFile)
{
    const QByteArray old("\"General\"\r\n\"old.cfg\"\r\n\"Startdelay\"\r\n5\r\n\"End\"\r\n");
    put(old);
    QFile::setPermissions(StartFileName, QFileDevice::ReadOwner);
    ScriptedBoxes boxes;
    T.StartDelay = 30;
    WriteStartFile(QStringLiteral("new.cfg"));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("Error writing Default Start file. ")));
    EXPECT_GT(boxes.texts()[0].size(), 34);
    EXPECT_EQ(get(), old);
    EXPECT_EQ(T.StartDelay, 30);  // the new delay stays in memory

    QFile::setPermissions(StartFileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(StartFileName);
    ASSERT_TRUE(QDir().mkdir(StartFileName));
    boxes.clear();
    WriteStartFile(QStringLiteral("new.cfg"));
    EXPECT_EQ(boxes.count(), 1);
}

}  // namespace
