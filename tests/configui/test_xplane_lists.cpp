#include "FunctionsKit.h"
#include "TempDirFixture.h"

#include "configui/ui/GetOffsetlist.h"
#include "configui/XPlaneLists.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

const QString CmdError = QStringLiteral(
    "=============== File with X-Plane commands (Xplane_commands.txt) not found or Incorrect ===============");
const QString RefError = QStringLiteral(
    "=============== File with X-Plane Data References(Xplane_References.txt) not found or Incorrect ===============");

void write(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class XPlaneListsFile : public TempDirFixture {};

}  // namespace

TEST_F(XPlaneListsFile, ReadsHeaderCountAndNumberedNames)
{
    struct Case {
        const char* what;
        XPlaneListKind kind;
        QByteArray file;
        QStringList lines;
        std::optional<int16_t> count;
    };
    const Case cases[] = {
        {"three commands", XPlaneListKind::Commands,
         "\"List of Xplane Commands\",3\r\n\"sim/engines/engage_starters\"\r\nsim/flight_controls/flaps_down\r\n"
         "\"sim/a,b\"\r\n",
         {"0000 sim/engines/engage_starters", "0001 sim/flight_controls/flaps_down", "0002 sim/a,b"}, 3},
        {"datarefs, one per line", XPlaneListKind::Datarefs,
         "List of Xplane References\r\n2\r\nsim/cockpit/radios/nav1_freq_hz\r\nsim/flightmodel/engine/ENGN_N1_\r\n",
         {"0000 sim/cockpit/radios/nav1_freq_hz", "0001 sim/flightmodel/engine/ENGN_N1_"}, 2},
        {"header of the other file", XPlaneListKind::Commands, "\"List of Xplane References\",1,\"x\"\r\n",
         {CmdError}, std::nullopt},
        {"header in other case", XPlaneListKind::Datarefs, "\"list of xplane references\",1,\"x\"\r\n",
         {RefError}, std::nullopt},
        {"count beyond 16 bits", XPlaneListKind::Commands, "\"List of Xplane Commands\",40000,\"a\"\r\n",
         {CmdError}, std::nullopt},
        {"count not a number", XPlaneListKind::Commands, "\"List of Xplane Commands\",many,\"a\"\r\n",
         {CmdError}, std::nullopt},
        {"count larger than the names", XPlaneListKind::Commands,
         "\"List of Xplane Commands\",5\r\n\"a/one\"\r\n\"a/two\"\r\n", {"0000 a/one", "0001 a/two", CmdError}, 2},
        {"count 0", XPlaneListKind::Commands, "\"List of Xplane Commands\",0\r\n\"a/one\"\r\n", {}, 0},
        {"negative count", XPlaneListKind::Datarefs, "\"List of Xplane References\",-3\r\n", {}, -3},
        {"empty file", XPlaneListKind::Datarefs, "", {RefError}, std::nullopt},
    };
    for (const Case& c : cases) {
        QFile::remove(CommandListFile);
        QFile::remove(DatarefListFile);
        write(xplaneListFileName(c.kind), c.file);
        const XPlaneList list = readXPlaneList(c.kind);
        EXPECT_EQ(list.lines, c.lines) << c.what;
        EXPECT_EQ(list.count, c.count) << c.what;
    }
    QFile::remove(CommandListFile);
    EXPECT_EQ(readXPlaneList(XPlaneListKind::Commands).lines, QStringList{CmdError});
}

