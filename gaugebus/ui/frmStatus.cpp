#include "gaugebus/ui/frmStatus.h"

#include "app/General.h"
#include "app/ui/frmMain.h"
#include "config/Constants.h"
#include "config/Tables.h"
#include "configui/ui/FrmMainConfigure.h"
#include "configui/ui/frmTestFunction.h"
#include "gaugebus/BusClock.h"
#include "gaugebus/ui/DeviceWindows.h"
#include "gaugebus/Dump.h"
#include "gaugebus/LineLoad.h"
#include "gaugebus/ReplyDecoder.h"
#include "gaugebus/RunLoop.h"
#include "gaugebus/Serial.h"
#include "iomodules/EngineCluster.h"
#include "platform/CommPort.h"
#include "platform/ui/Controls.h"
#include "platform/MsgBox.h"
#include "platform/PcClock.h"
#include "simlink/ConvertUDP.h"
#include "simlink/ui/SimCom.h"
#include "simlink/Keystrokes.h"
#include "simlink/SimPorts.h"
#include "simlink/SimlinkHooks.h"
#include "simlink/UdpReceiver.h"
#include "yokes/ui/frmConfigY1.h"
#include "yokes/ui/frmConfigY2.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>

frmStatus::frmStatus() : MSComm1(SerialControl(SerialDevice::Bus))
{
    setObjectName(QStringLiteral("frmStatus"));
    setStandAlone();
    auto* grid = new QGridLayout(this);

    auto button = [this](QPushButton*& b, const char* name, const char* caption) {
        b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
    };
    auto box = [this](QLineEdit*& b, const char* name) {
        b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setReadOnly(true);
    };
    auto label = [this](const char* text) { return new QLabel(QString::fromLatin1(text), this); };

    button(CmdConfig, "CmdConfig", "Configuration");
    button(cmdDumpKVC, "cmdDumpKVC", "Force Dump");
    button(CmdExit, "CmdExit", "Exit");
    button(CmdHide, "CmdHide", "Hide");
    button(cmdRun, "cmdRun", "Run");
    button(cmdStop, "cmdStop", "Stop");
    button(cmdShowECStatus, "cmdShowECStatus", "Show EC");
    button(cmdShowIOM, "cmdShowIOM", "Show IOM #1");
    button(cmdShowIOM2, "cmdShowIOM2", "Show IOM #2");
    button(cmdShowPorts, "cmdShowPorts", "Show");
    button(cmdShowYokes, "cmdShowYokes", "Show Yoke(s)");

    box(boxNrofOffsets, "boxNrofOffsets");
    box(frmXferCount, "frmXferCount");
    box(boxUDPrate, "boxUDPrate");
    box(BoxXferProcessTimer, "BoxXferProcessTimer");
    box(BoxCurrentConfig, "BoxCurrentConfig");
    box(boxBank, "boxBank");
    box(boxPitch, "boxPitch");
    box(BoxVS, "BoxVS");
    box(BoxIAS, "BoxIAS");
    box(BoxHea, "BoxHea");
    box(boxCompass, "boxCompass");
    box(BoxAltitude, "BoxAltitude");
    box(BoxAirPressHg, "BoxAirPressHg");
    box(BoxAirPressmBar, "BoxAirPressmBar");
    box(boxVoltage, "boxVoltage");
    box(BoxInstrLights, "BoxInstrLights");
    box(boxNavLights, "boxNavLights");
    BoxRun = ui::runStateBox(this, QStringLiteral("Halted"));

    LabelVersion = new QLabel(this);
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    LabelSimSilent = new QLabel(QStringLiteral("X-Plane sends nothing: subscriptions are being sent again"), this);
    LabelSimSilent->setObjectName(QStringLiteral("LabelSimSilent"));
    LabelSimSilent->setStyleSheet(QStringLiteral("color: red"));
    LabelSimSilent->setVisible(false);

    SliderXferTimer = new QSlider(Qt::Horizontal, this);
    SliderXferTimer->setObjectName(QStringLiteral("SliderXferTimer"));
    SliderXferTimer->setRange(10, 200);
    SliderXferTimer->setValue(40);
    SliderXferTimer->setToolTip(QStringLiteral("Set interval between gauge updates; Lower is faster"));

    int r = 0;
    grid->addWidget(LabelVersion, r++, 0, 1, 4);
    grid->addWidget(LabelSimSilent, r++, 0, 1, 4);
    grid->addWidget(BoxRun, r, 0);
    grid->addWidget(cmdRun, r, 1);
    grid->addWidget(cmdStop, r, 2);
    grid->addWidget(CmdHide, r++, 3);
    grid->addWidget(label("# active ports:"), r, 0);
    grid->addWidget(boxNrofOffsets, r, 1);
    grid->addWidget(cmdShowPorts, r++, 2);
    grid->addWidget(label("Xfers:"), r, 0);
    grid->addWidget(frmXferCount, r, 1);
    grid->addWidget(label("XPlane UDP rate:"), r, 2);
    grid->addWidget(boxUDPrate, r++, 3);
    // Shown while the gauge bus carries more than its line can.
    auto* boxLineLoad = new QLabel(this);
    boxLineLoad->setObjectName(QStringLiteral("boxLineLoad"));
    boxLineLoad->setWordWrap(true);
    QPalette warn = boxLineLoad->palette();
    warn.setColor(QPalette::WindowText, QColor(192, 0, 0));
    boxLineLoad->setPalette(warn);
    grid->addWidget(boxLineLoad, r++, 0, 1, 4);
    grid->addWidget(label("Process Interval in mS"), r, 0);
    grid->addWidget(BoxXferProcessTimer, r, 1);
    grid->addWidget(SliderXferTimer, r++, 2, 1, 2);
    grid->addWidget(BoxCurrentConfig, r++, 0, 1, 4);
    const std::pair<const char*, QLineEdit*> values[] = {
        {"Bank", boxBank}, {"Pitch", boxPitch}, {"V/S", BoxVS}, {"IAS", BoxIAS},
        {"Heading", BoxHea}, {"Compass", boxCompass}, {"Altitude", BoxAltitude}, {"inHg", BoxAirPressHg},
        {"mBar", BoxAirPressmBar}, {"Volts", boxVoltage}, {"Instr. lights", BoxInstrLights}, {"Nav lights", boxNavLights},
    };
    int c = 0;
    for (const auto& [text, b] : values) {
        grid->addWidget(label(text), r, c);
        grid->addWidget(b, r, c + 1);
        c += 2;
        if (c == 4) { c = 0; ++r; }
    }
    grid->addWidget(cmdShowECStatus, r, 0);
    grid->addWidget(cmdShowIOM, r, 1);
    grid->addWidget(cmdShowIOM2, r, 2);
    grid->addWidget(cmdShowYokes, r++, 3);
    grid->addWidget(CmdConfig, r, 0);
    grid->addWidget(cmdDumpKVC, r, 1);
    grid->addWidget(CmdExit, r, 3);

    setFirstFocus(cmdRun);
    // The program's main window: closed from the window system (title bar, task bar, Alt+F4)
    // it leaves the program as Exit does, so no unit is driven on behind device windows that
    // cannot stop it, shown or hidden.
    setWayOut(CmdExit);
    connect(CmdConfig, &QPushButton::clicked, this, &frmStatus::CmdConfig_Click);
    connect(cmdDumpKVC, &QPushButton::clicked, this, &frmStatus::cmdDumpKVC_Click);
    connect(CmdExit, &QPushButton::clicked, this, &frmStatus::cmdExit_Click);
    connect(CmdHide, &QPushButton::clicked, this, &frmStatus::CmdHide_Click);
    connect(cmdRun, &QPushButton::clicked, this, &frmStatus::cmdRun_Click);
    connect(cmdStop, &QPushButton::clicked, this, &frmStatus::cmdStop_Click);
    connect(cmdShowECStatus, &QPushButton::clicked, this, &frmStatus::cmdShowECStatus_Click);
    connect(cmdShowIOM, &QPushButton::clicked, this, &frmStatus::cmdShowIOM_Click);
    connect(cmdShowIOM2, &QPushButton::clicked, this, &frmStatus::cmdShowIOM2_Click);
    connect(cmdShowPorts, &QPushButton::clicked, this, &frmStatus::cmdShowPorts_Click);
    connect(cmdShowYokes, &QPushButton::clicked, this, &frmStatus::cmdShowYokes_Click);
    connect(SliderXferTimer, &QSlider::valueChanged, this, &frmStatus::SliderXferTimer_Scroll);
    connect(&busClock(), &BusClock::ticked, this, &frmStatus::showValues);
    connect(&busClock(), &BusClock::secondPassed, this, &frmStatus::showSecond);

    // Creation.
    setWindowTitle(T.ProgramTitle);
    QString version = ProgramVersionText;
    if (auto* start = Forms::existing<frmMain>())
        if (auto* l = start->findChild<QLabel*>(QStringLiteral("LabelProgramVersion"))) version = l->text();
    LabelVersion->setText(QStringLiteral("Version: ") + version);
    InitConstants();
    busClock().startSeconds();
    runTables.HeadingBugLast = 0;
    ECPortsOpened = 0;

    // Keystrokes reach the simulator only while this window is out of its way.
    RunWindowMinimized = [this] { return isMinimized(); };
    simlinkHooks.stopRun = [] {
        if (auto* w = Forms::existing<frmStatus>()) w->cmdStop_Click();
    };
}

