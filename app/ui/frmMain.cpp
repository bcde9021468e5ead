#include "app/ui/frmMain.h"

#include "platform/ui/Controls.h"

#include "app/General.h"
#include "config/FileAccess.h"
#include "config/Tables.h"
#include "configui/ui/FrmMainConfigure.h"
#include "gaugebus/Serial.h"
#include "gaugebus/ui/frmStatus.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "simlink/ConvertUDP.h"
#include "simlink/SimPorts.h"
#include "simlink/UdpReceiver.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <charconv>
#include <cmath>

const QString frmMain::WaitingText = QStringLiteral("                            Waiting for X-Plane ready: ");
const QString frmMain::AutostartText = QStringLiteral("Program will autostart with Selected Config in: ");
const QString frmMain::CannotDetectText = QStringLiteral("Cannot detect X-Plane status.");
const QString frmMain::BadStartFileText = QStringLiteral("No or incorrect Start-Up file.File name is Case sensitive");
const QString frmMain::NoFileSelectedText = QStringLiteral("No Configuration file selected ");

namespace {

const QString XPlaneName = QStringLiteral("X-Plane");
const QString CheckingText = QStringLiteral("Checking");
constexpr int16_t VersionFunction = 300;
constexpr int TicksPerSecond = 20;

// The detection link down again: subscriptions, simulator ports, socket, always in this order.
void closeSimulatorLink()
{
    ClearAllRREF();
    CloseAllPorts();
    CloseUDP();
}

// The run window's box with the configuration in use.
void setRunConfigBox(frmStatus* run, const QString& name)
{
    if (!run)
        return;
    if (auto* box = run->findChild<QLineEdit*>(QStringLiteral("BoxCurrentConfig")))
        box->setText(name);
}

QLabel* label(const char* name, const QString& caption) { return ui::label(nullptr, name, caption); }
QPushButton* button(const char* name, const QString& caption) { return ui::button(nullptr, name, caption); }
using ui::timer;

} // namespace

int16_t countdownValue(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return 0;
    return toInt16(v).value_or(0);
}

QString versionDisplay(const QString& versionText)
{
    return versionText.mid(0, 2) + QLatin1Char('.') + versionText.mid(2, 2) + QLatin1Char('.') + versionText.mid(4, 2);
}

QString shortestText(float value)
{
    if (!std::isfinite(value))
        return QString::number(double(value));
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc())
        return QString::number(double(value));
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

frmMain::frmMain(QWidget* parent) : KForm(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setStandAlone();
    setWindowTitle(QStringLiteral("KAVIX  Control Program"));

    Label1 = label("Label1", QStringLiteral("For X-Plane Flight Simulator  "));
    Label3 = label("Label3", QStringLiteral("Vantrel Control Program, version:"));
    LabelProgramVersion = label("LabelProgramVersion", ProgramVersionText);
    Label4 = label("Label4", QStringLiteral("with FFB yoke included"));
    lblsim = label("lblsim", QStringLiteral("Connected Simulator: "));
    LabelSimulatorName = label("LabelSimulatorName", CheckingText);
    Label10 = label("Label10", QStringLiteral(", Version:"));
    LabelXplaneVersion = label("LabelXplaneVersion", CheckingText);
    Label9 = label("Label9", QStringLiteral("Configurations:"));
    FileBox = new QListWidget;
    FileBox->setObjectName(QStringLiteral("FileBox"));
    Label7 = label("Label7", QStringLiteral("Selected Configuration File:"));
    FileName = new QLineEdit;
    FileName->setObjectName(QStringLiteral("FileName"));
    TextAutostart = label("TextAutostart", QString());
    BoxAutoStartTime = new QLineEdit;
    BoxAutoStartTime->setObjectName(QStringLiteral("BoxAutoStartTime"));
    BoxAutoStartTime->setMaximumWidth(60);
    Textseconds = label("Textseconds", QStringLiteral("Seconds"));
    butOK = button("butOK", QStringLiteral("Continue"));
    CmdConfigure = button("CmdConfigure", QStringLiteral("Configure"));
    Exit = button("Exit", QStringLiteral("Exit"));

    WaitForAutostart = timer(this, "WaitForAutostart", 50);
    TimerWaitForFS = timer(this, "TimerWaitForFS", 1000);

    auto* version = new QHBoxLayout;
    version->addWidget(Label3);
    version->addWidget(LabelProgramVersion);
    version->addStretch();
    auto* simulator = new QHBoxLayout;
    simulator->addWidget(lblsim);
    simulator->addWidget(LabelSimulatorName);
    simulator->addWidget(Label10);
    simulator->addWidget(LabelXplaneVersion);
    simulator->addStretch();

    auto* files = new QGridLayout;
    files->addWidget(Label9, 0, 0);
    files->addWidget(FileBox, 1, 0, 3, 1);
    files->addWidget(Label7, 0, 1);
    files->addWidget(FileName, 1, 1);

    auto* countdown = new QHBoxLayout;
    countdown->addWidget(TextAutostart);
    countdown->addWidget(BoxAutoStartTime);
    countdown->addWidget(Textseconds);
    countdown->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(butOK);
    buttons->addWidget(CmdConfigure);
    buttons->addStretch();
    buttons->addWidget(Exit);

    auto* main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addLayout(version);
    main->addWidget(Label4);
    main->addLayout(simulator);
    main->addLayout(files);
    main->addLayout(countdown);
    main->addLayout(buttons);

    connect(butOK, &QPushButton::clicked, this, &frmMain::butOK_Click);
    connect(CmdConfigure, &QPushButton::clicked, this, &frmMain::CmdConfigure_Click);
    connect(Exit, &QPushButton::clicked, this, &frmMain::Exit_Click);
    // Closed by the window system, the program ends as Exit ends it, question included.
    setWayOut(Exit);
    connect(FileBox, &QListWidget::itemClicked, this, &frmMain::FileBox_Click);
    connect(WaitForAutostart, &QTimer::timeout, this, &frmMain::WaitForAutostart_Timer);
    connect(TimerWaitForFS, &QTimer::timeout, this, &frmMain::TimerWaitForFS_Timer);
}

