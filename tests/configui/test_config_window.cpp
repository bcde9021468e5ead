#include "app/ProgramState.h"
#include "LayoutChecks.h"
#include "ScriptedBoxes.h"
#include "TempDirFixture.h"
#include "FreeUdpPort.h"
#include "WaitFor.h"
#include "peers/BusUnits.h"
#include "peers/PtyPair.h"
#include "peers/SimUnit.h"

#include "app/ui/frmMain.h"
#include "config/Constants.h"
#include "config/ui/SaveConfig.h"
#include "config/Tables.h"
#include "configui/ui/FrmMainConfigure.h"
#include "configui/ui/frmTestGauges.h"
#include "devices/GaugeFrames.h"
#include "gaugebus/BusClock.h"
#include "gaugebus/Serial.h"
#include "gaugebus/ui/frmStatus.h"
#include "peers/FakeXPlane.h"
#include "platform/CommPort.h"
#include "simlink/ConvertUDP.h"
#include "simlink/SimPorts.h"
#include "simlink/SimlinkHooks.h"
#include "simlink/UdpReceiver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <QUdpSocket>
#include <QWindow>
#include <map>
#include <memory>

namespace {

const char* const Combos[] = {"ComboComKV", "ComboComEC", "ComboCOMIOM", "ComboComiOM2", "ComboComYoke1", "ComboComYoke2"};

class ConfigWindowFixture : public TempDirFixture {
protected:
    void SetUp() override
    {
        TempDirFixture::SetUp();
        resetProgramState();
        ConfigFromRunWindow = 0;
        // Loading the run window closes the simulator link, which talks to X-Plane.
        xp = std::make_unique<FakeXPlane>();
        ASSERT_TRUE(xp->isBound());
        const quint16 localPort = freeUdpPort();
        T.RemoteHostText = QStringLiteral("127.0.0.1");
        T.RemotePortText = QString::number(xp->port());
        T.LocalPortText = QString::number(localPort);
    }
    void TearDown() override
    {
        CloseSerialPorts();
        Forms::destroy<FrmMainConfigure>();
        Forms::destroy<SaveConfig>();
        Forms::destroy<frmStatus>();
        Forms::destroy<frmMain>();
        resetProgramState();
        xp.reset();
        TempDirFixture::TearDown();
    }

