// Yoke 1's settings pages, its calibration tab and its switch assignment with
// the X-Plane command list.
#include "yokes/ui/YokeWidgets.h"
#include "yokes/ui/frmConfigY1.h"

#include "config/Tables.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "simlink/ConvertUDP.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"
#include "yokes/YokeStartup.h"
#include "yokes/YokeSwitches.h"
#include "yokes/ui/frmConfigY2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

struct SliderDef {
    const char* name;
    const char* caption;
    int lo, hi, design;
    int16_t YokeSettings::*field;   // null: the trim switch speed
    int page;                       // 0 centre mode, 1 FFB, 2 follow AP / servo, 3 switches
};

using S = YokeSettings;
const SliderDef SliderDefs[frmConfigY1::SliderCount] = {
    {"SliderForceThesholdAilerons", "Force Threshold Ailerons (%)", 0, 20, 2, &S::ForceThresholdAil, 0},
    {"SliderForceThesholdElevator", "Force Threshold Elevator (%)", 0, 20, 2, &S::ForceThresholdElev, 0},
    {"SliderDeadbandAilerons", "Deadband Ailerons", 0, 25, 2, &S::DeadbandAil, 0},
    {"SliderDeadbandElevator", "Deadband Elevator", 0, 25, 2, &S::DeadbandElev, 0},
    {"SliderSensitivityCenterModeAilerons", "Sensitivity Ailerons (%)", 0, 100, 50, &S::SensCentreAil, 0},
    {"SliderSensitivityCenterModeElevator", "Sensitivity Elevator (%)", 0, 100, 50, &S::SensCentreElev, 0},
    {"SliderCenterModeCorrectionAilerons", "Center Correction Ailerons (%)", -100, 100, 0, &S::CentreCorrAil, 0},
    {"SliderCenterModeCorrectionElevator", "Center Correction Elevator (%)", -100, 100, 0, &S::CentreCorrElev, 0},
    {"SliderMaximumForceCenterModeAilerons", "Maximum Force Ailerons (%)", 0, 100, 100, &S::MaxForceCentreAil, 0},
    {"SliderMaximumForceCenterModeElevator", "Maximum Force Elevator (%)", 0, 100, 100, &S::MaxForceCentreElev, 0},
    {"SliderWheelsShockFrequency", "Wheels Shock Frequency", 0, 100, 100, &S::WheelsShockFreq, 1},
    {"SliderWheelsShockForce", "Wheels Shock Force", 0, 100, 50, &S::WheelsShockForce, 1},
    {"SliderTurbulenceAilerons", "Turbulence Ailerons", 0, 100, 50, &S::TurbulenceAil, 1},
    {"SliderTurbulenceElevator", "Turbulence Elevator", 0, 100, 50, &S::TurbulenceElev, 1},
    {"SliderFFBeffectAilerons", "FFB Sensitivity Ailerons", 0, 100, 50, &S::FFBEffectAil, 1},
    {"SliderFFBeffectElevator", "FFB Sensitivity Elevator", 0, 100, 50, &S::FFBEffectElev, 1},
    {"SliderMaxForceFFBAilerons", "Maximum Force Ailerons (%)", 0, 100, 100, &S::MaxForceFFBAil, 1},
    {"SliderMaxForceFFBElevator", "Maximum Force Elevator (%)", 0, 100, 100, &S::MaxForceFFBElev, 1},
    {"SliderElevatorCorrection", "Elevator Weight Correction", -100, 0, 0, &S::ElevatorCorrection, 1},
    {"SliderMaxForceFollowAPAilerons", "Follow AP Maximum Force Ailerons (%)", 0, 100, 0, &S::MaxForceFollowAPAil, 2},
    {"SliderMaxForceFollowAPElevator", "Follow AP Maximum Force Elevator (%)", 0, 100, 0, &S::MaxForceFollowAPElev, 2},
    {"SliderSwingAPAilerons", "Autopilot to Yoke Swing Ailerons", 0, 200, 100, &S::SwingAPAil, 2},
    {"SliderSwingAPElevator", "Autopilot to Yoke Swing Elevator", 0, 200, 100, &S::SwingAPElev, 2},
    {"SliderAPOverruleForce", "Overrule Force (% )", 10, 100, 10, &S::APOverruleForce, 2},
    {"SliderAPOverruleTime", "Overrule Time (mS)", 1, 100, 25, &S::APOverruleTime, 2},
    {"SliderSensitivityServoModeAilerons", "Servo Sensitivity Ailerons", 0, 50, 0, &S::SensServoAil, 2},
    {"SliderSensitivityServoModeElevator", "Servo Sensitivity Elevator", 0, 50, 0, &S::SensServoElev, 2},
    {"SliderMaximumForceServoModeAilerons", "Servo Maximum Force Ailerons (%)", 0, 100, 0, &S::MaxForceServoAil, 2},
    {"SliderMaximumForceServoModeElevator", "Servo Maximum Force Elevator (%)", 0, 100, 0, &S::MaxForceServoElev, 2},
    {"SliderTrimSwitchSpeed", "Trim/Center switch Speed ", 0, 100, 20, nullptr, 3},
};
constexpr int FFBEffectAilerons = 14;
constexpr int FFBEffectElevator = 15;
constexpr int DeadbandAilerons = 2;
constexpr int DeadbandElevator = 3;
constexpr int TrimSpeed = 29;