void frmMain::Form_Activate()
{
    DetectState = 0;
    if (ActivatedOnce == 1) {
        // Back from another window: the start file's name again, nothing reloaded.
        showCountdownLine(false);
        ReadStartFile(StartFileName);
        FileName->setText(StartFileName);
        T.CurrentConfigFile = StartFileName;
        return;
    }
    ActivatedOnce = 1;
    T.ProgramTitle = ProgramTitleText;
    ReadStartFile(StartFileName);
    FileName->setText(StartFileName);
    T.CurrentConfigFile = StartFileName;
    TextAutostart->setText(AutostartText);
    TimerWaitForFS->stop();
    showCountdownLine(true);
    BoxAutoStartTime->setText(QString::number(T.StartDelay));
    refreshFileBox();
    // A failed load is reported by the reader; the countdown runs all the same, and the
    // auto-start reads the file again.
    ReadConfiguration();
    WaitForAutostart->start();
}

// An unloaded window's timers are gone with it.
void frmMain::Form_Unload()
{
    WaitForAutostart->stop();
    TimerWaitForFS->stop();
}

bool frmMain::timersHeldOff() const
{
    return busy_.busy() || openMsgBoxCount() > 0;
}

bool frmMain::openVersionPort()
{
    // A refused open leaves no port behind, not the number of an earlier one.
    SimVersionPort = -1;
    uint8_t slot = 1;
    OpenSimPort(VersionFunction, slot, SimVersionPort);
    if (SimVersionPort < 0)
        return false;
    EnableReadSimPort(SimVersionPort);
    return true;
}

void frmMain::WaitForAutostart_Timer()
{
    if (!isVisible() || timersHeldOff())
        return;
    // Once the countdown has run out the wait timer has taken over; stepping on here would
    // run a second detection beside it and could restart it before it ever ticks.
    if (TimerWaitForFS->isActive())
        return;
    ReentryGuard::Scope scope(busy_);
    ++DetectTicks;
    switch (DetectState) {
    case 0:
        retryOpenUDP();
        UdpPause = 0;
        DetectState = 1;
        break;
    case 1:
        DetectState = openVersionPort() ? 2 : 3;
        break;
    case 2:
        GetPort(SimVersionPort, SimVersionValue);
        if (SimVersionValue > 0) {
            DetectState = 3;
            LabelSimulatorName->setText(XPlaneName);
            showSimulatorVersion();
        }
        break;
    case 3:
        closeSimulatorLink();
        DetectState = 4;
        break;
    default:
        break;
    }

    if (DetectTicks < TicksPerSecond)
        return;
    DetectTicks = 0;
    const int left = countdownValue(BoxAutoStartTime->text()) - 1;
    BoxAutoStartTime->setText(QString::number(left));
    if (left >= 1)
        return;
    if (SimVersionValue > 0) {
        AutoStartProgram();
        return;
    }
    BoxAutoStartTime->setText(QStringLiteral("0"));
    TimerWaitForFS->start();
    closeSimulatorLink();
    DetectState = 0;
}

