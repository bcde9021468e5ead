#include "yokes/ui/frmConfigY2.h"

#include "config/ui/SaveConfig.h"
#include "config/Tables.h"
#include "gaugebus/Serial.h"
#include "platform/MsgBox.h"
#include "yokes/Yoke2Loop.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeStartup.h"
#include "yokes/ui/YokeWidgets.h"
#include "yokes/ui/frmForceCurve.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString CalibrationRefused = QStringLiteral("Incorrect calibration values.") + QStringLiteral("\r\n")
    + QStringLiteral("Range of Ailerons or Elevator is zero or negative.");
const QString CalibrationIncorrect = QStringLiteral("Incorrect calibration values");

constexpr int FFBEffectAil = 3, FFBEffectElev = 4;   // rows of the slider table with a box
// Pages of the slider table: FFB up to the centre-mode rows, centre mode up to the trim
// speed (on the switches page), then follow AP and servo.
constexpr int CentreSliders = 9;
constexpr int TrimSpeed = 19;

} // namespace

const std::array<frmConfigY2::SliderSetting, 32> frmConfigY2::SliderTable = {{
    {"SliderMaxForceFFBAilerons", "Max force FFB ailerons", &YokeSettings::MaxForceFFBAil, 0, 100, 100},
    {"SliderMaxForceFFBElevator", "Max force FFB elevator", &YokeSettings::MaxForceFFBElev, 0, 100, 100},
    {"SliderElevatorCorrection", "Elevator correction", &YokeSettings::ElevatorCorrection, -100, 0, 0},
    {"SliderFFBeffectAilerons", "FFB effect ailerons", &YokeSettings::FFBEffectAil, 0, 100, 50},
    {"SliderFFBeffectElevator", "FFB effect elevator", &YokeSettings::FFBEffectElev, 0, 100, 50},
    {"SliderTurbulenceAilerons", "Turbulence ailerons", &YokeSettings::TurbulenceAil, 0, 100, 50},
    {"SliderTurbulenceElevator", "Turbulence elevator", &YokeSettings::TurbulenceElev, 0, 100, 50},
    {"SliderWheelsShockForce", "Wheels shock force", &YokeSettings::WheelsShockForce, 0, 100, 50},
    {"SliderWheelsShockFrequency", "Wheels shock frequency", &YokeSettings::WheelsShockFreq, 0, 100, 100},
    {"SliderMaximumForceCenterModeAilerons", "Max force center ailerons", &YokeSettings::MaxForceCentreAil, 0, 100, 100},
    {"SliderMaximumForceCenterModeElevator", "Max force center elevator", &YokeSettings::MaxForceCentreElev, 0, 100, 100},
    {"SliderSensitivityCenterModeAilerons", "Sensitivity center ailerons", &YokeSettings::SensCentreAil, 0, 100, 50},
    {"SliderSensitivityCenterModeElevator", "Sensitivity center elevator", &YokeSettings::SensCentreElev, 0, 100, 50},
    {"SliderCenterModeCorrectionAilerons", "Center correction ailerons", &YokeSettings::CentreCorrAil, -100, 100, 0},
    {"SliderCenterModeCorrectionElevator", "Center correction elevator", &YokeSettings::CentreCorrElev, -100, 100, 0},
    {"SliderForceThesholdAilerons", "Force threshold ailerons", &YokeSettings::ForceThresholdAil, 0, 20, 2},
    {"SliderForceThesholdElevator", "Force threshold elevator", &YokeSettings::ForceThresholdElev, 0, 20, 2},
    {"SliderDeadbandAilerons", "Deadband ailerons", &YokeSettings::DeadbandAil, 0, 25, 2},
    {"SliderDeadbandElevator", "Deadband elevator", &YokeSettings::DeadbandElev, 0, 25, 2},
    {"SliderTrimSwitchSpeed", "Trim/Center switch Speed ", &Yoke2Settings::TrimSwitchSpeed, 0, 100, 20},
    {"SliderMaximumForceServoModeAilerons", "Max force servo ailerons", &YokeSettings::MaxForceServoAil, 0, 100, 0},
    {"SliderMaximumForceServoModeElevator", "Max force servo elevator", &YokeSettings::MaxForceServoElev, 0, 100, 0},
    {"SliderSensitivityServoModeAilerons", "Sensitivity servo ailerons", &YokeSettings::SensServoAil, 0, 50, 0},
    {"SliderSensitivityServoModeElevator", "Sensitivity servo elevator", &YokeSettings::SensServoElev, 0, 50, 0},
    {"SliderSwingAPAilerons", "Swing AP ailerons", &YokeSettings::SwingAPAil, 0, 100, 0},
    {"SliderSwingAPElevator", "Swing AP elevator", &YokeSettings::SwingAPElev, 0, 100, 0},
    {"SliderSensitivityFollowAPAilerons", "Sensitivity follow AP ailerons", &YokeSettings::SensFollowAPAil, 0, 100, 0},
    {"SliderSensitivityFollowAPElevator", "Sensitivity follow AP elevator", &YokeSettings::SensFollowAPElev, 0, 100, 0},
    {"SliderMaxForceFollowAPAilerons", "Max force follow AP ailerons", &YokeSettings::MaxForceFollowAPAil, 0, 100, 0},
    {"SliderMaxForceFollowAPElevator", "Max force follow AP elevator", &YokeSettings::MaxForceFollowAPElev, 0, 100, 0},
    {"SliderAPOverruleForce", "AP overrule force", &YokeSettings::APOverruleForce, 10, 100, 10},
    {"SliderAPOverruleTime", "AP overrule time", &YokeSettings::APOverruleTime, 1, 100, 25},
}};