const QString CalibrationRefused = QStringLiteral("Incorrect calibration values.\r\nRange of Ailerons or Elevator is zero or negative.");
const QString FullInWarning = QStringLiteral("WARNING: The Full-In value is normally 800-1023. Please check!");
const QString FullOutWarning = QStringLiteral("WARNING: The Full-Out value is normally 0-300. Please check!");
const QString FullLeftWarning = QStringLiteral("WARNING: The Full-Left value is normally 800-1023. Please check!");
const QString FullRightWarning = QStringLiteral("WARNING: The Full-Right value is normally 0-300. Please check!");
const QString BadCommand = QStringLiteral("Incorrect X-Plane command; Cannot be copied");
const QString BadSwitchNumber = QStringLiteral("Switch number must be a whole number from 0 to 15");


// The whole number a box starts with (0 when none), half to even, held to 16 bits.
int16_t boxNumber(const QLineEdit* box)
{
    const double v = leadingNumberOr0(box->text());
    return int16_t(std::clamp(roundHalfEven(v), -32768.0, 32767.0));
}

// Half to even into a 16-bit whole number; a value that is not a number gives 0.
int16_t wholeOf(float v)
{
    return std::isfinite(v) ? int16_t(std::clamp(roundHalfEven(double(v)), -32768.0, 32767.0)) : int16_t(0);
}

} // namespace

// ---- settings pages ------------------------------------------------------------------------

QSlider* frmConfigY1::slider(const QString& name) const { return findChild<QSlider*>(name); }

