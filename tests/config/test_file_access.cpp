#include "ConfigTestData.h"
#include "FileSizeLimit.h"
#include "ScriptedBoxes.h"
#include "TempDirFixture.h"
#include "config/FileAccess.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QString TitleQuestion = QStringLiteral(
    "The selected Configuration file is possibly not compatible with this program.\r\n"
    "In case a config from a previous version, ignore errors save it again.\r\n"
    "Continue?");
const QString VersionQuestion = QStringLiteral(
    "The version of selected Configuration file differs from program version.\r\n"
    "Possibly the functions differ or are missing. Partially import the functions if needed.\r\n"
    "Correct and/or check and (re)save the configuration file.\r\n"
    "Continue?");

QByteArray readAll(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeAll(const QString& name, const QByteArray& data)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

class ConfigFile : public TempDirFixture {
protected:
    void SetUp() override
    {
        TempDirFixture::SetUp();
        resetTables();
        T.ProgramTitle = ProgramTitleText;
    }
    void TearDown() override
    {
        resetTables();
        TempDirFixture::TearDown();
    }

    // Saves the awkward tables as name and returns the file's bytes.
    QByteArray saveAwkward(const QString& name, int iom = 5, int plates = 3)
    {
        fillAwkwardTables(iom, plates);
        T.CurrentConfigFile = name;
        EXPECT_TRUE(SaveConfiguration());
        return readAll(name);
    }

    // A second, different configuration in memory, to see what a load replaces.
    void fillOtherTables()
    {
        resetTables();
        T.ProgramTitle = ProgramTitleText;
        T.ConfigHeader = QStringLiteral("old");
        T.ComPortBus = 9;
        T.FunctionTable[7].FunctionShortName = QStringLiteral("old seven");
        T.GaugeRecord[3].GaugeType = 140;
        T.GaugeRecord[3].GaugeStatus = 2;
        T.rebuildPlateTable(2);
        T.PlateTable[1].PlateName = QStringLiteral("old plate");
        T.rebuildIomTable(3);
        T.IomTable[1].IomOwner = 1000;
        T.FFBAutoSwitch = 9;
        T.Yoke1.CheckForceLimit = 1;
        T.Yoke2.SwitchCommand[18] = QStringLiteral("old cmd");
    }
};

TEST_F(ConfigFile, EverySectionSurvivesSaveAndLoad)
{
    const QByteArray saved = saveAwkward(QStringLiteral("a.cfg"), 7, 4);
    const StoredTables expected = T;

    fillOtherTables();
    ScriptedBoxes boxes;
    T.CurrentConfigFile = QStringLiteral("a.cfg");
    ReadConfiguration();
    EXPECT_EQ(T.LoadFailed, 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    expectStoredTablesEqual(expected, T);
    // Run-time columns are not part of the file.
    EXPECT_EQ(T.GaugeRecord[3].GaugeStatus, 2);

    // Saving what was read gives the same bytes.
    T.CurrentConfigFile = QStringLiteral("b.cfg");
    ASSERT_TRUE(SaveConfiguration());
    EXPECT_EQ(readAll(QStringLiteral("b.cfg")), saved);
}

TEST_F(ConfigFile, SavedBytesStayWhatEarlierVersionsWrote)
{
    // Size and SHA-256 of the file the writer made of the awkward tables before its record
    // layouts were shared with the reader: files of every version must stay byte-identical.
    const QByteArray saved = saveAwkward(QStringLiteral("a.cfg"), 7, 4);
    EXPECT_EQ(saved.size(), 85641);
    EXPECT_EQ(QCryptographicHash::hash(saved, QCryptographicHash::Sha256).toHex(),
              QByteArray("67b677de319da9e44aaa855b7154b04f73dea2319afa1cdd40960fddcc1c5220"));
}

TEST_F(ConfigFile, FileLayoutIsTheProgramsRecordFormat)
{
    resetTables();
    T.ConfigHeader = QStringLiteral("H\r\n");
    T.FunctionTable[0].FunctionShortName = QStringLiteral("Zero");
    T.FunctionTable[0].FunctionMultiplier = 1000000.0f;
    T.FunctionTable[0].FunctionDivisor = 123456.7f;
    T.CurrentConfigFile = QStringLiteral("layout.cfg");
    ASSERT_TRUE(SaveConfiguration());
    const QByteArray f = readAll(QStringLiteral("layout.cfg"));
    EXPECT_TRUE(f.startsWith("\"General\"\r\n\"H\r\n\",0,0,0,0,0,0,\"\",\"\",\"\",\"\",\"\",\"\",0,0,0,0,0\r\n"
                             "\"IOM\"\r\n0\r\n\"Functions\"\r\n"
                             "\"Zero\",\"\",0,0,0,0,0,0,0,0,0,0,1000000,123456.7,0,0,0,0,0,0,0\r\n"));
    EXPECT_TRUE(f.contains("\r\n\"Gaugetypes\"\r\n0,\"\"\r\n"));
    EXPECT_TRUE(f.contains("\r\n\"Engine Cluster Settings\"\r\n0,0,0\r\n"));
    EXPECT_FALSE(f.contains("\"Plates\""));
    EXPECT_TRUE(f.contains("0,0,0\r\n\"GeneralFFB\"\r\n0\r\n"));
    EXPECT_TRUE(f.endsWith("\"end\"\r\n"));
    EXPECT_EQ(f.count("\r\n") - f.count("\"H\r\n\""), f.count("\n") - 1);  // only CR LF line ends
}

TEST_F(ConfigFile, Yoke2SwitchesOptionWordAndPedalsRoundTrip)
{
    resetTables();
    T.ProgramTitle = ProgramTitleText;
    T.ConfigHeader = goodHeader();
    for (int i = 0; i <= 18; ++i) {
        T.Yoke2.SwitchFunction[i] = uint8_t(200 + i);
        T.Yoke2.SwitchCommand[i] = QStringLiteral("sim/cmd/%1,\r\nx").arg(i);
    }
    T.Yoke2.EnableSwitches = 1;
    T.Yoke2.CheckForceLimit = 0;
    T.Yoke2.CheckRudderPedalsExternal = 1;
    T.Yoke2.CheckCombineRudderPedalsbyYokeOnGround = 0;
    T.Yoke2.CheckCombineRudderPedalsbyYokeAirborne = 1;
    T.Yoke2.TrimSwitchSpeed = -32768;
    T.Yoke2.CalibrationSaved = {1, -2, 32767, -32768, 99};
    for (int i = 0; i <= 11; ++i) {
        T.Yoke2.PedalValue[i] = 0.1f * float(i);
        T.Yoke2.PedalConfig[i] = uint8_t(255 - i);
    }
    T.CurrentConfigFile = QStringLiteral("y.cfg");
    ASSERT_TRUE(SaveConfiguration());
    EXPECT_EQ(T.Yoke2.SwitchFunction[0], 255);  // the writer marks the layout in memory too
    // Option word: bit 0 enable, bits 1..4 the boxes.
    EXPECT_TRUE(readAll(QStringLiteral("y.cfg")).contains("\"sim/cmd/18,\r\nx\"\r\n21\r\n-32768\r\n1\r\n-2\r\n32767\r\n-32768\r\n"));

    Yoke2Settings expected = T.Yoke2;
    T.Yoke2 = Yoke2Settings{};
    ScriptedBoxes boxes;
    ReadConfiguration();
    ASSERT_EQ(T.LoadFailed, 0);
    EXPECT_EQ(T.Yoke2.SwitchFunction[0], 255);
    for (int i = 1; i <= 18; ++i) {
        EXPECT_EQ(T.Yoke2.SwitchFunction[i], expected.SwitchFunction[i]);
        EXPECT_EQ(T.Yoke2.SwitchCommand[i], expected.SwitchCommand[i]);
    }
    EXPECT_EQ(T.Yoke2.SwitchFunction[19], 0);  // beyond what the file holds
    EXPECT_EQ(T.Yoke2.EnableSwitches, 1);
    EXPECT_EQ(T.Yoke2.CheckForceLimit, 0);
    EXPECT_EQ(T.Yoke2.CheckRudderPedalsExternal, 1);
    EXPECT_EQ(T.Yoke2.CheckCombineRudderPedalsbyYokeOnGround, 0);
    EXPECT_EQ(T.Yoke2.CheckCombineRudderPedalsbyYokeAirborne, 1);
    EXPECT_EQ(T.Yoke2.TrimSwitchSpeed, -32768);
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(T.Yoke2.CalibrationSaved[i], expected.CalibrationSaved[i]);
    EXPECT_EQ(T.Yoke2.CalibrationSaved[4], 0);  // entry 4 is not stored
    EXPECT_EQ(T.Yoke2.PedalValue, expected.PedalValue);
    EXPECT_EQ(T.Yoke2.PedalConfig, expected.PedalConfig);
}

TEST_F(ConfigFile, SpareAndScratchEntriesAreNotStored)
{
    fillAwkwardTables(0, 2);
    T.FunctionTable[301].FunctionShortName = QStringLiteral("scratch");
    T.GaugeRecord[256].GaugeType = 7;
    T.GaugeTypeTable[128].GaugeTypeNumber = 7;
    T.PlateTable[0].PlateValue[25] = 42.0;
    T.PlateTable[0].PlateStep[25] = 42;
    T.IomTable[0].IomOwner = 5;  // IomCount 0: row 0 is the spare
    T.CurrentConfigFile = QStringLiteral("s.cfg");
    ASSERT_TRUE(SaveConfiguration());
    EXPECT_TRUE(readAll(QStringLiteral("s.cfg")).contains("\"IOM\"\r\n0\r\n\"Functions\""));

    resetTables();
    T.ProgramTitle = ProgramTitleText;
    T.CurrentConfigFile = QStringLiteral("s.cfg");
    ScriptedBoxes boxes;
    ReadConfiguration();
    ASSERT_EQ(T.LoadFailed, 0);
    EXPECT_EQ(T.FunctionTable[301].FunctionShortName, QString());
    EXPECT_EQ(T.GaugeRecord[256].GaugeType, 0);
    EXPECT_EQ(T.GaugeTypeTable[128].GaugeTypeNumber, 0);
    EXPECT_EQ(T.PlateCount, 2);
    ASSERT_EQ(T.PlateTable.size(), 3u);
    EXPECT_EQ(T.PlateTable[0].PlateValue[25], 0.0);
    EXPECT_EQ(T.PlateTable[0].PlateStep[25], 0);
    EXPECT_EQ(T.IomCount, 0);
    ASSERT_EQ(T.IomTable.size(), 1u);
    EXPECT_EQ(T.IomTable[0].IomOwner, 0);
}

TEST_F(ConfigFile, FileWithoutPlatesLeavesNoPlates)
{
    saveAwkward(QStringLiteral("np.cfg"), 2, 0);
    const QByteArray f = readAll(QStringLiteral("np.cfg"));
    EXPECT_FALSE(f.contains("\"Plates\""));
    EXPECT_TRUE(f.contains("\r\n\"GeneralFFB\"\r\n"));
    const StoredTables expected = T;

    fillOtherTables();  // has two plates
    T.CurrentConfigFile = QStringLiteral("np.cfg");
    ScriptedBoxes boxes;
    ReadConfiguration();
    EXPECT_EQ(T.LoadFailed, 0);
    EXPECT_EQ(T.PlateCount, 0);
    ASSERT_EQ(T.PlateTable.size(), 1u);
    EXPECT_EQ(T.PlateTable[0].PlateName, QString());
    expectStoredTablesEqual(expected, T);
}

TEST_F(ConfigFile, FileEndingBeforeForceFeedbackLeavesYokeSettingsAtStart)
{
    // "end" right after the engine-cluster records, and right after the plates.
    for (int plates : {0, 2}) {
        SCOPED_TRACE(plates);
        QByteArray f = saveAwkward(QStringLiteral("short.cfg"), 1, plates);
        const StoredTables expected = T;
        f.truncate(f.indexOf("\"GeneralFFB\""));
        f += "\"end\"\r\n";
        writeAll(QStringLiteral("short.cfg"), f);

        fillOtherTables();
        T.CurrentConfigFile = QStringLiteral("short.cfg");
        ScriptedBoxes boxes;
        ReadConfiguration();
        EXPECT_EQ(T.LoadFailed, 0);
        EXPECT_TRUE(boxes.texts().isEmpty());
        EXPECT_EQ(T.PlateCount, plates);
        EXPECT_EQ(T.FunctionTable[7].FunctionShortName, expected.FunctionTable[7].FunctionShortName);
        EXPECT_EQ(T.FFBAutoSwitch, 0);
        EXPECT_EQ(T.Yoke1.CheckForceLimit, 0);
        EXPECT_EQ(T.Yoke2.SwitchCommand[18], QString());
    }
}

struct HeaderCase {
    const char* name;
    QString header;
    QStringList questions;  // expected, in order
};

TEST_F(ConfigFile, HeaderChecksAskTheirQuestions)
{
    const QString prefix = QStringLiteral("Program Name: ") + ProgramTitleText + QStringLiteral(" , Version: ");
    const HeaderCase cases[] = {
        {"good", goodHeader(), {}},
        {"version followed by blanks only", prefix + QStringLiteral("10.0.1    "), {}},
        {"version extended", goodHeader(QStringLiteral("10.0.1.2")), {VersionQuestion}},
        {"other version", goodHeader(QStringLiteral("9.9.9")), {VersionQuestion}},
        {"shorter than 70", prefix, {VersionQuestion}},
        {"other title", QString(goodHeader()).replace(QStringLiteral("Simulator"), QStringLiteral("Simulaz  ")),
         {TitleQuestion}},
        {"title differing after column 49 only", QString(goodHeader()).replace(QStringLiteral("Simulator"), QStringLiteral("Simulat  ")),
         {}},
        {"empty", QString(), {TitleQuestion, VersionQuestion}},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        fillAwkwardTables(1, 1);
        T.ConfigHeader = c.header;
        T.CurrentConfigFile = QStringLiteral("h.cfg");
        ASSERT_TRUE(SaveConfiguration());
        fillOtherTables();
        ScriptedBoxes boxes;  // answers Yes
        T.CurrentConfigFile = QStringLiteral("h.cfg");
        ReadConfiguration();
        EXPECT_EQ(boxes.texts().join(" | ").toStdString(), c.questions.join(" | ").toStdString());
        EXPECT_EQ(T.LoadFailed, 0);
        EXPECT_EQ(T.ConfigHeader, c.header);
        EXPECT_EQ(T.PlateCount, 1);
    }
}

TEST_F(ConfigFile, NoToAHeaderQuestionAbandonsTheLoad)
{
    struct {
        const char* name;
        QString header;
        QList<bool> answers;
        QStringList questions;
    } cases[] = {
        {"title", QStringLiteral("Program Name: Other program"), {false}, {TitleQuestion}},
        {"version", goodHeader(QStringLiteral("9.0")), {false}, {VersionQuestion}},
        {"title yes, version no", QStringLiteral("x"), {true, false}, {TitleQuestion, VersionQuestion}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fillAwkwardTables();
        T.ConfigHeader = c.header;
        T.CurrentConfigFile = QStringLiteral("n.cfg");
        ASSERT_TRUE(SaveConfiguration());
        fillOtherTables();
        T.CurrentConfigFile = QStringLiteral("n.cfg");
        const StoredTables before = T;
        ScriptedBoxes boxes;
        for (bool a : c.answers)
            boxes.queueYesNo(a);
        ReadConfiguration();
        EXPECT_EQ(boxes.texts().join(" | ").toStdString(), c.questions.join(" | ").toStdString());
        EXPECT_EQ(T.LoadFailed, 1);
        // Nothing at all was taken over, the General settings included.
        expectStoredTablesEqual(before, T);
    }
}

struct FailureCase {
    const char* name;
    std::function<QByteArray(QByteArray)> mangle;
    QString message;
};

TEST_F(ConfigFile, ReadFailuresReportAndKeepEveryTable)
{
    auto replaceFirst = [](QByteArray f, const char* what, const char* with) {
        const qsizetype at = f.indexOf(what);
        EXPECT_GE(at, 0) << what;
        return f.replace(at, qsizetype(strlen(what)), with);
    };
    const QString E = QStringLiteral("Error Configuration file. ");
    const FailureCase cases[] = {
        {"truncated in the gauge records",
         [](QByteArray f) { return f.left(f.indexOf("\"Gauges\"") + 600); }, E + ErrPastEnd},
        {"first keyword wrong", [&](QByteArray f) { return replaceFirst(f, "\"General\"", "\"general\""); },
         E + QStringLiteral("\"General\" expected")},
        {"section keyword wrong",
         [&](QByteArray f) { return replaceFirst(f, "\"Gaugetypes\"", "\"GaugeTypes\""); },
         E + QStringLiteral("\"Gaugetypes\" expected")},
        {"unknown keyword after engine cluster",
         [&](QByteArray f) { return replaceFirst(f, "\"Plates\"", "\"Plate\""); },
         E + QStringLiteral("\"GeneralFFB\" expected")},
        {"missing yoke 2", [](QByteArray f) { return f.left(f.indexOf("\"Yoke2\"")); }, E + ErrPastEnd},
        {"byte of 256",
         [&](QByteArray f) { return replaceFirst(f, "\r\n\"Gauges\"\r\n0,", "\r\n\"Gauges\"\r\n256,"); },
         E + ErrOverflow},
        {"16-bit of 40000",
         [&](QByteArray f) { return replaceFirst(f, "\"Engine Cluster Settings\"\r\n", "\"Engine Cluster Settings\"\r\n40000,"); },
         E + ErrOverflow},
        {"number that is no number",
         [&](QByteArray f) { return replaceFirst(f, "\"IOM\"\r\n5\r\n", "\"IOM\"\r\n5\r\nfive,"); },
         E + ErrTypeMismatch},
        {"negative I/O count", [&](QByteArray f) { return replaceFirst(f, "\"IOM\"\r\n5\r\n", "\"IOM\"\r\n-1\r\n"); },
         E + ErrSubscript},
        {"huge I/O count", [&](QByteArray f) { return replaceFirst(f, "\"IOM\"\r\n5\r\n", "\"IOM\"\r\n32767\r\n"); },
         E + ErrSubscript},
        {"negative plate count",
         [&](QByteArray f) { return replaceFirst(f, "\"Plates\"\r\n3\r\n", "\"Plates\"\r\n-5\r\n"); }, E + ErrSubscript},
        {"plate count beyond the file",
         [&](QByteArray f) { return replaceFirst(f, "\"Plates\"\r\n3\r\n", "\"Plates\"\r\n30000\r\n"); },
         E + QStringLiteral("*")},
        {"unterminated text", [](QByteArray f) { return f.left(f.indexOf("\"Yoke2\"") + 3); }, E + ErrPastEnd},
        {"empty file", [](QByteArray) { return QByteArray(); }, E + ErrPastEnd},
    };
    saveAwkward(QStringLiteral("good.cfg"));
    const QByteArray good = readAll(QStringLiteral("good.cfg"));
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(QStringLiteral("bad.cfg"), c.mangle(good));
        fillOtherTables();
        T.CurrentConfigFile = QStringLiteral("bad.cfg");
        const StoredTables before = T;
        ScriptedBoxes boxes;
        ReadConfiguration();
        EXPECT_EQ(T.LoadFailed, 1);
        ASSERT_EQ(boxes.count(), 1) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(boxes.kinds()[0], ScriptedBoxes::Kind::Ok);
        if (c.message.endsWith(QLatin1Char('*')))  // any description
            EXPECT_TRUE(boxes.texts()[0].startsWith(c.message.chopped(1))) << boxes.texts()[0].toStdString();
        else
            EXPECT_EQ(boxes.texts()[0].toStdString(), c.message.toStdString());
        expectStoredTablesEqual(before, T);
    }
}

TEST_F(ConfigFile, MissingFileIsReported)
{
    fillOtherTables();
    const StoredTables before = T;
    T.CurrentConfigFile = QStringLiteral("nothere.cfg");
    ScriptedBoxes boxes;
    ReadConfiguration();
    EXPECT_EQ(T.LoadFailed, 1);
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Error Configuration file. File not found")});
    expectStoredTablesEqual(before, T);
}

TEST_F(ConfigFile, SuccessfulLoadClearsAnEarlierFailure)
{
    saveAwkward(QStringLiteral("ok.cfg"));
    T.LoadFailed = 1;
    ScriptedBoxes boxes;
    ReadConfiguration();
    EXPECT_EQ(T.LoadFailed, 0);
}

TEST_F(ConfigFile, HandMadeFileLoads)
{
    // Written by hand: blanks around numbers, unquoted numbers as texts, LF-only line ends in
    // places, a half rounded to even, a full name spanning lines.
    QByteArray f = "\"General\"\r\n\"" + goodHeader().toLatin1() +
                   "\", 2 , 1,0,0,32,0,\"127.0.0.1\",\"\",\"49000\",\"49003\",\"\",\"\",0,0,0,0,0\n"
                   "\"IOM\"\r\n2\r\n"
                   "1000,1,0,6,51,1,-1,-1,0,0,0,0,0\r\n"
                   "1000,3,4,6,52,1,50.5,0,7,1,0,0,0\r\n"
                   "\"Functions\"\r\n";
    for (int n = 0; n <= 300; ++n) {
        if (n == 300)
            f += "\"XP version\",\"#1:sim/version/xplane_internal_version\r\n\",300,5,0,0,0,0,0,0,7,0,1,1,0,"
                 "99999,0,1,0,0,0\r\n";
        else
            f += "\"\",\"\",0,0,0,0,0,0,0,0,0,0,1,1,0,1,0,0,0,0,0\r\n";
    }
    f += "\"Gaugetypes\"\r\n";
    for (int i = 0; i <= 127; ++i)
        f += QByteArray::number(i) + ",\"type " + QByteArray::number(i) + "\"\r\n";
    f += "\"Gauges\"\r\n";
    for (int id = 0; id <= 255; ++id)
        f += id == 12 ? "1,0,3,1,51,1,0,0,0,2.5,0\r\n" : "0,0,0,0,0,0,0,0,0,0,0\r\n";
    f += "\"Engine Cluster Settings\"\r\n";
    for (int i = 0; i <= 10; ++i)
        f += "0,0,0\r\n";
    f += "\"end\"\r\n";
    writeAll(QStringLiteral("hand.cfg"), f);

    resetTables();
    T.ProgramTitle = ProgramTitleText;
    T.CurrentConfigFile = QStringLiteral("hand.cfg");
    ScriptedBoxes boxes;
    ReadConfiguration();
    ASSERT_EQ(T.LoadFailed, 0) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(T.ComPortEC, 2);
    EXPECT_EQ(T.LightsMask, 32);
    EXPECT_EQ(T.RemotePortText, QStringLiteral("49000"));
    EXPECT_EQ(T.IomCount, 2);
    EXPECT_EQ(T.IomTable[1].IomOnValue, 50.5f);
    EXPECT_EQ(T.IomTable[1].IomSwitchType, 7);
    EXPECT_EQ(T.FunctionTable[300].FunctionFullName, QStringLiteral("#1:sim/version/xplane_internal_version\r\n"));
    EXPECT_EQ(T.FunctionTable[300].FunctionMaximum, 99999.0f);
    EXPECT_EQ(T.GaugeTypeTable[127].GaugeTypeName, QStringLiteral("type 127"));
    EXPECT_EQ(T.GaugeRecord[12].GaugeFunction1, 51);
    EXPECT_EQ(T.GaugeRecord[12].GaugePlate1, 2);
}

TEST_F(ConfigFile, DoubleQuotesInAnyTextAreSavedAsApostrophes)
{
    fillAwkwardTables(1, 1);
    T.ConfigHeader = goodHeader();
    T.RemoteHostText = QStringLiteral("\"host\"");
    T.FunctionTable[5].FunctionShortName = QStringLiteral("a\"b");
    T.GaugeTypeTable[40].GaugeTypeName = QStringLiteral("\"");
    T.PlateTable[0].PlateName = QStringLiteral("p\"");
    T.Yoke1.SwitchCommand[3] = QStringLiteral("\"cmd\",x");
    T.CurrentConfigFile = QStringLiteral("q.cfg");
    ASSERT_TRUE(SaveConfiguration());
    ScriptedBoxes boxes;
    ReadConfiguration();
    ASSERT_EQ(T.LoadFailed, 0);
    EXPECT_EQ(T.RemoteHostText, QStringLiteral("'host'"));
    EXPECT_EQ(T.FunctionTable[5].FunctionShortName, QStringLiteral("a'b"));
    EXPECT_EQ(T.GaugeTypeTable[40].GaugeTypeName, QStringLiteral("'"));
    EXPECT_EQ(T.PlateTable[0].PlateName, QStringLiteral("p'"));
    EXPECT_EQ(T.Yoke1.SwitchCommand[3], QStringLiteral("'cmd',x"));
}

TEST_F(ConfigFile, SaveNeverDestroysThePreviousFile)
{
    const QByteArray old = saveAwkward(QStringLiteral("keep.cfg"));
    QFile::setPermissions(QStringLiteral("keep.cfg"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    resetTables();
    T.CurrentConfigFile = QStringLiteral("keep.cfg");
    EXPECT_FALSE(SaveConfiguration());
    EXPECT_EQ(readAll(QStringLiteral("keep.cfg")), old);

    // A name that is a directory, and a directory that does not exist.
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("dir.cfg")));
    T.CurrentConfigFile = QStringLiteral("dir.cfg");
    EXPECT_FALSE(SaveConfiguration());
    T.CurrentConfigFile = QStringLiteral("nodir/x.cfg");
    EXPECT_FALSE(SaveConfiguration());

    // No temporary files are left behind.
    const QStringList left = QDir().entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QStringLiteral("keep.cfg")});
}

