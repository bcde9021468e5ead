#include "ConfigTestData.h"
#include "ScriptedBoxes.h"
#include "TempDirFixture.h"

#include "config/FileAccess.h"
#include "config/ui/SaveConfig.h"
#include "config/Tables.h"
#include "platform/PcClock.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>

namespace {

class SaveConfigDialog : public TempDirFixture {
protected:
    void SetUp() override
    {
        TempDirFixture::SetUp();
        resetTables();
        T.ProgramTitle = ProgramTitleText;
    }
    void TearDown() override
    {
        Forms::destroy<SaveConfig>();
        resetTables();
        setPcClock({});
        TempDirFixture::TearDown();
    }

    SaveConfig* open()
    {
        SaveConfig* d = Forms::show<SaveConfig>();
        fileName(d)->setText(QString());
        return d;
    }
    static QLineEdit* fileName(SaveConfig* d) { return d->findChild<QLineEdit*>(QStringLiteral("FileName")); }
    static void click(SaveConfig* d, const char* name) { d->findChild<QPushButton*>(QLatin1String(name))->click(); }
    static void tick(SaveConfig* d, int box)
    {
        d->findChild<QCheckBox*>(QStringLiteral("ChkImportPartial(%1)").arg(box))->setChecked(true);
    }
    static QStringList listed(SaveConfig* d)
    {
        QStringList names;
        auto* box = d->findChild<QListWidget*>(QStringLiteral("FileBox"));
        for (int i = 0; i < box->count(); ++i)
            names << box->item(i)->text();
        return names;
    }

    // Writes a configuration file from awkward tables and returns them; the tables in memory
    // are then the start state with a few marks, as the "currently loaded" configuration.
    StoredTables writeSource(const QString& name, const QString& header = goodHeader(), bool plates = true)
    {
        fillAwkwardTables(4, plates ? 2 : 0);
        T.ConfigHeader = header;
        T.CurrentConfigFile = name;
        EXPECT_TRUE(SaveConfiguration());
        StoredTables source = T;
        resetTables();
        T.ProgramTitle = ProgramTitleText;
        T.ConfigHeader = goodHeader();
        T.ComPortBus = 3;
        T.RemoteHostText = QStringLiteral("10.0.0.2");
        T.FunctionTable[7].FunctionShortName = QStringLiteral("Mine 7");
        T.FunctionTable[99].FunctionShortName = QStringLiteral("Mine 99");
        T.GaugeRecord[12].GaugeType = 1;
        T.GaugeRecord[12].GaugeStatus = 2;
        T.rebuildPlateTable(1);
        T.PlateTable[0].PlateName = QStringLiteral("My plate");
        T.CurrentConfigFile = QStringLiteral("loaded.cfg");
        return source;
    }
};

TEST_F(SaveConfigDialog, SaveWritesTheHeaderAndTheTablesAndCloses)
{
    ScriptedBoxes boxes;
    T.GaugeRecord[9].GaugeType = 3;
    T.ConfigChanged = 1;
    const QDateTime savedAt(QDate(2011, 3, 15), QTime(19, 4, 5));
    setPcClock([savedAt] { return savedAt; });
    SaveConfig* d = open();
    fileName(d)->setText(QStringLiteral("cockpit.cfg"));
    click(d, "CmdSave");

    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("File saved as: cockpit.cfg")});
    EXPECT_EQ(T.ConfigChanged, 0);
    EXPECT_EQ(T.CurrentConfigFile, QStringLiteral("cockpit.cfg"));
    EXPECT_FALSE(Forms::isLoaded<SaveConfig>());
    const QString prefix = QStringLiteral("Program Name: Control Program for X-Plane Simulator       , Version: 10.0.1      "
                                          ",Connected Simulator: Checking ,Version: Checking ,Date/Time saved: ");
    const QLocale locale = QLocale::system();
    EXPECT_EQ(T.ConfigHeader, prefix + locale.toString(savedAt.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                                  + locale.toString(savedAt.time(), QLocale::LongFormat) + QStringLiteral("\r\n"));

    // The file reads back without any header question.
    const StoredTables saved = T;
    resetTables();
    T.ProgramTitle = ProgramTitleText;
    T.CurrentConfigFile = QStringLiteral("cockpit.cfg");
    boxes.clear();
    ReadConfiguration();
    EXPECT_EQ(T.LoadFailed, 0);
    EXPECT_TRUE(boxes.texts().isEmpty());
    expectStoredTablesEqual(saved, T);
}