TEST(XPlaneListsLines, NameAndSlotLines)
{
    EXPECT_EQ(xplaneLineName(QStringLiteral("0012 sim/lights/beacon_toggle")), QStringLiteral("sim/lights/beacon_toggle"));
    EXPECT_EQ(xplaneLineName(QStringLiteral("0012 sim/a trailing words")), QStringLiteral("sim/a"));
    EXPECT_EQ(xplaneLineName(QStringLiteral("12345 sim/far/down")), QStringLiteral("sim/far/down"));
    EXPECT_EQ(xplaneLineName(QStringLiteral("0003  blank")), QString());
    EXPECT_EQ(xplaneLineName(QStringLiteral("0003 ")), std::nullopt);
    EXPECT_EQ(xplaneLineName(QStringLiteral("0003")), std::nullopt);
    EXPECT_EQ(xplaneLineName(QString()), std::nullopt);

    EXPECT_EQ(commandSlotLine(0, QStringLiteral("sim/a")), QStringLiteral("#0:sim/a"));
    EXPECT_EQ(commandSlotLine(9, QStringLiteral("sim/a")), QStringLiteral("#9:sim/a"));
    EXPECT_EQ(datarefSlotLine(1, QStringLiteral("sim/n1"), 0), QStringLiteral("#1:sim/n1"));
    EXPECT_EQ(datarefSlotLine(2, QStringLiteral("sim/n1"), 1), QStringLiteral("#2:sim/n1[0]"));
    EXPECT_EQ(datarefSlotLine(4, QStringLiteral("sim/n1"), 8), QStringLiteral("#4:sim/n1[7]"));
    EXPECT_EQ(datarefSlotLine(4, QStringLiteral("sim/n1"), -2), QStringLiteral("#4:sim/n1"));
    EXPECT_EQ(datarefSlotLine(1, QStringLiteral("sim/n1"), 40000), std::nullopt);
}

namespace {

class XPlaneListsEditor : public FunctionsFixture {
protected:
    void SetUp() override
    {
        FunctionsFixture::SetUp();
        writeFile(CommandListFile, "\"List of Xplane Commands\",3\r\n\"sim/lights/beacon_toggle\"\r\n"
                                   "\"sim/engines/engage_starters\"\r\n\"sim/flaps/down\"\r\n");
        writeFile(DatarefListFile, "\"List of Xplane References\",2\r\n\"sim/flightmodel/engine/ENGN_N1_\"\r\n"
                                   "\"sim/cockpit/radios/com1_freq_hz\"\r\n");
        w = Forms::show<GetOffsetlist>();
        xlist = child<QListWidget>(w, "ListXplaneCmnds");
        dt = child<QComboBox>(w, "ComboDT");
    }
    QString text(const char* name) { return child<QLineEdit>(w, name)->text(); }
    void set(const char* name, const QString& t) { child<QLineEdit>(w, name)->setText(t); }
    void click(const char* name) { child<QPushButton>(w, name)->click(); }
    QString xline(int i) { return xlist->item(i)->text(); }

    GetOffsetlist* w = nullptr;
    QListWidget* xlist = nullptr;
    QComboBox* dt = nullptr;
};

}  // namespace

TEST_F(XPlaneListsEditor, DatatypeSwitchesBetweenTheTwoLists)
{
    ASSERT_EQ(xlist->count(), 3);
    EXPECT_EQ(xline(0), QStringLiteral("0000 sim/lights/beacon_toggle"));
    EXPECT_FALSE(w->datarefMode());
    EXPECT_EQ(child<QGroupBox>(w, "FrameCmdRef")->title(), QStringLiteral("List of X-Plane Commands"));

    dt->setCurrentIndex(7);
    EXPECT_TRUE(w->datarefMode());
    EXPECT_TRUE(child<QPushButton>(w, "cmdTestCommand")->isHidden());
    EXPECT_FALSE(child<QGroupBox>(w, "FrameDREF")->isHidden());
    EXPECT_EQ(child<QGroupBox>(w, "FrameCmdRef")->title(), QStringLiteral("List of X-Plane Data References"));
    ASSERT_EQ(xlist->count(), 2);
    EXPECT_EQ(xline(1), QStringLiteral("0001 sim/cockpit/radios/com1_freq_hz"));
    EXPECT_EQ(text("boxCmdNumber"), QStringLiteral("1"));

    // Another datatype keeps the list; choosing datarefs again does not read the file again.
    writeFile(DatarefListFile, "\"List of Xplane References\",1\r\n\"changed\"\r\n");
    dt->setCurrentIndex(4);
    dt->setCurrentIndex(7);
    EXPECT_EQ(xlist->count(), 2);

    dt->setCurrentIndex(6);
    EXPECT_FALSE(w->datarefMode());
    EXPECT_EQ(xlist->count(), 3);
    EXPECT_EQ(text("boxCmdNumber"), QStringLiteral("0"));

    // Showing a function switches the list through its datatype.
    define(60, QStringLiteral("N1"), 7);
    child<QListWidget>(w, "Configlist")->setCurrentRow(60);
    EXPECT_TRUE(w->datarefMode());
    EXPECT_EQ(xline(0), QStringLiteral("0000 changed"));
}

