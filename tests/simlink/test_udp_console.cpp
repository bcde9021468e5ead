// The UDP test console: its decoding, its senders and its subscription bookkeeping against
// the simulated X-Plane on 127.0.0.1.
#include "simlink/SimlinkFixture.h"

#include "gaugebus/Serial.h"
#include "simlink/UdpConsole.h"
#include "simlink/ui/frmTestXplaneInterface.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtEndian>

namespace {

QByteArray rref(std::initializer_list<std::pair<int32_t, float>> values)
{
    QList<QPair<qint32, float>> l;
    for (const auto& [id, v] : values)
        l.append({id, v});
    return FakeXPlane::rrefDatagram(l);
}

class UdpConsoleDecode : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetTables();
        resetReceiver();
    }
    void TearDown() override { resetReceiver(); }
};

TEST_F(UdpConsoleDecode, RrefRecordsAndSubscriptionValues)
{
    ASSERT_TRUE(addRrefSubscription(10, 5, QStringLiteral("sim/a")));
    const QByteArray d = rref({{5, 1.5f}});
    ASSERT_EQ(d.size(), 13);
    const UdpConsole::Decoded out = UdpConsole::decode(d, QStringLiteral("12:00:01"), QStringLiteral("49003"), false);
    EXPECT_EQ(out.lines, (QStringList{QStringLiteral("RREF package received, containing 1 Values:\r\n\r\n"),
                                      QStringLiteral("--Identifier: 5, Data Value: 1.5\r\n")}));
    EXPECT_FLOAT_EQ(RrefValue[0], 1.5f);
    EXPECT_TRUE(out.raw.startsWith(
        QStringLiteral("Time: 12:00:01, Received from port 49003. Packet Length: 13\r\nData:\r\n82 82 69 70 ")));

    // A tail shorter than a record is not read; identifiers are signed 16-bit.
    QByteArray tail = rref({{7, 2.0f}, {-2, 3.0f}});
    tail.chop(4);
    const auto t = UdpConsole::decode(tail, {}, {}, false);
    EXPECT_EQ(t.lines.size(), 2);
    EXPECT_TRUE(t.lines[0].contains(QStringLiteral("containing 1 Values")));
    const auto neg = UdpConsole::decode(rref({{65534, 4.0f}}), {}, {}, false);
    EXPECT_EQ(neg.lines[1], QStringLiteral("--Identifier: -2, Data Value: 4\r\n"));
}

TEST_F(UdpConsoleDecode, DataGroupsAreBoundsChecked)
{
    FakeXPlane::DataRecord r3;
    r3.index = 3;
    for (int k = 0; k < 8; ++k)
        r3.values[size_t(k)] = float(k) + 0.25f;
    FakeXPlane::DataRecord r200;
    r200.index = 200;
    r200.values[0] = 9;
    QByteArray d = FakeXPlane::dataDatagram({r3, r200});
    d.append(20, '\x01');   // a partial third record
    const auto out = UdpConsole::decode(d, {}, {}, false);
    ASSERT_EQ(out.lines.size(), 18);
    EXPECT_EQ(out.lines[0], QStringLiteral("Data Package received, Index: 3"));
    EXPECT_EQ(out.lines[2], QStringLiteral("--Value #1= 1.25\r\n"));
    EXPECT_EQ(out.lines[9], QStringLiteral("Data Package received, Index: 200"));
    EXPECT_FLOAT_EQ(DataValue[3][7], 7.25f);
    for (const auto& g : DataValue)
        for (float v : g)
            EXPECT_NE(v, 9.0f);
}