QStringList frmConfigY2::switchFunctionNames(int switchNumber)
{
    QStringList names = {
        QStringLiteral("-- Don't use --"), QStringLiteral("Trim Switch Up"), QStringLiteral("Trim Switch Down"),
        QStringLiteral("Yoke Master<->Slave"), QStringLiteral("Push to Talk COM1"), QStringLiteral("Push to Talk COM2"),
        QStringLiteral("Toggle AP Master"), QStringLiteral("Enable AP Master"), QStringLiteral("Disable AP Master"),
        QStringLiteral("(Parking) brakes On"), QStringLiteral("Yoke Center Pitch Up"),
        QStringLiteral("Yoke Center Pitch Dwn"), QStringLiteral("Yoke Center Roll Left"),
        QStringLiteral("Yoke Center Roll Rght"), QStringLiteral("Motorized Trim Wheel Up"),
        QStringLiteral("Motorized Trim Wheel Down"), QStringLiteral("Motorized Trim Wheel Left"),
        QStringLiteral("Motorized Trim Wheel Right")};
    names << QStringLiteral("--> Virtual JStck button #") + QStringLiteral("%1").arg(switchNumber, 2, 10, QLatin1Char('0'));
    return names;
}

frmConfigY2::frmConfigY2() : YokeWindow(SerialDevice::Yoke2, 2, Yoke2LoopOf().clock), loop(Yoke2LoopOf())
{
    setObjectName(QStringLiteral("frmConfigY2"));
    setWindowTitle(QStringLiteral("FFB Yoke 2 control"));
    TimerVirtualButton = named(new QTimer(this), QStringLiteral("TimerVirtualButton"));
    CalibrationTimer = named(new QTimer(this), QStringLiteral("CalibrationTimer"));
    CalibrationTimer->setInterval(20);
    connect(CalibrationTimer, &QTimer::timeout, this, &frmConfigY2::CalibrationTimer_Timer);

    auto* outer = static_cast<QVBoxLayout*>(layout());
    auto* heading = new QLabel(QStringLiteral("Configure and status Yoke #2"), this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    outer->addWidget(heading);
    SSTab1 = addPageTabs();
    // Yoke 1's pages in yoke 1's order.
    SSTab1->addTab(buildGeneralPage(), QStringLiteral("General"));
    addReadingsPages(SSTab1, false);
    SSTab1->addTab(buildSwitchPage(), QStringLiteral("Switches"));
    auto* pedalPage = new QWidget(SSTab1);
    pedals.build(this, pedalPage);   // shown only: yoke 2 has no pedals of its own
    SSTab1->addTab(pedalPage, QStringLiteral("Rudder Pedals"));
    SSTab1->addTab(buildSliderPage(CentreSliders, CentreSliders + 9), QStringLiteral("Center Mode"));
    QWidget* ffb = buildSliderPage(0, CentreSliders - 1);
    static_cast<QGridLayout*>(ffb->layout())->addWidget(centreOffsetGroup(), 5, 0, 1, 6);
    SSTab1->addTab(ffb, QStringLiteral("FFB Settings"));
    SSTab1->addTab(buildSliderPage(TrimSpeed + 1, int(SliderTable.size()) - 1), QStringLiteral("AP / Servo Settings"));
    SSTab1->addTab(buildCalibrationPage(), QStringLiteral("Yoke Calibration"));
}

QWidget* frmConfigY2::buildGeneralPage()
{
    auto* page = new QWidget(this);
    auto* g = new QGridLayout(page);
    ComPortNr = addPortRows(this, g, boxYokeAssignment, boxRunning);

    auto* modes = new QGroupBox(QStringLiteral("Control Mode"), this);
    auto* mv = new QGridLayout(modes);
    const char* optionNames[5][3] = {{"OptionCentre", "Center mode", "BoxCenterActive"},
                                     {"OptionFFB", "FFB mode", "boxFFBactive"},
                                     {"OptionFollowAPmode", "Follow Auto Pilot", "boxFollowAPActive"},
                                     {"OptionServoMode", "Servo mode", "boxServoActive"},
                                     {"OptionOff", "Switch Off  forces  ", nullptr}};
    for (int m = 0; m < 5; ++m) {
        modeOptions[size_t(m)] = named(new QRadioButton(QString::fromLatin1(optionNames[m][1]), modes),
                                       QString::fromLatin1(optionNames[m][0]));
        mv->addWidget(modeOptions[size_t(m)], m, 0);
        if (optionNames[m][2]) {
            auto* box = named(new QLineEdit(modes), QString::fromLatin1(optionNames[m][2]));
            box->setReadOnly(true);
            box->setMaximumWidth(40);
            mv->addWidget(box, m, 1);
        }
        connect(modeOptions[size_t(m)], &QRadioButton::clicked, this, [this, m] { selectMode(m); });
    }
    LabelNotCalibrated = named(new QLabel(this), QStringLiteral("LabelNotCalibrated"));
    LabelNotCalibrated->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0)"));
    mv->addWidget(LabelNotCalibrated, 5, 0, 1, 2);
    g->addWidget(modes, 3, 0, 5, 2);

    auto* role = new QHBoxLayout;
    auto* master = named(new QPushButton(QStringLiteral("Master"), this), QStringLiteral("cmdSetMaster"));
    auto* slave = named(new QPushButton(QStringLiteral("Slave"), this), QStringLiteral("cmdSetSlave"));
    role->addWidget(master);
    role->addWidget(slave);
    connect(master, &QPushButton::clicked, this, [this] { cmdSetMaster_Click(); });
    connect(slave, &QPushButton::clicked, this, [this] { cmdSetSlave_Click(); });
    g->addLayout(role, 0, 2, 1, 2);

    QGroupBox* follow = slaveFollowGroup(this, optionIfyokeSlaveFollowMaster, optionIfYokeSlaveFollowSimulator);
    connect(optionIfyokeSlaveFollowMaster, &QRadioButton::toggled, this,
            &frmConfigY2::optionIfyokeSlaveFollowMaster_Click);
    connect(optionIfYokeSlaveFollowSimulator, &QRadioButton::toggled, this,
            &frmConfigY2::optionIfYokeSlaveFollowSimulator_Click);
    g->addWidget(follow, 1, 2, 2, 2);

    QPushButton* set = nullptr;
    QGroupBox* power = powerGroup(this, boxStbyTimer, boxStbyThreshold, set);
    connect(set, &QPushButton::clicked, this, &frmConfigY2::CmdSetTimer_Click);
    g->addWidget(power, 3, 2, 3, 2);

    // Four boxes store their values; the option-bit four only hold what the file says.
    auto check = [&](QCheckBox*& box, const char* name, const QString& caption, int row, uint8_t* stored) {
        box = named(new QCheckBox(caption, this), QString::fromLatin1(name));
        g->addWidget(box, row, 2, 1, 2);
        connect(box, &QCheckBox::toggled, this, [stored](bool on) { *stored = on ? 1 : 0; });
    };
    check(CheckAutoSwitchFFB_AP, "CheckAutoSwitchFFB_AP", QStringLiteral("Auto switch FFB<->Follow AP (If Yoke is Master)"),
          6, &T.Yoke2.AutoSwitchFFBAP);
    check(CheckStickShakerAtOverspeed, "CheckStickShakerAtOverspeed", QStringLiteral("Overspeed"), 7,
          &T.Yoke2.StickShakerOverspeed);
    check(CheckStickShakerAtStall, "CheckStickShakerAtStall", QStringLiteral("Stall"), 8, &T.Yoke2.StickShakerStall);
    CheckEnableAPOverrule = named(new QCheckBox(QStringLiteral("Enable AP overrule"), this),
                                  QStringLiteral("CheckEnableAPOverrule"));
    g->addWidget(CheckEnableAPOverrule, 9, 2, 1, 2);
    connect(CheckEnableAPOverrule, &QCheckBox::toggled, this, [](bool on) { T.Yoke2.EnableAPOverrule = on ? 1 : 0; });
    check(CheckForceLimit, "CheckForceLimit", QStringLiteral("Limit Force to Profile"), 10, &T.Yoke2.CheckForceLimit);
    check(CheckRudderPedalsExternal, "CheckRudderPedalsExternal",
          QStringLiteral("Handle by External Rudder Pedals (see Rudder Pedals Tab)"), 11,
          &T.Yoke2.CheckRudderPedalsExternal);
    check(CheckCombineRudderPedalsbyYokeOnGround, "CheckCombineRudderPedalsbyYokeOnGround",
          QStringLiteral("Rudder by Yoke on Ground"), 12, &T.Yoke2.CheckCombineRudderPedalsbyYokeOnGround);
    check(CheckCombineRudderPedalsbyYokeAirborne, "CheckCombineRudderPedalsbyYokeAirborne",
          QStringLiteral("Rudder by Yoke Airborne"), 13, &T.Yoke2.CheckCombineRudderPedalsbyYokeAirborne);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption, void (frmConfigY2::*handler)()) {
        auto* b = named(new QPushButton(caption, this), QString::fromLatin1(name));
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    button("cmdRun", QStringLiteral("Run"), &frmConfigY2::cmdRun_Click);
    button("cmdStop", QStringLiteral("Stop"), &frmConfigY2::cmdStop_Click);
    button("CmdSetProfile", QStringLiteral("Set Force/Speed  Profile"), &frmConfigY2::CmdSetProfile_Click);
    button("cmdSaveLoad", QStringLiteral("Save / Load  Configuration"), &frmConfigY2::cmdSaveLoad_Click);
    setEscapeButton(button("cmdHide", QStringLiteral("Hide"), &frmConfigY2::cmdHide_Click));
    g->addLayout(buttons, 14, 0, 1, 4);

    g->setRowStretch(15, 1);
    return page;
}

