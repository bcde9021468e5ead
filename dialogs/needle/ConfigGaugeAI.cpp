#include "dialogs/needle/ConfigGaugeAI.h"

#include "dialogs/needle/IndicatorWords.h"
#include "platform/ui/Controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <array>

namespace {

using namespace IndicatorWords;

constexpr std::array<Nudge, 4> BankNudges{{{"BL10", "<<", 50}, {"BL1", "<", 1}, {"BR1", ">", -1}, {"BR10", ">>", -50}}};
constexpr std::array<Nudge, 4> PitchNudges{{{"PL10", "<<", 20}, {"PL1", "<", 1}, {"PR1", ">", -1}, {"PR10", ">>", -20}}};

QSlider* motorSpeed(QWidget* parent, const char* name, int design)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(0, 600);
    s->setPageStep(50);
    s->setValue(design);
    return s;
}

// A new scale without passing through a clamped value: the unit hears only the centre,
// and only when the needle moves.
void setScale(EchoSlider* s, int last, int centre, int small, int large)
{
    {
        const QSignalBlocker quiet(s->slider);
        s->slider->setRange(0, last);
    }
    s->slider->setSingleStep(small);
    s->slider->setPageStep(large);
    s->slider->setValue(centre);
}

void setDesign(EchoSlider* s, int last, int centre, int small, int large)
{
    const QSignalBlocker quiet(s->slider);
    s->setScale(last, small, large);
    s->slider->setValue(centre);
    s->box->setText(QString::number(centre));
}

} // namespace

ConfigGaugeAI::ConfigGaugeAI(QWidget* parent) : UnitDialogFrame(UnitDialog::ConfigGaugeAI, parent) {}