TEST_F(XPlaneListsEditor, CopyingCommandsNumbersSlotsFromZero)
{
    xlist->setCurrentRow(1);
    click("cmdCopyCmdToFunction");
    EXPECT_EQ(w->fullNameText(), QStringLiteral("#0:sim/engines/engage_starters\r\n"));
    EXPECT_EQ(child<QComboBox>(w, "FuncType")->currentIndex(), 1);
    EXPECT_EQ(text("boxMaximumValue"), QStringLiteral("0"));
    EXPECT_EQ(text("boxCmdNumber"), QStringLiteral("1"));
    xlist->setCurrentRow(2);
    click("cmdCopyCmdToFunction");
    EXPECT_EQ(w->fullNameText(), QStringLiteral("#0:sim/engines/engage_starters\r\n#1:sim/flaps/down\r\n"));
    EXPECT_EQ(text("boxMaximumValue"), QStringLiteral("1"));
    EXPECT_EQ(text("boxCmdNumber"), QStringLiteral("2"));

    // A slot number that is no number is refused before anything changes.
    set("boxCmdNumber", QStringLiteral("two"));
    click("cmdCopyCmdToFunction");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("The number after \"Copy to Function as #\" must be a number.")});
    EXPECT_EQ(w->fullNameText(), QStringLiteral("#0:sim/engines/engage_starters\r\n#1:sim/flaps/down\r\n"));

    xlist->setCurrentRow(-1);
    boxes.clear();
    click("cmdCopyCmdToFunction");
    click("cmdTestCommand");
    EXPECT_EQ(boxes.texts(), QStringList(2, QStringLiteral("Incorrect X-Plane command; Cannot be copied")));

    set("boxMinimumValue", QStringLiteral("5"));
    click("cmdClearFunction");
    EXPECT_EQ(w->fullNameText(), QString());
    EXPECT_EQ(text("boxMinimumValue"), QStringLiteral("0"));
    EXPECT_EQ(text("boxMaximumValue"), QStringLiteral("0"));
    EXPECT_EQ(text("boxCmdNumber"), QStringLiteral("0"));
}

TEST_F(XPlaneListsEditor, CopyingDatarefsFillsSlotsAndElements)
{
    dt->setCurrentIndex(7);
    xlist->setCurrentRow(0);
    set("boxDREFIndex", QStringLiteral("3"));
    set("boxDREFreadFrequency", QStringLiteral("5"));
    click("cmdCopyCmdToFunction");
    EXPECT_EQ(w->fullNameText(), QStringLiteral("#1:sim/flightmodel/engine/ENGN_N1_[2]\r\n"));
    EXPECT_EQ(text("XPindex1"), QStringLiteral("1"));
    EXPECT_EQ(text("XPVal1"), QStringLiteral("5"));
    EXPECT_EQ(text("boxMaximumValue"), QStringLiteral("1"));  // unchanged in dataref mode
    EXPECT_EQ(text("boxCmdNumber"), QStringLiteral("2"));

    xlist->setCurrentRow(1);
    set("boxDREFIndex", QStringLiteral("0"));
    set("boxDREFreadFrequency", QStringLiteral("0"));
    click("cmdCopyCmdToFunction");
    EXPECT_EQ(w->fullNameText(),
              QStringLiteral("#1:sim/flightmodel/engine/ENGN_N1_[2]\r\n#2:sim/cockpit/radios/com1_freq_hz\r\n"));
    EXPECT_EQ(text("XPindex2"), QStringLiteral("2"));
    EXPECT_EQ(text("XPVal2"), QStringLiteral("0"));

    set("boxCmdNumber", QStringLiteral("5"));
    set("XPindex4", QStringLiteral("9"));
    click("cmdCopyCmdToFunction");
    EXPECT_TRUE(w->fullNameText().endsWith(QStringLiteral("#5:sim/cockpit/radios/com1_freq_hz\r\n")));
    EXPECT_EQ(text("XPindex4"), QStringLiteral("9"));

    set("boxDREFIndex", QStringLiteral("x"));
    click("cmdCopyCmdToFunction");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("RREF Index (1-8) must be a number from 1 to 8, or 0 for none.")});
    EXPECT_EQ(text("boxCmdNumber"), QStringLiteral("6"));

    click("cmdClearFunction");
    EXPECT_EQ(text("boxCmdNumber"), QStringLiteral("1"));
}