QWidget* frmConfigY2::buildSliderPage(int first, int last)
{
    auto* page = new QWidget(this);
    auto* g = new QGridLayout(page);
    addSliders(page, g, first, last);
    return page;
}

void frmConfigY2::addSliders(QWidget* page, QGridLayout* g, int first, int last)
{
    const int rows = (last - first + 2) / 2;
    for (int i = first; i <= last; ++i) {
        const SliderSetting& s = SliderTable[size_t(i)];
        const int row = (i - first) % rows, col = 3 * ((i - first) / rows);
        QSlider* sl = named(new QSlider(Qt::Horizontal, page), QString::fromLatin1(s.name));
        sl->setRange(s.low, s.high);
        sl->setValue(s.start);
        Sliders[size_t(i)] = sl;
        g->addWidget(new QLabel(QString::fromLatin1(s.caption), page), row, col);
        g->addWidget(sl, row, col + 1);
        // A user's move stores the position; yoke 2 gets it with its next start-up.
        connect(sl, &QSlider::actionTriggered, this, [this, i, sl] {
            T.Yoke2.*(SliderTable[size_t(i)].field) = int16_t(sl->sliderPosition());
            if (i == FFBEffectAil)
                BoxAileronsSensitivity->setText(QString::number(sl->sliderPosition()));
            else if (i == FFBEffectElev)
                boxElevatorSensitivity->setText(QString::number(sl->sliderPosition()));
        });
        if (i == FFBEffectAil || i == FFBEffectElev) {
            auto* box = named(new QLineEdit(QString::number(s.start), page),
                              QString::fromLatin1(i == FFBEffectAil ? "BoxAileronsSensitivity" : "boxElevatorSensitivity"));
            box->setReadOnly(true);
            box->setMaximumWidth(50);
            g->addWidget(box, row, col + 2);
            (i == FFBEffectAil ? BoxAileronsSensitivity : boxElevatorSensitivity) = box;
        }
    }
    g->setRowStretch(rows + 1, 1);
}