TEST_F(SaveConfigDialog, SaveAndDeleteRefuseNamesTheyCannotUse)
{
    QDir().mkdir(QStringLiteral("sub"));
    const QString dot51 = QString(50, QLatin1Char('a')) + QStringLiteral(".cfg");
    const QString dot50 = QString(49, QLatin1Char('a')) + QStringLiteral(".cfg");
    struct Case {
        QString name;
        QString message;
    };
    const QString bad = QStringLiteral("Filetype incorrect or missing; must be: ****.cfg");
    const Case cases[] = {
        {QString(), QStringLiteral("No filename")},
        {QStringLiteral("plane.CFG"), bad},
        {QStringLiteral("plane.txt"), bad},
        {QStringLiteral("planecfg"), bad},
        {dot51, bad},
        {QStringLiteral("sub/plane.cfg"), QStringLiteral("The file name must not contain a folder: sub/plane.cfg")},
        {QStringLiteral("../plane.cfg"), QStringLiteral("The file name must not contain a folder: ../plane.cfg")},
        {QStringLiteral("sub\\plane.cfg"), QStringLiteral("The file name must not contain a folder: sub\\plane.cfg")},
    };
    for (const char* button : {"CmdSave", "cmdKill"}) {
        for (const Case& c : cases) {
            ScriptedBoxes boxes;
            SaveConfig* d = open();
            fileName(d)->setText(c.name);
            click(d, button);
            EXPECT_EQ(boxes.texts(), QStringList{c.message}) << button << " " << qPrintable(c.name);
            EXPECT_TRUE(Forms::isLoaded<SaveConfig>());
        }
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("sub/plane.cfg")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("../plane.cfg")));
    EXPECT_FALSE(QFile::exists(dot51));

    // Characters after "cfg" and a dot at position 50 are fine; the file gets exactly that name.
    for (const QString& name : {QStringLiteral("plane.cfg.bak"), dot50}) {
        ScriptedBoxes boxes;
        SaveConfig* d = open();
        fileName(d)->setText(name);
        click(d, "CmdSave");
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("File saved as: ") + name});
        EXPECT_TRUE(QFile::exists(name));
    }
}

TEST_F(SaveConfigDialog, SaveThatCannotWriteKeepsTheDialogAndTheOldName)
{
    ScriptedBoxes boxes;
    QDir().mkdir(QStringLiteral("taken.cfg"));  // a folder can't be overwritten by a file
    T.CurrentConfigFile = QStringLiteral("before.cfg");
    T.ConfigChanged = 1;
    SaveConfig* d = open();
    fileName(d)->setText(QStringLiteral("taken.cfg"));
    click(d, "CmdSave");
    // The program's text, then the system's reason.
    ASSERT_EQ(boxes.count(), 1);
    const QString prefix = QStringLiteral("file cannot be overwritten\r\n");
    EXPECT_TRUE(boxes.texts()[0].startsWith(prefix)) << boxes.texts()[0].toStdString();
    EXPECT_GT(boxes.texts()[0].size(), prefix.size()) << "no reason given";
    EXPECT_TRUE(Forms::isLoaded<SaveConfig>());
    EXPECT_EQ(T.ConfigChanged, 1);
    EXPECT_EQ(T.CurrentConfigFile, QStringLiteral("before.cfg"));
}