void frmConfigY1::buildSettingsPages()
{
    const char* titles[] = {"Center Mode", "FFB Settings", "AP / Servo Settings"};
    std::array<QGridLayout*, 4> grids{};
    for (int p = 0; p < 3; ++p) {
        auto* page = new QWidget(SSTab1);
        SSTab1->addTab(page, QString::fromLatin1(titles[p]));
        grids[size_t(p)] = new QGridLayout(page);
    }
    // The switches page takes the trim speed below its sixteen lists.
    auto* switchGrid = static_cast<QGridLayout*>(SSTab1->widget(3)->layout());
    auto* speedBox = new QGroupBox(QStringLiteral("Switches"), this);
    grids[3] = new QGridLayout(speedBox);
    switchGrid->addWidget(speedBox, 8, 0, 1, 4);

    std::array<int, 4> first{0, 10, 19, 29};
    for (int i = 0; i < SliderCount; ++i) {
        const SliderDef& d = SliderDefs[i];
        auto* sl = named(new QSlider(Qt::Horizontal, this), QString::fromLatin1(d.name));
        sl->setRange(d.lo, d.hi);
        sl->setValue(d.design);
        sl->setMinimumWidth(180);
        // Like a scroll bar: the value changes when the thumb is let go, the drag reports positions.
        sl->setTracking(false);
        Sliders[size_t(i)] = sl;
        const int rel = i - first[size_t(d.page)];
        QGridLayout* g = grids[size_t(d.page)];
        const int row = 2 * (rel / 2);
        const int col = 2 * (rel % 2);
        g->addWidget(new QLabel(QString::fromLatin1(d.caption), this), row, col, 1, 2);
        g->addWidget(sl, row + 1, col);
        connect(sl, &QSlider::sliderMoved, this, [this, i](int v) { Slider_Scroll(i, v); });
        connect(sl, &QSlider::valueChanged, this, [this, i] { Slider_Change(i); });
    }
    BoxAileronsSensitivity = named(new QLineEdit(QStringLiteral("50"), this), QStringLiteral("BoxAileronsSensitivity"));
    boxElevatorSensitivity = named(new QLineEdit(QStringLiteral("50"), this), QStringLiteral("boxElevatorSensitivity"));
    for (QLineEdit* b : {BoxAileronsSensitivity, boxElevatorSensitivity}) {
        b->setReadOnly(true);
        b->setMaximumWidth(60);
    }
    grids[1]->addWidget(BoxAileronsSensitivity, 5, 1);
    grids[1]->addWidget(boxElevatorSensitivity, 5, 3);

    auto check = [this](QCheckBox*& box, const char* name, const QString& caption, QGridLayout* g, int row, int col,
                        void (frmConfigY1::*handler)()) {
        box = named(new QCheckBox(caption, this), QString::fromLatin1(name));
        g->addWidget(box, row, col, 1, 2);
        connect(box, &QCheckBox::toggled, this, handler);
    };
    auto* shaker = new QGroupBox(QStringLiteral("Stick Shaker"), this);
    auto* sg = new QGridLayout(shaker);
    check(CheckStickShakerAtOverspeed, "CheckStickShakerAtOverspeed", QStringLiteral("Overspeed"), sg, 0, 0,
          &frmConfigY1::CheckStickShakerAtOverspeed_Click);
    check(CheckStickShakerAtStall, "CheckStickShakerAtStall", QStringLiteral("Stall"), sg, 0, 2,
          &frmConfigY1::CheckStickShakerAtStall_Click);
    grids[1]->addWidget(shaker, 10, 2, 2, 2);
    grids[1]->addWidget(centreOffsetGroup(), 12, 0, 1, 4);
    grids[1]->setRowStretch(13, 1);

    check(CheckEnableAPOverrule, "CheckEnableAPOverrule", QStringLiteral("Enable AP Overrule"), grids[2], 10, 0,
          &frmConfigY1::CheckEnableAPOverrule_Click);
    grids[2]->setRowStretch(12, 1);

    check(CheckEnableSwitches, "CheckEnableSwitches", QStringLiteral("Enable switches in Slave mode"), grids[3], 1, 2,
          &frmConfigY1::CheckEnableSwitches_Click);

    cmdCopySettingsYoke2 =
        named(new QPushButton(QStringLiteral("Copy Setting to Yoke #2"), this), QStringLiteral("cmdCopySettingsYoke2"));
    connect(cmdCopySettingsYoke2, &QPushButton::clicked, this, &frmConfigY1::cmdCopySettingsYoke2_Click);
    grids[0]->addWidget(cmdCopySettingsYoke2, 10, 0, 1, 2);
    grids[0]->setRowStretch(11, 1);

    auto* cal = new QWidget(SSTab1);
    SSTab1->addTab(cal, QStringLiteral("Yoke Calibration"));
    buildCalibrationPage(cal);
}

void frmConfigY1::Slider_Scroll(int index, int value)
{
    if (index < 0 || index >= SliderCount)
        return;
    if (SliderDefs[index].field)
        T.Yoke1.*SliderDefs[index].field = int16_t(value);
    else
        T.Yoke1.TrimSwitchSpeed = float(value);
    if (index == FFBEffectAilerons)
        BoxAileronsSensitivity->setText(QString::number(value));
    if (index == FFBEffectElevator)
        boxElevatorSensitivity->setText(QString::number(value));
}