frmStatus::~frmStatus()
{
    // The hook holds this window.
    RunWindowMinimized = nullptr;
    // The run loop's ticks and seconds end with the window that started them.
    busClock().stopTicks();
    busClock().stopSeconds();
}

void frmStatus::Form_Load()
{
    // The simulator link is reset by the activation that follows (it unsubscribes and
    // closes everything before it builds), not here: other windows load this one only
    // to reach the bus control, and must not lose their ports and the link by that.
    Activated = 0;
}

void frmStatus::Form_Activate()
{
    if (busClock().ticking() || Activated != 0) return;
    Activated = 1;
    FFBPorts.fill(0);
    FFBPortsOpened = false;
    ClearAllRREF();
    CloseAllPorts();
    CloseUDP();

    // Device windows: loaded and hidden when their port is set, unloaded otherwise.
    for (const DeviceWindow& d : deviceWindows()) {
        const bool configured = d.configured();
        if (configured)
            d.loadHidden();
        else
            d.unload();
        findChild<QPushButton*>(QString::fromLatin1(d.showButton))->setVisible(configured);
    }

    if (T.XferInterval == 0) T.XferInterval = 40;
    BoxXferProcessTimer->setText(QString::number(T.XferInterval));
    SliderXferTimer->setValue(T.XferInterval);
    busClock().setTickInterval(T.XferInterval);

    OpenSerialPorts();
    OpenSimCom();
    BuildRunTables([this] { OpenStandardPorts(); });
}

