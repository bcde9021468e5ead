// The start window: its controls, activations, countdown, and the ways out of the
// automatic path (Continue, a file click, Configure, Exit).

#include "StartTestKit.h"

#include "HeldResolver.h"
#include "gaugebus/BusClock.h"

#include "peers/PtyPair.h"
#include "simlink/ConvertUDP.h"
#include "platform/UdpControl.h"

#include <QElapsedTimer>

using namespace startkit;

namespace {

class StartWindow : public StartFixture {
protected:
    // A configuration with function 300 and one needle bound to a dataref, no bus port.
    void writeCockpit(int16_t startDelay, int16_t interval = 10)
    {
        baseConfiguration();
        T.XferInterval = interval;
        defineDataref(AirspeedFunction, QStringLiteral("IAS"), AirspeedRef);
        T.GaugeRecord[NeedleId].GaugeType = 1;
        T.GaugeRecord[NeedleId].GaugeFunction1 = AirspeedFunction;
        T.GaugeRecord[NeedleId].GaugeSeqNr1 = 1;
        writeFiles(QStringLiteral("Cockpit.cfg"), startDelay);
    }

    // A second configuration, not named in the start file.
    void writeOther(int16_t interval)
    {
        baseConfiguration();
        T.XferInterval = interval;
        T.CurrentConfigFile = QStringLiteral("Other.cfg");
        ASSERT_TRUE(SaveConfiguration());
        resetTables();
    }

    static bool countdownLineShown(frmMain* w)
    {
        return !child(w, "TextAutostart")->isHidden() && !child(w, "Textseconds")->isHidden() &&
               !child(w, "BoxAutoStartTime")->isHidden();
    }
    static bool countdownLineHidden(frmMain* w)
    {
        return child(w, "TextAutostart")->isHidden() && child(w, "Textseconds")->isHidden() &&
               child(w, "BoxAutoStartTime")->isHidden();
    }
    // Waits until the window, its countdown over, has waited `ticks` ticks for X-Plane
    // (it opens the link again every third tick).
    static bool waitedFor(frmMain* w, int ticks)
    {
        return waitFor(
            [&] {
                return labelText(w, "TextAutostart") == frmMain::WaitingText &&
                       countdownValue(boxText(w, "BoxAutoStartTime")) >= ticks;
            },
            20000);
    }
    // Starts on the configuration set up, waits for X-Plane through several openings of
    // the link, and expects `text` told once and nothing else.
    void expectOnlyBoxWhileWaiting(const QString& text)
    {
        writeFiles(QStringLiteral("Cockpit.cfg"), 1);
        frmMain* w = startProgram(10, 100);
        ASSERT_TRUE(waitedFor(w, 12)) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(boxes.texts(), QStringList{text}) << boxes.texts().join(" | ").toStdString();
    }

