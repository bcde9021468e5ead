#include "dialogs/needle/ConfigGaugeVOR.h"

#include "config/Tables.h"
#include "config/UnitTypes.h"
#include "dialogs/needle/IndicatorWords.h"
#include "dialogs/needle/UnitWords.h"
#include "platform/ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {

using namespace IndicatorWords;
constexpr int NeedleCentre = UnitWords::Centre315;

QSlider* speedSlider(QWidget* parent, const char* name, int design)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, 100);
    s->setSingleStep(5);
    s->setPageStep(10);
    s->setValue(design);
    return s;
}

QRadioButton* arrayOption(QWidget* parent, const char* name, int index, const char* caption)
{
    auto* b = new QRadioButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
    return b;
}

// The needle goes to v even when it already stands there (the slider then raises nothing).
void moveOrResend(EchoSlider* s, int v, const std::function<void(int)>& moved)
{
    if (s->slider->value() != v)
        s->slider->setValue(v);
    else
        moved(v);
}

} // namespace

ConfigGaugeVOR::ConfigGaugeVOR(QWidget* parent) : UnitDialogFrame(UnitDialog::ConfigGaugeVOR, parent) {}

bool ConfigGaugeVOR::isVor1() const { return record().GaugeType == uint8_t(UnitType::Vor1Indicator); }