    // Port numbers 1..16: the given devices, every other number a device that does not exist.
    void mapPorts(const std::map<int, QString>& devices)
    {
        QFile f(QStringLiteral("ComPorts.cfn"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int n = 1; n <= 16; ++n) {
            const auto it = devices.find(n);
            const QString path = it != devices.end() ? it->second : filePath(QStringLiteral("missing%1").arg(n));
            f.write(QStringLiteral("%1,\"%2\"\r\n").arg(n).arg(path).toLatin1());
        }
    }

    FrmMainConfigure* open() { return Forms::show<FrmMainConfigure>(); }

    std::unique_ptr<FakeXPlane> xp;

    template <class W>
    static W* child(FrmMainConfigure* w, const char* name)
    {
        W* c = w->findChild<W*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static void click(FrmMainConfigure* w, const char* name) { child<QPushButton>(w, name)->click(); }
    static QStringList items(QComboBox* c)
    {
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
    static QStringList lines(FrmMainConfigure* w)
    {
        QStringList l;
        auto* list = child<QListWidget>(w, "Configlist");
        for (int i = 0; i < list->count(); ++i)
            l << list->item(i)->text();
        return l;
    }
    static void setPort(FrmMainConfigure* w, int row, const QString& text, const char* button)
    {
        child<QComboBox>(w, Combos[row])->setEditText(text);
        click(w, button);
    }
};

using ConfigWindow = ConfigWindowFixture;

TEST_F(ConfigWindow, ProbeListsExactlyTheNumbersWhoseDevicesOpen)
{
    ScriptedBoxes boxes;
    PtyPair a, b;
    ASSERT_TRUE(a.isValid() && b.isValid());
    mapPorts({{2, a.slavePath()}, {5, b.slavePath()}, {9, QStringLiteral("/dev/null/not-a-device")}});
    FrmMainConfigure* w = open();
    for (const char* name : Combos) {
        auto* combo = child<QComboBox>(w, name);
        EXPECT_EQ(items(combo), (QStringList{"0", "2", "5"})) << name;
        EXPECT_EQ(combo->currentText(), QStringLiteral("0"));
    }
    EXPECT_FALSE(SerialControl(SerialDevice::Bus).PortOpen());

    // With the gauge-bus port open the run window's control can't try any number, and stays open.
    setPort(w, 0, QStringLiteral("2"), "cmdSetCommport");
    for (const char* name : Combos)
        EXPECT_EQ(items(child<QComboBox>(w, name)), QStringList{"0"}) << name;
    EXPECT_TRUE(SerialControl(SerialDevice::Bus).PortOpen());
    EXPECT_EQ(SerialControl(SerialDevice::Bus).devicePath(), a.slavePath());
    EXPECT_TRUE(boxes.texts().isEmpty()) << qPrintable(boxes.texts().join(QStringLiteral(" | ")).left(400));
}

TEST_F(ConfigWindow, SetButtonsStoreTheNumberAndOpenOrCloseEveryPort)
{
    ScriptedBoxes boxes;
    PtyPair bus, ec, iom;
    mapPorts({{2, bus.slavePath()}, {3, ec.slavePath()}, {4, iom.slavePath()}});
    FrmMainConfigure* w = open();
    EXPECT_TRUE(child<QPushButton>(w, "Cmdsearch")->isHidden());
    EXPECT_TRUE(child<QPushButton>(w, "cmdGotoEC")->isHidden());

    setPort(w, 0, QStringLiteral("2"), "cmdSetCommport");
    EXPECT_EQ(T.ComPortBus, 2);
    EXPECT_EQ(child<QLineEdit>(w, "BoxCurrentComKV")->text(), QStringLiteral("2"));
    EXPECT_FALSE(child<QPushButton>(w, "Cmdsearch")->isHidden());
    EXPECT_TRUE(SerialControl(SerialDevice::Bus).PortOpen());

    setPort(w, 1, QStringLiteral("3 (cluster)"), "cmdSetCommportEC");
    EXPECT_EQ(T.ComPortEC, 3);
    EXPECT_EQ(child<QLineEdit>(w, "BoxCurrentComEC")->text(), QStringLiteral("3"));
    EXPECT_FALSE(child<QPushButton>(w, "cmdGotoEC")->isHidden());
    EXPECT_TRUE(SerialControl(SerialDevice::EC).PortOpen());
    EXPECT_EQ(SerialControl(SerialDevice::EC).devicePath(), ec.slavePath());
    EXPECT_TRUE(SerialControl(SerialDevice::Bus).PortOpen());

    setPort(w, 2, QStringLiteral("4"), "cmdSetCommportIOM");
    EXPECT_EQ(T.ComPortIOM1, 4);
    EXPECT_FALSE(child<QPushButton>(w, "cmdGotoIOM")->isHidden());
    EXPECT_TRUE(SerialControl(SerialDevice::IOM1).PortOpen());

    // Setting any row to 0 (or to text without a number) closes all six ports.
    setPort(w, 3, QStringLiteral("none"), "cmdSetCommportIOM2");
    EXPECT_EQ(T.ComPortIOM2, 0);
    EXPECT_TRUE(child<QPushButton>(w, "cmdGotoIOM2")->isHidden());
    EXPECT_EQ(child<QLineEdit>(w, "BoxCurrentComIOM2")->text(), QStringLiteral("0"));
    for (SerialDevice d : {SerialDevice::Bus, SerialDevice::EC, SerialDevice::IOM1})
        EXPECT_FALSE(SerialControl(d).PortOpen());
    EXPECT_EQ(T.ComPortBus, 2);
    EXPECT_EQ(T.ComPortEC, 3);
    EXPECT_TRUE(boxes.texts().isEmpty()) << qPrintable(boxes.texts().join(QStringLiteral(" | ")).left(400));
    EXPECT_EQ(T.ConfigChanged, 0);

    // Only yoke 2 set: the yoke button shows.
    EXPECT_TRUE(child<QPushButton>(w, "cmdGotoFFB")->isHidden());
    T.ComPortYoke2 = 7;
    w->Form_Activate();
    EXPECT_FALSE(child<QPushButton>(w, "cmdGotoFFB")->isHidden());
    EXPECT_EQ(child<QLineEdit>(w, "boxCurrentComYoke2")->text(), QStringLiteral("7"));
    EXPECT_EQ(child<QLineEdit>(w, "boxCurrentComYoke1")->text(), QStringLiteral("0"));
}

TEST_F(ConfigWindow, AMissingPortIsToldOncePerCauseWhateverOpensItAgain)
{
    ScriptedBoxes boxes;
    PtyPair bus;
    mapPorts({{2, bus.slavePath()}});
    FrmMainConfigure* w = open();
    setPort(w, 0, QStringLiteral("2"), "cmdSetCommport");
    ASSERT_TRUE(boxes.texts().isEmpty()) << qPrintable(boxes.texts().join(QStringLiteral(" | ")).left(400));

    // One click on "set" for a missing device: one box, naming it.
    setPort(w, 1, QStringLiteral("6"), "cmdSetCommportEC");
    ASSERT_EQ(boxes.count(), 1) << qPrintable(boxes.texts().join(QStringLiteral(" | ")).left(600));
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("missing6"))) << qPrintable(boxes.texts()[0]);

    // Every later opening of all ports fails the same way and says nothing new; another
    // missing device is a cause of its own.
    setPort(w, 1, QStringLiteral("6"), "cmdSetCommportEC");
    setPort(w, 2, QStringLiteral("8"), "cmdSetCommportIOM");
    ASSERT_EQ(boxes.count(), 2) << qPrintable(boxes.texts().join(QStringLiteral(" | ")).left(600));
    EXPECT_TRUE(boxes.texts()[1].contains(QStringLiteral("missing8"))) << qPrintable(boxes.texts()[1]);
    OpenSerialPorts();
    EXPECT_EQ(boxes.count(), 2);

    // Once it opened, a new failure is told again.
    PtyPair ec, iom;
    mapPorts({{2, bus.slavePath()}, {6, ec.slavePath()}, {8, iom.slavePath()}});
    OpenSerialPorts();
    EXPECT_TRUE(SerialControl(SerialDevice::EC).PortOpen());
    EXPECT_EQ(boxes.count(), 2);
    mapPorts({{2, bus.slavePath()}});
    OpenSerialPorts();
    EXPECT_EQ(boxes.count(), 4) << qPrintable(boxes.texts().join(QStringLiteral(" | ")).left(800));
}

TEST_F(ConfigWindow, ActivationShowsTheSettingsAndKeepsTheByteOrder)
{
    ScriptedBoxes boxes;
    T.RemoteHostText = QStringLiteral("192.168.1.5");
    T.RemotePortText = QStringLiteral("49001");
    T.LocalPortText = QStringLiteral("49010");
    T.ByteOrderReverse = 1;
    T.NoUsel = 1;
    T.CurrentConfigFile = QStringLiteral("cockpit.cfg");
    T.XferInterval = 0;
    FrmMainConfigure* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Kavix Configuration"));
    EXPECT_EQ(child<QLineEdit>(w, "boxRemoteIP")->text(), QStringLiteral("192.168.1.5"));
    EXPECT_EQ(child<QLineEdit>(w, "boxRemotePort")->text(), QStringLiteral("49001"));
    EXPECT_EQ(child<QLineEdit>(w, "boxLocalPort")->text(), QStringLiteral("49010"));
    EXPECT_EQ(child<QLineEdit>(w, "CurrentConfigFile")->text(), QStringLiteral("cockpit.cfg"));
    EXPECT_TRUE(child<QCheckBox>(w, "CheckBlockUsel")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(w, "OptionByteOrderReverse")->isChecked());
    EXPECT_EQ(T.ByteOrderReverse, 1);
    EXPECT_EQ(child<QSlider>(w, "SliderXferTtimerProcess")->value(), 40);
    EXPECT_EQ(T.XferInterval, 0);
    EXPECT_TRUE(child<QLineEdit>(w, "BoxXferTimerProcess")->text().isEmpty());
    EXPECT_EQ(T.GaugeTypeTable[29].GaugeTypeName, QStringLiteral("Motorized Trimwheel"));

    // "set" keeps what the window shows; the byte order survives it.
    child<QLineEdit>(w, "boxRemoteIP")->clear();
    click(w, "cmdSetUDP");
    EXPECT_EQ(T.ByteOrderReverse, 1);
    EXPECT_EQ(T.NoUsel, 1);
    EXPECT_TRUE(T.RemoteHostText.isEmpty());
    EXPECT_EQ(T.RemotePortText, QStringLiteral("49001"));
    child<QRadioButton>(w, "OptionByteOrderNormal")->setChecked(true);
    child<QCheckBox>(w, "CheckBlockUsel")->setChecked(false);
    child<QLineEdit>(w, "boxLocalPort")->setText(QStringLiteral("not checked"));
    click(w, "cmdSetUDP");
    EXPECT_EQ(T.ByteOrderReverse, 0);
    EXPECT_EQ(T.NoUsel, 0);
    EXPECT_EQ(T.LocalPortText, QStringLiteral("not checked"));

    // The stored interval positions the slider; only the user's scrolling stores one.
    T.XferInterval = 120;
    w->Form_Activate();
    EXPECT_EQ(child<QSlider>(w, "SliderXferTtimerProcess")->value(), 120);
    EXPECT_EQ(child<QLineEdit>(w, "BoxXferTimerProcess")->text(), QStringLiteral("120"));
    child<QSlider>(w, "SliderXferTtimerProcess")->setValue(155);
    EXPECT_EQ(T.XferInterval, 155);
    EXPECT_EQ(child<QLineEdit>(w, "BoxXferTimerProcess")->text(), QStringLiteral("155"));
    EXPECT_EQ(T.ConfigChanged, 0);
    EXPECT_TRUE(boxes.texts().isEmpty()) << qPrintable(boxes.texts().join(QStringLiteral(" | ")).left(400));
}

TEST_F(ConfigWindow, LightsComboShowsTheStoredPairWithoutRaisingTheFlag)
{
    ScriptedBoxes boxes;
    FrmMainConfigure* w = open();
    auto* combo = child<QComboBox>(w, "ComboLights");
    EXPECT_EQ(items(combo), (QStringList{"Instr. lights switch", "Allways On", "Allways Off", "Nav. lights switch", "Any light switch!"}));
    struct Case {
        int16_t mode, mask;
        int shown;  // -1: the selection stays as it was
    };
    const Case cases[] = {{1, 0, 1}, {2, 7, 2}, {0, 0, 0}, {0, 32, 0}, {0, 1, 3}, {0, 63, 4}, {0, 5, -1}, {3, 32, -1}};
    for (const Case& c : cases) {
        combo->setCurrentIndex(2);  // as if picked earlier
        T.LightsMode = c.mode;
        T.LightsMask = c.mask;
        T.ConfigChanged = 0;
        w->Form_Activate();
        EXPECT_EQ(combo->currentIndex(), c.shown < 0 ? 2 : c.shown) << c.mode << "," << c.mask;
        EXPECT_EQ(T.ConfigChanged, 0) << c.mode << "," << c.mask;
    }

    // Picks by the user store the entry's pair; only a different pair is a change.
    struct Pick {
        int entry;
        int16_t mode, mask;
    };
    const Pick picks[] = {{0, 0, 32}, {1, 1, 0}, {2, 2, 0}, {3, 0, 1}, {4, 0, 63}};
    for (const Pick& p : picks) {
        combo->setCurrentIndex(p.entry == 0 ? 1 : 0);
        T.LightsMode = p.mode;
        T.LightsMask = p.mask;
        T.ConfigChanged = 0;
        combo->setCurrentIndex(p.entry);
        EXPECT_EQ(T.ConfigChanged, 0) << "matching pick " << p.entry;
        combo->setCurrentIndex(p.entry == 0 ? 1 : 0);
        EXPECT_EQ(T.ConfigChanged, 1) << "other pick after " << p.entry;
        T.ConfigChanged = 0;
        combo->setCurrentIndex(p.entry);
        EXPECT_EQ(T.LightsMode, p.mode);
        EXPECT_EQ(T.LightsMask, p.mask);
        EXPECT_EQ(T.ConfigChanged, 1);
    }
}

TEST_F(ConfigWindow, OpeningAndClosingAsksNothingAndReturnsToTheOpener)
{
    const QString question = QStringLiteral("Updates are not saved; Continue anyway?");
    PtyPair bus;
    mapPorts({{2, bus.slavePath()}});
    T.ComPortBus = 2;
    {
        // A fresh configuration (lights pair 0,0): opening and closing is no edit.
        ScriptedBoxes boxes;
        FrmMainConfigure* w = open();
        OpenSerialPorts();
        ASSERT_TRUE(SerialControl(SerialDevice::Bus).PortOpen());
        click(w, "CmdClose");
        // What the start window does when it shows again is its own matter.
        EXPECT_FALSE(boxes.texts().contains(question));
        EXPECT_EQ(T.ConfigChanged, 0);
        EXPECT_FALSE(Forms::isLoaded<FrmMainConfigure>());
        EXPECT_FALSE(SerialControl(SerialDevice::Bus).PortOpen());
        EXPECT_TRUE(Forms::existing<frmMain>()->isVisible());
        // The probe takes the bus's own serial control: no run window comes of it.
        EXPECT_EQ(Forms::existing<frmStatus>(), nullptr);
        // The timer stops with the window.
        ReplyTimeout = 3;
        settle(80);
        EXPECT_EQ(ReplyTimeout, 3);
        Forms::unload<frmMain>();
    }
    {
        ScriptedBoxes boxes;
        ConfigFromRunWindow = 1;
        FrmMainConfigure* w = open();
        T.ConfigChanged = 1;
        boxes.queueYesNo(false);
        click(w, "CmdClose");
        EXPECT_EQ(boxes.texts(), QStringList{question});
        EXPECT_TRUE(Forms::isLoaded<FrmMainConfigure>());
        EXPECT_EQ(Forms::existing<frmStatus>(), nullptr);
        boxes.clear();
        click(w, "CmdClose");
        EXPECT_EQ(boxes.texts().value(0), question);
        EXPECT_FALSE(Forms::isLoaded<FrmMainConfigure>());
        EXPECT_TRUE(Forms::existing<frmStatus>()->isVisible());
        EXPECT_EQ(T.ConfigChanged, 1);
        Forms::unload<frmStatus>();
    }
}

TEST_F(ConfigWindow, TimerLowersTheReplyTimeout)
{
    FrmMainConfigure* w = open();
    // One step per tick: counted in ticks, as time it would depend on the timer's phase.
    auto* timer = w->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    int ticks = 0;
    QObject::connect(timer, &QTimer::timeout, [&ticks] { ++ticks; });
    ReplyTimeout = 4;
    ASSERT_TRUE(waitFor([] { return ReplyTimeout == 0; }));
    EXPECT_EQ(ticks, 4);
}

TEST_F(ConfigWindow, ClearConfigurationKeepsTheStatus)
{
    ScriptedBoxes boxes;
    InitConstants();
    for (int id : {1, 12, 255}) {
        T.GaugeRecord[id] = GaugeEntry{3, 1, 2, 4, 77, 2, 5, 88, 3, 9, 11, 2};
    }
    T.ConfigChanged = 0;
    FrmMainConfigure* w = open();
    EXPECT_EQ(lines(w).size(), 3);
    boxes.queueYesNo(false);
    click(w, "cmdClearConfig");
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("This will clear all gauge assignments and settings!\r\nContinue anyway?")});
    // Enter must not clear the configuration.
    EXPECT_EQ(boxes.defaults(), QList<DefaultAnswer>{DefaultAnswer::No});
    EXPECT_EQ(T.GaugeRecord[12].GaugePlate2, 11);
    EXPECT_EQ(lines(w).size(), 3);
    click(w, "cmdClearConfig");
    EXPECT_TRUE(lines(w).isEmpty());
    for (int id : {1, 12, 255}) {
        GaugeEntry expected{};
        expected.GaugeStatus = 2;
        const GaugeEntry& g = T.GaugeRecord[id];
        EXPECT_EQ(std::tie(g.GaugeType, g.GaugeModel, g.GaugeVersion, g.GaugeClass1, g.GaugeFunction1, g.GaugeSeqNr1, g.GaugeClass2,
                           g.GaugeFunction2, g.GaugeSeqNr2, g.GaugePlate1, g.GaugePlate2, g.GaugeStatus),
                  std::tie(expected.GaugeType, expected.GaugeModel, expected.GaugeVersion, expected.GaugeClass1,
                           expected.GaugeFunction1, expected.GaugeSeqNr1, expected.GaugeClass2, expected.GaugeFunction2,
                           expected.GaugeSeqNr2, expected.GaugePlate1, expected.GaugePlate2, expected.GaugeStatus));
    }
    EXPECT_EQ(T.ConfigChanged, 0);
}