void frmConfigY1::Slider_Change(int index)
{
    if (index < 0 || index >= SliderCount)
        return;
    Slider_Scroll(index, Sliders[size_t(index)]->value());
    if (index == DeadbandAilerons || index == DeadbandElevator) {
        // The other deadband may still hold a file's value its slider has not yet taken.
        link.ComposeConfigCmd(link.GaugeIDYoke, YokeCmdDeadband, deadbandSent(T.Yoke1.DeadbandAil), 0,
                              deadbandSent(T.Yoke1.DeadbandElev), 0);
        link.SendSerial();
    }
}

void frmConfigY1::CheckStickShakerAtOverspeed_Click()
{
    T.Yoke1.StickShakerOverspeed = CheckStickShakerAtOverspeed->isChecked() ? 1 : 0;
}

void frmConfigY1::CheckStickShakerAtStall_Click()
{
    T.Yoke1.StickShakerStall = CheckStickShakerAtStall->isChecked() ? 1 : 0;
}

void frmConfigY1::CheckEnableAPOverrule_Click() { T.Yoke1.EnableAPOverrule = CheckEnableAPOverrule->isChecked() ? 1 : 0; }

void frmConfigY1::CheckEnableSwitches_Click() { T.Yoke1.EnableSwitches = CheckEnableSwitches->isChecked() ? 1 : 0; }

void frmConfigY1::ShowYokeSettings()
{
    Yoke1Settings& s = T.Yoke1;
    // A value from a file outside its slider's range is shown, and kept, at the nearest end:
    // control and setting must agree, and the calibration below must still load.
    auto show = [this, &s](int i) {
        const SliderDef& d = SliderDefs[i];
        const int v = d.field ? int(s.*d.field) : (std::isfinite(s.TrimSwitchSpeed) ? wholeOf(s.TrimSwitchSpeed) : 0);
        const int clamped = std::clamp(v, d.lo, d.hi);
        Sliders[size_t(i)]->setValue(clamped);
        Slider_Scroll(i, clamped);
    };
    for (int i = 0; i <= 3; ++i)
        show(i);
    // Shown as stored, so a save writes them back unchanged; the loop holds them to the
    // range it can work with where it uses them.
    boxStbyTimer->setText(QString::number(s.StandbyTimer));
    boxStbyThreshold->setText(QString::number(s.StandbyThreshold));
    for (int i = 4; i <= 18; ++i)
        show(i);
    CheckStickShakerAtOverspeed->setChecked(s.StickShakerOverspeed != 0);
    CheckStickShakerAtStall->setChecked(s.StickShakerStall != 0);
    for (int i = 19; i <= 24; ++i)
        show(i);
    CheckEnableAPOverrule->setChecked(s.EnableAPOverrule != 0);
    for (int i = 25; i <= 28; ++i)
        show(i);
    if (s.SlaveFollowsMaster == 1)
        optionIfyokeSlaveFollowMaster->setChecked(true);
    else
        optionIfYokeSlaveFollowSimulator->setChecked(true);
    for (int i = 0; i < 16; ++i) {
        const int fn = s.SwitchFunction[size_t(i)];
        // A function number the list does not hold shows blank; the loop ignores it.
        ComboSwitchFunction[size_t(i)]->setCurrentIndex(fn < ComboSwitchFunction[size_t(i)]->count() ? fn : -1);
    }
    CheckEnableSwitches->setChecked(s.EnableSwitches != 0);
    show(TrimSpeed);
    loop.RollCentreOffset = 0;
    loop.PitchCentreOffset = 0;
    if (calibrating_)
        leaveCalibration();
    else
        loadSavedCalibration();
}