    static QStringList fileList(frmMain* w)
    {
        QStringList out;
        auto* list = child<QListWidget>(w, "FileBox");
        for (int i = 0; i < list->count(); ++i)
            out.append(list->item(i)->text());
        return out;
    }
};

TEST_F(StartWindow, ControlsCaptionsAndTimersAsDesigned)
{
    frmMain* w = Forms::get<frmMain>();
    EXPECT_EQ(w->windowTitle(), "KAVIX  Control Program");
    const std::pair<const char*, const char*> labels[] = {
        {"Label1", "For X-Plane Flight Simulator  "},
        {"Label3", "Vantrel Control Program, version:"},
        {"LabelProgramVersion", "10.0.1"},
        {"Label4", "with FFB yoke included"},
        {"lblsim", "Connected Simulator: "},
        {"LabelSimulatorName", "Checking"},
        {"Label10", ", Version:"},
        {"LabelXplaneVersion", "Checking"},
        {"Label9", "Configurations:"},
        {"Label7", "Selected Configuration File:"},
        {"Textseconds", "Seconds"},
    };
    for (const auto& [name, caption] : labels)
        EXPECT_EQ(labelText(w, name), caption) << name;
    const std::pair<const char*, const char*> buttons[] = {
        {"butOK", "Continue"}, {"CmdConfigure", "Configure"}, {"Exit", "Exit"}};
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(child<QPushButton>(w, name)->text(), caption) << name;
    EXPECT_NE(child<QListWidget>(w, "FileBox"), nullptr);
    EXPECT_NE(child<QLineEdit>(w, "FileName"), nullptr);
    EXPECT_NE(child<QLineEdit>(w, "BoxAutoStartTime"), nullptr);
    EXPECT_EQ(w->WaitForAutostart->interval(), 50);
    EXPECT_EQ(w->TimerWaitForFS->interval(), 1000);
    EXPECT_FALSE(w->WaitForAutostart->isActive());
    EXPECT_FALSE(w->TimerWaitForFS->isActive());
    EXPECT_EQ(w->ActivatedOnce, 0);
}

TEST_F(StartWindow, FirstActivationLoadsTheStartFileAndCountsDown)
{
    writeOther(77);
    writeCockpit(7, 33);
    QFile(QStringLiteral("notes.txt")).open(QIODevice::WriteOnly);

    // Headless: Main's show alone raises the first activation.
    frmMain* w = startProgram(10, 1000);
    EXPECT_EQ(w->ActivatedOnce, 1);
    EXPECT_EQ(T.ProgramTitle, "Control Program for X-Plane Simulator      ");
    EXPECT_EQ(w->StartFileName, "Cockpit.cfg");
    EXPECT_EQ(boxText(w, "FileName"), "Cockpit.cfg");
    EXPECT_EQ(T.CurrentConfigFile, "Cockpit.cfg");
    EXPECT_EQ(T.StartDelay, 7);
    EXPECT_EQ(T.XferInterval, 33) << "the start file's configuration is loaded";
    EXPECT_EQ(T.LoadFailed, 0);
    EXPECT_EQ(labelText(w, "TextAutostart"), "Program will autostart with Selected Config in: ");
    EXPECT_EQ(boxText(w, "BoxAutoStartTime"), "7");
    EXPECT_TRUE(countdownLineShown(w));
    EXPECT_EQ(fileList(w), (QStringList{"Cockpit.cfg", "Other.cfg"}));
    EXPECT_TRUE(w->WaitForAutostart->isActive());
    EXPECT_FALSE(w->TimerWaitForFS->isActive());

    // One countdown step per 20 ticks.
    ASSERT_TRUE(waitFor([&] { return boxText(w, "BoxAutoStartTime") == "6"; }));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(StartWindow, WithoutStartFileItTakesDefaultCfgAndTenSecondsAndCountsDownAnyway)
{
    frmMain* w = startProgram(10, 1000);
    EXPECT_EQ(boxText(w, "FileName"), "Default.cfg");
    EXPECT_EQ(boxText(w, "BoxAutoStartTime"), "10");
    EXPECT_EQ(T.LoadFailed, 1);
    EXPECT_EQ(boxes.count(), 1) << "the reader's message";
    EXPECT_TRUE(w->WaitForAutostart->isActive());
    ASSERT_TRUE(waitFor([&] { return boxText(w, "BoxAutoStartTime") == "9"; }));
}

TEST_F(StartWindow, AUdpErrorDuringTheDetectionWritesTheDump)
{
    baseConfiguration();
    writeFiles(QStringLiteral("Cockpit.cfg"), 5);

    startProgram(10, 1000);
    // The socket reports a failure while the start window still waits for X-Plane.
    emit WinsockUDP().Error(10054, QStringLiteral("Connection reset by peer"));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(QStringLiteral("KVCDumpFile.txt")); }))
        << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(boxes.texts().contains(QStringLiteral("Error reading data via UDP: Connection reset by peer\r\nErrorcode= 10054")));
    ASSERT_TRUE(waitFor([&] { return boxes.texts().contains(QStringLiteral("A dump is generated; File name: KVCDumpFile.txt")); }));
    EXPECT_EQ(Forms::existing<frmStatus>(), nullptr) << "no run window was needed for the dump";
}

TEST_F(StartWindow, LaterActivationTakesTheStartFileNameAgainWithoutLoading)
{
    writeCockpit(30);
    frmMain* w = startProgram(10, 1000);
    ASSERT_TRUE(waitFor([&] { return w->DetectState >= 2; }));
    child<QLineEdit>(w, "FileName")->setText(QStringLiteral("Other.cfg"));
    T.CurrentConfigFile = QStringLiteral("Other.cfg");
    T.XferInterval = 99;  // a reload would bring back 10

    Forms::activate(w);
    EXPECT_EQ(w->DetectState, 0);
    EXPECT_EQ(boxText(w, "FileName"), "Cockpit.cfg");
    EXPECT_EQ(T.CurrentConfigFile, "Cockpit.cfg");
    EXPECT_EQ(T.XferInterval, 99);
    EXPECT_TRUE(countdownLineHidden(w));
    EXPECT_TRUE(w->WaitForAutostart->isActive()) << "no timer changes";
    EXPECT_FALSE(w->TimerWaitForFS->isActive());
}