TEST_F(ConfigWindow, ToolButtonsSetTheUnitAndOpenTheFileDialog)
{
    ScriptedBoxes boxes;
    T.CurrentConfigFile = QStringLiteral("cockpit.cfg");
    T.RemoteHostText = QStringLiteral("10.1.1.1");
    T.RemotePortText = QStringLiteral("49005");
    FrmMainConfigure* w = open();
    w->cmdGotoIOM_Click();
    EXPECT_EQ(T.CurrentGaugeID, 1000);
    w->cmdGotoIOM2_Click();
    EXPECT_EQ(T.CurrentGaugeID, 2000);
    click(w, "cmdSaveConfig");
    ASSERT_TRUE(Forms::isLoaded<SaveConfig>());
    auto* dialog = Forms::existing<SaveConfig>();
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("FileName"))->text(), QStringLiteral("cockpit.cfg"));
    // A save shows the new name in this window.
    dialog->findChild<QLineEdit*>(QStringLiteral("FileName"))->setText(QStringLiteral("saved.cfg"));
    dialog->findChild<QPushButton*>(QStringLiteral("CmdSave"))->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("File saved as: saved.cfg")});
    EXPECT_EQ(child<QLineEdit>(w, "CurrentConfigFile")->text(), QStringLiteral("saved.cfg"));
    EXPECT_FALSE(Forms::isLoaded<SaveConfig>());

    // A load through the dialog shows the loaded settings here.
    click(w, "cmdSaveConfig");
    dialog->findChild<QLineEdit*>(QStringLiteral("FileName"))->setText(QStringLiteral("saved.cfg"));
    T.RemoteHostText = QStringLiteral("elsewhere");
    T.RemotePortText = QStringLiteral("1");
    w->Form_Activate();
    boxes.clear();
    dialog->findChild<QPushButton*>(QStringLiteral("CmdLoad"))->click();
    EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("This will overwrite the current configuration! Continue?")});
    EXPECT_EQ(T.RemoteHostText, QStringLiteral("10.1.1.1"));
    EXPECT_EQ(child<QLineEdit>(w, "boxRemoteIP")->text(), QStringLiteral("10.1.1.1"));
    EXPECT_EQ(child<QLineEdit>(w, "boxRemotePort")->text(), QStringLiteral("49005"));
}