void frmConfigY1::cmdCopySettingsYoke2_Click()
{
    const Yoke1Settings& a = T.Yoke1;
    Yoke2Settings& b = T.Yoke2;
    for (int16_t S::*f : {&S::StandbyTimer, &S::ForceThresholdAil, &S::ForceThresholdElev, &S::DeadbandAil,
                          &S::DeadbandElev, &S::SensCentreAil, &S::SensCentreElev, &S::CentreCorrAil,
                          &S::CentreCorrElev, &S::MaxForceCentreAil, &S::MaxForceCentreElev, &S::WheelsShockFreq,
                          &S::WheelsShockForce, &S::TurbulenceAil, &S::TurbulenceElev, &S::FFBEffectAil,
                          &S::FFBEffectElev, &S::MaxForceFFBAil, &S::MaxForceFFBElev, &S::ElevatorCorrection,
                          &S::SensFollowAPAil, &S::SensFollowAPElev, &S::MaxForceFollowAPAil, &S::MaxForceFollowAPElev,
                          &S::SwingAPAil, &S::SwingAPElev, &S::APOverruleForce, &S::APOverruleTime,
                          &S::EnableAPOverrule, &S::SensServoAil, &S::SensServoElev, &S::MaxForceServoAil,
                          &S::MaxForceServoElev})
        b.*f = a.*f;
    for (uint8_t S::*f : {&S::StandbyThreshold, &S::StickShakerOverspeed, &S::StickShakerStall, &S::AutoSwitchFFBAP,
                          &S::SlaveFollowsMaster})
        b.*f = a.*f;
    std::copy_n(a.SwitchFunction.begin(), 16, b.SwitchFunction.begin());
    b.EnableSwitches = a.EnableSwitches;
    b.TrimSwitchSpeed = wholeOf(a.TrimSwitchSpeed);
    std::copy_n(a.CalibrationSaved.begin(), 4, b.CalibrationSaved.begin());
    boxStbyTimer->setText(QString::number(a.StandbyTimer));
    boxStbyThreshold->setText(QString::number(a.StandbyThreshold));
}

// ---- calibration -------------------------------------------------------------------------------

void frmConfigY1::buildCalibrationPage(QWidget* page)
{
    auto* g = new QGridLayout(page);
    CmdStartCalibration =
        named(new QPushButton(QStringLiteral("Start Calibration"), this), QStringLiteral("CmdStartCalibration"));
    g->addWidget(CmdStartCalibration, 0, 0);
    auto* live = new QGroupBox(QStringLiteral("Actual Yoke positions"), this);
    auto* lg = new QGridLayout(live);
    boxCalibrationAilerons = display(QStringLiteral("boxCalibrationAilerons"), QStringLiteral("Ailerons"), lg, 0, 0);
    boxCalibrationElevator = display(QStringLiteral("boxCalibrationElevator"), QStringLiteral("Elevator"), lg, 1, 0);
    g->addWidget(live, 1, 0, 1, 2);

    struct Row {
        QPushButton*& button;
        const char* name;
        const char* caption;
        QCheckBox*& tick;
        const char* tickName;
        QLineEdit*& limit;
        const char* limitName;
        void (frmConfigY1::*handler)();
    };
    const Row rows[] = {
        {CmdFullIn, "CmdFullIn", "Push Yoke full in and press ->", Check1, "Check1", boxMaximumElevator,
         "boxMaximumElevator", &frmConfigY1::CmdFullIn_Click},
        {CmdFullOut, "CmdFullOut", "Pull Yoke full out and press ->", Check2, "Check2", boxMinimumElevator,
         "boxMinimumElevator", &frmConfigY1::CmdFullOut_Click},
        {CmdFullLeft, "CmdFullLeft", "Rotate Yoke full left and press ->", Check3, "Check3", boxmaximumailerons,
         "boxmaximumailerons", &frmConfigY1::CmdFullLeft_Click},
        {cmdFullRight, "cmdFullRight", "Rotate Yoke full right and press ->", Check4, "Check4", boxMinimumAilerons,
         "boxMinimumAilerons", &frmConfigY1::cmdFullRight_Click},
    };
    int r = 2;
    for (const Row& row : rows) {
        g->addWidget(new QLabel(QString::fromLatin1(row.caption), this), r, 0);
        row.button = named(new QPushButton(QStringLiteral("Set"), this), QString::fromLatin1(row.name));
        g->addWidget(row.button, r, 1);
        row.tick = named(new QCheckBox(this), QString::fromLatin1(row.tickName));
        row.tick->setEnabled(false);
        g->addWidget(row.tick, r, 2);
        row.limit = named(new QLineEdit(QStringLiteral("0"), this), QString::fromLatin1(row.limitName));
        row.limit->setReadOnly(true);
        g->addWidget(row.limit, r, 3);
        connect(row.button, &QPushButton::clicked, this, row.handler);
        ++r;
    }
    CmdCalibrationDone = named(new QPushButton(QStringLiteral("Done/Save"), this), QStringLiteral("CmdCalibrationDone"));
    g->addWidget(CmdCalibrationDone, r, 1);
    g->setRowStretch(r + 1, 1);
    g->setColumnStretch(4, 1);
    CalibrationTimer = named(new QTimer(this), QStringLiteral("CalibrationTimer"));
    CalibrationTimer->setInterval(20);
    connect(CalibrationTimer, &QTimer::timeout, this, &frmConfigY1::CalibrationTimer_Timer);
    connect(CmdStartCalibration, &QPushButton::clicked, this, &frmConfigY1::CmdStartCalibration_Click);
    connect(CmdCalibrationDone, &QPushButton::clicked, this, &frmConfigY1::CmdCalibrationDone_Click);
}