void ConfigGaugeVOR::buildControls(QWidget* c)
{
    auto* assign = new QGroupBox(QStringLiteral("Gauge Assignment and Settings"), c);
    auto* a = new QGridLayout(assign);
    addIdRows(a);
    BoxGaugename->setMinimumWidth(250);
    NewGaugeID->setMinimumWidth(80);

    auto* speeds = new QGroupBox(QStringLiteral("Needle and  Indicator speeds"), c);
    SliderSpeed = speedSlider(speeds, "SliderSpeed", 60);
    Slider1 = speedSlider(speeds, "Slider1", 80);
    auto* sp = new QGridLayout(speeds);
    sp->addWidget(new QLabel(QStringLiteral("LOC and GS Needles")), 0, 0);
    sp->addWidget(new QLabel(QStringLiteral("Slow")), 0, 1);
    sp->addWidget(SliderSpeed, 0, 2);
    sp->addWidget(new QLabel(QStringLiteral("Fast")), 0, 3);
    sp->addWidget(new QLabel(QStringLiteral("Indicator  Disk")), 1, 0);
    sp->addWidget(new QLabel(QStringLiteral("Slow")), 1, 1);
    sp->addWidget(Slider1, 1, 2);
    sp->addWidget(new QLabel(QStringLiteral("Fast")), 1, 3);
    onUserMove(SliderSpeed, [this](int s) { send(3, vorNeedleSpeed(s)); });
    onUserMove(Slider1, [this](int s) { send(14, vorDiskSpeed(s)); });

    auto* compass = new CompassFrame(*this, c);
    boxCourse = compass->boxCourse;
    poll = compass->poll;
    CheckBlockWriteToSim = new QCheckBox(QStringLiteral("Disable write Coarse to Simulator"), compass->frame);
    CheckBlockWriteToSim->setObjectName(QStringLiteral("CheckBlockWriteToSim"));
    CheckBlockWriteToSim->setToolTip(QStringLiteral("Use in case another Add-On will set Coarse"));
    compass->rows->addWidget(CheckBlockWriteToSim, 2, 0, 1, 3);

    auto* disk = new QGroupBox(QStringLiteral("Calibrate Indicator Positions"), c);
    Sliderindicator = new QSlider(Qt::Horizontal, disk);
    Sliderindicator->setObjectName(QStringLiteral("Sliderindicator"));
    Sliderindicator->setRange(0, 3775);
    Sliderindicator->setSingleStep(1);
    Sliderindicator->setPageStep(20);
    boxindicatorvalue = ui::displayBox(disk, "boxindicatorvalue", QStringLiteral("0"));
    boxindicatorvalue->setMaximumWidth(60);
    auto* cmdRestCalibrateDisk = namedButton(disk, "cmdRestCalibrateDisk", QStringLiteral("Reset"));
    auto* cmdCalibrateDisk = namedButton(disk, "cmdCalibrateDisk", QStringLiteral("Calibrate"));
    auto* diskHelp = new QLabel(QStringLiteral("Depress the Reset button. Then use slider to set indicators \"FROM\" and  "
                                               "\"GS\" (in case VOR1)  Then depress the Calibrate Button"),
                                disk);
    diskHelp->setWordWrap(true);
    auto* d = new QGridLayout(disk);
    d->addWidget(diskHelp, 0, 0, 1, 4);
    d->addWidget(new QLabel(QStringLiteral("Indicator  Disk Position")), 1, 0);
    d->addWidget(Sliderindicator, 1, 1, 1, 3);
    d->addWidget(new QLabel(QStringLiteral("Value")), 2, 0);
    d->addWidget(boxindicatorvalue, 2, 1);
    d->addWidget(cmdRestCalibrateDisk, 2, 2);
    d->addWidget(cmdCalibrateDisk, 2, 3);
    onUserMove(Sliderindicator, [this](int v) { Sliderindicator_Scroll(v); });
    connect(cmdRestCalibrateDisk, &QPushButton::clicked, this, &ConfigGaugeVOR::cmdRestCalibrateDisk_Click);
    connect(cmdCalibrateDisk, &QPushButton::clicked, this, &ConfigGaugeVOR::cmdCalibrateDisk_Click);

    auto* needles = new QGroupBox(QStringLiteral("Calibrate Needle(s)"), c);
    auto* cmdClearCal = namedButton(needles, "cmdClearCal", QStringLiteral("Clear Calibration"));
    auto* cmdCenterLocNeedle = namedButton(needles, "cmdCenterLocNeedle", QStringLiteral("Set LOC Needle"));
    auto* cmdCenterGSneedle = namedButton(needles, "cmdCenterGSneedle", QStringLiteral("Set GS Needle"));
    auto* cmdRecalibrate = namedButton(needles, "cmdRecalibrate", QStringLiteral("Test Calibration"));
    auto* needleHelp = new QLabel(QStringLiteral("Use sliders to set needle(s) to center and click the Set LOC/set GS "
                                                 "Needle button(s). Start with Clear Calibration."),
                                  needles);
    needleHelp->setWordWrap(true);
    auto* n = new QGridLayout(needles);
    n->addWidget(needleHelp, 0, 0, 1, 4);
    n->addWidget(cmdClearCal, 1, 0);
    n->addWidget(cmdCenterLocNeedle, 1, 1);
    n->addWidget(cmdCenterGSneedle, 1, 2);
    n->addWidget(cmdRecalibrate, 1, 3);
    connect(cmdClearCal, &QPushButton::clicked, this, &ConfigGaugeVOR::cmdClearCal_Click);
    connect(cmdCenterLocNeedle, &QPushButton::clicked, this, &ConfigGaugeVOR::cmdCenterLocNeedle_Click);
    connect(cmdCenterGSneedle, &QPushButton::clicked, this, &ConfigGaugeVOR::cmdCenterGSneedle_Click);
    connect(cmdRecalibrate, &QPushButton::clicked, this, &ConfigGaugeVOR::cmdRecalibrate_Click);

    auto* test = new QGroupBox(QStringLiteral("Test Gauge"), c);
    loc = new EchoSlider(test, "SliderValue1", "BoxtestValue1", [this](int v) { send(5, v); }, true);
    gs = new EchoSlider(test, "SliderValue2", "BoxTestValue2", [this](int v) { send(6, v); }, true);
    for (EchoSlider* s : {loc, gs}) {
        // The box shows "0" at design while the needle stands at the centre.
        const QSignalBlocker quiet(s->slider);
        s->setScale(2 * NeedleCentre, 1, 20);
        s->slider->setValue(NeedleCentre);
    }
    auto* cmdCenterLOC = namedButton(test, "cmdCenterLOC", QStringLiteral("Center"));
    auto* Command1 = namedButton(test, "Command1", QStringLiteral("Center"));
    auto* t = new QGridLayout(test);
    t->addWidget(new QLabel(QStringLiteral("LOC Needle")), 0, 0);
    t->addWidget(new QLabel(QStringLiteral("Left")), 0, 1);
    t->addWidget(loc->slider, 0, 2);
    t->addWidget(new QLabel(QStringLiteral("Right")), 0, 3);
    t->addWidget(new QLabel(QStringLiteral("Value")), 0, 4);
    t->addWidget(loc->box, 0, 5);
    t->addWidget(cmdCenterLOC, 0, 6);
    t->addWidget(new QLabel(QStringLiteral("GS Needle\n(VOR1 only)")), 1, 0);
    t->addWidget(new QLabel(QStringLiteral("Up")), 1, 1);
    t->addWidget(gs->slider, 1, 2);
    t->addWidget(new QLabel(QStringLiteral("Down")), 1, 3);
    t->addWidget(new QLabel(QStringLiteral("Value")), 1, 4);
    t->addWidget(gs->box, 1, 5);
    t->addWidget(Command1, 1, 6);
    connect(cmdCenterLOC, &QPushButton::clicked, this, &ConfigGaugeVOR::cmdCenterLOC_Click);
    connect(Command1, &QPushButton::clicked, this, &ConfigGaugeVOR::Command1_Click);

    auto* indicators = new QGroupBox(QStringLiteral("Test Indicator Positions"), c);
    auto* toFrom = new QGroupBox(QStringLiteral("To/From Flag"), indicators);
    const char* toFromCaptions[] = {"To", "None", "From"};
    auto* tf = new QHBoxLayout(toFrom);
    for (int i = 0; i < 3; ++i) {
        SetToFromFlag[size_t(i)] = arrayOption(toFrom, "SetToFromFlag", i, toFromCaptions[i]);
        tf->addWidget(SetToFromFlag[size_t(i)]);
    }
    SetToFromFlag[0]->setChecked(true);
    auto* gsFlag = new QGroupBox(QStringLiteral("GS flag (VOR1 only)"), indicators);
    const char* gsCaptions[] = {"Off", "GS"};
    auto* gf = new QHBoxLayout(gsFlag);
    for (int i = 0; i < 2; ++i) {
        setGSflag[size_t(i)] = arrayOption(gsFlag, "setGSflag", i, gsCaptions[i]);
        gf->addWidget(setGSflag[size_t(i)]);
    }
    setGSflag[0]->setChecked(true);
    auto* CmdSetIndicators = namedButton(indicators, "CmdSetIndicators", QStringLiteral("Set"));
    auto* in = new QHBoxLayout(indicators);
    in->addWidget(toFrom);
    in->addWidget(gsFlag);
    in->addWidget(CmdSetIndicators);
    connect(CmdSetIndicators, &QPushButton::clicked, this, &ConfigGaugeVOR::CmdSetIndicators_Click);

    auto* lights = new LightsPair(*this, c);
    auto* backlight = new BacklightFrame(*this, c);

    auto* lightRow = new QWidget(c);
    auto* lr = new QHBoxLayout(lightRow);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->addWidget(lights->frame);
    lr->addWidget(backlight->FrameBacklight, 1);
    layOutColumns(c, {assign, speeds, compass->frame, disk}, {needles, test, indicators, lightRow}, buttonRow());
}

