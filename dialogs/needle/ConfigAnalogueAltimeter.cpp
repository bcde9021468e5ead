#include "dialogs/needle/ConfigAnalogueAltimeter.h"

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
#include <QTimer>
#include <QVBoxLayout>
#include <array>

namespace {

using ui::named;

// Steps of "<<" "<" ">" ">>" on the absolute offset, which the unit then gets whole.
constexpr std::array<int, 4> NudgeSteps{-100, -10, 10, 100};

constexpr int PollMs = 200;

} // namespace

const QString ConfigAnalogueAltimeter::BusyText = QStringLiteral("Busy moving Needle(s)");
const QString ConfigAnalogueAltimeter::ReadyText = QStringLiteral("Ready");

ConfigAnalogueAltimeter::ConfigAnalogueAltimeter(QWidget* parent)
    : AltimeterDialog(UnitDialog::ConfigAnalogueAltimeter,
                      {.altitudeFirst = -2000,
                       .altitudeLast = 40000,
                       .plusCaption = "+1",
                       .speedDesign = 50,
                       .pressureFrame = "Air Pressure Control",
                       .pressureToolTip = "If set the Air Pressure knob is controlled via  FS.  Knob and Pressure "
                                          "display are separated functions. Will be slower due to turn-around.",
                       .viaSimLabel = "Control via SIM",
                       .functionToolTip = "In Mastermode the Gauge Airpressure is written to Sim. In Slave mode the "
                                          "display will show (otherwise controlled) Sim Value.",
                       .modeToolTip = "The mode depends on the Gauge Airpressure indicator."},
                      parent)
{
}

void ConfigAnalogueAltimeter::buildControls(QWidget* c)
{
    buildShared(c);
    auto* assign = assignmentFrame(c, "Fixed Function; Assigned to Altitude.");

    CheckBlockReset = named(new QCheckBox(QStringLiteral("No Reset knob"), FramePressureControl), "CheckBlockReset");
    connect(CheckBlockReset, &QCheckBox::toggled, this, [this](bool on) { send(13, on ? 1 : 0); });
    auto* pc = new QVBoxLayout(FramePressureControl);
    pc->addWidget(CheckBlockReset);
    pc->addWidget(PressEffectsAlt);

    // Needle calibration
    auto* cal = new QGroupBox(QStringLiteral("Needle calibration"), c);
    boxStatus = ui::displayBox(cal, "boxStatus", ReadyText);
    auto* recal = named(new QPushButton(QStringLiteral("Recalibrate"), cal), "cmdRecalibrate");
    connect(recal, &QPushButton::clicked, this, [this] { send(1, 0); });
    Option100Feet = named(new QRadioButton(QStringLiteral("100 Feet  "), cal), "Option100Feet");
    Option1000Feet = named(new QRadioButton(QStringLiteral("1000 Feet  "), cal), "Option1000Feet");
    Option10000feet = named(new QRadioButton(QStringLiteral("10.000 Feet  "), cal), "Option10000feet");
    Option100Feet->setChecked(true);
    auto* reset = named(new QPushButton(QStringLiteral("Reset"), cal), "Command2");
    auto* set = named(new QPushButton(QStringLiteral("Set"), cal), "Command1");
    connect(reset, &QPushButton::clicked, this, &ConfigAnalogueAltimeter::Command2_Click);
    connect(set, &QPushButton::clicked, this, &ConfigAnalogueAltimeter::Command1_Click);
    auto* cl = new QGridLayout(cal);
    auto* warn1 = new QLabel(
        QStringLiteral("WARNING: Calibration is done at Production. Don't recalibrate if not needed!"), cal);
    auto* warn2 = new QLabel(
        QStringLiteral("Calibration must be done to -2000 Feet. Set Altitude to -2000 and recalibrate first."), cal);
    warn1->setWordWrap(true);
    warn2->setWordWrap(true);
    cl->addWidget(new QLabel(QStringLiteral("Gauge Status: "), cal), 0, 0);
    cl->addWidget(boxStatus, 0, 1, 1, 3);
    cl->addWidget(recal, 0, 4);
    cl->addWidget(warn1, 1, 0, 1, 5);
    cl->addWidget(warn2, 2, 0, 1, 5);
    cl->addWidget(Option100Feet, 3, 0, 1, 2);
    cl->addWidget(Option1000Feet, 3, 2);
    cl->addWidget(Option10000feet, 3, 3);
    cl->addWidget(reset, 3, 4);
    addNudgeRow(cal, cl, 4, [this](int k) { Nudge_Click(k); });
    cl->addWidget(set, 5, 4);

    // Test Gauge
    auto* test = new QGroupBox(QStringLiteral("Test Gauge"), c);
    auto* tl = new QGridLayout(test);
    tl->addWidget(new QLabel(QStringLiteral("Altitude"), test), 0, 0);
    tl->addWidget(SliderValue1, 0, 1, 1, 3);
    tl->addWidget(new QLabel(QStringLiteral("-2000"), test), 1, 1, Qt::AlignLeft);
    tl->addWidget(new QLabel(QStringLiteral("+40000"), test), 1, 3, Qt::AlignRight);
    tl->addWidget(new QLabel(QStringLiteral("Value"), test), 2, 0);
    tl->addWidget(BoxtestValue1, 2, 1);
    tl->addWidget(CmdPlus, 2, 2);
    tl->addWidget(cmdsetzero, 2, 3);
    tl->addWidget(airPressureRow(), 3, 0, 1, 4);
    tl->addWidget(FrameTestKnob, 4, 0, 1, 2);
    tl->addWidget(lights->frame, 4, 2, 1, 2);

    layOut(c, {{assign}, {modeFrame(), functionFrame()}, {FramePressureControl}}, {{cal}, {test}});
}