void frmConfigY1::loadSavedCalibration()
{
    YokeCalibration& c = YokeState.Yoke1Cal;
    loadCalibration(c, T.Yoke1.CalibrationSaved);
    boxMaximumElevator->setText(QString::number(c.ElevMax));
    boxMinimumElevator->setText(QString::number(c.ElevMin));
    boxmaximumailerons->setText(QString::number(c.AilMax));
    boxMinimumAilerons->setText(QString::number(c.AilMin));
    loop.RollCentre = c.AilCentre;
    loop.PitchCentre = c.ElevCentre;
    showCalibrationState();
}

void frmConfigY1::leaveCalibration()
{
    if (!calibrating_)
        return;
    calibrating_ = false;
    CalibrationTimer->stop();
    loadSavedCalibration();
    // A run window's Stop or Configuration meanwhile closed the link: it stays closed.
    releaseUdpHold(false);
}

void frmConfigY1::CmdStartCalibration_Click()
{
    OptionOFF_Click();
    cmdRun_Click();
    YokeCalibration& c = YokeState.Yoke1Cal;
    boxMaximumElevator->setText(QString::number(c.ElevMax));
    boxMinimumElevator->setText(QString::number(c.ElevMin));
    boxmaximumailerons->setText(QString::number(c.AilMax));
    boxMinimumAilerons->setText(QString::number(c.AilMin));
    holdUdpClosed();
    // The reply handler then delivers raw - 512.
    c.ElevScale = 1.0f;
    c.AilScale = 1.0f;
    c.ElevCentre = 512;
    c.AilCentre = 512;
    calibrating_ = true;
    CalibrationTimer->start();
}

void frmConfigY1::CalibrationTimer_Timer()
{
    boxCalibrationAilerons->setText(QString::number(YokeState.Yoke1.Roll + 512));
    boxCalibrationElevator->setText(QString::number(YokeState.Yoke1.Pitch + 512));
}

void frmConfigY1::setLimit(QLineEdit* source, int16_t& limit, QLineEdit* box, QCheckBox* tick, bool high,
                           const QString& warning)
{
    limit = boxNumber(source);
    box->setText(QString::number(limit));
    const int16_t v = boxNumber(box);
    if (high ? v < 800 : v > 300)
        MsgBox(warning);
    tick->setChecked(true);
}

void frmConfigY1::CmdFullIn_Click()
{
    setLimit(boxCalibrationElevator, YokeState.Yoke1Cal.ElevMax, boxMaximumElevator, Check1, true, FullInWarning);
}

void frmConfigY1::CmdFullOut_Click()
{
    setLimit(boxCalibrationElevator, YokeState.Yoke1Cal.ElevMin, boxMinimumElevator, Check2, false, FullOutWarning);
}

void frmConfigY1::CmdFullLeft_Click()
{
    setLimit(boxCalibrationAilerons, YokeState.Yoke1Cal.AilMax, boxmaximumailerons, Check3, true, FullLeftWarning);
}

