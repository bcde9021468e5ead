#include "dialogs/needle/ConfigMTW.h"

#include "platform/ui/Controls.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"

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

struct MotorMode {
    const char* name;
    const char* caption;
    int value;
};
constexpr std::array<MotorMode, 4> MotorModes{{
    {"OptionOff", "Off", 0},
    {"OptionUpSwitch", "Up Swtich", 1},
    {"OptionDownSwitch", "Down Swtich", 2},
    {"OptionValue", "Autopilot", 4},
}};

} // namespace

const QString ConfigMTW::DeadbandTooLargeMessage =
    QStringLiteral("The deadband is too large for the unit; nothing was sent.");

ConfigMTW::ConfigMTW(QWidget* parent) : UnitDialogFrame(UnitDialog::ConfigMTW, parent) {}

void ConfigMTW::buildControls(QWidget* c)
{
    // The poll of an earlier loading went with its controls.
    TimerReadPosition = nullptr;
    auto* assign = new QGroupBox(QStringLiteral("Gauge Assignment and Settings"), c);
    auto* g = new QGridLayout(assign);
    addIdRows(g);
    GaugeID->setMaximumWidth(60);
    BoxGaugename->setMinimumWidth(220);

    auto* trim = new QGroupBox(QStringLiteral("Trimwheel Control Type"), c);
    OptionElevatorTrim =
        named(new QRadioButton(QStringLiteral("Elevator Trim Control (Function #17)"), trim), "OptionElevatorTrim");
    OptionRudderTrim =
        named(new QRadioButton(QStringLiteral("Rudder Trim Control (Function #19)"), trim), "OptionRudderTrim");
    OptionElevatorTrim->setChecked(true);
    auto* tl = new QVBoxLayout(trim);
    tl->addWidget(OptionElevatorTrim);
    tl->addWidget(OptionRudderTrim);

    // Speeds: moving the slider sends nothing, the two buttons do.
    auto* speed = new QWidget(c);
    SliderSpeed = named(new QSlider(Qt::Horizontal, speed), "SliderSpeed");
    SliderSpeed->setRange(0, 100);
    SliderSpeed->setSingleStep(5);
    SliderSpeed->setPageStep(10);
    SliderSpeed->setValue(75);
    BoxSpeed = ui::displayBox(speed, "BoxSpeed", QStringLiteral("75"));
    BoxSpeed->setMaximumWidth(50);
    auto* Command1 = named(new QPushButton(QStringLiteral("AP speed"), speed), "Command1");
    auto* CmdSetManal = named(new QPushButton(QStringLiteral("Manual speed"), speed), "CmdSetManal");
    auto* sl = new QGridLayout(speed);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(new QLabel(QStringLiteral("Trimwheel Speed in Motorized Mode"), speed), 0, 0, 1, 4);
    sl->addWidget(new QLabel(QStringLiteral("Slow"), speed), 1, 0);
    sl->addWidget(SliderSpeed, 1, 1);
    sl->addWidget(new QLabel(QStringLiteral("Fast"), speed), 1, 2);
    sl->addWidget(BoxSpeed, 1, 3);
    sl->addWidget(Command1, 2, 1, Qt::AlignLeft);
    sl->addWidget(CmdSetManal, 2, 1, 1, 3, Qt::AlignRight);
    connect(Command1, &QPushButton::clicked, this, &ConfigMTW::Command1_Click);
    connect(CmdSetManal, &QPushButton::clicked, this, &ConfigMTW::CmdSetManal_Click);

    auto* deadband = new QGroupBox(QStringLiteral("Deadband"), c);
    boxDeadBand = named(new QLineEdit(QStringLiteral("2"), deadband), "boxDeadBand");
    boxDeadBand->setMaximumWidth(60);
    auto* cmdSetDeadband = named(new QPushButton(QStringLiteral("Set"), deadband), "cmdSetDeadband");
    auto* dl = new QHBoxLayout(deadband);
    dl->addWidget(boxDeadBand);
    dl->addWidget(cmdSetDeadband);
    dl->addStretch(1);
    connect(cmdSetDeadband, &QPushButton::clicked, this, &ConfigMTW::cmdSetDeadband_Click);

    // Test Gauge
    auto* testFrame = new QGroupBox(QStringLiteral("Test Gauge"), c);
    auto* mode = new QGroupBox(QStringLiteral("Trimwheel Motor Mode"), testFrame);
    auto* ml = new QHBoxLayout(mode);
    std::array<QRadioButton*, MotorModes.size()> modes{};
    for (size_t k = 0; k < MotorModes.size(); ++k) {
        modes[k] = named(new QRadioButton(QString::fromLatin1(MotorModes[k].caption), mode), MotorModes[k].name);
        ml->addWidget(modes[k]);
    }
    modes[0]->setChecked(true);
    // One routine for the four: the mode of the option now selected.
    for (size_t k = 0; k < MotorModes.size(); ++k)
        connect(modes[k], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on)
                send(9, MotorModes[k].value);
        });

    SliderWheelPosition = named(new QSlider(Qt::Horizontal, testFrame), "SliderWheelPosition");
    SliderWheelPosition->setRange(-100, 100);
    SliderWheelPosition->setSingleStep(1);
    SliderWheelPosition->setPageStep(1);
    SliderWheelPosition->setValue(0);
    BoxtestValue1 = ui::displayBox(testFrame, "BoxtestValue1", QStringLiteral("0"));
    BoxtestValue1->setMaximumWidth(60);
    auto* cmdCentre = named(new QPushButton(QStringLiteral("Neutral"), testFrame), "cmdCentre");
    connect(SliderWheelPosition, &QSlider::valueChanged, this, &ConfigMTW::wheelMoved);
    connect(SliderWheelPosition, &QSlider::sliderPressed, this,
            [this] { pressValue_ = SliderWheelPosition->value(); });
    // The final position goes out once more when a drag ends elsewhere.
    connect(SliderWheelPosition, &QSlider::sliderReleased, this, [this] {
        if (SliderWheelPosition->value() != pressValue_)
            wheelMoved(SliderWheelPosition->value());
    });
    connect(cmdCentre, &QPushButton::clicked, this, &ConfigMTW::cmdCentre_Click);

    auto* actual = new QGroupBox(QStringLiteral("Actual Trim Position"), testFrame);
    auto* CmdReadPosition = named(new QPushButton(QStringLiteral("Read"), actual), "CmdReadPosition");
    auto* CmdStopRead = named(new QPushButton(QStringLiteral("Stop"), actual), "CmdStopRead");
    boxActualPosition = ui::displayBox(actual, "boxActualPosition", QStringLiteral("0"));
    boxActualPosition->setMaximumWidth(60);
    auto* al = new QHBoxLayout(actual);
    al->addWidget(CmdReadPosition);
    al->addWidget(CmdStopRead);
    al->addWidget(boxActualPosition);
    al->addWidget(new QLabel(QStringLiteral("%"), actual));
    connect(CmdReadPosition, &QPushButton::clicked, this, &ConfigMTW::CmdReadPosition_Click);
    connect(CmdStopRead, &QPushButton::clicked, this, &ConfigMTW::CmdStopRead_Click);

    auto* t = new QGridLayout(testFrame);
    t->addWidget(mode, 0, 0, 1, 4);
    t->addWidget(new QLabel(QStringLiteral("Set Autopilot Trim Wheel Position")), 1, 0, 1, 4);
    t->addWidget(new QLabel(QStringLiteral("Full Down")), 2, 0);
    t->addWidget(SliderWheelPosition, 2, 1, 1, 2);
    t->addWidget(new QLabel(QStringLiteral("Full Up")), 2, 3);
    t->addWidget(new QLabel(QStringLiteral("Value")), 3, 0);
    t->addWidget(BoxtestValue1, 3, 1);
    t->addWidget(cmdCentre, 3, 2);
    t->addWidget(actual, 4, 0, 1, 4);

    auto* all = new QVBoxLayout(c);
    all->addWidget(assign);
    all->addWidget(trim);
    all->addWidget(speed);
    all->addWidget(deadband);
    all->addWidget(testFrame);
    all->addLayout(buttonRow());
}