QWidget* frmConfigY2::buildSwitchPage()
{
    auto* page = new QWidget(this);
    auto* g = new QGridLayout(page);
    CheckEnableSwitches = named(new QCheckBox(QStringLiteral("Enable switches in Slave mode"), page),
                                QStringLiteral("CheckEnableSwitches"));
    g->addWidget(CheckEnableSwitches, 0, 0, 1, 4);
    for (int i = 0; i < 16; ++i) {
        SwitchIndicator[size_t(i)] =
            named(new QLineEdit(QString::number(i), page), elementName(QStringLiteral("SwitchIndicator"), i));
        SwitchIndicator[size_t(i)]->setReadOnly(true);
        SwitchIndicator[size_t(i)]->setMaximumWidth(40);
        ComboSwitchFunction[size_t(i)] =
            named(new QComboBox(page), elementName(QStringLiteral("ComboSwitchFunction"), i));
        g->addWidget(SwitchIndicator[size_t(i)], 1 + i % 8, 2 * (i / 8));
        g->addWidget(ComboSwitchFunction[size_t(i)], 1 + i % 8, 2 * (i / 8) + 1);
    }
    auto* commands = new QGroupBox(QStringLiteral("X-Plane Commands"), page);
    auto* cg = new QGridLayout(commands);
    auto add = [&](QWidget* w, const char* name, int row, int col, int span = 1) {
        cg->addWidget(named(w, QString::fromLatin1(name)), row, col, 1, span);
    };
    add(new QLineEdit(commands), "SearchText", 0, 0);
    add(new QPushButton(QStringLiteral("Next"), commands), "CmdsearchCmnd", 0, 1);
    add(new QPushButton(QStringLiteral("Get File"), commands), "cmdGetCommands", 0, 2);
    ListXplaneCmnds = new QListWidget(commands);
    add(ListXplaneCmnds, "ListXplaneCmnds", 1, 0, 3);
    add(new QLineEdit(commands), "boxSwitchNumber", 2, 0);
    add(new QLineEdit(commands), "boxSelectedCommand", 2, 1, 2);
    add(new QPushButton(QStringLiteral("Set"), commands), "cmdSetCommandForSwitch", 3, 0);
    add(new QPushButton(QStringLiteral("Test Cmnd"), commands), "cmdTestCommand", 3, 1);
    g->addWidget(commands, 1, 4, 8, 1);
    auto* speed = new QGroupBox(QStringLiteral("Switches"), page);
    addSliders(speed, new QGridLayout(speed), TrimSpeed, TrimSpeed);
    g->addWidget(speed, 9, 0, 1, 4);
    g->setRowStretch(10, 1);
    return page;
}