void frmConfigY1::cmdFullRight_Click()
{
    setLimit(boxCalibrationAilerons, YokeState.Yoke1Cal.AilMin, boxMinimumAilerons, Check4, false, FullRightWarning);
}

void frmConfigY1::CmdCalibrationDone_Click()
{
    YokeCalibration& c = YokeState.Yoke1Cal;
    const int elev = c.ElevMax - c.ElevMin;
    const int ail = c.AilMax - c.AilMin;
    // A range beyond 16 bits is as wrong as a negative one.
    if (elev <= 0 || ail <= 0 || elev > 32767 || ail > 32767) {
        MsgBox(CalibrationRefused);
        return;
    }
    c.derive();
    loop.RollCentre = c.AilCentre;
    loop.PitchCentre = c.ElevCentre;
    T.Yoke1.CalibrationSaved[0] = c.ElevMin;
    T.Yoke1.CalibrationSaved[1] = c.ElevMax;
    T.Yoke1.CalibrationSaved[2] = c.AilMin;
    T.Yoke1.CalibrationSaved[3] = c.AilMax;
    CalibrationTimer->stop();
    calibrating_ = false;
    showCalibrationState();
    releaseUdpHold(true);
}

void frmConfigY1::Form_Unload() { leaveCalibration(); }

void frmConfigY1::hideEvent(QHideEvent* e)
{
    leaveCalibration();
    YokeWindow::hideEvent(e);
}

// ---- switch assignment and the command list ----------------------------------------------------

void frmConfigY1::buildCommandPanel(QGridLayout* g, int row)
{
    auto* panel = new QGroupBox(QStringLiteral("X-Plane Commands"), this);
    auto* pg = new QGridLayout(panel);
    cmdGetCommands = named(new QPushButton(QStringLiteral("Get File"), this), QStringLiteral("cmdGetCommands"));
    SearchText = named(new QLineEdit(this), QStringLiteral("SearchText"));
    CmdsearchCmnd = named(new QPushButton(QStringLiteral("Next"), this), QStringLiteral("CmdsearchCmnd"));
    ListXplaneCmnds = named(new QListWidget(this), QStringLiteral("ListXplaneCmnds"));
    // A line too long for the list (the missing-file line) wraps instead of being cut.
    ListXplaneCmnds->setWordWrap(true);
    boxSwitchNumber = named(new QLineEdit(this), QStringLiteral("boxSwitchNumber"));
    boxSwitchNumber->setMaximumWidth(50);
    boxSelectedCommand = named(new QLineEdit(this), QStringLiteral("boxSelectedCommand"));
    cmdSetCommandForSwitch = named(new QPushButton(QStringLiteral("Set"), this), QStringLiteral("cmdSetCommandForSwitch"));
    cmdTestCommand = named(new QPushButton(QStringLiteral("Test Cmnd"), this), QStringLiteral("cmdTestCommand"));
    pg->addWidget(cmdGetCommands, 0, 0);
    pg->addWidget(new QLabel(QStringLiteral("Search"), this), 0, 1);
    pg->addWidget(SearchText, 0, 2);
    pg->addWidget(CmdsearchCmnd, 0, 3);
    pg->addWidget(ListXplaneCmnds, 1, 0, 1, 4);
    pg->addWidget(new QLabel(QStringLiteral("Switch"), this), 2, 0);
    pg->addWidget(boxSwitchNumber, 2, 1);
    pg->addWidget(boxSelectedCommand, 2, 2);
    pg->addWidget(cmdSetCommandForSwitch, 2, 3);
    pg->addWidget(cmdTestCommand, 3, 3);
    g->addWidget(panel, 0, 4, row + 1, 1);
    g->setColumnStretch(4, 1);
    g->setRowStretch(row + 1, 1);
    connect(cmdGetCommands, &QPushButton::clicked, this, &frmConfigY1::cmdGetCommands_Click);
    connect(CmdsearchCmnd, &QPushButton::clicked, this, &frmConfigY1::CmdsearchCmnd_Click);
    connect(cmdSetCommandForSwitch, &QPushButton::clicked, this, &frmConfigY1::cmdSetCommandForSwitch_Click);
    connect(cmdTestCommand, &QPushButton::clicked, this, &frmConfigY1::cmdTestCommand_Click);
    connect(ListXplaneCmnds, &QListWidget::currentRowChanged, this, [this] { ListXplaneCmnds_Click(); });
    connect(ListXplaneCmnds, &QListWidget::itemClicked, this, [this] { ListXplaneCmnds_Click(); });
}