TEST_F(SaveConfigDialog, LoadAsksFirstThenReadsTheFile)
{
    const StoredTables source = writeSource(QStringLiteral("other.cfg"));
    const StoredTables current = T;
    {
        ScriptedBoxes boxes;
        boxes.queueYesNo(false);
        SaveConfig* d = open();
        fileName(d)->setText(QStringLiteral("other.cfg"));
        click(d, "CmdLoad");
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("This will overwrite the current configuration! Continue?")});
        EXPECT_EQ(fileName(d)->text(), QStringLiteral("other.cfg"));
        EXPECT_TRUE(Forms::isLoaded<SaveConfig>());
        expectStoredTablesEqual(current, T);
        EXPECT_EQ(T.CurrentConfigFile, QStringLiteral("loaded.cfg"));
    }
    {
        ScriptedBoxes boxes;
        SaveConfig* d = open();
        click(d, "CmdLoad");
        EXPECT_EQ(boxes.texts().value(1), QStringLiteral("No filename"));
        expectStoredTablesEqual(current, T);
    }
    {
        ScriptedBoxes boxes;
        SaveConfig* d = open();
        EXPECT_TRUE(listed(d).contains(QStringLiteral("other.cfg")));
        fileName(d)->setText(QStringLiteral("other.cfg"));
        click(d, "CmdLoad");
        EXPECT_EQ(boxes.count(), 1);
        EXPECT_EQ(T.LoadFailed, 0);
        EXPECT_EQ(T.CurrentConfigFile, QStringLiteral("other.cfg"));
        EXPECT_FALSE(Forms::isLoaded<SaveConfig>());
        expectStoredTablesEqual(source, T);
    }
}

TEST_F(SaveConfigDialog, FailedLoadKeepsTheCurrentFileForSaveAndImport)
{
    writeSource(QStringLiteral("other.cfg"));
    QFile broken(QStringLiteral("broken.cfg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\"General\"\r\n");
    broken.close();
    const StoredTables current = T;
    {
        ScriptedBoxes boxes;
        SaveConfig* d = open();
        fileName(d)->setText(QStringLiteral("broken.cfg"));
        click(d, "CmdLoad");
        EXPECT_EQ(boxes.count(), 2) << "the question and the reader's message";
        EXPECT_EQ(T.LoadFailed, 1);
        EXPECT_EQ(T.CurrentConfigFile, QStringLiteral("loaded.cfg"));
        expectStoredTablesEqual(current, T);
    }
    {
        // The dialog offers the file the tables came from, and an import names it.
        ScriptedBoxes boxes;
        SaveConfig* d = Forms::show<SaveConfig>();
        EXPECT_EQ(fileName(d)->text(), QStringLiteral("loaded.cfg"));
        fileName(d)->setText(QStringLiteral("other.cfg"));
        tick(d, 0);
        click(d, "cmdImportPartial");
        EXPECT_EQ(boxes.texts().value(1), QStringLiteral("Configuration chapters imported into file: \r\nloaded.cfg"));
        Forms::destroy<SaveConfig>();
    }
    {
        ScriptedBoxes boxes;
        SaveConfig* d = Forms::show<SaveConfig>();
        click(d, "CmdSave");
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("File saved as: loaded.cfg")});
        EXPECT_TRUE(QFile::exists(QStringLiteral("loaded.cfg")));
    }
    QFile after(QStringLiteral("broken.cfg"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("\"General\"\r\n"));
}

