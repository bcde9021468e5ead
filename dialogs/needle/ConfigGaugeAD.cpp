#include "dialogs/needle/ConfigGaugeAD.h"

#include "config/Tables.h"
#include "dialogs/needle/AltimeterWords.h"
#include "platform/ui/Controls.h"
#include "platform/Num.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <array>

namespace {

using ui::named;

// Relative steps of "<<" "<" ">" ">>"; the unit gets 32 + d.
constexpr std::array<int, 4> NudgeSteps{10, 1, -1, -10};

QSlider* intensitySlider(QWidget* parent, const char* name)
{
    auto* s = named(new QSlider(Qt::Horizontal, parent), name);
    s->setRange(1, 31);
    s->setValue(16);
    return s;
}

} // namespace

ConfigGaugeAD::ConfigGaugeAD(QWidget* parent)
    : AltimeterDialog(UnitDialog::ConfigGaugeAD,
                      {.altitudeFirst = -5000,
                       .altitudeLast = 50000,
                       .plusCaption = "+ 1",
                       .speedDesign = 80,
                       .pressureFrame = "Air Pressure Ctrl",
                       .pressureToolTip = "If set the Air Pressure knob is controlled via  FS. In that case the Knob "
                                          "and Pressure display are separated functions.",
                       .viaSimLabel = "Control via FS",
                       .functionToolTip = "",
                       .modeToolTip = ""},
                      parent)
{
}

void ConfigGaugeAD::buildControls(QWidget* c)
{
    buildShared(c);
    FrameTestKnob->setToolTip(FramePressureControl->toolTip());
    auto* assign = assignmentFrame(c, "Fixed Function; Assigned to Altitude");

    auto* pc = new QHBoxLayout(FramePressureControl);
    pc->addWidget(PressEffectsAlt);

    auto* digits = new QGroupBox(QStringLiteral("Display mode"), c);
    OptionAltDigits3 = named(new QRadioButton(QStringLiteral("3 Digits Altitude"), digits), "OptionAltDigits3");
    OptionAltDigits5 = named(new QRadioButton(QStringLiteral("5 Digits Altitude"), digits), "OptionAltDigits5");
    auto* dl = new QVBoxLayout(digits);
    dl->addWidget(OptionAltDigits3);
    dl->addWidget(OptionAltDigits5);
    connect(OptionAltDigits3, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            send(14, 1);
    });
    connect(OptionAltDigits5, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            send(14, 0);
    });

    FrameIntensity = named(new QGroupBox(QStringLiteral("Llight Intensity"), c), "FrameIntensity");
    SliderIntensityAlt = intensitySlider(FrameIntensity, "SliderIntensityAlt");
    SliderPressIntensity = intensitySlider(FrameIntensity, "SliderPressIntensity");
    auto* day = named(new QPushButton(QStringLiteral("Set Day"), FrameIntensity), "cmdSetDay");
    auto* night = named(new QPushButton(QStringLiteral("Set Night"), FrameIntensity), "cmdSetNight");
    connect(day, &QPushButton::clicked, this, &ConfigGaugeAD::cmdSetDay_Click);
    connect(night, &QPushButton::clicked, this, &ConfigGaugeAD::cmdSetNight_Click);
    backlight = new BacklightFrame(*this, FrameIntensity);
    auto* il = new QGridLayout(FrameIntensity);
    il->addWidget(new QLabel(QStringLiteral("Alittude display"), FrameIntensity), 0, 0);
    il->addWidget(SliderIntensityAlt, 0, 1);
    il->addWidget(day, 0, 2);
    il->addWidget(new QLabel(QStringLiteral("Pressure display"), FrameIntensity), 1, 0);
    il->addWidget(SliderPressIntensity, 1, 1);
    il->addWidget(night, 1, 2);
    il->addWidget(backlight->FrameBacklight, 2, 0, 1, 3);

    // Needle calibration
    auto* cal = new QGroupBox(QStringLiteral("Needle calibration"), c);
    auto* cl = new QGridLayout(cal);
    addNudgeRow(cal, cl, 0, [this](int k) { Nudge_Click(k); });
    auto* set = named(new QPushButton(QStringLiteral("Set"), cal), "Command1");
    auto* reset = named(new QPushButton(QStringLiteral("Reset"), cal), "Command2");
    connect(set, &QPushButton::clicked, this, &ConfigGaugeAD::Command1_Click);
    connect(reset, &QPushButton::clicked, this, &ConfigGaugeAD::Command2_Click);
    cl->addWidget(set, 1, 0, 1, 2);
    cl->addWidget(reset, 1, 3, 1, 2);

    // Test Gauge
    auto* test = new QGroupBox(QStringLiteral("Test Gauge"), c);
    auto* minus = named(new QPushButton(QStringLiteral("- 1"), test), "CmdMin");
    connect(minus, &QPushButton::clicked, this, [this] { SliderValue1->setValue(SliderValue1->value() - 1); });
    auto* displays = new QGroupBox(QStringLiteral("Displays"), test);
    DisplayOn = named(new QRadioButton(QStringLiteral("On"), displays), "DisplayOn");
    DisplayOff = named(new QRadioButton(QStringLiteral("Off"), displays), "DisplayOff");
    DisplayOn->setChecked(true);
    auto* dsl = new QHBoxLayout(displays);
    dsl->addWidget(DisplayOn);
    dsl->addWidget(DisplayOff);
    lights->displaysOn = [this] { return DisplayOn->isChecked(); };
    backlight->displaysOn = lights->displaysOn;
    for (QRadioButton* b : {DisplayOn, DisplayOff})
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                lights->sendLights();
        });
    auto* tl = new QGridLayout(test);
    tl->addWidget(new QLabel(QStringLiteral("Altitude"), test), 0, 0);
    tl->addWidget(SliderValue1, 0, 1, 1, 4);
    tl->addWidget(new QLabel(QStringLiteral("-5000"), test), 1, 1, Qt::AlignLeft);
    tl->addWidget(new QLabel(QStringLiteral("+50000"), test), 1, 4, Qt::AlignRight);
    tl->addWidget(new QLabel(QStringLiteral("Value"), test), 2, 0);
    tl->addWidget(BoxtestValue1, 2, 1);
    tl->addWidget(minus, 2, 2);
    tl->addWidget(CmdPlus, 2, 3);
    tl->addWidget(cmdsetzero, 2, 4);
    tl->addWidget(airPressureRow(), 3, 0, 1, 5);
    tl->addWidget(FrameTestKnob, 4, 0, 1, 5);
    tl->addWidget(displays, 5, 0, 1, 2);
    tl->addWidget(lights->frame, 5, 2, 1, 3);

    layOut(c, {{assign}, {modeFrame(), functionFrame()}, {FramePressureControl, digits}, {FrameIntensity}},
           {{cal}, {test}});
}