void frmConfigY1::ComboSwitchFunction_Click(int Index)
{
    if (Index < 0 || Index > 15)
        return;
    const int fn = ComboSwitchFunction[size_t(Index)]->currentIndex();
    if (fn < 0)
        return;
    T.Yoke1.SwitchFunction[size_t(Index)] = uint8_t(fn);
    if (fn == SwitchXplaneCommand) {
        boxSwitchNumber->setText(QString::number(Index));
        boxSelectedCommand->setText(T.Yoke1.SwitchCommand[size_t(Index)]);
    }
}

void frmConfigY1::SwitchIndicator_Click(int Index) { ComboSwitchFunction_Click(Index); }

bool frmConfigY1::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < 16; ++i)
            if (o == SwitchIndicator[size_t(i)])
                SwitchIndicator_Click(i);
    return YokeWindow::eventFilter(o, e);
}

void frmConfigY1::cmdGetCommands_Click()
{
    ListXplaneCmnds->clear();
    QFile f(XplaneCommandsFile);
    const bool found = f.open(QIODevice::ReadOnly);
    const XplaneCommandList list = parseXplaneCommands(found ? f.readAll() : QByteArray(), found);
    CommandCount = list.CommandCount;
    ListXplaneCmnds->addItems(list.lines);
}

void frmConfigY1::ListXplaneCmnds_Click()
{
    if (QListWidgetItem* item = ListXplaneCmnds->currentItem())
        boxSelectedCommand->setText(commandOfListLine(item->text()));
}

void frmConfigY1::CmdsearchCmnd_Click()
{
    if (CommandCount <= 0)
        return;
    // Only the commands read: never past the end of the list.
    const int last = std::min<int>(CommandCount, ListXplaneCmnds->count()) - 1;
    if (last < 0)
        return;
    if (SearchPosition >= last || SearchPosition < 0)
        SearchPosition = 0;
    const QString wanted = SearchText->text().toLower();
    for (int i = SearchPosition; i <= last; ++i) {
        ListXplaneCmnds->setCurrentRow(i);
        if (ListXplaneCmnds->item(i)->text().toLower().contains(wanted)) {
            SearchPosition = int16_t(i + 1);
            return;
        }
        SearchPosition = int16_t(i);
    }
}

void frmConfigY1::cmdSetCommandForSwitch_Click()
{
    bool ok = false;
    const int n = boxSwitchNumber->text().trimmed().toInt(&ok);
    if (!ok || n < 0 || n > 15) {
        MsgBox(BadSwitchNumber);
        return;
    }
    const QString text = boxSelectedCommand->text();
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    T.Yoke1.SwitchCommand[size_t(n)] = QStringLiteral("#0:") + (blank < 0 ? text : text.left(blank)) + QStringLiteral("\r\n");
}

void frmConfigY1::cmdTestCommand_Click()
{
    const QListWidgetItem* item = ListXplaneCmnds->currentItem();
    const QString line = item ? item->text() : QString();
    if (line.size() < 6) {
        MsgBox(BadCommand);
        return;
    }
    const QString rest = line.mid(5);
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    OpenSimCom();
    SendXplaneCommand(QStringLiteral("#0:") + (blank < 0 ? rest : rest.left(blank)) + QStringLiteral("\r\n"), 0);
}

void frmConfigY1::swapMasterSlave()
{
    frmConfigY2* y2 = Forms::get<frmConfigY2>();
    if (YokeState.Yoke1Slave != 0) {
        cmdSetMaster_Click();
        OptionFFB_Click();
        y2->cmdSetSlave_Click();
        y2->OptionServoMode_Click();
    } else {
        cmdSetSlave_Click();
        OptionServoMode_Click();
        y2->cmdSetMaster_Click();
        y2->OptionFFB_Click();
    }
}