TEST_F(ConfigWindow, UnitListIsRebuiltWhenTheGaugeTestToolClosesAfterAddToConfig)
{
    ScriptedBoxes boxes;
    FrmMainConfigure* w = open();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == w; }));
    EXPECT_TRUE(lines(w).isEmpty());

    click(w, "cmdStartTest");
    auto* tool = Forms::existing<frmTestGauges>();
    ASSERT_TRUE(tool && tool->isVisible());
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == tool; }));
    tool->ManualGaugeID->setEditText(QStringLiteral("7"));
    tool->ComboGaugeType->setEditText(QStringLiteral("108: ADF Indicator"));
    boxes.queueYesNo(true);
    tool->findChild<QPushButton*>(QStringLiteral("cmdAddToConfig"))->click();
    ASSERT_EQ(T.GaugeRecord[7].GaugeType, 108);
    EXPECT_TRUE(lines(w).isEmpty()) << "the list is the configuration window's view until it is active again";

    tool->findChild<QPushButton*>(QStringLiteral("CmdClose"))->click();
    ASSERT_TRUE(waitFor([&] { return lines(w).size() == 1; })) << "closing the tool activates the configuration window";
    EXPECT_TRUE(lines(w).first().startsWith(QStringLiteral(" 007    ADF Indicator")));
    EXPECT_EQ(QApplication::activeWindow(), w);
    Forms::destroy<frmTestGauges>();
}