void ConfigGaugeAI::buildControls(QWidget* c)
{
    Timer1 = nullptr;   // the last loading's timer leaves with its controls
    // This dialog shows no tool tips.
    NewGaugeID->setToolTip({});
    CmdUninstall->setToolTip({});

    auto* assign = new QGroupBox(QStringLiteral("Gauge Assignment and Settings"), c);
    BoxModel = ui::displayBox(assign, "BoxModel", QStringLiteral("---"));
    BoxModel->setMaximumWidth(60);
    SliderBankSpeed = motorSpeed(assign, "SliderBankSpeed", 250);
    SliderPitchSpeed = motorSpeed(assign, "SliderPitchSpeed", 600);
    auto* cmdSetBankSpeedl = namedButton(assign, "cmdSetBankSpeedl", QStringLiteral("Set"));
    auto* cmdSetPitchSpeed = namedButton(assign, "cmdSetPitchSpeed", QStringLiteral("Set"));
    auto* a = new QGridLayout(assign);
    a->addWidget(new QLabel(QStringLiteral("Current Gauge ID:")), 0, 0);
    a->addWidget(GaugeID, 0, 1);
    a->addWidget(typeLabel(), 0, 2);
    a->addWidget(BoxGaugename, 0, 3, 1, 2);
    a->addWidget(new QLabel(QStringLiteral("New ID:")), 1, 0);
    a->addWidget(NewGaugeID, 1, 1);
    a->addWidget(new QLabel(QStringLiteral("Model")), 1, 2);
    a->addWidget(BoxModel, 1, 3);
    a->addWidget(new QLabel(QStringLiteral("Slow")), 2, 1, Qt::AlignLeft);
    a->addWidget(new QLabel(QStringLiteral("Fast")), 2, 3, Qt::AlignRight);
    a->addWidget(new QLabel(QStringLiteral("Bankspeed")), 3, 0);
    a->addWidget(SliderBankSpeed, 3, 1, 1, 3);
    a->addWidget(cmdSetBankSpeedl, 3, 4);
    a->addWidget(new QLabel(QStringLiteral("Pitchspeed")), 4, 0);
    a->addWidget(SliderPitchSpeed, 4, 1, 1, 3);
    a->addWidget(cmdSetPitchSpeed, 4, 4);
    NewGaugeID->setMinimumWidth(80);
    connect(cmdSetBankSpeedl, &QPushButton::clicked, this, &ConfigGaugeAI::cmdSetBankSpeedl_Click);
    connect(cmdSetPitchSpeed, &QPushButton::clicked, this, &ConfigGaugeAI::cmdSetPitchSpeed_Click);

    auto* rotate = new QGroupBox(QStringLiteral("Rotate and Test"), c);
    auto* cmdMovePitch = namedButton(rotate, "cmdMovePitch", QStringLiteral("Test Pitch"));
    auto* Command1 = namedButton(rotate, "Command1", QStringLiteral("Stop"));
    auto* cmdRotateCW = namedButton(rotate, "cmdRotateCW", QStringLiteral("Bank CW"));
    auto* cmdRotateCCW = namedButton(rotate, "cmdRotateCCW", QStringLiteral("Bank  CCW"));
    auto* r = new QHBoxLayout(rotate);
    for (QPushButton* b : {cmdMovePitch, Command1, cmdRotateCW, cmdRotateCCW})
        r->addWidget(b);
    connect(cmdMovePitch, &QPushButton::clicked, this, &ConfigGaugeAI::cmdMovePitch_Click);
    connect(Command1, &QPushButton::clicked, this, &ConfigGaugeAI::Command1_Click);
    connect(cmdRotateCW, &QPushButton::clicked, this, &ConfigGaugeAI::cmdRotateCW_Click);
    connect(cmdRotateCCW, &QPushButton::clicked, this, &ConfigGaugeAI::cmdRotateCCW_Click);

    auto* calibrateRow = new QWidget(c);
    auto* calibrate = new QGroupBox(QStringLiteral("Calibrate"), calibrateRow);
    auto* k = new QGridLayout(calibrate);
    k->addWidget(new QLabel(QStringLiteral("Bank")), 0, 0);
    int col = 1;
    for (QPushButton* b : nudgeButtons(calibrate, BankNudges, [this](int step) { send(10, step); }))
        k->addWidget(b, 0, col++);
    k->addWidget(new QLabel(QStringLiteral("Pitch")), 1, 0);
    col = 1;
    for (QPushButton* b : nudgeButtons(calibrate, PitchNudges, [this](int step) { send(11, step); }))
        k->addWidget(b, 1, col++);
    auto* cmdRecalibrate = namedButton(calibrate, "cmdRecalibrate", QStringLiteral("Test"));
    auto* cmdResetCalibration = namedButton(calibrate, "cmdResetCalibration", QStringLiteral("Clear calibration"));
    k->addWidget(cmdRecalibrate, 2, 1, 1, 2);
    k->addWidget(cmdResetCalibration, 2, 3, 1, 2);
    auto* cmdSetCalibration = namedButton(calibrateRow, "cmdSetCalibration", QStringLiteral("Save calibration"));
    auto* cr = new QHBoxLayout(calibrateRow);
    cr->setContentsMargins(0, 0, 0, 0);
    cr->addWidget(calibrate, 1);
    cr->addWidget(cmdSetCalibration, 0, Qt::AlignBottom);
    connect(cmdRecalibrate, &QPushButton::clicked, this, &ConfigGaugeAI::cmdRecalibrate_Click);
    connect(cmdResetCalibration, &QPushButton::clicked, this, &ConfigGaugeAI::cmdResetCalibration_Click);
    connect(cmdSetCalibration, &QPushButton::clicked, this, &ConfigGaugeAI::cmdSetCalibration_Click);

    auto* test = new QGroupBox(QStringLiteral("Test Gauge"), c);
    bank = new EchoSlider(test, "SliderValue1", "BoxtestValue1", [this](int v) { send(4, v); });
    pitch = new EchoSlider(test, "SliderValue2", "BoxTestValue2", [this](int v) { send(5, v); });
    setDesign(bank, 4319, 2160, 5, 50);
    setDesign(pitch, 1200, 600, 5, 50);
    auto* cmdLevelBank = namedButton(test, "cmdLevelBank", QStringLiteral("Level"));
    auto* cmdLevelPitch = namedButton(test, "cmdLevelPitch", QStringLiteral("Level"));
    auto* lights = new LightsPair(*this, test);
    auto* t = new QGridLayout(test);
    t->addWidget(new QLabel(QStringLiteral("Bank")), 0, 0);
    t->addWidget(bank->slider, 0, 1, 1, 3);
    t->addWidget(new QLabel(QStringLiteral("Value")), 0, 4);
    t->addWidget(bank->box, 0, 5);
    t->addWidget(cmdLevelBank, 0, 6);
    t->addWidget(new QLabel(QStringLiteral("Pitch")), 1, 0);
    t->addWidget(new QLabel(QStringLiteral("Up")), 1, 1);
    t->addWidget(pitch->slider, 1, 2);
    t->addWidget(new QLabel(QStringLiteral("Down")), 1, 3);
    t->addWidget(new QLabel(QStringLiteral("Value")), 1, 4);
    t->addWidget(pitch->box, 1, 5);
    t->addWidget(cmdLevelPitch, 1, 6);
    t->addWidget(lights->frame, 2, 1, 1, 3);
    connect(cmdLevelBank, &QPushButton::clicked, this, &ConfigGaugeAI::cmdLevelBank_Click);
    connect(cmdLevelPitch, &QPushButton::clicked, this, &ConfigGaugeAI::cmdLevelPitch_Click);

    auto* backlight = new BacklightFrame(*this, c);

    layOutColumns(c, {assign, rotate, calibrateRow}, {test, backlight->FrameBacklight}, buttonRow());
}