QWidget* frmConfigY2::buildCalibrationPage()
{
    auto* page = new QWidget(this);
    auto* g = new QGridLayout(page);
    auto box = [&](const char* name, const QString& caption, int row, int col) {
        auto* b = named(new QLineEdit(page), QString::fromLatin1(name));
        b->setReadOnly(true);
        g->addWidget(new QLabel(caption, page), row, col);
        g->addWidget(b, row, col + 1);
        return b;
    };
    auto button = [&](const char* name, const QString& caption, int row, int col, void (frmConfigY2::*handler)()) {
        auto* b = named(new QPushButton(caption, page), QString::fromLatin1(name));
        g->addWidget(b, row, col);
        connect(b, &QPushButton::clicked, this, handler);
    };
    button("CmdStartCalibration", QStringLiteral("Start Calibration"), 0, 0, &frmConfigY2::CmdStartCalibration_Click);
    boxCalibrationElevator = box("boxCalibrationElevator", QStringLiteral("Elevator"), 1, 0);
    boxCalibrationAilerons = box("boxCalibrationAilerons", QStringLiteral("Ailerons"), 2, 0);
    button("CmdFullIn", QStringLiteral("Full In"), 3, 0, &frmConfigY2::CmdFullIn_Click);
    button("CmdFullOut", QStringLiteral("Full Out"), 4, 0, &frmConfigY2::CmdFullOut_Click);
    button("CmdFullLeft", QStringLiteral("Full Left"), 5, 0, &frmConfigY2::CmdFullLeft_Click);
    button("cmdFullRight", QStringLiteral("Full Right"), 6, 0, &frmConfigY2::cmdFullRight_Click);
    boxMaximumElevator = box("boxMaximumElevator", QStringLiteral("Elevator in"), 3, 1);
    boxMinimumElevator = box("boxMinimumElevator", QStringLiteral("Elevator out"), 4, 1);
    boxmaximumailerons = box("boxmaximumailerons", QStringLiteral("Ailerons left"), 5, 1);
    boxMinimumAilerons = box("boxMinimumAilerons", QStringLiteral("Ailerons right"), 6, 1);
    for (int i = 0; i < 4; ++i) {
        Check[size_t(i)] = named(new QCheckBox(page), QStringLiteral("Check%1").arg(i + 1));
        g->addWidget(Check[size_t(i)], 3 + i, 3);
    }
    button("CmdCalibrationDone", QStringLiteral("Done/Save"), 7, 0, &frmConfigY2::CmdCalibrationDone_Click);
    g->setRowStretch(8, 1);
    g->setColumnStretch(4, 1);
    return page;
}