// ---------------------------------------------------------------- the bus search

class BusSearchWindow : public ConfigWindowFixture {
protected:
    void SetUp() override
    {
        ConfigWindowFixture::SetUp();
        InitConstants();
        // Several sanitized test processes share the machine: give each ID's answer time.
        BusSearch::AnswerTicks = 8;
        BusSearch::AnswerDeadlineMs = 400;
    }

    void TearDown() override
    {
        BusSearch::AnswerTicks = 2;
        BusSearch::AnswerDeadlineMs = 100;
        ConfigWindowFixture::TearDown();
    }

    // Opens the window with the gauge-bus port on the given device.
    FrmMainConfigure* openOnBus(const QString& device)
    {
        mapPorts({{2, device}});
        T.ComPortBus = 2;
        return open();
    }

    // A silent bus searched with the program's own answer time, shorter than a hold-up.
    FrmMainConfigure* openOnSilentBus(BusUnits& bus)
    {
        BusSearch::AnswerTicks = 2;
        BusSearch::AnswerDeadlineMs = 100;
        EXPECT_TRUE(bus.isValid());
        return openOnBus(bus.slavePath());
    }
    // Every ID was asked once, in order.
    static void expectEveryIdAsked(BusUnits& bus)
    {
        ASSERT_TRUE(waitFor([&] { return bus.line().received().size() >= 255 * 6; }))
            << bus.line().received().size() / 6 << " frames";
        EXPECT_EQ(bus.line().received(), identifyFrames({{1, 255}}));
    }

    // Runs something each time the progress bar moves to a new ID.
    static void onProgress(FrmMainConfigure* w, std::function<void(int id)> f)
    {
        QObject::connect(child<QProgressBar>(w, "ProgressBar1"), &QProgressBar::valueChanged, w, std::move(f));
    }
    static void jumpAt(FrmMainConfigure* w, int atId)
    {
        onProgress(w, [w, atId](int id) {
            if (id == atId)
                child<QPushButton>(w, "CmdSet250")->click();
        });
    }
    static QByteArray identifyFrames(std::initializer_list<std::pair<int, int>> ranges)
    {
        QByteArray all;
        for (const auto& [from, to] : ranges)
            for (int id = from; id <= to; ++id)
                all += *GaugeFrames::identifyFrame(id);
        return all;
    }
};