TEST_F(SaveConfigDialog, DeleteAsksAndRemovesTheFile)
{
    writeSource(QStringLiteral("old.cfg"));
    {
        ScriptedBoxes boxes;
        boxes.queueYesNo(false);
        SaveConfig* d = open();
        fileName(d)->setText(QStringLiteral("old.cfg"));
        click(d, "cmdKill");
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("This will delete the file: old.cfg ; Are you sure? ")});
        EXPECT_TRUE(QFile::exists(QStringLiteral("old.cfg")));
        EXPECT_EQ(fileName(d)->text(), QStringLiteral("old.cfg"));
    }
    {
        ScriptedBoxes boxes;
        SaveConfig* d = open();
        // Picking the file in the list names it.
        auto* list = d->findChild<QListWidget*>(QStringLiteral("FileBox"));
        const auto found = list->findItems(QStringLiteral("old.cfg"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found[0]);
        emit list->itemClicked(found[0]);
        EXPECT_EQ(fileName(d)->text(), QStringLiteral("old.cfg"));
        click(d, "cmdKill");
        EXPECT_EQ(boxes.count(), 1);
        EXPECT_FALSE(QFile::exists(QStringLiteral("old.cfg")));
        EXPECT_TRUE(fileName(d)->text().isEmpty());
        EXPECT_FALSE(listed(d).contains(QStringLiteral("old.cfg")));
    }
    {
        // Gone already: nothing more to say, and the program goes on.
        ScriptedBoxes boxes;
        SaveConfig* d = open();
        fileName(d)->setText(QStringLiteral("old.cfg"));
        click(d, "cmdKill");
        EXPECT_EQ(boxes.count(), 1);
    }
}

TEST_F(SaveConfigDialog, SetAsAutostartWritesTheStartFile)
{
    const QString prompt = QStringLiteral(
        "Give autostart time delay (standard =10 seconds).\r\n"
        "Delay is the time (in seconds) the program waits with start-up after simulator is detected as running.");
    {
        ScriptedBoxes boxes;
        boxes.queueInput(QStringLiteral("15"));
        SaveConfig* d = open();
        fileName(d)->setText(QStringLiteral("cockpit.cfg"));
        click(d, "cmdSetAsStartup");
        EXPECT_EQ(boxes.texts(), QStringList{prompt});
        EXPECT_EQ(T.StartDelay, 15);
        QFile f(StartFileName);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("\"General\"\r\n\"cockpit.cfg\"\r\n\"Startdelay\"\r\n15\r\n\"End\"\r\n"));
    }
    {
        // Any extension will do for the start file; halves go to the even neighbour.
        ScriptedBoxes boxes;
        boxes.queueInput(QStringLiteral("2.5"));
        SaveConfig* d = open();
        fileName(d)->setText(QStringLiteral("plane.txt"));
        click(d, "cmdSetAsStartup");
        QString name;
        ReadStartFile(name);
        EXPECT_EQ(name, QStringLiteral("plane.txt"));
        EXPECT_EQ(T.StartDelay, 2);
    }
    QFile::remove(StartFileName);
    T.StartDelay = 7;
    for (const QString& answer : {QString(), QStringLiteral("abc"), QStringLiteral("40000"), QStringLiteral("1,5")}) {
        ScriptedBoxes boxes;
        boxes.queueInput(answer);
        SaveConfig* d = open();
        fileName(d)->setText(QStringLiteral("cockpit.cfg"));
        click(d, "cmdSetAsStartup");
        EXPECT_EQ(boxes.texts(), (QStringList{prompt, QStringLiteral("Error in file/time input")})) << qPrintable(answer);
        EXPECT_EQ(T.StartDelay, 7);
        EXPECT_FALSE(QFile::exists(StartFileName));
    }
    {
        ScriptedBoxes boxes;
        SaveConfig* d = open();
        click(d, "cmdSetAsStartup");
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("File Name missing.")});
        fileName(d)->setText(QStringLiteral("../cockpit.cfg"));
        boxes.clear();
        click(d, "cmdSetAsStartup");
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("The file name must not contain a folder: ../cockpit.cfg")});
        EXPECT_FALSE(QFile::exists(StartFileName));
    }
}