void ConfigMTW::opening() { trimOptionFromRecord(); }

void ConfigMTW::activation()
{
    // An unapplied choice gives way to the stored one, unless the second function is 255.
    if (record().GaugeFunction2 != 255)
        trimOptionFromRecord();
}

void ConfigMTW::trimOptionFromRecord()
{
    const int f = record().GaugeFunction1;
    if (f == ElevatorTrim)
        OptionElevatorTrim->setChecked(true);
    else if (f == RudderTrim)
        OptionRudderTrim->setChecked(true);
}

std::optional<std::vector<FieldWrite>> ConfigMTW::writtenFields()
{
    return std::vector<FieldWrite>{{FFunction1, OptionElevatorTrim->isChecked() ? ElevatorTrim : RudderTrim},
                                   {FSeqNr1, 1}};
}

void ConfigMTW::sendSpeed(int command)
{
    const int s = SliderSpeed->value();
    BoxSpeed->setText(QString::number(s));
    send(command, 4100 - 40 * s);
}

void ConfigMTW::Command1_Click() { sendSpeed(3); }

void ConfigMTW::CmdSetManal_Click() { sendSpeed(4); }

void ConfigMTW::cmdSetDeadband_Click()
{
    const std::optional<int32_t> v = toInt32(leadingNumberOr0(boxDeadBand->text()));
    // The frame carries a magnitude up to 65535; a larger number would not arrive as typed.
    if (!v || *v > 65535 || *v < -65535) {
        MsgBox(DeadbandTooLargeMessage);
        return;
    }
    send(13, *v);
}

void ConfigMTW::wheelMoved(int s)
{
    BoxtestValue1->setText(QString::number(s));
    send(5, UnitWords::trimPositionValue(s));
}

void ConfigMTW::cmdCentre_Click() { SliderWheelPosition->setValue(0); }

void ConfigMTW::CmdReadPosition_Click()
{
    if (!TimerReadPosition) {
        TimerReadPosition = startPoll(PollMs, [this] { TimerReadPosition_Timer(); });
        TimerReadPosition->setObjectName(QStringLiteral("TimerReadPosition"));
    } else {
        TimerReadPosition->start();
    }
}

void ConfigMTW::CmdStopRead_Click()
{
    if (TimerReadPosition)
        TimerReadPosition->stop();
}

void ConfigMTW::TimerReadPosition_Timer()
{
    QPointer<ConfigMTW> self(this);
    const std::optional<QByteArray> block = readBack();
    if (!self || !isFormLoaded())
        return;
    if (!block) {
        // One "doesn't respond" is enough: the poll stops until "Read" is clicked again.
        CmdStopRead_Click();
        return;
    }
    if (block->size() < 8)
        return;
    boxActualPosition->setText(QString::number(UnitWords::trimPercent(uint8_t(block->at(6)), uint8_t(block->at(7)))));
}