TEST_F(BusSearchWindow, FindsTheUnitsAndListsEveryRecord)
{
    ScriptedBoxes boxes;
    BusUnits bus;
    ASSERT_TRUE(bus.isValid());
    bus.addUnit(3, {1, 2, 4, {}});
    bus.addUnit(12, {140, 1, 3, {}});
    bus.addUnit(17, {99, 5, 6, {}});
    bus.addUnit(252, {10, 0, 1, {}});
    bus.addUnit(30, {2, 2, 2, {}});  // skipped by "->250"
    T.FunctionTable[77].FunctionShortName = QStringLiteral("Trim");
    T.GaugeRecord[12] = GaugeEntry{4, 9, 9, 1, 77, 3, 0, 0, 0, 5, 0, 0};  // bindings stay
    T.GaugeRecord[8].GaugeType = 4;                                      // asked, silent
    T.GaugeRecord[40].GaugeType = 4;                                     // never asked

    FrmMainConfigure* w = openOnBus(bus.slavePath());
    QStringList added;
    QObject::connect(child<QListWidget>(w, "Configlist")->model(), &QAbstractItemModel::rowsInserted, w,
                     [&](const QModelIndex&, int first, int last) {
                         for (int r = first; r <= last; ++r)
                             added << child<QListWidget>(w, "Configlist")->item(r)->text();
                     });
    bool lockedMidway = false;
    onProgress(w, [&](int id) {
        if (id == 10) {
            lockedMidway = !child<QListWidget>(w, "Configlist")->isEnabled() && !child<QPushButton>(w, "CmdClose")->isEnabled()
                && !child<QPushButton>(w, "cmdSetCommport")->isEnabled() && !child<QPushButton>(w, "cmdSaveConfig")->isEnabled()
                && child<QPushButton>(w, "CmdSet250")->isEnabled();
            w->CmdClose_Click();  // refused while the search runs
        }
    });
    jumpAt(w, 20);
    click(w, "Cmdsearch");

    EXPECT_TRUE(lockedMidway);
    EXPECT_TRUE(Forms::isLoaded<FrmMainConfigure>());
    ASSERT_TRUE(waitFor([&] { return bus.line().received().size() >= 25 * 6; }));
    EXPECT_EQ(bus.line().received(), identifyFrames({{1, 20}, {251, 255}}));

    const QStringList progress = {
        QStringLiteral(" 003   001         Small gauge; Single Needle "),
        QStringLiteral(" 012   140         Motorized Trimwheel"),
        QStringLiteral(" 017   099          Unknown "),
        QStringLiteral(" 252   010         Input/Output module"),
    };
    EXPECT_EQ(added.mid(0, 4), progress);

    const GaugeEntry& g12 = T.GaugeRecord[12];
    EXPECT_EQ(std::tie(g12.GaugeType, g12.GaugeModel, g12.GaugeVersion, g12.GaugeFunction1, g12.GaugeSeqNr1, g12.GaugePlate1),
              std::make_tuple(uint8_t(140), uint8_t(1), uint8_t(3), int16_t(77), uint8_t(3), int16_t(5)));
    for (int id = 1; id <= 255; ++id) {
        const bool answered = id == 3 || id == 12 || id == 17 || id == 252;
        const bool asked = id <= 20 || id >= 251;
        EXPECT_EQ(T.GaugeRecord[id].GaugeStatus, answered ? 2 : asked ? 1 : 0) << id;
    }
    EXPECT_EQ(T.GaugeRecord[30].GaugeType, 0);
    EXPECT_EQ(child<QProgressBar>(w, "ProgressBar1")->value(), 255);
    EXPECT_TRUE(child<QListWidget>(w, "Configlist")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(w, "CmdClose")->isEnabled());

    const QStringList expected = {
        QStringLiteral(" 003    Small gauge; Single Needle \t02\t04\tNot Assigned\t\tConnected"),
        QStringLiteral(" 008    Large gauge, single needle \t00\t00\tNot Assigned\t\tNot Connected"),
        QStringLiteral(" 012    Motorized Trimwheel\t01\t03\tTrim #3\t\tConnected"),
        QStringLiteral(" 017    Unknown\t05\t06\tNot Assigned\t\tConnected"),
        QStringLiteral(" 040    Large gauge, single needle \t00\t00\tNot Assigned\t\tUnkown"),
        QStringLiteral(" 252    Input/Output module\t00\t01\tInput/Switches\tOutput/Leds\tConnected"),
    };
    EXPECT_EQ(lines(w), expected);
    EXPECT_TRUE(boxes.texts().isEmpty()) << qPrintable(boxes.texts().join(QStringLiteral(" | ")).left(400));

    // A click on a line hands the unit to its dialog.
    auto* list = child<QListWidget>(w, "Configlist");
    list->setCurrentRow(2);
    emit list->itemClicked(list->item(2));
    EXPECT_EQ(T.CurrentGaugeID, 12);
    EXPECT_EQ(T.CurrentGaugeTypeName, QStringLiteral("Motorized Trimwheel"));
    EXPECT_EQ(T.ConfigChanged, 1);
    EXPECT_TRUE(SerialControl(SerialDevice::Bus).PortOpen());
}