QString importQuestion(const QString& name)
{
    return QStringLiteral("This will overwrite the selected sections in the currently loaded configuration!\r\n"
                          "Configuration chapters will be imported from: ")
        + name + QStringLiteral("\r\nContinue?");
}
const QString ImportedInto = QStringLiteral("Configuration chapters imported into file: \r\nloaded.cfg");

TEST_F(SaveConfigDialog, ImportReplacesOnlyTheTickedChapters)
{
    // A header of another program: without box 0 no question is asked about it.
    const StoredTables source = writeSource(QStringLiteral("parts.cfg"), QStringLiteral("Program Name: Something else"));
    StoredTables expected = T;
    for (int f = 51; f <= 300; ++f)
        expected.FunctionTable[f] = source.FunctionTable[f];
    ScriptedBoxes boxes;
    SaveConfig* d = open();
    fileName(d)->setText(QStringLiteral("parts.cfg"));
    tick(d, ImportConfigurableFunctions);
    click(d, "cmdImportPartial");
    EXPECT_EQ(boxes.texts(), (QStringList{importQuestion(QStringLiteral("parts.cfg")), ImportedInto}));
    EXPECT_EQ(T.LoadFailed, 0);
    expectStoredTablesEqual(expected, T);
    EXPECT_EQ(T.CurrentConfigFile, QStringLiteral("loaded.cfg"));
    EXPECT_EQ(fileName(d)->text(), QStringLiteral("loaded.cfg"));
    EXPECT_EQ(T.ConfigChanged, 0);
}

TEST_F(SaveConfigDialog, ImportEachChapterFromItsOwnPlace)
{
    const StoredTables source = writeSource(QStringLiteral("parts.cfg"));
    const StoredTables current = T;
    for (int box = 0; box < ImportChapterCount; ++box) {
        static_cast<StoredTables&>(T) = current;
        StoredTables expected = current;
        switch (box) {
        case ImportGeneral:
            static_cast<GeneralSettings&>(expected) = source;
            break;
        case ImportIom:
            expected.IomCount = source.IomCount;
            expected.IomTable = source.IomTable;
            break;
        case ImportStandardFunctions:
            for (int f = 0; f <= 50; ++f)
                expected.FunctionTable[f] = source.FunctionTable[f];
            break;
        case ImportConfigurableFunctions:
            for (int f = 51; f <= 300; ++f)
                expected.FunctionTable[f] = source.FunctionTable[f];
            break;
        case ImportGaugeTypes:
            for (int i = 0; i <= 127; ++i)
                expected.GaugeTypeTable[i] = source.GaugeTypeTable[i];
            break;
        case ImportGauges:
            for (int id = 0; id <= 255; ++id) {
                const uint8_t status = expected.GaugeRecord[id].GaugeStatus;
                expected.GaugeRecord[id] = source.GaugeRecord[id];
                expected.GaugeRecord[id].GaugeStatus = status;  // run time only, never from a file
            }
            break;
        case ImportPlates:
            expected.PlateCount = source.PlateCount;
            expected.PlateTable = source.PlateTable;
            break;
        case ImportEngineCluster:
            expected.ECSettings = source.ECSettings;
            expected.ECNeedleFunction = source.ECNeedleFunction;
            expected.ECNeedlePlate = source.ECNeedlePlate;
            break;
        }
        ScriptedBoxes boxes;
        Forms::destroy<SaveConfig>();
        SaveConfig* d = open();
        fileName(d)->setText(QStringLiteral("parts.cfg"));
        tick(d, box);
        click(d, "cmdImportPartial");
        EXPECT_EQ(boxes.texts(), (QStringList{importQuestion(QStringLiteral("parts.cfg")), ImportedInto})) << "box " << box;
        SCOPED_TRACE(box);
        expectStoredTablesEqual(expected, T);
        EXPECT_EQ(T.GaugeRecord[12].GaugeStatus, 2);
    }
}

