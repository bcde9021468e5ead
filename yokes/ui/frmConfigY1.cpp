#include "yokes/ui/frmConfigY1.h"

#include "gaugebus/Serial.h"
#include "platform/CommPort.h"
#include "yokes/YokeClock.h"
#include "yokes/YokeLink.h"
#include "config/Tables.h"
#include "platform/MsgBox.h"
#include "platform/SerialLink.h"
#include "yokes/YokeLoop.h"
#include "yokes/YokeStartup.h"
#include "yokes/YokeSwitches.h"
#include "yokes/ui/frmConfigY2.h"
#include "simlink/ConvertUDP.h"
#include "yokes/ui/YokeWidgets.h"
#include "yokes/ui/frmForceCurve.h"

#include "config/ui/SaveConfig.h"
#include "platform/Num.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QFile>
#include <QHideEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

YokeWindow::YokeWindow(SerialDevice device, int yoke, YokeClock& c)
    : MSComm1(SerialControl(device)), link(YokeLinkOf(yoke)), clock(c)
{
    setBeside();
    boxRunning = new QLineEdit(QStringLiteral("Stopped"), this);
    boxRunning->setObjectName(QStringLiteral("boxRunning"));
    boxRunning->setReadOnly(true);
    boxYokeAssignment = new QLineEdit(QStringLiteral("Unknown"), this);
    boxYokeAssignment->setObjectName(QStringLiteral("boxYokeAssignment"));
    boxYokeAssignment->setReadOnly(true);
    auto* v = new QVBoxLayout(this);
    v->addWidget(boxRunning);
    v->addWidget(boxYokeAssignment);

    link.changed = [this] { showView(); };
    clock.ticked = [this] { showTick(); };
}

YokeWindow::~YokeWindow()
{
    // The link and the loop outlive their window; a loop left without its window is no
    // longer clocked, as nothing would be left to stop it.
    link.changed = nullptr;
    clock.ticked = nullptr;
    clock.stop();
}

void YokeWindow::openOwnPort()
{
    const int n = link.Yoke == 2 ? T.ComPortYoke2 : T.ComPortYoke1;
    if (n <= 0)
        return;
    // The link owns the port's settings; the first failure ends the opening.
    link.line.open(n, [this, n](const QString& why) { link.line.tellFailure(commErrorMessage(n, why)); }, true);
}

void YokeWindow::cmdSetMaster_Click()
{
    (link.Yoke == 2 ? YokeState.Yoke2Slave : YokeState.Yoke1Slave) = 0;
    boxYokeAssignment->setText(QStringLiteral("Master"));
    YokeState.YokeMasterIndex = uint8_t(link.Yoke - 1);
}

void YokeWindow::cmdSetSlave_Click()
{
    (link.Yoke == 2 ? YokeState.Yoke2Slave : YokeState.Yoke1Slave) = 1;
    boxYokeAssignment->setText(QStringLiteral("Slave"));
}

void YokeWindow::OptionCentre_Click() { selectMode(ModeCentre); }
void YokeWindow::OptionFFB_Click() { selectMode(ModeFFB); }
void YokeWindow::OptionFollowAPMode_Click() { selectMode(ModeFollowAP); }
void YokeWindow::OptionServoMode_Click() { selectMode(ModeServo); }
void YokeWindow::OptionOFF_Click() { selectMode(ModeOff); }

void YokeWindow::cmdRun_Click()
{
    // Only this yoke's port: reopening every device's would cut the others mid-run.
    if (!MSComm1.PortOpen())
        openOwnPort();
    QPalette p = boxRunning->palette();
    p.setColor(QPalette::Text, QColor(255, 0, 0));
    boxRunning->setPalette(p);
    boxRunning->setText(QStringLiteral("Running"));
    clock.start();
}

void YokeWindow::cmdStop_Click()
{
    QPalette p = boxRunning->palette();
    p.setColor(QPalette::Text, QColor(0, 0, 0));
    boxRunning->setPalette(p);
    boxRunning->setText(QStringLiteral("Stopped"));
}

void YokeWindow::showView()
{
    for (auto it = link.view.text.cbegin(); it != link.view.text.cend(); ++it)
        if (auto* box = findChild<QLineEdit*>(it.key()))
            box->setText(it.value());
    for (auto it = link.view.back.cbegin(); it != link.view.back.cend(); ++it)
        if (auto* w = findChild<QWidget*>(it.key())) {
            QPalette p = w->palette();
            const QColor c(it.value().r, it.value().g, it.value().b);
            p.setColor(QPalette::Base, c);
            p.setColor(QPalette::Window, c);
            w->setPalette(p);
            w->setAutoFillBackground(true);
        }
}