void frmStatus::OpenStandardPorts()
{
    if (!OpenStandardSimPorts()) return;
    try {
        openDevicePorts();
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("Error Opening Standard Ports"));
    }
}

void frmStatus::enterRunMode() { busClock().enterRunMode(); }

void frmStatus::enterConfigMode() { busClock().enterConfigMode(); }

void frmStatus::showHalted()
{
    busClock().stopTicks();
    ui::showRunState(BoxRun, false);
    enterConfigMode();
}

void frmStatus::cmdRun_Click()
{
    if (Running == 0) {
        try {
            Forms::unload<FrmMainConfigure>();
            Forms::unload<frmTestFunction>();
            ui::showRunState(BoxRun, true);
            // X-Plane's link is open before anything of the run can decode an input: a
            // stand-alone I/O module's Run takes up to its first second, while the run
            // loop already ticks and decodes replies, and a datagram sent on a closed
            // link is lost.
            openSimulatorLink();
            runTables.PollIndex = 0;
            runTables.ContinuedErrors.clear();
            enterRunMode();
            OpenSerialPorts();
            OutString.clear();
            busClock().startTicks();
            restartSilenceWatch();
            runTables.Vor1CdiLast = 127.0f;
            runTables.Vor1GlideSlopeLast = 127.0f;
            runTables.Vor2CdiLast = 127.0f;
            runTables.Vor1FlagALast = 15;
            runTables.Vor2FlagLast = 15;
            runTables.ClockDateForce = -1;
            runTables.ClockZuluDiffers = true;
            runDevices();
        } catch (const std::exception&) {
            // Back to the halted state in every case, so configuration-mode frames are
            // written again.
            if (Running == 1) cmdStop_Click();
            else showHalted();
            return;
        }
    } else {
        openSimulatorLink();
    }
    boxNrofOffsets->setText(QString::number(OpenPortCount));
}

void frmStatus::openSimulatorLink()
{
    OpenUDP();
    UdpPause = 0;
}

void frmStatus::Form_Unload()
{
    for (YokeWindow* y : {static_cast<YokeWindow*>(Forms::existing<frmConfigY1>()),
                          static_cast<YokeWindow*>(Forms::existing<frmConfigY2>())})
        if (y && y->isFormLoaded())
            y->cmdStop_Click();
}