void frmConfigY2::Form_Load()
{
    SSTab1->setCurrentIndex(0);
    for (int i = 0; i < 16; ++i) {
        ComboSwitchFunction[size_t(i)]->clear();
        ComboSwitchFunction[size_t(i)]->addItems(switchFunctionNames(i));
    }
    for (QComboBox* c : ComboSwitchFunction)
        c->setCurrentIndex(0);
    // The run start loads the window without showing it: yoke 2 must decode with its
    // saved calibration from the first reply on.
    loadSavedCalibration();
}

void frmConfigY2::Form_Activate() { ShowYokeSettings(); }

void frmConfigY2::ShowYokeSettings()
{
    const Yoke2Settings& s = T.Yoke2;
    ComPortNr->setText(QString::number(T.ComPortYoke2));
    for (size_t i = 0; i < SliderTable.size(); ++i)
        Sliders[i]->setValue(s.*(SliderTable[i].field));   // a stored value outside the range shows at its end
    BoxAileronsSensitivity->setText(QString::number(Sliders[FFBEffectAil]->value()));
    boxElevatorSensitivity->setText(QString::number(Sliders[FFBEffectElev]->value()));
    boxStbyTimer->setText(QString::number(s.StandbyTimer));
    boxStbyThreshold->setText(QString::number(s.StandbyThreshold));
    const uint8_t autoSwitch = s.AutoSwitchFFBAP, overspeed = s.StickShakerOverspeed, stall = s.StickShakerStall;
    const int16_t overrule = s.EnableAPOverrule;
    CheckAutoSwitchFFB_AP->setChecked(autoSwitch != 0);
    CheckStickShakerAtOverspeed->setChecked(overspeed != 0);
    CheckStickShakerAtStall->setChecked(stall != 0);
    CheckEnableAPOverrule->setChecked(overrule != 0);
    CheckForceLimit->setChecked(s.CheckForceLimit != 0);
    CheckRudderPedalsExternal->setChecked(s.CheckRudderPedalsExternal != 0);
    CheckCombineRudderPedalsbyYokeOnGround->setChecked(s.CheckCombineRudderPedalsbyYokeOnGround != 0);
    CheckCombineRudderPedalsbyYokeAirborne->setChecked(s.CheckCombineRudderPedalsbyYokeAirborne != 0);
    if (s.SlaveFollowsMaster == 1)
        optionIfyokeSlaveFollowMaster->setChecked(true);
    else
        optionIfYokeSlaveFollowSimulator->setChecked(true);
    // Entry 0 marked 255: sixteen functions in entries 1..16; otherwise the older eight in 0..7.
    const bool sixteen = s.SwitchFunction[0] == 255;
    for (int i = 0; i < (sixteen ? 16 : 8); ++i) {
        const int f = s.SwitchFunction[size_t(sixteen ? i + 1 : i)];
        ComboSwitchFunction[size_t(i)]->setCurrentIndex(f < ComboSwitchFunction[size_t(i)]->count() ? f : -1);
    }
    CheckEnableSwitches->setChecked(s.EnableSwitches != 0);
    boxYokeAssignment->setText(YokeState.Yoke2Slave != 0 ? QStringLiteral("Slave") : QStringLiteral("Master"));
    const int m = YokeState.Yoke2Mode;
    if (m >= 0 && m <= 4)
        modeOptions[size_t(m)]->setChecked(true);
    if (!CalibrationTimer->isActive()) {
        loadSavedCalibration();
        warnCalibration(YokeState.Yoke2Cal);
    }
    showLimits();
    showView();
}