namespace {

const QStringList SwitchFunctionNames = {
    QStringLiteral("------ Not Used/Disabled ------"), QStringLiteral("Trim Switch Up"),
    QStringLiteral("Trim Switch Down"), QStringLiteral("Yoke Master<->Slave"), QStringLiteral("Toggle AP Master"),
    QStringLiteral("Enable AP Master"), QStringLiteral("Disable AP Master"), QStringLiteral("(Parking) brakes On"),
    QStringLiteral("Yoke Center Pitch Up"), QStringLiteral("Yoke Center Pitch Dwn"),
    QStringLiteral("Yoke Center Roll Left"), QStringLiteral("Yoke Center Roll Rght"),
    QStringLiteral("Motorized Trim Wheel Down"), QStringLiteral("Motorized Trim Wheel Up"),
    QStringLiteral("Motorized Trim Wheel Left"), QStringLiteral("Motorized Trim Wheel Right"),
    QStringLiteral("X-Plane Command")};

const QString ElevatorNotCalibrated =
    QStringLiteral("Yoke Elevator control isn't calibrated correctly; please check");
const QString AileronsNotCalibrated =
    QStringLiteral("Yoke Ailerons control isn't calibrated correctly; please check");
const QString TimerRange = QStringLiteral("Timer must be a positive value from 0 to 999 (seconds)");
const QString ThresholdRange = QStringLiteral("Threshold must be a positive value from 0 to 100(%)");
const QString TimerNotANumber =
    QStringLiteral("Power Mgt Timer: \"%1\" is not a number. Type the seconds, from 1 to 999.");
const QString TimerZero = QStringLiteral(
    "Power Mgt Timer: 0 seconds cannot work, the motors would be switched on again on every tick. "
    "Type the seconds, from 1 to 999.");
const QString ThresholdNotANumber =
    QStringLiteral("Power Mgt Threshold: \"%1\" is not a number. Type the percentage, from 0 to 100.");

// The number at the start counts, as everywhere else; a box with none (a letter, or
// nothing) would silently become 0 and is a typing error.
bool startsWithNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d|\\.\\d)"));
    return number.match(text).hasMatch();
}

} // namespace