void frmMain::TimerWaitForFS_Timer()
{
    if (timersHeldOff())
        return;
    ReentryGuard::Scope scope(busy_);
    WaitForAutostart->stop();
    TextAutostart->setText(WaitingText);
    Textseconds->setVisible(true);
    BoxAutoStartTime->setVisible(true);
    BoxAutoStartTime->setText(QString::number(countdownValue(BoxAutoStartTime->text()) + 1));
    switch (DetectState) {
    case 0:
        retryOpenUDP();
        UdpPause = 0;
        DetectState = 1;
        break;
    case 1:
        if (openVersionPort()) {
            DetectState = 2;
        } else {
            closeSimulatorLink();
            TimerWaitForFS->stop();
            WaitForAutostart->stop();
            MsgBox(CannotDetectText);
        }
        break;
    case 2:
        GetPort(SimVersionPort, SimVersionValue);
        if (SimVersionValue > 0) {
            LabelSimulatorName->setText(XPlaneName);
            showSimulatorVersion();
            AutoStartProgram();
        } else {
            DetectState = 0;
            closeSimulatorLink();
        }
        break;
    default:
        break;
    }
}

void frmMain::showSimulatorVersion()
{
    SimVersionText = shortestText(SimVersionValue);
    LabelXplaneVersion->setText(versionDisplay(SimVersionText));
}

void frmMain::AutoStartProgram()
{
    ReentryGuard::Scope scope(busy_);
    TimerWaitForFS->stop();
    WaitForAutostart->stop();
    T.CurrentConfigFile = FileName->text();
    ReadConfiguration();
    // Only a configuration that really loaded may run; a refused header is a failed load.
    if (T.LoadFailed != 0) {
        MsgBox(BadStartFileText);
        FileName->clear();
        return;
    }
    DetectState = 0;
    closeSimulatorLink();
    frmStatus* run = Forms::get<frmStatus>();
    setRunConfigBox(run, FileName->text());
    // Showing activates the run window, which builds its run tables and opens its ports.
    Forms::show<frmStatus>();
    run->cmdRun_Click();
    run->showMinimized();
    Forms::unload<frmMain>();
}

void frmMain::butOK_Click()
{
    if (busy_.busy())
        return;
    ReentryGuard::Scope scope(busy_);
    if (FileName->text().isEmpty()) {
        MsgBox(NoFileSelectedText);
        return;
    }
    ReadConfiguration();
    if (T.LoadFailed != 0)
        return;
    WaitForAutostart->stop();
    showCountdownLine(false);
    // The detection link goes before the run window's activation opens the run's own ports.
    closeSimulatorLink();
    frmStatus* run = Forms::get<frmStatus>();
    setRunConfigBox(run, FileName->text());
    Forms::show<frmStatus>();
    Forms::unload<frmMain>();
}

void frmMain::FileBox_Click()
{
    if (busy_.busy())
        return;
    ReentryGuard::Scope scope(busy_);
    const QListWidgetItem* item = FileBox->currentItem();
    if (!item)
        return;
    WaitForAutostart->stop();
    showCountdownLine(false);
    if (!loadConfigurationFile(item->text()))
        return;
    FileName->setText(item->text());
    setRunConfigBox(Forms::existing<frmStatus>(), FileName->text());
}

void frmMain::CmdConfigure_Click()
{
    if (busy_.busy())
        return;
    ReentryGuard::Scope scope(busy_);
    Forms::show<FrmMainConfigure>();
    ConfigFromRunWindow = 0;
    WaitForAutostart->stop();
    TimerWaitForFS->stop();
    showCountdownLine(false);
}

void frmMain::Exit_Click()
{
    if (!FrmMainConfigure::unsavedChangesMayGo())
        return;
    ClearAllRREF();
    CloseAllPorts();
    CloseSerialPorts();
    CloseUDP();
    Forms::unload<frmMain>();
    if (programEnd)
        programEnd();
}

void frmMain::refreshFileBox()
{
    FileBox->clear();
    FileBox->addItems(QDir::current().entryList({QStringLiteral("*.cfg")}, QDir::Files, QDir::Name));
}

void frmMain::showCountdownLine(bool visible)
{
    TextAutostart->setVisible(visible);
    Textseconds->setVisible(visible);
    BoxAutoStartTime->setVisible(visible);
}