TEST_F(UdpConsoleDecode, DrefOtherKindsAndPause)
{
    QByteArray dref("DREF0");
    float v = 2.5f;
    dref.append(reinterpret_cast<const char*>(&v), 4);
    dref.append("ab");
    const auto out = UdpConsole::decode(dref, {}, {}, false);
    EXPECT_EQ(out.lines, (QStringList{QStringLiteral("DREF package received:\r\n\r\nData Value: 2.5"),
                                      QStringLiteral("\r\nData Reference: "), QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(UdpConsole::decode(QByteArray("DREF0ab"), {}, {}, false).lines, QStringList{UdpConsole::CannotDecode});
    EXPECT_TRUE(UdpConsole::decode(QByteArray("XYZW0123"), {}, {}, false).lines.isEmpty());
    ASSERT_TRUE(addRrefSubscription(10, 5, QStringLiteral("sim/a")));
    const auto paused = UdpConsole::decode(rref({{5, 1.5f}}), {}, {}, true);
    EXPECT_TRUE(paused.lines.isEmpty());
    EXPECT_FALSE(paused.raw.isEmpty());
}

TEST_F(UdpConsoleDecode, ActiveListPathsAndFunctionCopy)
{
    EXPECT_EQ(UdpConsole::activeList().lines, QStringList{UdpConsole::NoActiveRrefs});
    ASSERT_TRUE(addRrefSubscription(10, 5, QStringLiteral("sim/a[4]")));
    ASSERT_TRUE(addRrefSubscription(0, 6, QStringLiteral("sim/stopped")));
    ASSERT_TRUE(addRrefSubscription(20, 1234, QStringLiteral("sim/b")));
    RrefValue[0] = 1.5f;
    const auto list = UdpConsole::activeList();
    EXPECT_EQ(list.lines, (QStringList{QStringLiteral("Ident: 005, Freq: 10 p/s ,Value= 00001.5  --->Dataref: sim/a[4]"),
                                       QStringLiteral("Ident: 1234, Freq: 20 p/s ,Value= 00000.0  --->Dataref: sim/b")}));
    EXPECT_EQ(list.entries, (std::vector<int>{0, 2}));

    EXPECT_EQ(UdpConsole::splitElement(QStringLiteral("sim/a[4]")).path, QStringLiteral("sim/a"));
    EXPECT_EQ(UdpConsole::splitElement(QStringLiteral("sim/a[4]")).element, 5);
    EXPECT_EQ(UdpConsole::splitElement(QStringLiteral("sim/a[12]")).element, 13);
    EXPECT_EQ(UdpConsole::splitElement(QStringLiteral("sim/a")).element, 0);
    EXPECT_EQ(UdpConsole::withElement(QStringLiteral("P"), 3), QStringLiteral("P[2]"));
    EXPECT_EQ(UdpConsole::withElement(QStringLiteral("P"), 0), QStringLiteral("P"));
    EXPECT_EQ(UdpConsole::referenceOfLine(QStringLiteral("0012 sim/cockpit/x")), QStringLiteral("sim/cockpit/x"));

    ScriptedBoxes boxes;
    EXPECT_FALSE(UdpConsole::copyToFunction(270, QStringLiteral("sim/x")));
    EXPECT_FALSE(UdpConsole::copyToFunction(50, QStringLiteral("sim/x")));
    EXPECT_EQ(boxes.texts(), QStringList(2, UdpConsole::FunctionRange));
    boxes.clear();
    T.FunctionTable[51].FunctionFullName = QStringLiteral("old");
    T.FunctionTable[51].FunctionShortName = QStringLiteral("Keep");
    boxes.queueYesNo(false);
    EXPECT_FALSE(UdpConsole::copyToFunction(51, QStringLiteral("sim/x")));
    EXPECT_EQ(T.FunctionTable[51].FunctionFullName, QStringLiteral("old"));
    EXPECT_TRUE(UdpConsole::copyToFunction(51, QStringLiteral("sim/x")));
    EXPECT_EQ(boxes.texts(), QStringList(2, UdpConsole::OverwriteQuestion));
    const FunctionEntry& f = T.FunctionTable[51];
    EXPECT_EQ(f.FunctionFullName, QStringLiteral("#1:sim/x\r\n"));
    EXPECT_EQ(f.FunctionDataType, 7);
    EXPECT_EQ(f.FunctionXPIndex1, 1);
    EXPECT_EQ(f.FunctionXPValue1, 10);
    EXPECT_FLOAT_EQ(f.FunctionMultiplier, 1);
    EXPECT_FLOAT_EQ(f.FunctionDivisor, 1);
    EXPECT_EQ(f.FunctionShortName, QStringLiteral("Keep"));
}

class UdpConsoleWindow : public SimlinkFixture {
protected:
    void SetUp() override
    {
        SimlinkFixture::SetUp();
        previousDir = QDir::currentPath();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        QFile f(QStringLiteral("Xplane_References.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\"List of Xplane References\"\r\n4\r\n\"sim/aircraft/a\"\r\n\"sim/cockpit/radios/com1\"\r\n"
                "\"sim/flightmodel/b\"\r\n\"sim/cockpit/switches/c\"\r\n");
        f.close();
        UdpConsole::LoggingPaused = 0;
        w = Forms::show<frmTestXplaneInterface>();
    }
    void TearDown() override
    {
        Forms::destroy<frmTestXplaneInterface>();
        setBusRunMode(false);
        resetReceiver();
        QDir::setCurrent(previousDir);
        SimlinkFixture::TearDown();
    }

    template <class W>
    W* child(const char* name)
    {
        W* c = w->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void click(const char* name) { child<QPushButton>(name)->click(); }
    void type(const char* box, const QString& text) { child<QLineEdit>(box)->setText(text); }
    QStringList lines(QListWidget* l)
    {
        QStringList s;
        for (int i = 0; i < l->count(); ++i)
            s << l->item(i)->text();
        return s;
    }
    QList<FakeXPlane::Datagram> rrefsSent() { return xp->datagramsOfKind("RREF"); }
    static qint32 le32(const QByteArray& b, int at) { return qFromLittleEndian<qint32>(b.constData() + at); }

    QTemporaryDir dir;
    QString previousDir;
    frmTestXplaneInterface* w = nullptr;
};

TEST_F(UdpConsoleWindow, LoadsSettingsAndTheFilteredList)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Test Xplane UDP communication"));
    EXPECT_EQ(child<QLineEdit>("boxLocalPort")->text(), T.LocalPortText);
    EXPECT_EQ(lines(w->ListXplaneReferences).size(), 4);
    EXPECT_EQ(w->SelectedReference->text(), QStringLiteral("sim/aircraft/a"));
    EXPECT_EQ(w->AnnouncedCount, 4);

    auto* filter = child<QComboBox>("ComboFilter");
    filter->setCurrentIndex(filter->findText(QStringLiteral("sim/cockpit")));
    EXPECT_EQ(lines(w->ListXplaneReferences),
              (QStringList{QStringLiteral("0001 sim/cockpit/radios/com1"), QStringLiteral("0003 sim/cockpit/switches/c")}));
    EXPECT_EQ(w->SelectedReference->text(), QStringLiteral("sim/cockpit/radios/com1"));

    // Search: case-insensitive, from the line after the last hit.
    filter->setCurrentIndex(0);
    type("SearchText", QStringLiteral("COCKPIT"));
    click("Cmdsearch");
    EXPECT_EQ(w->SelectedReference->text(), QStringLiteral("sim/cockpit/radios/com1"));
    click("Cmdsearch");
    EXPECT_EQ(w->SelectedReference->text(), QStringLiteral("sim/cockpit/switches/c"));
    type("SearchText", QStringLiteral("nothing"));
    click("Cmdsearch");
    EXPECT_EQ(w->SelectedReference->text(), QStringLiteral("===== Not Found ====="));

    QFile::remove(QStringLiteral("Xplane_References.txt"));
    click("cmdViewAll");
    EXPECT_EQ(lines(w->ListXplaneReferences), QStringList{UdpConsole::ListError});
}

TEST_F(UdpConsoleWindow, SendersPutTheTypedValuesOnTheWire)
{
    click("cmdStartUDP");
    EXPECT_EQ(child<QLineEdit>("BoxRun")->text(), QStringLiteral("Running"));
    EXPECT_EQ(UdpPause, 1);
    ASSERT_TRUE(WinsockUDP().isBound());

    type("boxIndex", QStringLiteral("3"));
    type("boxValue", QStringLiteral("2"));
    type("boxData", QStringLiteral("1.5"));
    click("cmdDSEL");
    EXPECT_EQ(nextDatagram(), *buildSelPacket("DSEL", 3));
    click("cmdUSEL");
    EXPECT_EQ(nextDatagram(), *buildSelPacket("USEL", 3));
    click("cmdDataUdp");
    EXPECT_EQ(nextDatagram(), *buildDataFloat(3, 2, 1.5f));
    type("boxData", QStringLiteral("-7"));
    click("cmdSendDataInteger");
    EXPECT_EQ(nextDatagram(), *buildDataInt(3, 2, -7));
    type("boxData", QStringLiteral("K"));
    click("cmdSendCharacter");
    EXPECT_EQ(nextDatagram(), *buildDataChar('K', T.RemoteHostText));

    w->SelectedReference->setText(QStringLiteral("sim/x"));
    type("boxReferenceIndex", QStringLiteral("2"));
    type("boxDREFValue", QStringLiteral("4.25"));
    click("cmdSendDREF");
    EXPECT_EQ(nextDatagram(), *buildDref(QStringLiteral("sim/x[1]"), 4.25f));
    EXPECT_EQ(child<QLineEdit>("boxReferenceIndex")->text(), QStringLiteral("0"));

    T.NoUsel = 1;
    const int before = int(xp->datagramsOfKind("USEL").size());
    click("cmdUSELall");
    ASSERT_TRUE(waitFor([&] { return xp->datagramsOfKind("USEL").size() >= before + 136; }));

    click("CmdStopUDP");
    EXPECT_EQ(child<QLineEdit>("BoxRun")->text(), QStringLiteral("Stopped"));
    EXPECT_EQ(UdpPause, 0);
    EXPECT_FALSE(WinsockUDP().isBound());
}

// A letter in an index box once went out as index 0 (or as no element).
TEST_F(UdpConsoleWindow, IndexThatIsNoNumberSendsNothing)
{
    click("cmdStartUDP");
    ASSERT_TRUE(WinsockUDP().isBound());
    w->SelectedReference->setText(QStringLiteral("sim/x"));
    type("boxValue", QStringLiteral("2"));
    type("boxData", QStringLiteral("1"));
    const struct {
        const char* box;
        const char* button;
    } cases[] = {{"boxIndex", "cmdDSEL"},           {"boxIndex", "cmdUSEL"},
                 {"boxIndex", "cmdDataUdp"},        {"boxIndex", "cmdSendDataInteger"},
                 {"boxReferenceIndex", "cmdSendDREF"}, {"boxReferenceIndex", "cmdSelectRREF"}};
    for (const auto& c : cases) {
        boxes.clear();
        type("boxIndex", QStringLiteral("3"));
        type("boxReferenceIndex", QStringLiteral("1"));
        type(c.box, QStringLiteral("abc"));
        click(c.button);
        EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Index must be a number; nothing was sent")}) << c.button;
        EXPECT_EQ(child<QLineEdit>(c.box)->text(), QStringLiteral("abc")) << c.button;
    }
    // Nothing went out before this one.
    type("boxIndex", QStringLiteral("4"));
    click("cmdDSEL");
    EXPECT_EQ(nextDatagram(), *buildSelPacket("DSEL", 4));
    EXPECT_EQ(RrefCount, 0);
}

TEST_F(UdpConsoleWindow, RrefSubscriptionsAndTheirBookkeeping)
{
    click("cmdStartUDP");
    xp->setDataref(QStringLiteral("sim/cockpit/radios/com1[2]"), 121.5f);
    w->SelectedReference->setText(QStringLiteral("sim/cockpit/radios/com1"));
    type("boxReferenceIndex", QStringLiteral("3"));
    type("boxRREFFrequency", QStringLiteral("10"));
    type("boxRREFIdentifier", QStringLiteral("5"));
    click("cmdSelectRREF");
    EXPECT_EQ(child<QLineEdit>("boxRREFIdentifier")->text(), QStringLiteral("6"));
    EXPECT_EQ(child<QLineEdit>("boxReferenceIndex")->text(), QStringLiteral("0"));
    ASSERT_EQ(RrefCount, 1);
    ASSERT_TRUE(waitFor([&] { return xp->subscriptions().size() == 1; }));
    EXPECT_EQ(xp->subscriptions()[0].name, QStringLiteral("sim/cockpit/radios/com1[2]"));
    EXPECT_EQ(xp->subscriptions()[0].frequency, 10);
    EXPECT_EQ(xp->subscriptions()[0].id, 5);

    // X-Plane's answer is decoded by the console, not by the ports.
    click("CmdViewActive");
    ASSERT_TRUE(waitFor([&] { return RrefValue[0] == 121.5f; }));
    EXPECT_EQ(lines(w->ListUDPProcessed).size(), 2);
    EXPECT_EQ(lines(w->ListUDPProcessed)[1], QStringLiteral("--Identifier: 5, Data Value: 121.5\r\n"));
    EXPECT_TRUE(w->boxUDPRaw->toPlainText().contains(QStringLiteral("Packet Length: 13")));
    EXPECT_EQ(lines(w->ListXplaneReferences),
              QStringList{QStringLiteral("Ident: 005, Freq: 10 p/s ,Value= 00121.5  --->Dataref: sim/cockpit/radios/com1[2]")});

    // A duplicate identifier is refused with the receiver's message.
    ScriptedBoxes boxes;
    type("boxRREFIdentifier", QStringLiteral("5"));
    click("cmdSelectRREF");
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_EQ(RrefCount, 1);

    // Clicking the active line takes the subscription back into the boxes.
    w->ListXplaneReferences->setCurrentRow(0);
    w->ListXplaneReferences_Click();
    EXPECT_EQ(w->SelectedReference->text(), QStringLiteral("sim/cockpit/radios/com1"));
    EXPECT_EQ(child<QLineEdit>("boxReferenceIndex")->text(), QStringLiteral("3"));
    EXPECT_EQ(child<QLineEdit>("boxRREFIdentifier")->text(), QStringLiteral("5"));

    // Delete: frequency 0 on the wire, the line goes, the table keeps the entry.
    xp->clear();
    click("cmdDeleteRREF");
    ASSERT_TRUE(waitFor([&] { return rrefsSent().size() == 1; }));
    EXPECT_EQ(le32(rrefsSent()[0].bytes, 5), 0);
    EXPECT_EQ(le32(rrefsSent()[0].bytes, 9), 5);
    EXPECT_EQ(RrefCount, 1);
    EXPECT_TRUE(lines(w->ListXplaneReferences).isEmpty());

    // Clear sends frequency 0 for it again and empties the table.
    xp->clear();
    click("CmdClearAllRREFs");
    ASSERT_TRUE(waitFor([&] { return rrefsSent().size() == 1; }));
    EXPECT_EQ(RrefCount, 0);
    EXPECT_EQ(child<QLineEdit>("boxRREFIdentifier")->text(), QStringLiteral("0"));
    EXPECT_EQ(lines(w->ListXplaneReferences), QStringList{UdpConsole::NoActiveRrefs});
}

TEST_F(UdpConsoleWindow, RunningCockpitKeepsItsSocketAndSubscriptions)
{
    // The cockpit runs: its link is open and it has a subscription of its own.
    open();
    ASSERT_TRUE(addRrefSubscription(1, 0, QStringLiteral("sim/cockpit/cockpit_own")));
    setBusRunMode(true);

    click("cmdStartUDP");
    w->SelectedReference->setText(QStringLiteral("sim/console/mine"));
    type("boxRREFFrequency", QStringLiteral("5"));
    type("boxRREFIdentifier", QStringLiteral("77"));
    click("cmdSelectRREF");
    ASSERT_EQ(RrefCount, 2);
    ASSERT_TRUE(waitFor([&] { return !xp->subscriptions().isEmpty(); }));

    xp->clear();
    click("CmdClearAllRREFs");
    ASSERT_TRUE(waitFor([&] { return rrefsSent().size() == 1; }));
    EXPECT_EQ(le32(rrefsSent()[0].bytes, 9), 77);
    ASSERT_EQ(RrefCount, 1);
    EXPECT_EQ(RrefPath[0], QStringLiteral("sim/cockpit/cockpit_own"));

    click("CmdStopUDP");
    EXPECT_TRUE(WinsockUDP().isBound());
    EXPECT_EQ(UdpPause, 0);

    click("cmdStartUDP");
    type("boxRREFIdentifier", QStringLiteral("78"));
    click("cmdSelectRREF");
    ASSERT_EQ(RrefCount, 2);
    ASSERT_TRUE(waitFor([&] { return !xp->subscriptions().isEmpty(); }));
    xp->clear();
    click("CmdExit");
    ASSERT_TRUE(waitFor([&] { return rrefsSent().size() == 1; }));
    EXPECT_EQ(le32(rrefsSent()[0].bytes, 9), 78);
    EXPECT_EQ(RrefCount, 1);
    EXPECT_TRUE(WinsockUDP().isBound());
    EXPECT_EQ(UdpPause, 0);
    EXPECT_FALSE(w->isVisible());

    // The cockpit still gets its values.
    feed(rref({{0, 3.0f}}));
    EXPECT_EQ(UdpTestPending, 0);
}

TEST_F(UdpConsoleWindow, LoggingModesAndHelp)
{
    open();
    click("cmdStartUDP");
    click("cmdMultiFrame");
    feed(rref({{1, 1.0f}}));
    ASSERT_TRUE(waitFor([&] { return UdpTestPending == 0; }));
    feed(rref({{2, 2.0f}}));
    ASSERT_TRUE(waitFor([&] { return lines(w->ListUDPProcessed).size() == 4; }));
    click("cmdSingleLog");
    feed(rref({{3, 3.0f}}));
    ASSERT_TRUE(waitFor([&] { return lines(w->ListUDPProcessed).size() == 2; }));

    click("cmdStopLog");
    EXPECT_EQ(child<QPushButton>("cmdStopLog")->text(), QStringLiteral("Start Logging"));
    EXPECT_EQ(child<QLineEdit>("boxLoggingActive")->text(), QStringLiteral("Stopped"));
    feed(rref({{4, 4.0f}}));
    ASSERT_TRUE(waitFor([&] { return w->boxUDPRaw->toPlainText().contains(QStringLiteral("82 82 69 70 0 4 ")); }));
    EXPECT_TRUE(lines(w->ListUDPProcessed)[1].startsWith(QStringLiteral("--Identifier: 3")));
    click("cmdStopLog");
    EXPECT_EQ(UdpConsole::LoggingPaused, 0);

    ScriptedBoxes boxes;
    click("cmdHelp");
    ASSERT_EQ(boxes.count(), 1);
    const QStringList help = boxes.texts()[0].split(QStringLiteral("\r\n"));
    EXPECT_EQ(help.size(), 19);
    EXPECT_EQ(help[0], QStringLiteral("== Short Explanation of X-Plane interface using UDP =="));
    EXPECT_TRUE(help[1].isEmpty());
    EXPECT_TRUE(help[9].isEmpty());
}

}  // namespace