std::optional<int16_t> leadingInt16(const QString& text)
{
    static const QRegularExpression lead(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const QRegularExpressionMatch m = lead.match(text);
    if (!m.hasMatch())
        return int16_t(0);
    return toInt16(m.captured(0).trimmed().toDouble());
}

namespace {

void setChecked(QCheckBox* box, uint8_t v) { box->setChecked(v != 0); }

} // namespace

frmConfigY1::frmConfigY1() : YokeWindow(SerialDevice::Yoke1, 1, Yoke1Loop().clock), loop(Yoke1Loop())
{
    setObjectName(QStringLiteral("frmConfigY1"));
    setWindowTitle(QStringLiteral("FFB Yoke 1 Control"));
    SSTab1 = addPageTabs();
    const auto page = [this](const char* title) {
        auto* p = new QWidget(SSTab1);
        SSTab1->addTab(p, QString::fromLatin1(title));
        return p;
    };
    buildGeneralPage(page("General"));
    addReadingsPages(SSTab1, true);
    buildSwitchPage(page("Switches"));
    pedals.build(this, page("Rudder Pedals"));
    connectPedalPage();
    buildSettingsPages();

    installYokeSwitches(loop, [] {
        if (auto* w = Forms::existing<frmConfigY1>())
            w->swapMasterSlave();
    });
}

namespace {

// Asks for the room of its whole row of tabs, which it gets where the screen has it. In a
// narrower window the row scrolls by its own arrows and the pages keep the window's width,
// where a row that never scrolls would widen the window beyond a small screen.
class PageTabs : public QTabWidget {
public:
    explicit PageTabs(QWidget* parent) : QTabWidget(parent)
    {
        tabBar()->setUsesScrollButtons(true);
        tabBar()->setElideMode(Qt::ElideNone);  // a tab shows its caption whole, or not at all
    }

    QSize sizeHint() const override
    {
        QStyleOptionTabWidgetFrame opt;
        initStyleOption(&opt);
        const QSize row = style()->sizeFromContents(QStyle::CT_TabWidget, &opt, tabBar()->sizeHint(), this);
        return QTabWidget::sizeHint().expandedTo(QSize(row.width(), 0));
    }
};

}  // namespace

QTabWidget* YokeWindow::addPageTabs()
{
    auto* tabs = named(new PageTabs(this), QStringLiteral("SSTab1"));
    layout()->addWidget(tabs);
    return tabs;
}

QLineEdit* YokeWindow::display(const QString& name, const QString& caption, QGridLayout* grid, int row, int col)
{
    // Indicators are colours only; value boxes start at "0".
    static const QRegularExpression indicator(QStringLiteral("Indicator|Active|^box(ServoFollow|APMaster|Auto|Standby)"));
    auto* box = named(new QLineEdit(indicator.match(name).hasMatch() ? QString() : QStringLiteral("0"), this), name);
    box->setReadOnly(true);
    grid->addWidget(new QLabel(caption, this), row, col);
    grid->addWidget(box, row, col + 1);
    return box;
}

void YokeWindow::addReadingsPages(QTabWidget* tabs, bool withModeBoxes)
{
    auto* aircraft = new QWidget(tabs);
    tabs->addTab(aircraft, QStringLiteral("Aircraft / FFB"));
    auto* g = new QGridLayout(aircraft);
    const char* boxes[][2] = {
        {"boxBank", "Bank %"}, {"boxPitch", "Pitch %"}, {"boxBankForce", "Bank force %"},
        {"boxPitchForce", "Pitch force %"}, {"ReceivedMessage", "Reply"}, {"ProgressIndicator", "Progress"},
        {"boxUpdatesPerSecond", "Replies/s"}, {"BoxIAS", "IAS"}, {"BoxAltitude", "Altitude"},
        {"boxAirspeed", "Airspeed"}, {"boxOnGroundAirborne", "Aircraft"}, {"boxAPMasterSwitch", "AP master"},
        {"boxAutoHeading", "AP heading"}, {"boxAutoAltitude", "AP altitude"}, {"boxTrimValue", "Trim %"},
        {"boxStandbyBank", "Standby roll"}, {"boxStandbyPitch", "Standby pitch"}, {"boxFSAilerons", "Ailerons %"},
        {"boxFSElevator", "Elevator %"}, {"BoxAileronsPosition", "Ailerons position"},
        {"boxElevatorPosition", "Elevator position"}, {"boxBankTurbulence", "Bank turbulence"},
        {"boxPitchTurbulence", "Pitch turbulence"}, {"BoxCurveAilerons", "Profile ailerons %"},
        {"boxCurveElevator", "Profile elevator %"}, {"boxFFBSetBankForce", "FFB bank force"},
        {"boxFFBSetPitchForce", "FFB pitch force"}, {"StallWarningIndicator", "Stall"},
        {"OverspeedWarningIndicator", "Overspeed"}, {"IndicatorWriteAilerons", "Ailerons sent"},
        {"IndicatorWriteElevator", "Elevator sent"}};
    int i = 0;
    for (const auto& b : boxes) {
        display(QString::fromLatin1(b[0]), QString::fromLatin1(b[1]), g, i / 3, 2 * (i % 3));
        ++i;
    }
    g->setRowStretch(i / 3 + 1, 1);

    auto* follow = new QWidget(tabs);
    tabs->addTab(follow, QStringLiteral("Follow AP / Servo"));
    g = new QGridLayout(follow);
    // Roll and ailerons on the left, pitch and elevator on the right.
    const char* pairs[][4] = {
        {"boxFSAileronsTrim(0)", "AP roll", "boxFSElevatorTrim(0)", "AP pitch"},
        {"IndicatorReadAileronsTrim", "AP roll read", "IndicatorReadElevatorTrim", "AP pitch read"},
        {"boxSwing(0)", "AP swing ailerons", "boxSwing(1)", "AP swing elevator"},
        {"boxSwing(3)", "Roll target from center", "boxSwing(2)", "Pitch target from center"},
        {"boxServoYokePositionAilerons", "Yoke ailerons %", "boxServoYokePositionElevator", "Yoke elevator %"},
        {"IndicatorReadAilerons", "Sim ailerons read", "IndicatorReadElevator", "Sim elevator read"},
        {"boxServoFollowAP", "Following autopilot", "boxServoFollowSimulator", "Following simulator"},
        {"boxServoFollowMaster", "Following master yoke", nullptr, nullptr},
        {"boxFollowAPActive", "Follow AP mode active", "boxServoActive", "Servo mode active"}};
    int row = 0;
    for (const auto& p : pairs) {
        if (!withModeBoxes && QLatin1String(p[0]) == QLatin1String("boxFollowAPActive"))
            continue;   // yoke 2 shows them beside its mode options
        for (int side = 0; side < 2; ++side)
            if (p[2 * side])
                display(QString::fromLatin1(p[2 * side]), QString::fromLatin1(p[2 * side + 1]), g, row, 2 * side);
        ++row;
    }
    g->setRowStretch(row, 1);
    // The loop fills a second pair with the same autopilot values; one pair is enough to see.
    for (const char* name : {"boxFSAileronsTrim(1)", "boxFSElevatorTrim(1)"}) {
        auto* twin = named(new QLineEdit(QStringLiteral("0"), follow), name);
        twin->setReadOnly(true);
        twin->hide();
    }
}

QGroupBox* YokeWindow::centreOffsetGroup()
{
    auto* offsets = new QGroupBox(QStringLiteral("Yoke Center Offset (%)"), this);
    auto* og = new QGridLayout(offsets);
    display(QStringLiteral("boxCenterAilerons"), QStringLiteral("Ailerons"), og, 0, 0);
    display(QStringLiteral("BoxCenterElevator"), QStringLiteral("Elevator"), og, 0, 2);
    return offsets;
}

void frmConfigY1::buildGeneralPage(QWidget* page)
{
    auto* g = new QGridLayout(page);
    ComPortNr = addPortRows(this, g, boxYokeAssignment, boxRunning);

    auto* modes = new QGroupBox(QStringLiteral("Control Mode"), this);
    auto* mv = new QVBoxLayout(modes);
    OptionCentre = named(new QRadioButton(QStringLiteral("Center mode"), modes), QStringLiteral("OptionCentre"));
    OptionFFB = named(new QRadioButton(QStringLiteral("FFB mode"), modes), QStringLiteral("OptionFFB"));
    OptionFollowAPmode =
        named(new QRadioButton(QStringLiteral("Follow Auto Pilot"), modes), QStringLiteral("OptionFollowAPmode"));
    OptionServoMode = named(new QRadioButton(QStringLiteral("Servo mode"), modes), QStringLiteral("OptionServoMode"));
    OptionOff = named(new QRadioButton(QStringLiteral("Switch Off  forces  "), modes), QStringLiteral("OptionOff"));
    const std::array<QRadioButton*, 5> options{OptionCentre, OptionFFB, OptionFollowAPmode, OptionServoMode, OptionOff};
    for (int m = 0; m < 5; ++m) {
        mv->addWidget(options[size_t(m)]);
        // A user's pick runs the mode operation; setting the option from code runs it once, via the loop.
        connect(options[size_t(m)], &QRadioButton::clicked, this, [this, m] { selectMode(m); });
    }
    LabelNotCalibrated = named(new QLabel(this), QStringLiteral("LabelNotCalibrated"));
    LabelNotCalibrated->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0)"));
    mv->addWidget(LabelNotCalibrated);
    g->addWidget(modes, 3, 0, 4, 2);

    auto* ind = new QGroupBox(QStringLiteral("Active"), this);
    auto* ig = new QGridLayout(ind);
    display(QStringLiteral("BoxCenterActive"), QStringLiteral("Center"), ig, 0, 0);
    display(QStringLiteral("boxFFBactive"), QStringLiteral("FFB"), ig, 1, 0);
    g->addWidget(ind, 7, 0, 1, 2);

    cmdSetMaster = named(new QPushButton(QStringLiteral("Master"), this), QStringLiteral("cmdSetMaster"));
    cmdSetSlave = named(new QPushButton(QStringLiteral("Slave"), this), QStringLiteral("cmdSetSlave"));
    g->addWidget(cmdSetMaster, 0, 2);
    g->addWidget(cmdSetSlave, 0, 3);
    connect(cmdSetMaster, &QPushButton::clicked, this, [this] { cmdSetMaster_Click(); });
    connect(cmdSetSlave, &QPushButton::clicked, this, [this] { cmdSetSlave_Click(); });

    QGroupBox* slave = slaveFollowGroup(this, optionIfyokeSlaveFollowMaster, optionIfYokeSlaveFollowSimulator);
    connect(optionIfyokeSlaveFollowMaster, &QRadioButton::toggled, this, [this] { optionIfyokeSlaveFollowMaster_Click(); });
    connect(optionIfYokeSlaveFollowSimulator, &QRadioButton::toggled, this,
            [this] { optionIfYokeSlaveFollowSimulator_Click(); });
    g->addWidget(slave, 1, 2, 2, 2);

    QGroupBox* power = powerGroup(this, boxStbyTimer, boxStbyThreshold, CmdSetTimer);
    connect(CmdSetTimer, &QPushButton::clicked, this, &frmConfigY1::CmdSetTimer_Click);
    g->addWidget(power, 3, 2, 3, 2);

    auto check = [this, g](QCheckBox*& box, const char* name, const QString& caption, int row, uint8_t YokeSettings::*field) {
        box = named(new QCheckBox(caption, this), QString::fromLatin1(name));
        g->addWidget(box, row, 2, 1, 2);
        connect(box, &QCheckBox::toggled, this, [field](bool on) { T.Yoke1.*field = on ? 1 : 0; });
    };
    check(CheckAutoSwitchFFB_AP, "CheckAutoSwitchFFB_AP", QStringLiteral("Auto switch FFB<->Follow AP (If Yoke is Master)"),
          6, &YokeSettings::AutoSwitchFFBAP);
    check(CheckForceLimit, "CheckForceLimit", QStringLiteral("Limit Force to Profile"), 7, &YokeSettings::CheckForceLimit);
    check(CheckRudderPedalsExternal, "CheckRudderPedalsExternal",
          QStringLiteral("Handle by External Rudder Pedals (see Rudder Pedals Tab)"), 8,
          &YokeSettings::CheckRudderPedalsExternal);
    check(CheckCombineRudderPedalsbyYokeOnGround, "CheckCombineRudderPedalsbyYokeOnGround",
          QStringLiteral("Rudder by Yoke on Ground"), 9, &YokeSettings::CheckCombineRudderPedalsbyYokeOnGround);
    check(CheckCombineRudderPedalsbyYokeAirborne, "CheckCombineRudderPedalsbyYokeAirborne",
          QStringLiteral("Rudder by Yoke Airborne"), 10, &YokeSettings::CheckCombineRudderPedalsbyYokeAirborne);

    auto* buttons = new QHBoxLayout;
    auto button = [this, buttons](QPushButton*& b, const char* name, const QString& caption) {
        b = named(new QPushButton(caption, this), QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(cmdRun, "cmdRun", QStringLiteral("Run"));
    button(cmdStop, "cmdStop", QStringLiteral("Stop"));
    button(CmdSetProfile, "CmdSetProfile", QStringLiteral("Set Force/Speed  Profile"));
    button(cmdSaveLoad, "cmdSaveLoad", QStringLiteral("Save / Load  Configuration"));
    button(cmdHide, "cmdHide", QStringLiteral("Hide"));
    connect(cmdRun, &QPushButton::clicked, this, [this] { cmdRun_Click(); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
    connect(CmdSetProfile, &QPushButton::clicked, this, &frmConfigY1::CmdSetProfile_Click);
    connect(cmdSaveLoad, &QPushButton::clicked, this, &frmConfigY1::cmdSaveLoad_Click);
    connect(cmdHide, &QPushButton::clicked, this, &frmConfigY1::cmdHide_Click);
    setEscapeButton(cmdHide);
    g->addLayout(buttons, 11, 0, 1, 4);
    g->setRowStretch(12, 1);
}

void frmConfigY1::buildSwitchPage(QWidget* page)
{
    auto* g = new QGridLayout(page);
    for (int i = 0; i < 16; ++i) {
        SwitchIndicator[size_t(i)] = named(new QLineEdit(QString::number(i), this), elementName(QStringLiteral("SwitchIndicator"), i));
        SwitchIndicator[size_t(i)]->setReadOnly(true);
        SwitchIndicator[size_t(i)]->setMaximumWidth(40);
        ComboSwitchFunction[size_t(i)] =
            named(new QComboBox(this), elementName(QStringLiteral("ComboSwitchFunction"), i));
        g->addWidget(SwitchIndicator[size_t(i)], i % 8, 2 * (i / 8));
        g->addWidget(ComboSwitchFunction[size_t(i)], i % 8, 2 * (i / 8) + 1);
        SwitchIndicator[size_t(i)]->installEventFilter(this);
        connect(ComboSwitchFunction[size_t(i)], &QComboBox::activated, this, [this, i] { ComboSwitchFunction_Click(i); });
        connect(ComboSwitchFunction[size_t(i)], &QComboBox::currentIndexChanged, this,
                [this, i] { ComboSwitchFunction_Click(i); });
    }
    buildCommandPanel(g, 8);
}

void frmConfigY1::Form_Load()
{
    SSTab1->setCurrentIndex(0);
    // Filling a list is no pick: the switch functions the configuration holds must stay.
    for (QComboBox* c : ComboSwitchFunction) {
        const QSignalBlocker quiet(c);
        c->clear();
        c->addItems(SwitchFunctionNames);
        c->setCurrentIndex(-1);
    }
    pedals.fillLists();
    // A mode may start the loop before the window is first activated (the status
    // window pairs the yokes): its first frame must already know the yoke's travel.
    if (!calibrating())
        loadSavedCalibration();
}

void frmConfigY1::Form_Activate()
{
    const YokeSettings& s = T.Yoke1;
    // Each step on its own: one that fails leaves the next to run.
    const std::function<void()> steps[] = {
        [&] { ComPortNr->setText(QString::number(T.ComPortYoke1)); },
        [&] { link.GaugeIDYoke = 15; },
        [&] {
            boxStbyTimer->setText(QString::number(s.StandbyTimer));
            boxStbyThreshold->setText(QString::number(s.StandbyThreshold));
        },
        [&] {
            const int m = YokeState.Yoke1Mode;
            const std::array<QRadioButton*, 5> options{OptionCentre, OptionFFB, OptionFollowAPmode, OptionServoMode,
                                                       OptionOff};
            if (m < 0 || m > 4)
                return;
            if (!options[size_t(m)]->isChecked())
                selectMode(m);
        },
        [&] { boxYokeAssignment->setText(YokeState.Yoke1Slave != 0 ? QStringLiteral("Slave") : QStringLiteral("Master")); },
        [&] { setChecked(CheckAutoSwitchFFB_AP, s.AutoSwitchFFBAP); },
        [&] {
            if (s.SlaveFollowsMaster == 1)
                optionIfyokeSlaveFollowMaster->setChecked(true);
            else
                optionIfYokeSlaveFollowSimulator->setChecked(true);
        },
        [&] {
            profileFromEditor(T.ForceProfileAilerons, loop.AilProfileSpeed, loop.AilProfileForce);
            profileFromEditor(T.ForceProfileElevator, loop.ElevProfileSpeed, loop.ElevProfileForce);
        },
        [&] { ShowYokeSettings(); },
        [&] { warnCalibration(YokeState.Yoke1Cal); },
        [&] {
            const auto& cfg = s.PedalConfig;
            pedals.ComboJoystickID->setCurrentIndex(cfg[0] <= 15 ? cfg[0] : -1);
            pedals.ComboRudderAxis->setCurrentIndex(cfg[1] <= 6 ? cfg[1] : -1);
            pedals.ComboLeftBrake->setCurrentIndex(cfg[7] <= 6 ? cfg[7] : -1);
            pedals.ComboRightBrake->setCurrentIndex(cfg[8] <= 6 ? cfg[8] : -1);
            pedals.boxDeadBand->setText(QString::number(double(s.PedalValue[9])));
            pedals.CheckInvertRudder->setChecked(cfg[9] & 1);
            pedals.CheckInvertLeftBrake->setChecked(cfg[9] & 2);
            pedals.CheckInvertRightBrake->setChecked(cfg[9] & 4);
        },
    };
    for (const auto& step : steps) {
        try {
            step();
        } catch (const std::exception&) {
        }
    }
    // The four option boxes show the flags the configuration holds.
    setChecked(CheckForceLimit, s.CheckForceLimit);
    setChecked(CheckRudderPedalsExternal, s.CheckRudderPedalsExternal);
    setChecked(CheckCombineRudderPedalsbyYokeOnGround, s.CheckCombineRudderPedalsbyYokeOnGround);
    setChecked(CheckCombineRudderPedalsbyYokeAirborne, s.CheckCombineRudderPedalsbyYokeAirborne);
    showView();
}

void frmConfigY1::showCalibrationState()
{
    // An uncalibrated yoke runs as OFF: every mode indicator green and a line saying why.
    const bool valid = YokeState.Yoke1Cal.valid();
    LabelNotCalibrated->setText(valid ? QString() : QStringLiteral("The yoke is not calibrated: it runs without force"));
    const char* names[] = {"BoxCenterActive", "boxFFBactive", "boxFollowAPActive", "boxServoActive"};
    for (int m = 0; m < 4; ++m)
        link.view.setBack(QString::fromLatin1(names[m]), valid && m == YokeState.Yoke1Mode ? YokeRed : YokeGreen);
}

void frmConfigY1::showModeOption(int mode)
{
    const std::array<QRadioButton*, 5> options{OptionCentre, OptionFFB, OptionFollowAPmode, OptionServoMode, OptionOff};
    if (mode >= 0 && mode <= 4)
        options[size_t(mode)]->setChecked(true);
}

void frmConfigY1::cmdRun_Click()
{
    loop.run();
    YokeWindow::cmdRun_Click();
}

void frmConfigY1::cmdStop_Click()
{
    leaveCalibration();
    YokeWindow::cmdStop_Click();
    pedals.TimerJS->stop();
    pedals.TimerTestPedal->stop();
    loop.stop();
}

void frmConfigY1::selectMode(int mode)
{
    leaveCalibration();
    showModeOption(mode);
    loop.selectMode(mode);
    showCalibrationState();
    clock.followLoopTimer();
    showView();
}

void frmConfigY1::optionIfyokeSlaveFollowMaster_Click()
{
    T.Yoke1.SlaveFollowsMaster = optionIfyokeSlaveFollowMaster->isChecked() ? 1 : 0;
}

void frmConfigY1::optionIfYokeSlaveFollowSimulator_Click()
{
    T.Yoke1.SlaveFollowsMaster = optionIfYokeSlaveFollowSimulator->isChecked() ? 0 : 1;
}

void YokeWindow::warnCalibration(const YokeCalibration& c)
{
    if (c.ElevMax - c.ElevMin < 0)
        MsgBox(ElevatorNotCalibrated);
    if (c.AilMax - c.AilMin < 0)
        MsgBox(AileronsNotCalibrated);
}

void frmConfigY1::CmdSetTimer_Click() { setStandby(T.Yoke1, boxStbyTimer->text(), boxStbyThreshold->text()); }

void YokeWindow::setStandby(YokeSettings& s, const QString& timer, const QString& threshold)
{
    // Yoke 1's loop counts its motors' standby with these: a typing error that would read
    // as 0, and a time of 0, are refused. No loop uses yoke 2's, which takes 0..999 and
    // reads a box without a number as 0.
    const bool loopUsesThem = link.Yoke == 1;
    if (loopUsesThem && !startsWithNumber(timer)) {
        MsgBox(TimerNotANumber.arg(timer));
        return;
    }
    const std::optional<int16_t> t = leadingInt16(timer);
    if (!t || *t < 0 || *t > StandbyTimerMax) {
        MsgBox(TimerRange);
        return;
    }
    if (loopUsesThem && *t < StandbyTimerMin) {
        MsgBox(TimerZero);
        return;
    }
    s.StandbyTimer = *t;
    link.ComposeConfigCmd(link.GaugeIDYoke, YokeCmdStandbyTimer, *t / 10, 0, 0, 0);
    link.SendSerial();
    if (loopUsesThem && !startsWithNumber(threshold)) {
        MsgBox(ThresholdNotANumber.arg(threshold));
        return;
    }
    const std::optional<int16_t> h = leadingInt16(threshold);
    if (h && *h >= 0 && *h <= 100)
        s.StandbyThreshold = uint8_t(*h);
    else
        MsgBox(ThresholdRange);
}

void frmConfigY1::CmdSetProfile_Click()
{
    Forms::show<frmForceCurve>();
}

void frmConfigY1::cmdSaveLoad_Click() { Forms::show<SaveConfig>(); }

void frmConfigY1::cmdHide_Click()
{
    leaveCalibration();
    hide();
}

void frmConfigY1::ProcessTimer_Timer() { clock.tickNow(); }

void frmConfigY1::SwichPowerOffTimer_Timer() { clock.secondNow(); }

void frmConfigY1::showTick()
{
    // The pedals switch themselves off on an error; the box follows.
    if (CheckRudderPedalsExternal->isChecked() != (T.Yoke1.CheckRudderPedalsExternal != 0))
        CheckRudderPedalsExternal->setChecked(T.Yoke1.CheckRudderPedalsExternal != 0);
    showView();
}