TEST_F(XPlaneListsEditor, BuiltSlotLinesDriveTheSimulatorLink)
{
    // A dataref function made in the editor subscribes its element; a command function
    // made there sends its command.
    auto* configlist = child<QListWidget>(w, "Configlist");
    configlist->setCurrentRow(90);
    dt->setCurrentIndex(7);
    child<QComboBox>(w, "ComboClass")->setCurrentIndex(1);
    set("ShortName", QStringLiteral("N1"));
    xlist->setCurrentRow(0);
    set("boxDREFIndex", QStringLiteral("2"));
    set("boxDREFreadFrequency", QStringLiteral("10"));
    click("cmdCopyCmdToFunction");
    for (const char* b : {"XPindex2", "XPindex3", "XPindex4", "XPVal2", "XPVal3", "XPVal4"})
        set(b, QStringLiteral("0"));
    child<QComboBox>(w, "FuncType")->setCurrentIndex(4);
    click("CmdSave");
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(T.FunctionTable[90].FunctionFullName, QStringLiteral("#1:sim/flightmodel/engine/ENGN_N1_[1]\r\n"));
    EXPECT_EQ(T.FunctionTable[90].FunctionDataType, 7);

    open();
    int16_t port = -1;
    uint8_t slot = 1;
    OpenSimPort(90, slot, port);
    ASSERT_TRUE(waitFor([&] { return !xp->subscriptions().isEmpty(); }));
    EXPECT_EQ(xp->subscriptions().first().name, QStringLiteral("sim/flightmodel/engine/ENGN_N1_[1]"));
    EXPECT_EQ(xp->subscriptions().first().frequency, 10);

    dt->setCurrentIndex(6);
    xlist->setCurrentRow(2);
    xp->clear();
    click("cmdTestCommand");
    ASSERT_TRUE(xp->waitForDatagrams(1, 3000));
    EXPECT_EQ(xp->datagrams().last().bytes, QByteArray("CMND0sim/flaps/down"));
}

TEST_F(XPlaneListsEditor, ListSearchWrapsAndStopsAtTheListEnd)
{
    set("SearchText", QStringLiteral("FLAPS"));
    click("Cmdsearch");
    EXPECT_EQ(xlist->currentRow(), 2);  // a hit on the last line
    EXPECT_EQ(w->SearchPosition, 3);
    set("SearchText", QStringLiteral("sim/"));
    click("Cmdsearch");
    EXPECT_EQ(xlist->currentRow(), 0);
    click("Cmdsearch");
    EXPECT_EQ(xlist->currentRow(), 1);
    set("SearchText", QStringLiteral("nowhere"));
    click("Cmdsearch");
    EXPECT_EQ(xlist->currentRow(), 2);
    EXPECT_EQ(w->SearchPosition, 2);

    // The count announced more names than there are: the list holds what is there and the
    // search stops at its end.
    writeFile(DatarefListFile, "\"List of Xplane References\",50\r\n\"sim/one\"\r\n\"sim/two\"\r\n");
    dt->setCurrentIndex(7);
    ASSERT_EQ(xlist->count(), 3);
    EXPECT_EQ(xlist->item(2)->text(), RefError);
    w->SearchPosition = 0;
    set("SearchText", QStringLiteral("two"));
    click("Cmdsearch");
    EXPECT_EQ(xlist->currentRow(), 1);
    set("SearchText", QStringLiteral("nowhere"));
    click("Cmdsearch");
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_LE(xlist->currentRow(), 2);

    // A file with a bad header keeps the last count but lists only its error line.
    writeFile(CommandListFile, "\"Commands\",3\r\n");
    dt->setCurrentIndex(6);
    ASSERT_EQ(xlist->count(), 1);
    EXPECT_EQ(xlist->item(0)->text(), CmdError);
    click("Cmdsearch");
    EXPECT_TRUE(boxes.texts().isEmpty());
}