void frmConfigY2::loadSavedCalibration()
{
    if (CalibrationTimer->isActive())
        return;
    loadCalibration(YokeState.Yoke2Cal, T.Yoke2.CalibrationSaved);
    const bool valid = YokeState.Yoke2Cal.valid();
    LabelNotCalibrated->setText(valid ? QString() : QStringLiteral("The yoke is not calibrated: it runs without force"));
}

void frmConfigY2::showLimits()
{
    const YokeCalibration& c = YokeState.Yoke2Cal;
    boxMinimumElevator->setText(QString::number(c.ElevMin));
    boxMaximumElevator->setText(QString::number(c.ElevMax));
    boxMinimumAilerons->setText(QString::number(c.AilMin));
    boxmaximumailerons->setText(QString::number(c.AilMax));
}

void frmConfigY2::cmdRun_Click()
{
    YokeWindow::cmdRun_Click();
    loop.run();
}

void frmConfigY2::cmdStop_Click()
{
    TimerVirtualButton->stop();
    YokeWindow::cmdStop_Click();
    loop.stop();
}

void frmConfigY2::selectMode(int mode)
{
    if (mode >= 0 && mode <= 4)
        modeOptions[size_t(mode)]->setChecked(true);
    loop.selectMode(mode);
    clock.followLoopTimer();
    showView();
}