void frmStatus::cmdStop_Click()
{
    if (Running != 1) return;
    Running = 0;
    StopSimcom();
    showHalted();
    stopDevices();
}

void frmStatus::CmdConfig_Click()
{
    ClearAllRREF();
    CloseAllPorts();
    CloseSerialPorts();
    CloseUDP();
    cmdStop_Click();
    ConfigFromRunWindow = 1;
    Forms::show<frmMain>();
    Forms::show<FrmMainConfigure>();
    unloadDevices();
    Forms::unload<frmConfigY1>();
    Forms::unload<frmConfigY2>();
    Forms::unload<frmStatus>();
}

void frmStatus::cmdDumpKVC_Click()
{
    const QLocale locale;
    const QDateTime now = pcDateTime();
    DumpKVC(QStringLiteral("Dump on User Request, Date: ") + locale.toString(now.date(), QLocale::ShortFormat)
                + QStringLiteral(", Time: ") + locale.toString(now.time(), QLocale::ShortFormat) + QStringLiteral("  "),
            0, 0);
}

void frmStatus::DumpKVC(const QString& reason, int code, double value)
{
    ::DumpKVC(reason, code, value);
}

void frmStatus::cmdExit_Click()
{
    if (!FrmMainConfigure::unsavedChangesMayGo())
        return;
    cmdStop_Click();
    CloseSerialPorts();
    Forms::unload<frmStatus>();
    unloadDevices();
    ClearAllRREF();
    CloseAllPorts();
    CloseUDP();
    if (programEnd)
        programEnd();
}

void frmStatus::CmdHide_Click()
{
    setWindowState(windowState() | Qt::WindowMinimized);
}

void frmStatus::cmdShowECStatus_Click() { deviceWindow(DeviceWindow::EngineCluster).show(); }
void frmStatus::cmdShowIOM_Click() { deviceWindow(DeviceWindow::Module1).show(); }
void frmStatus::cmdShowIOM2_Click() { deviceWindow(DeviceWindow::Module2).show(); }
void frmStatus::cmdShowYokes_Click() { deviceWindow(DeviceWindow::Yokes).show(); }

void frmStatus::cmdShowPorts_Click()
{
    Forms::show<SimCom>()->cmdShowPorts_Click();
}

void frmStatus::SliderXferTimer_Scroll()
{
    BoxXferProcessTimer->setText(QString::number(SliderXferTimer->value()));
    T.XferInterval = int16_t(BoxXferProcessTimer->text().toInt());
    busClock().setTickInterval(T.XferInterval);
}

void frmStatus::ProcessTimer_Timer() { busClock().tick(); }

void frmStatus::showValues()
{
    // A bus whose device went away shows so, as the other devices' windows do, until
    // Stop and Run open its port again.
    if (Running == 1)
        ui::showRunState(BoxRun, true, !MSComm1.lost());
    const RunDisplay& d = runDisplay;
    boxBank->setText(d.boxBank);
    boxPitch->setText(d.boxPitch);
    BoxVS->setText(d.BoxVS);
    BoxIAS->setText(d.BoxIAS);
    BoxHea->setText(d.BoxHea);
    boxCompass->setText(d.boxCompass);
    BoxAltitude->setText(d.BoxAltitude);
    BoxAirPressHg->setText(d.BoxAirPressHg);
    BoxAirPressmBar->setText(d.BoxAirPressmBar);
    boxVoltage->setText(d.boxVoltage);
    BoxInstrLights->setText(d.BoxInstrLights);
    boxNavLights->setText(d.boxNavLights);
}

void frmStatus::Timer1_Timer() { busClock().second(); }

void frmStatus::showSecond(int ticks, int packets, bool simulatorSilent)
{
    frmXferCount->setText(QString::number(ticks));
    auto* lineLoad = findChild<QLabel*>(QStringLiteral("boxLineLoad"));
    if (lineLoad->text() != busLineLoad.text)
        lineLoad->setText(busLineLoad.text);
    boxUDPrate->setText(QString::number(packets));
    LabelSimSilent->setVisible(simulatorSilent);
}

void frmStatus::WriteCmdDuringConfig_Timer() { busClock().senderTick(); }

void frmStatus::MSComm1_OnComm(const LinkBlock& block) { busClock().onComm(block); }