TEST_F(ConfigFile, SaveThatRunsOutOfDiskKeepsThePreviousFile)
{
    const QByteArray old = saveAwkward(QStringLiteral("keep.cfg"), 1, 0);
    fillAwkwardTables(5, 3);
    T.CurrentConfigFile = QStringLiteral("new.cfg");
    ASSERT_TRUE(SaveConfiguration());
    const rlim_t size = rlim_t(QFileInfo(QStringLiteral("new.cfg")).size());
    ASSERT_GT(size, rlim_t(40000));
    ASSERT_TRUE(QFile::remove(QStringLiteral("new.cfg")));

    // The disk fills in the first block, at a block's edge, and in the last block (the one
    // only the final flush writes).
    T.CurrentConfigFile = QStringLiteral("keep.cfg");
    for (rlim_t limit : {rlim_t(1000), size - size % 16384, size - 1}) {
        SCOPED_TRACE(limit);
        {
            FileSizeLimit full(limit);
            EXPECT_FALSE(SaveConfiguration());
        }
        EXPECT_EQ(readAll(QStringLiteral("keep.cfg")), old);
        EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.cfg")});
    }
}

TEST_F(ConfigFile, SaveReplacesAnExistingFile)
{
    writeAll(QStringLiteral("over.cfg"), QByteArray(100000, 'x'));
    saveAwkward(QStringLiteral("over.cfg"), 1, 0);
    const QByteArray f = readAll(QStringLiteral("over.cfg"));
    EXPECT_TRUE(f.startsWith("\"General\"\r\n"));
    EXPECT_TRUE(f.endsWith("\"end\"\r\n"));
}

TEST_F(ConfigFile, WriteConfigurationAppendsToAnOpenOutputAndClosesIt)
{
    fillAwkwardTables(2, 1);
    QFile f(QStringLiteral("dump.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"dump first\"\r\n");
    WriteConfiguration(f);
    EXPECT_FALSE(f.isOpen());

    T.CurrentConfigFile = QStringLiteral("same.cfg");
    ASSERT_TRUE(SaveConfiguration());
    EXPECT_EQ(readAll(QStringLiteral("dump.txt")), "\"dump first\"\r\n" + readAll(QStringLiteral("same.cfg")));

    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_THROW(WriteConfiguration(readOnly), ConfigWriteError);
    EXPECT_FALSE(readOnly.isOpen());
}

}  // namespace