void frmConfigY2::optionIfyokeSlaveFollowMaster_Click()
{
    T.Yoke2.SlaveFollowsMaster = optionIfyokeSlaveFollowMaster->isChecked() ? 1 : 0;
}

void frmConfigY2::optionIfYokeSlaveFollowSimulator_Click()
{
    T.Yoke2.SlaveFollowsMaster = optionIfYokeSlaveFollowSimulator->isChecked() ? 0 : 1;
}

void frmConfigY2::CmdSetTimer_Click() { setStandby(T.Yoke2, boxStbyTimer->text(), boxStbyThreshold->text()); }

void frmConfigY2::CmdSetProfile_Click() { Forms::show<frmForceCurve>(); }

void frmConfigY2::cmdSaveLoad_Click() { Forms::show<SaveConfig>(); }

void frmConfigY2::cmdHide_Click() { hide(); }

void frmConfigY2::CmdStartCalibration_Click()
{
    OptionOFF_Click();
    cmdRun_Click();
    showLimits();
    // Replies decode to raw position - 512 while calibrating; the simulator link stays open.
    YokeCalibration& c = YokeState.Yoke2Cal;
    c.ElevScale = 1.0f;
    c.AilScale = 1.0f;
    c.ElevCentre = 512;
    c.AilCentre = 512;
    CalibrationTimer->start();
}

void frmConfigY2::CalibrationTimer_Timer()
{
    boxCalibrationAilerons->setText(QString::number(int(YokeState.Yoke2.Roll) + 512));
    boxCalibrationElevator->setText(QString::number(int(YokeState.Yoke2.Pitch) + 512));
}

void frmConfigY2::setLimit(QLineEdit* from, int16_t& limit, QLineEdit* shown, int check)
{
    limit = leadingInt16(from->text()).value_or(0);
    shown->setText(QString::number(limit));
    Check[size_t(check)]->setChecked(true);
}

void frmConfigY2::CmdFullIn_Click()
{
    setLimit(boxCalibrationElevator, YokeState.Yoke2Cal.ElevMax, boxMaximumElevator, 0);
}
void frmConfigY2::CmdFullOut_Click()
{
    setLimit(boxCalibrationElevator, YokeState.Yoke2Cal.ElevMin, boxMinimumElevator, 1);
}
void frmConfigY2::CmdFullLeft_Click()
{
    setLimit(boxCalibrationAilerons, YokeState.Yoke2Cal.AilMax, boxmaximumailerons, 2);
}
void frmConfigY2::cmdFullRight_Click()
{
    setLimit(boxCalibrationAilerons, YokeState.Yoke2Cal.AilMin, boxMinimumAilerons, 3);
}

void frmConfigY2::CmdCalibrationDone_Click()
{
    YokeCalibration& c = YokeState.Yoke2Cal;
    const int elevRange = c.ElevMax - c.ElevMin, ailRange = c.AilMax - c.AilMin;
    if (elevRange <= 0 || ailRange <= 0) {
        MsgBox(CalibrationRefused);
        return;
    }
    if (elevRange > 32767 || ailRange > 32767) {
        MsgBox(CalibrationIncorrect);
        return;
    }
    c.derive();
    T.Yoke2.CalibrationSaved[0] = c.ElevMin;
    T.Yoke2.CalibrationSaved[1] = c.ElevMax;
    T.Yoke2.CalibrationSaved[2] = c.AilMin;
    T.Yoke2.CalibrationSaved[3] = c.AilMax;
    CalibrationTimer->stop();
    loadSavedCalibration();
}

void frmConfigY2::ProcessTimer_Timer() { clock.tickNow(); }

void frmConfigY2::SwichPowerOffTimer_Timer() { clock.secondNow(); }