void ConfigGaugeVOR::opening() { CheckBlockWriteToSim->setChecked(record().GaugePlate1 == 1); }

void ConfigGaugeVOR::activation() { poll->start(); }

void ConfigGaugeVOR::cmdCenterLOC_Click() { loc->slider->setValue(NeedleCentre); }

void ConfigGaugeVOR::Command1_Click() { gs->slider->setValue(NeedleCentre); }

void ConfigGaugeVOR::cmdCenterLocNeedle_Click()
{
    centreOffset = loc->slider->value() - NeedleCentre;
    send(4, centreOffset);
}

void ConfigGaugeVOR::cmdCenterGSneedle_Click()
{
    centreOffset = gs->slider->value() - NeedleCentre;
    send(9, centreOffset);
}

void ConfigGaugeVOR::cmdClearCal_Click()
{
    send(9, 0);
    send(4, 0);
    moveOrResend(loc, NeedleCentre, [this](int v) { send(5, v); });
    moveOrResend(gs, NeedleCentre, [this](int v) { send(6, v); });
}

void ConfigGaugeVOR::cmdRecalibrate_Click() { send(1, 0); }

void ConfigGaugeVOR::Sliderindicator_Scroll(int value)
{
    boxindicatorvalue->setText(QString::number(value));
    send(10, value);
}

void ConfigGaugeVOR::cmdRestCalibrateDisk_Click()
{
    Sliderindicator->setValue(0);
    Sliderindicator_Scroll(0);
}

void ConfigGaugeVOR::cmdCalibrateDisk_Click()
{
    for (int value : flagDiskSequence(Sliderindicator->value(), isVor1())) {
        diskPosition = value & 0xFFF;
        send(13, value);
    }
}

void ConfigGaugeVOR::CmdSetIndicators_Click()
{
    ToFrom flag = ToFrom::None;
    for (int i = 0; i < 3; ++i)
        if (SetToFromFlag[size_t(i)]->isChecked())
            flag = ToFrom(i);
    flags = flagsWord(flag, setGSflag[1]->isChecked(), isVor1());
    send(12, flags);
}

std::optional<std::vector<FieldWrite>> ConfigGaugeVOR::writtenFields()
{
    return std::vector<FieldWrite>{{FFunction1, 31}, {FPlate1, CheckBlockWriteToSim->isChecked() ? 1 : 0}};
}