void ConfigAnalogueAltimeter::opening()
{
    pollAsked_.reset();
    readAsked_.reset();
    AltimeterDialog::opening();
    TimerScan = startPoll(PollMs, [this] { TimerScan_Timer(); });
    TimerScan->setObjectName(QStringLiteral("TimerScan"));
}

void ConfigAnalogueAltimeter::TimerScan_Timer()
{
    // Only the unit's own answers to this dialog's requests: a block of another unit, or
    // one from before the request, tells nothing about these needles.
    if (readAsked_)
        if (const std::optional<QByteArray> block = answerSince(*readAsked_)) {
            readAsked_.reset();
            showPressure(*block);
        }
    if (pollAsked_)
        if (const std::optional<QByteArray> block = answerSince(*pollAsked_))
            if (const std::optional<bool> busy = AltimeterWords::needlesBusy(*block))
                showStatus(*busy);
    pollAsked_ = ask(7, SliderValue1->value());
    // One "not sent" is enough: the poll stops until the dialog opens again.
    if (!pollAsked_ && TimerScan)
        TimerScan->stop();
}

void ConfigAnalogueAltimeter::showStatus(bool busy)
{
    boxStatus->setText(busy ? BusyText : ReadyText);
    QPalette p = boxStatus->palette();
    p.setColor(QPalette::Text, busy ? QColor(255, 0, 0) : QColor(0, 0, 0));
    boxStatus->setPalette(p);
}

void ConfigAnalogueAltimeter::CmdReadAirPress_Click()
{
    // The answer is shown when it comes; nothing waits for it.
    readAsked_ = ask(7, SliderValue1->value());
}

void ConfigAnalogueAltimeter::Nudge_Click(int k)
{
    const double offset =
        AltimeterWords::analogueOffsetAfterStep(leadingNumberOr0(Needledelta->text()), NudgeSteps[size_t(k)]);
    Needledelta->setText(AltimeterWords::shownNumber(offset));
    send(11, offset);
}

void ConfigAnalogueAltimeter::Command1_Click()
{
    send(6, leadingNumberOr0(Needledelta->text()));
    send(10, 0);
}

void ConfigAnalogueAltimeter::Command2_Click()
{
    Needledelta->setText(QStringLiteral("0"));
    const int needle = Option100Feet->isChecked()    ? 1
                       : Option1000Feet->isChecked()  ? 2
                       : Option10000feet->isChecked() ? 3
                                                      : 0;
    if (needle)
        send(10, needle);
}