TEST_F(SaveConfigDialog, ImportOfPlatesFromAFileWithoutPlatesKeepsThem)
{
    writeSource(QStringLiteral("noplates.cfg"), goodHeader(), false);
    const StoredTables current = T;
    ScriptedBoxes boxes;
    SaveConfig* d = open();
    fileName(d)->setText(QStringLiteral("noplates.cfg"));
    tick(d, ImportPlates);
    click(d, "cmdImportPartial");
    EXPECT_EQ(boxes.texts(), (QStringList{importQuestion(QStringLiteral("noplates.cfg")), ImportedInto}));
    expectStoredTablesEqual(current, T);
}

TEST_F(SaveConfigDialog, NoToAHeaderQuestionImportsNothingAndClaimsNothing)
{
    struct Case {
        const char* what;
        QString header;
    };
    const Case cases[] = {
        {"other title", QStringLiteral("Program Name: Another program entirely, Version: 10.0.1")},
        {"other version", goodHeader(QStringLiteral("9.9.9"))},
    };
    for (const Case& c : cases) {
        writeSource(QStringLiteral("foreign.cfg"), c.header);
        const StoredTables current = T;
        ScriptedBoxes boxes;
        boxes.queueYesNo(true);   // go ahead with the import
        boxes.queueYesNo(false);  // but not with this header
        Forms::destroy<SaveConfig>();
        SaveConfig* d = open();
        fileName(d)->setText(QStringLiteral("foreign.cfg"));
        for (int box = 0; box < ImportChapterCount; ++box)
            tick(d, box);
        click(d, "cmdImportPartial");
        ASSERT_EQ(boxes.count(), 2) << c.what;
        EXPECT_TRUE(boxes.texts()[1].startsWith(QStringLiteral("The "))) << c.what;
        EXPECT_EQ(T.LoadFailed, 1) << c.what;
        SCOPED_TRACE(c.what);
        expectStoredTablesEqual(current, T);
        EXPECT_EQ(T.CurrentConfigFile, QStringLiteral("loaded.cfg"));
    }
}

TEST_F(SaveConfigDialog, ImportOfABadFileReportsAndChangesNothing)
{
    writeSource(QStringLiteral("parts.cfg"));
    QFile f(QStringLiteral("parts.cfg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    bytes.replace("\"Gaugetypes\"", "\"GaugeTypes\"");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    const StoredTables current = T;

    ScriptedBoxes boxes;
    SaveConfig* d = open();
    fileName(d)->setText(QStringLiteral("parts.cfg"));
    for (int box = 0; box < ImportChapterCount; ++box)
        tick(d, box);
    click(d, "cmdImportPartial");
    // The program's text, then why.
    EXPECT_EQ(boxes.texts(), (QStringList{importQuestion(QStringLiteral("parts.cfg")),
                                          QStringLiteral("Error in Configuration file\r\n\"Gaugetypes\" expected")}));
    EXPECT_EQ(T.LoadFailed, 1);
    expectStoredTablesEqual(current, T);

    boxes.clear();
    fileName(d)->setText(QStringLiteral("missing.cfg"));
    click(d, "cmdImportPartial");
    EXPECT_EQ(boxes.texts().value(1), QStringLiteral("Error in Configuration file\r\nFile not found"));
    expectStoredTablesEqual(current, T);
}

TEST_F(SaveConfigDialog, ImportNeedsANameAndAYes)
{
    writeSource(QStringLiteral("parts.cfg"));
    const StoredTables current = T;
    ScriptedBoxes boxes;
    SaveConfig* d = open();
    tick(d, ImportGauges);
    click(d, "cmdImportPartial");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("No file selected")});
    boxes.clear();
    boxes.queueYesNo(false);
    fileName(d)->setText(QStringLiteral("parts.cfg"));
    click(d, "cmdImportPartial");
    EXPECT_EQ(boxes.count(), 1);
    expectStoredTablesEqual(current, T);
    EXPECT_EQ(fileName(d)->text(), QStringLiteral("parts.cfg"));
}

} // namespace
