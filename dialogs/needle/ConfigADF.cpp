#include "dialogs/needle/ConfigADF.h"

#include "dialogs/needle/IndicatorWords.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"

#include <QComboBox>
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

// The left buttons turn the pointer up the scale.
constexpr std::array<Nudge, 4> PointerNudges{{{"cmdNL10", "<<", 50}, {"NL1", "<", 5}, {"NR1", ">", -5}, {"NR10", ">>", -50}}};

} // namespace

const QString ConfigADF::OffsetNoNumberMessage = QStringLiteral("The pointer offset is not a number; nothing was sent.");

ConfigADF::ConfigADF(QWidget* parent) : UnitDialogFrame(UnitDialog::ConfigADF, parent) {}

void ConfigADF::buildControls(QWidget* c)
{
    auto* assign = new QGroupBox(QStringLiteral("Gauge Assignment and Settings"), c);
    auto* a = new QGridLayout(assign);
    addIdRows(a);
    BoxGaugename->setMinimumWidth(250);
    NewGaugeID->setMinimumWidth(80);

    auto* backlight = new BacklightFrame(*this, c);

    auto* speedFrame = new QGroupBox(QStringLiteral("Pointer Speed Setting"), c);
    auto* speed = new SpeedSlider(*this, speedFrame, nullptr, QStringLiteral("Direction pointer"), 50);
    auto* sp = new QVBoxLayout(speedFrame);
    sp->addWidget(speed->panel);

    auto* compass = new CompassFrame(*this, c);
    boxCourse = compass->boxCourse;
    poll = compass->poll;

    auto* calibration = new QGroupBox(QStringLiteral("Pointer Calibration"), c);
    Needledelta = new QLineEdit(QStringLiteral("0"), calibration);
    Needledelta->setObjectName(QStringLiteral("Needledelta"));
    Needledelta->setMaximumWidth(60);
    auto* cmdSetPointerCalibration = namedButton(calibration, "cmdSetPointerCalibration", QStringLiteral("Set"));
    auto* cmdResetCalibrationPointer = namedButton(calibration, "cmdResetCalibrationPointer", QStringLiteral("Reset"));
    auto* cmdTestPointerCalibration = namedButton(calibration, "cmdTestPointerCalibration", QStringLiteral("Test"));
    auto* help = new QLabel(QStringLiteral("Reset the calibration and use the arrow buttons to move the pointer North. "
                                           "Then depress the Set  Button to save the calibration. Use Test to test "
                                           "calibration"),
                            calibration);
    help->setWordWrap(true);
    // The dialog sizes itself without asking wrapped labels: room for the lines it takes
    // at the narrowest the column gets.
    help->setMinimumHeight(help->fontMetrics().boundingRect(QRect(0, 0, 400, 1000), Qt::TextWordWrap, help->text()).height());
    auto* k = new QGridLayout(calibration);
    const QList<QPushButton*> nudges =
        nudgeButtons(calibration, PointerNudges, [this](int step) { PointerNudge_Click(step); });
    k->addWidget(nudges[0], 0, 0);
    k->addWidget(nudges[1], 0, 1);
    k->addWidget(Needledelta, 0, 2);
    k->addWidget(nudges[2], 0, 3);
    k->addWidget(nudges[3], 0, 4);
    k->addWidget(cmdResetCalibrationPointer, 1, 0, 1, 2);
    k->addWidget(cmdSetPointerCalibration, 1, 2);
    k->addWidget(cmdTestPointerCalibration, 1, 3, 1, 2);
    k->addWidget(help, 2, 0, 1, 5);
    connect(cmdSetPointerCalibration, &QPushButton::clicked, this, &ConfigADF::cmdSetPointerCalibration_Click);
    connect(cmdResetCalibrationPointer, &QPushButton::clicked, this, &ConfigADF::cmdResetCalibrationPointer_Click);
    connect(cmdTestPointerCalibration, &QPushButton::clicked, this, &ConfigADF::cmdTestPointerCalibration_Click);

    auto* test = new QGroupBox(QStringLiteral("Test Gauge"), c);
    pointer = new EchoSlider(test, "SliderValue1", "BoxtestValue1",
                             [this](int s) { send(5, IndicatorWords::adfPointerSteps(s)); }, true);
    pointer->setScale(359, 1, 10);
    pointer->box->setReadOnly(true);
    auto* lights = new LightsPair(*this, test);
    lights->frame->setTitle(QStringLiteral("Light"));
    auto* t = new QGridLayout(test);
    t->addWidget(new QLabel(QStringLiteral("Direction Pointer")), 0, 0);
    t->addWidget(pointer->slider, 0, 1, 1, 3);
    t->addWidget(pointer->box, 0, 4);
    t->addWidget(new QLabel(QStringLiteral("Degrees")), 0, 5);
    t->addWidget(new QLabel(QStringLiteral("0")), 1, 1, Qt::AlignLeft);
    t->addWidget(new QLabel(QStringLiteral("359")), 1, 3, Qt::AlignRight);
    t->addWidget(lights->frame, 2, 1, 1, 3);

    layOutColumns(c, {assign, speedFrame, compass->frame, calibration}, {test, backlight->FrameBacklight}, buttonRow());
}

void ConfigADF::activation() { poll->start(); }

std::optional<double> ConfigADF::offset()
{
    const std::optional<double> v = systemNumber(Needledelta->text());
    if (!v)
        MsgBox(OffsetNoNumberMessage);
    return v;
}

void ConfigADF::PointerNudge_Click(int step)
{
    const std::optional<double> now = offset();
    if (!now)
        return;
    send(6, step);
    QLocale l = systemNumberLocale();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    Needledelta->setText(l.toString(IndicatorWords::adfNudgedOffset(*now, step), 'g', 15));
}

void ConfigADF::cmdSetPointerCalibration_Click()
{
    if (const std::optional<double> v = offset())
        send(9, *v);
}

void ConfigADF::cmdResetCalibrationPointer_Click()
{
    send(9, 0);
    send(1, 0);
    Needledelta->setText(QStringLiteral("0"));
}

void ConfigADF::cmdTestPointerCalibration_Click() { send(1, 0); }

std::optional<std::vector<FieldWrite>> ConfigADF::writtenFields() { return std::vector<FieldWrite>{{FFunction1, 32}}; }