TEST_F(StartWindow, CountdownTextIsAWholeNumberOrZero)
{
    const std::pair<const char*, int> cases[] = {
        {"5", 5},   {" 7 ", 7}, {"-4", -4},  {"2.5", 2},    {"3.5", 4},  {"", 0},
        {"abc", 0}, {"12x", 0}, {"1e3", 1000}, {"99999", 0}, {"nan", 0}, {"inf", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(countdownValue(QString::fromLatin1(text)), value) << text;
}

TEST_F(StartWindow, TypedTextInTheCountdownEndsItInsteadOfStoppingTheProgram)
{
    writeCockpit(30);
    frmMain* w = startProgram(10, 60);
    child<QLineEdit>(w, "BoxAutoStartTime")->setText(QStringLiteral("soon"));
    // "soon" counts as 0: the next step ends the countdown and the wait begins.
    ASSERT_TRUE(waitFor([&] { return w->TimerWaitForFS->isActive(); }));
    ASSERT_TRUE(waitFor([&] { return labelText(w, "TextAutostart").contains("Waiting"); }));
    EXPECT_TRUE(Forms::isLoaded<frmMain>());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(StartWindow, VersionShowsAsThreeGroupsOfTwoDigits)
{
    struct Case {
        float value;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {110501.0f, "110501", "11.05.01"},
        {120105.0f, "120105", "12.01.05"},
        {10501.0f, "10501", "10.50.1"},
        {1234.0f, "1234", "12.34."},
        {12.1f, "12.1", "12..1."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortestText(c.value), c.text) << c.text;
        EXPECT_EQ(versionDisplay(QString::fromLatin1(c.text)), c.shown) << c.text;
    }
}

// A configuration whose header names another program asks before each load.
TEST_F(StartWindow, AutoStartNeedsALoadThatSucceeded)
{
    baseConfiguration();
    QString title = ProgramTitleText;
    title.replace(QStringLiteral("X-Plane"), QStringLiteral("FlightX"));
    T.ConfigHeader = QStringLiteral("Program Name: ") + title + goodHeader().mid(14 + title.size());
    writeFiles(QStringLiteral("Cockpit.cfg"), 1);
    xp.setDataref(VersionRef, 110501.0f);
    boxes.queueYesNo(true);   // first load: go on
    boxes.queueYesNo(false);  // auto-start's load: refused

    frmMain* w = startProgram(10, 1000);
    EXPECT_EQ(T.LoadFailed, 0);
    ASSERT_TRUE(waitFor([&] { return boxes.count() >= 3; }));
    EXPECT_EQ(boxes.kinds().mid(0, 2), (QList<ScriptedBoxes::Kind>{ScriptedBoxes::Kind::YesNo, ScriptedBoxes::Kind::YesNo}));
    EXPECT_EQ(boxes.texts().at(2), "No or incorrect Start-Up file.File name is Case sensitive");
    EXPECT_EQ(T.LoadFailed, 1);
    EXPECT_EQ(boxText(w, "FileName"), "");
    EXPECT_FALSE(w->WaitForAutostart->isActive());
    EXPECT_FALSE(w->TimerWaitForFS->isActive());
    EXPECT_TRUE(Forms::isLoaded<frmMain>());
    EXPECT_EQ(Forms::existing<frmStatus>(), nullptr);
    settle(100);
    EXPECT_EQ(boxes.count(), 3);
}

TEST_F(StartWindow, ContinueWithoutFileNameSaysSoAndKeepsCounting)
{
    writeCockpit(30);
    frmMain* w = startProgram(10, 1000);
    child<QLineEdit>(w, "FileName")->clear();
    w->butOK_Click();
    EXPECT_EQ(boxes.texts(), QStringList{"No Configuration file selected "});
    EXPECT_TRUE(w->WaitForAutostart->isActive());
    EXPECT_TRUE(Forms::isLoaded<frmMain>());
}

TEST_F(StartWindow, ContinueOpensTheRunWindowWithItsPortsButDoesNotRun)
{
    writeCockpit(30);
    frmMain* w = startProgram(10, 1000);
    // Let the detection subscribe function 300 first: Continue must leave only the run's ports.
    ASSERT_TRUE(waitFor([&] { return w->DetectState == 2; }));
    w->butOK_Click();

    EXPECT_FALSE(Forms::isLoaded<frmMain>());
    EXPECT_FALSE(w->WaitForAutostart->isActive());
    EXPECT_FALSE(w->TimerWaitForFS->isActive());
    frmStatus* run = Forms::existing<frmStatus>();
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->isVisible());
    EXPECT_FALSE(run->isMinimized());
    EXPECT_EQ(run->Running, 0);
    EXPECT_FALSE(busClock().runTimer().isActive());
    EXPECT_EQ(boxText(run, "BoxCurrentConfig"), "Cockpit.cfg");
    // The needle's port is open and subscribed; function 300's is gone.
    ASSERT_EQ(RrefCount, 1);
    EXPECT_EQ(RrefPath[0], AirspeedRef);
    ASSERT_GE(PortCount, 1);
    EXPECT_EQ(PortFunction[0], AirspeedFunction);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(StartWindow, ContinueStopsWhenTheLoadFails)
{
    writeCockpit(30);
    frmMain* w = startProgram(10, 1000);
    QFile::remove(QStringLiteral("Cockpit.cfg"));
    w->butOK_Click();
    EXPECT_EQ(boxes.count(), 1) << "the reader's message only";
    EXPECT_TRUE(Forms::isLoaded<frmMain>());
    EXPECT_EQ(Forms::existing<frmStatus>(), nullptr);
    EXPECT_TRUE(w->WaitForAutostart->isActive());
}

TEST_F(StartWindow, ClickInTheFileListLoadsThatFile)
{
    writeOther(77);
    writeCockpit(30);
    frmStatus* run = Forms::get<frmStatus>();  // a run window already exists
    frmMain* w = startProgram(10, 1000);
    auto* list = child<QListWidget>(w, "FileBox");
    const auto found = list->findItems(QStringLiteral("Other.cfg"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found[0]);
    w->FileBox_Click();

    EXPECT_EQ(boxText(w, "FileName"), "Other.cfg");
    EXPECT_EQ(T.CurrentConfigFile, "Other.cfg");
    EXPECT_EQ(T.XferInterval, 77);
    EXPECT_EQ(boxText(run, "BoxCurrentConfig"), "Other.cfg");
    EXPECT_FALSE(w->WaitForAutostart->isActive());
    EXPECT_TRUE(countdownLineHidden(w));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(StartWindow, ClickOnAFileThatFailsToLoadKeepsTheLoadedOne)
{
    writeCockpit(30);
    {
        QFile broken(QStringLiteral("Broken.cfg"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("\"General\"\r\n");
    }
    frmStatus* run = Forms::get<frmStatus>();
    frmMain* w = startProgram(10, 1000);
    auto* list = child<QListWidget>(w, "FileBox");
    const auto found = list->findItems(QStringLiteral("Broken.cfg"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    list->setCurrentItem(found[0]);
    w->FileBox_Click();

    EXPECT_EQ(boxes.count(), 1) << "the reader's message only";
    EXPECT_EQ(T.CurrentConfigFile, "Cockpit.cfg");
    EXPECT_EQ(boxText(w, "FileName"), "Cockpit.cfg");
    EXPECT_NE(boxText(run, "BoxCurrentConfig"), "Broken.cfg");
}

TEST_F(StartWindow, ConfigureOpensTheConfigurationWindowAndClosingItComesBack)
{
    writeCockpit(30);
    frmMain* w = startProgram(10, 1000);
    ConfigFromRunWindow = 1;
    w->CmdConfigure_Click();
    ASSERT_TRUE(Forms::isLoaded<FrmMainConfigure>());
    EXPECT_TRUE(Forms::existing<FrmMainConfigure>()->isVisible());
    EXPECT_EQ(ConfigFromRunWindow, 0);
    EXPECT_FALSE(w->WaitForAutostart->isActive());
    EXPECT_FALSE(w->TimerWaitForFS->isActive());
    EXPECT_TRUE(countdownLineHidden(w));
    EXPECT_TRUE(Forms::isLoaded<frmMain>());

    child<QLineEdit>(w, "FileName")->setText(QStringLiteral("Elsewhere.cfg"));
    T.ConfigChanged = 0;
    Forms::existing<FrmMainConfigure>()->CmdClose_Click();
    EXPECT_FALSE(Forms::isLoaded<FrmMainConfigure>());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(boxText(w, "FileName"), "Cockpit.cfg") << "a later activation";
    EXPECT_TRUE(countdownLineHidden(w));
    EXPECT_FALSE(w->WaitForAutostart->isActive());
}

TEST_F(StartWindow, ExitClosesSubscriptionsPortsAndLinkAndEndsTheProgram)
{
    PtyPair bus;
    ASSERT_TRUE(bus.isValid());
    mapComPort(BusPort, bus.slavePath());
    baseConfiguration();
    T.ComPortBus = BusPort;
    writeFiles(QStringLiteral("Cockpit.cfg"), 30);
    frmMain* w = startProgram(10, 1000);
    OpenSerialPorts();
    ASSERT_TRUE(SerialControl(SerialDevice::Bus).PortOpen());
    ASSERT_TRUE(waitFor([&] { return w->DetectState == 2; }));
    ASSERT_EQ(RrefCount, 1);
    ASSERT_TRUE(waitFor([&] { return xp.subscriptions().size() == 1; }));
    const int before = int(xp.datagrams().size());

    child<QPushButton>(w, "Exit")->click();
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(Forms::isLoaded<frmMain>());
    EXPECT_FALSE(w->WaitForAutostart->isActive());
    EXPECT_FALSE(SerialControl(SerialDevice::Bus).PortOpen());
    EXPECT_FALSE(WinsockUDP().isBound());
    EXPECT_EQ(RrefCount, 0);
    EXPECT_EQ(PortCount, 0);
    ASSERT_TRUE(xp.waitForDatagrams(before + 1 + 136, 3000));
    EXPECT_EQ(rrefsFrom(before), QList<QByteArray>{rref(0, 0, VersionRef)});
    EXPECT_TRUE(xp.subscriptions().isEmpty());
}

// A message box that waits (as a real one does) keeps the timers out: no second
// detection step starts under it, so no cascade of the same message.
TEST_F(StartWindow, AnOpenMessageHoldsTheCountdownOff)
{
    baseConfiguration();
    T.LocalPortText = QStringLiteral("no port");
    writeFiles(QStringLiteral("Cockpit.cfg"), 30);
    int ticksUnderBox = 0;
    frmMain* w = nullptr;
    boxes.onShow = [&](ScriptedBoxes::Kind, const QString&) {
        const int16_t ticks = w ? w->DetectTicks : 0;
        settle(150);
        ticksUnderBox += (w ? w->DetectTicks : 0) - ticks;
    };
    w = startProgram(10, 1000);
    auto lanMessages = [&] {
        return boxes.texts().filter(QStringLiteral("Error opening the LAN port: ")).size();
    };
    ASSERT_TRUE(waitFor([&] { return lanMessages() >= 1; }));
    settle(100);
    EXPECT_EQ(lanMessages(), 1) << boxes.texts().join(" | ").toStdString();
    EXPECT_EQ(ticksUnderBox, 0);
    EXPECT_GE(w->DetectState, 1);
}

TEST_F(StartWindow, AnInvalidLocalPortIsToldOnceWhileTheWindowWaitsForXPlane)
{
    baseConfiguration();
    T.LocalPortText = QStringLiteral("abc");
    expectOnlyBoxWhileWaiting(QStringLiteral("Error opening the LAN port: Invalid local port number: \"abc\""));
}

TEST_F(StartWindow, AHostNotFoundIsToldOnceWhileTheWindowWaitsForXPlane)
{
    HeldResolver resolver{QHostAddress()};
    baseConfiguration();
    T.RemoteHostText = QStringLiteral("xplane.invalid");
    expectOnlyBoxWhileWaiting(QStringLiteral("Error opening the LAN port: Host not found: \"xplane.invalid\""));
}

TEST_F(StartWindow, ASilentNameServerNeverHoldsTheWindowAndItsAnswerFindsXPlane)
{
    HeldResolver resolver;   // says nothing until the test answers
    baseConfiguration();
    T.RemoteHostText = QStringLiteral("xplane.lan");
    writeFiles(QStringLiteral("Cockpit.cfg"), 1);
    xp.setDataref(VersionRef, 110501.0f);

    QElapsedTimer sinceBeat;
    qint64 longestGap = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { longestGap = qMax(longestGap, sinceBeat.restart()); });
    sinceBeat.start();
    heartbeat.start(20);

    // A window held by the name server stands still for seconds; a busy machine's pauses
    // are shorter.
    constexpr qint64 StoodStill = 5000;
    frmMain* w = startProgram(10, 100);
    ASSERT_TRUE(waitedFor(w, 12)) << boxes.texts().join(" | ").toStdString();
    EXPECT_LT(longestGap, StoodStill) << "the window stood still";
    EXPECT_EQ(boxes.count(), 0) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(xp.datagrams().isEmpty()) << "sent before the name had an address";
    EXPECT_EQ(resolver.names(), QStringList{QStringLiteral("xplane.lan")}) << "looked up more than once";

    resolver.answerAll(QHostAddress(QHostAddress::LocalHost));
    EXPECT_TRUE(waitFor([&] { return labelText(w, "LabelXplaneVersion") == "11.05.01"; }, 10000));
    EXPECT_LT(longestGap, StoodStill) << "the window stood still";
}

} // namespace