// The progress lines have columns of their own: only their captions show, over them.
TEST_F(BusSearchWindow, CaptionsStandOverTheProgressLinesWhileSearching)
{
    ScriptedBoxes boxes;
    BusUnits bus;
    ASSERT_TRUE(bus.isValid());
    bus.addUnit(3, {2, 2, 4, {}});
    bus.addUnit(5, {140, 1, 3, {}});
    FrmMainConfigure* w = openOnBus(bus.slavePath());
    auto* list = child<QListWidget>(w, "Configlist");
    auto caption = [&](int i) { return child<QLabel>(w, QStringLiteral("ConfiglistCaption(%1)").arg(i).toLatin1().constData()); };
    int checked = 0;
    onProgress(w, [&](int id) {
        if (id != 10)
            return;
        layout::settle(w);
        ASSERT_EQ(list->count(), 2);
        EXPECT_TRUE(caption(0)->isVisible());
        EXPECT_TRUE(caption(1)->isVisible());
        for (int i = 2; i < 7; ++i)
            EXPECT_FALSE(caption(i)->isVisible()) << i;
        const QImage image = list->viewport()->grab().toImage();
        const int ch = QFontMetrics(list->font()).averageCharWidth();
        for (int r = 0; r < 2; ++r) {
            const QRect row = list->visualItemRect(list->item(r));
            for (int c : {0, 1}) {
                const int x =
                    list->viewport()->mapFrom(w, caption(c)->mapTo(w, QPoint(caption(c)->contentsRect().left(), 0))).x();
                EXPECT_TRUE(layout::inkIn(image, row, x, x + ch)) << r << " " << c;
                EXPECT_FALSE(layout::inkIn(image, row, x - ch, x)) << r << " " << c;
            }
        }
        ++checked;
    });
    jumpAt(w, 11);
    click(w, "Cmdsearch");
    EXPECT_EQ(checked, 1);
    ASSERT_TRUE(waitFor([&] { return list->isEnabled(); }));
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(caption(i)->isVisible()) << i;
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(BusSearchWindow, AnswerGoesToTheReportedIdAndTypeZeroDropsTheRecord)
{
    ScriptedBoxes boxes;
    SimUnit line;
    ASSERT_TRUE(line.isValid());
    // The unit asked at 5 says it is 7; the one at 2 reports type 0.
    qsizetype seen = 0;
    line.setResponder([&](const QByteArray&, SimUnit& u) {
        QByteArray answer;
        const QByteArray all = u.received();
        for (; seen + 6 <= all.size(); seen += 6) {
            const QByteArray f = all.mid(seen, 6);
            if (!GaugeFrames::isIdentifyFrame(f))
                continue;
            const int id = uint8_t(f.at(1));
            QByteArray block(25, '\0');
            block[24] = char(255);
            if (id == 5) {
                block[1] = 7;
                block[2] = 3;
                block[3] = 2;
                block[4] = 9;
                answer += block;
            } else if (id == 2) {
                block[1] = 2;
                answer += block;
            }
        }
        return answer;
    });
    T.GaugeRecord[2].GaugeType = 4;
    FrmMainConfigure* w = openOnBus(line.slavePath());
    jumpAt(w, 6);
    click(w, "Cmdsearch");

    EXPECT_EQ(T.GaugeRecord[5].GaugeStatus, 2);
    EXPECT_EQ(T.GaugeRecord[5].GaugeType, 0);
    EXPECT_EQ(T.GaugeRecord[7].GaugeStatus, 0);
    EXPECT_EQ(std::tie(T.GaugeRecord[7].GaugeType, T.GaugeRecord[7].GaugeModel, T.GaugeRecord[7].GaugeVersion),
              std::make_tuple(uint8_t(3), uint8_t(2), uint8_t(9)));
    EXPECT_EQ(T.GaugeRecord[2].GaugeStatus, 2);
    EXPECT_EQ(T.GaugeRecord[2].GaugeType, 0);
    EXPECT_EQ(lines(w), QStringList{QStringLiteral(" 007    Small gauge; Dual Needle \t02\t09\tNot Assigned\t\tUnkown")});
}

TEST_F(BusSearchWindow, EachIdEndsAtItsDeadlineWhenNoTimerTicks)
{
    ScriptedBoxes boxes;
    BusUnits bus;
    FrmMainConfigure* w = openOnBus(bus.slavePath());
    auto* timer = w->findChild<QTimer*>(QStringLiteral("Timer1"));
    ASSERT_NE(timer, nullptr);
    onProgress(w, [&](int id) {
        timer->stop();
        if (id == 2)
            child<QPushButton>(w, "CmdSet250")->click();
    });
    QElapsedTimer clock;
    clock.start();
    click(w, "Cmdsearch");
    const qint64 ms = clock.elapsed();
    EXPECT_GE(ms, 7 * (BusSearch::AnswerDeadlineMs - 5));
    EXPECT_LT(ms, 5000);
    ASSERT_TRUE(waitFor([&] { return bus.line().received().size() >= 7 * 6; }));
    EXPECT_EQ(bus.line().received(), identifyFrames({{1, 2}, {251, 255}}));
}

// A user unsure that Space took presses it again: the search goes on over every ID, and
// the focus, kept where a key does nothing while it runs, is back on Search after it.
TEST_F(BusSearchWindow, ASecondSpaceOnSearchStillAsksEveryIdInOrder)
{
    ScriptedBoxes boxes;
    BusUnits bus;
    FrmMainConfigure* w = openOnSilentBus(bus);
    ASSERT_TRUE(waitFor([w] { return w->isActiveWindow(); }));
    auto* search = child<QPushButton>(w, "Cmdsearch");
    search->setFocus(Qt::TabFocusReason);
    QPointer<QWidget> secondWentTo;
    QTimer::singleShot(100, w, [&] {
        secondWentTo = w->focusWidget();
        layout::saveScreenshot(w, QStringLiteral("config-search-running"));
        if (secondWentTo)
            QTest::keyClick(secondWentTo, Qt::Key_Space);
    });
    QTest::keyClick(search, Qt::Key_Space);  // the search runs inside its click

    expectEveryIdAsked(bus);
    EXPECT_NE(secondWentTo, nullptr) << "the second Space came after the search";
    EXPECT_NE(secondWentTo, child<QPushButton>(w, "CmdSet250"));
    EXPECT_EQ(w->focusWidget(), search);
    EXPECT_TRUE(boxes.texts().isEmpty()) << qPrintable(boxes.texts().join(QStringLiteral(" | ")).left(400));
}

// A loaded machine holds the program up now and then: each ID waits for its frame to go
// out, so the hold-ups only slow the search.
TEST_F(BusSearchWindow, AProgramHeldUpStillAsksEveryIdInOrder)
{
    ScriptedBoxes boxes;
    BusUnits bus;
    FrmMainConfigure* w = openOnSilentBus(bus);
    QTimer holdUp;
    holdUp.setInterval(350);
    QObject::connect(&holdUp, &QTimer::timeout, [] { QThread::msleep(150); });
    int held = 0;
    QObject::connect(&holdUp, &QTimer::timeout, [&held] { ++held; });
    onProgress(w, [&](int id) {
        if (id == 1)
            holdUp.start();
    });
    click(w, "Cmdsearch");
    holdUp.stop();

    EXPECT_GE(held, 10);
    expectEveryIdAsked(bus);
    for (int id = 1; id <= 255; ++id)
        ASSERT_EQ(T.GaugeRecord[id].GaugeStatus, 1) << id;
    EXPECT_TRUE(boxes.texts().isEmpty()) << qPrintable(boxes.texts().join(QStringLiteral(" | ")).left(400));
}

// A gauge-bus port that does not open: no frame goes out, and the search still goes over
// every ID and ends, each ID asked without an answer.
TEST_F(BusSearchWindow, APortThatDoesNotOpenStillEndsTheSearch)
{
    ScriptedBoxes boxes;
    FrmMainConfigure* w = openOnBus(filePath(QStringLiteral("no-such-port")));
    click(w, "Cmdsearch");
    EXPECT_EQ(child<QProgressBar>(w, "ProgressBar1")->value(), 255);
    for (int id = 1; id <= 255; ++id)
        ASSERT_EQ(T.GaugeRecord[id].GaugeStatus, 1) << id;
    EXPECT_TRUE(child<QPushButton>(w, "CmdClose")->isEnabled());
}

// Close is locked while the search runs; a close from the window system (title bar, Alt+F4)
// cannot be, and is never lost: it ends the search and goes as Close does, its question
// included, and No lets the search go on. The frame of the ID being asked, still waiting for
// the sender when the close came, never goes out.
TEST_F(BusSearchWindow, ACloseFromTheWindowSystemEndsTheSearchAsCloseDoes)
{
    const QString question = QStringLiteral("Updates are not saved; Continue anyway?");
    struct Case {
        const char* name;
        bool changed;
        bool yes;
    };
    const Case cases[] = {{"nothing changed", false, true}, {"changed, Yes", true, true}, {"changed, No", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedBoxes boxes;
        BusUnits bus;
        ASSERT_TRUE(bus.isValid());
        bus.addUnit(4, {1, 1, 1, {}});
        for (GaugeEntry& g : T.GaugeRecord)
            g = GaugeEntry{};
        FrmMainConfigure* w = openOnBus(bus.slavePath());
        T.ConfigChanged = c.changed ? 1 : 0;
        if (c.changed)
            boxes.queueYesNo(c.yes);
        QTimer& sender = busClock().configSender();
        ASSERT_TRUE(sender.isActive());
        bool closed = false;
        onProgress(w, [&](int id) {
            if (id != 10)
                return;
            // ID 10's frame waits for the sender while the close comes.
            sender.stop();
            QTimer::singleShot(0, w, [&] {
                w->windowHandle()->close();
                closed = true;
                sender.start();
            });
        });
        jumpAt(w, 20);
        click(w, "Cmdsearch");
        ASSERT_TRUE(closed);
        EXPECT_EQ(boxes.texts().count(question), c.changed ? 1 : 0) << boxes.texts().join(" | ").toStdString();

        if (!c.yes) {
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(T.ConfigChanged, 1);
            ASSERT_TRUE(waitFor([&] { return bus.line().received().size() >= 25 * 6; }));
            EXPECT_EQ(bus.line().received(), identifyFrames({{1, 20}, {251, 255}}));
            EXPECT_EQ(T.GaugeRecord[4].GaugeStatus, 2);
            EXPECT_TRUE(child<QPushButton>(w, "CmdClose")->isEnabled());
        } else {
            EXPECT_FALSE(Forms::isLoaded<FrmMainConfigure>());
            EXPECT_FALSE(w->isVisible());
            ASSERT_NE(Forms::existing<frmMain>(), nullptr);
            EXPECT_TRUE(Forms::existing<frmMain>()->isVisible()) << "back to the window it was opened from";
            Forms::unload<frmMain>();   // its countdown would run the cockpit
            EXPECT_EQ(child<QProgressBar>(w, "ProgressBar1")->value(), 10);
            EXPECT_EQ(T.GaugeRecord[11].GaugeStatus, 0);
            ASSERT_TRUE(waitFor([&] { return bus.line().received().size() >= 9 * 6; }));
            settle(100);
            EXPECT_EQ(bus.line().received(), identifyFrames({{1, 9}}));
            EXPECT_FALSE(SerialControl(SerialDevice::Bus).PortOpen());
        }
        CloseSerialPorts();
        Forms::destroyAll();
    }
}

TEST_F(BusSearchWindow, ClosingTheWindowEndsTheSearchAndNothingRunsOnIt)
{
    ScriptedBoxes boxes;
    BusUnits bus;
    bus.addUnit(4, {1, 1, 1, {}});
    T.GaugeRecord[200].GaugeType = 4;
    FrmMainConfigure* w = openOnBus(bus.slavePath());
    onProgress(w, [&](int id) {
        if (id == 10)
            Forms::unload<FrmMainConfigure>();  // as the run window's Run does
    });
    click(w, "Cmdsearch");
    EXPECT_FALSE(Forms::isLoaded<FrmMainConfigure>());
    EXPECT_LE(child<QProgressBar>(w, "ProgressBar1")->value(), 10);
    EXPECT_EQ(T.GaugeRecord[11].GaugeStatus, 0);
    // No activation ran: the list still holds the progress line, not the rebuilt records.
    EXPECT_EQ(lines(w), QStringList{QStringLiteral(" 004   001         Small gauge; Single Needle ")});
    settle(60);
    EXPECT_LE(bus.line().received().size(), 10 * 6);
    ReplyTimeout = 2;
    settle(60);
    EXPECT_EQ(ReplyTimeout, 2);
    EXPECT_TRUE(boxes.texts().isEmpty()) << qPrintable(boxes.texts().join(QStringLiteral(" | ")).left(400));

    // Opened again, the window works as before.
    Forms::show<FrmMainConfigure>();
    EXPECT_EQ(lines(w).size(), 2);
    EXPECT_TRUE(child<QPushButton>(w, "CmdClose")->isEnabled());
}

} // namespace