void ConfigGaugeAI::activation()
{
    fillFreeIds();
    const int model = record().GaugeModel;
    BoxModel->setText(QString::number(model));
    const AttitudeScales s = attitudeScales(model);
    setScale(bank, s.bankLast, bankCentre(s.bankLast), s.bankSmall, s.bankLarge);
    setScale(pitch, s.pitchLast, pitchCentre(s.pitchLast), s.pitchSmall, s.pitchLarge);
    for (QSlider* speed : {SliderBankSpeed, SliderPitchSpeed})
        if (s.speedRange)
            speed->setRange(s.speedMin, s.speedMax);
    if (s.speedValues) {
        SliderBankSpeed->setValue(s.bankSpeed);
        SliderPitchSpeed->setValue(s.pitchSpeed);
    }
}

void ConfigGaugeAI::cmdLevelBank_Click() { bank->slider->setValue(levelPosition(bank->slider->maximum())); }

void ConfigGaugeAI::cmdLevelPitch_Click() { pitch->slider->setValue(levelPosition(pitch->slider->maximum())); }

// The unit tells the two speeds apart by their sign.
void ConfigGaugeAI::cmdSetBankSpeedl_Click() { send(3, SliderBankSpeed->value()); }

void ConfigGaugeAI::cmdSetPitchSpeed_Click() { send(3, -SliderPitchSpeed->value()); }

void ConfigGaugeAI::cmdRotateCW_Click() { send(14, 2); }

void ConfigGaugeAI::cmdRotateCCW_Click() { send(14, 1); }

void ConfigGaugeAI::Command1_Click()
{
    send(14, 0);
    if (Timer1)
        Timer1->stop();
}

void ConfigGaugeAI::cmdMovePitch_Click()
{
    if (Timer1) {
        Timer1->start();
        return;
    }
    Timer1 = startPoll(PitchTestMs, [this] { Timer1_Timer(); });
    Timer1->setObjectName(QStringLiteral("Timer1"));
}

void ConfigGaugeAI::Timer1_Timer()
{
    pitchToggle = int16_t(pitchToggle == 0 ? pitch->slider->maximum() : 0);
    pitch->slider->setValue(pitchToggle);
}

void ConfigGaugeAI::cmdRecalibrate_Click() { send(1, 0); }

void ConfigGaugeAI::cmdSetCalibration_Click() { send(12, 0); }

void ConfigGaugeAI::cmdResetCalibration_Click()
{
    send(13, 0);
    send(1, 0);
}

void ConfigGaugeAI::CloseAttitudeDialog() { closeDialog(); }

std::optional<std::vector<FieldWrite>> ConfigGaugeAI::writtenFields()
{
    return std::vector<FieldWrite>{
        {FClass1, 8},   // Position
        {FFunction1, 5},
        {FSeqNr1, 1},
        {FPlate1, bankCentre(bank->slider->maximum())},
        {FFunction2, 6},
        {FSeqNr2, 1},
        {FPlate2, pitchCentre(pitch->slider->maximum())},
    };
}