void ConfigGaugeAD::opening()
{
    showMode();
    const GaugeEntry& g = record();
    // Units up to version 3 have no intensities, backlight or pressure knob to set or read.
    const bool newer = g.GaugeVersion > 3;
    FrameIntensity->setVisible(newer);
    FramePressureControl->setVisible(newer);
    FrameTestKnob->setVisible(newer);
    showFunctionAndKnob();
    (g.GaugePlate1 == 0 ? OptionAltDigits5 : OptionAltDigits3)->setChecked(true);
}

int ConfigGaugeAD::plate1() const { return OptionAltDigits5->isChecked() ? 0 : 1; }

void ConfigGaugeAD::CmdReadAirPress_Click()
{
    if (const std::optional<QByteArray> block = readBack())
        showPressure(*block);
}

void ConfigGaugeAD::cmdSetDay_Click()
{
    send(10, AltimeterWords::intensityWord(SliderIntensityAlt->value(), SliderPressIntensity->value(), false));
    lights->LightOff->setChecked(true);
    lights->sendLights();
}

void ConfigGaugeAD::cmdSetNight_Click()
{
    send(10, AltimeterWords::intensityWord(SliderIntensityAlt->value(), SliderPressIntensity->value(), true));
    lights->LightOn->setChecked(true);
    lights->sendLights();
}

void ConfigGaugeAD::Nudge_Click(int k)
{
    const int d = NudgeSteps[size_t(k)];
    send(11, 32 + d);
    const double offset = AltimeterWords::digitalOffsetAfterNudge(leadingNumberOr0(Needledelta->text()), d);
    Needledelta->setText(AltimeterWords::shownNumber(offset));
}

void ConfigGaugeAD::Command1_Click() { send(6, leadingNumberOr0(Needledelta->text())); }

void ConfigGaugeAD::Command2_Click()
{
    Needledelta->setText(QStringLiteral("0"));
    send(6, 0);
}
