#include "dialogs/needle/ConfigBoeingClock.h"

#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "platform/PcClock.h"
#include "platform/ui/Controls.h"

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
#include <cstdlib>

namespace {

struct Nudge {
    const char* name;
    const char* caption;
    int delta;
};
// Command 11 carries 32 + the step; the box counts the offset.
constexpr std::array<Nudge, 4> Nudges{{
    {"NL10", "<<", 10},
    {"NL1", "<", 1},
    {"NR1", ">", -1},
    {"NR10", ">>", -10},
}};

} // namespace

ConfigBoeingClock::ConfigBoeingClock(QWidget* parent)
    : ClockDialog(UnitDialog::ConfigBoeingClock, UnitType::AirlinerClock,
                  {QStringLiteral("Stand alone / no sync"), QStringLiteral("PC time/date -> Clock"),
                   QStringLiteral("FS time/date -> Clock "), QStringLiteral("Clock -> FS time/date (at start)!")},
                  parent)
{
}

void ConfigBoeingClock::buildControls(QWidget* c)
{
    buildClockControls(c, QStringLiteral("Displays"));

    QGridLayout* g = assignGrid;
    auto* seconds = new QGroupBox(QStringLiteral("Seconds Needle follows:"), c);
    OptionSecondsElapsedTime = option(seconds, "OptionSecondsElapsedTime", QStringLiteral("Elapsed time"));
    OptionSecondsRealTime = option(seconds, "OptionSecondsRealTime", QStringLiteral("Real time"));
    auto* secl = new QHBoxLayout(seconds);
    secl->addWidget(OptionSecondsElapsedTime);
    secl->addWidget(OptionSecondsRealTime);
    connect(OptionSecondsElapsedTime, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            send(14, 0);
    });
    connect(OptionSecondsRealTime, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            send(14, 1);
    });

    auto* timeMode = new QGroupBox(QStringLiteral("Time Mode Selection"), c);
    OptionShowLocalTime = option(timeMode, "OptionShowLocalTime", QStringLiteral("Local Time"));
    OptionShowUTC = option(timeMode, "OptionShowUTC", QStringLiteral("UTC time"));
    OptionShowLocalTime->setChecked(true);
    auto* tml = new QHBoxLayout(timeMode);
    tml->addWidget(OptionShowLocalTime);
    tml->addWidget(OptionShowUTC);
    g->addWidget(seconds, 4, 0, 1, 4);
    g->addWidget(timeMode, 5, 0, 1, 4);

    // Test Gauge
    auto* test = new QGroupBox(QStringLiteral("Test Gauge"), c);
    auto* cmdSetTime = button(test, "cmdSetTime", QStringLiteral("Set Date/Time"));
    cmdSetTime->setToolTip(QStringLiteral("Sets the Boeing clock to PC date and Time"));
    auto* read = button(test, "CmdReadAirPress", QStringLiteral("Read"));
    boxdate = ui::displayBox(test, "boxdate");
    boxRealTime = ui::displayBox(test, "boxRealTime");
    boxElapsedTime = ui::displayBox(test, "boxElapsedTime");
    auto* t = new QGridLayout(test);
    t->addWidget(cmdSetTime, 0, 0);
    t->addWidget(read, 0, 1);
    t->addWidget(new QLabel(QStringLiteral("Date")), 1, 0);
    t->addWidget(boxdate, 1, 1);
    t->addWidget(new QLabel(QStringLiteral("Real Time")), 2, 0);
    t->addWidget(boxRealTime, 2, 1);
    t->addWidget(new QLabel(QStringLiteral("Elapsed Time")), 3, 0);
    t->addWidget(boxElapsedTime, 3, 1);
    auto* onOff = new QHBoxLayout;
    onOff->addWidget(lights->frame);
    onOff->addWidget(displayFrame);
    t->addLayout(onOff, 4, 0, 1, 2);
    connect(cmdSetTime, &QPushButton::clicked, this, &ConfigBoeingClock::cmdSetTime_Click);
    connect(read, &QPushButton::clicked, this, &ConfigBoeingClock::CmdReadAirPress_Click);

    auto* brightness = new QGroupBox(QStringLiteral("Display Brightness"), c);
    Slider2 = new QSlider(Qt::Horizontal, brightness);
    Slider2->setObjectName(QStringLiteral("Slider2"));
    Slider2->setRange(1, 15);
    Slider2->setValue(7);
    boxDisplayBrightness = ui::displayBox(brightness, "boxDisplayBrightness", QStringLiteral("7"));
    boxDisplayBrightness->setMaximumWidth(50);
    auto* day = button(brightness, "cmdBrightnessDay", QStringLiteral("Set Day Mode"));
    auto* night = button(brightness, "CmdBrightnessNight", QStringLiteral("Set Night Mode"));
    auto* b = new QGridLayout(brightness);
    b->addWidget(Slider2, 0, 0, 1, 2);
    b->addWidget(boxDisplayBrightness, 0, 2);
    b->addWidget(day, 1, 0);
    b->addWidget(night, 1, 1, 1, 2);
    connect(Slider2, &QSlider::valueChanged, this,
            [this](int v) { boxDisplayBrightness->setText(QString::number(v)); });
    connect(day, &QPushButton::clicked, this, &ConfigBoeingClock::cmdBrightnessDay_Click);
    connect(night, &QPushButton::clicked, this, &ConfigBoeingClock::CmdBrightnessNight_Click);

    backlight = new BacklightFrame(*this, c);
    backlight->displaysOn = [this] { return DisplayOn && DisplayOn->isChecked(); };

    auto* speed = new QWidget(c);
    Slider1 = new QSlider(Qt::Horizontal, speed);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setRange(100, 400);
    Slider1->setSingleStep(5);
    Slider1->setPageStep(25);
    Slider1->setValue(300);
    auto* sp = new QHBoxLayout(speed);
    sp->setContentsMargins(0, 0, 0, 0);
    sp->addWidget(new QLabel(QStringLiteral("Needle speed")));
    sp->addWidget(Slider1, 1);
    onSliderMoves(Slider1, this, [this](int v) { send(3, 450 - v); });

    auto* calibration = new QGroupBox(QStringLiteral("Needle calibration"), c);
    auto* m = new QGridLayout(calibration);
    for (int k = 0; k < int(Nudges.size()); ++k) {
        QPushButton* n = button(calibration, Nudges[size_t(k)].name, QString::fromLatin1(Nudges[size_t(k)].caption));
        connect(n, &QPushButton::clicked, this, [this, k] { Nudge_Click(k); });
        m->addWidget(n, 0, k < 2 ? k : k + 1);
    }
    Needledelta = box(calibration, "Needledelta", QStringLiteral("0"));
    Needledelta->setMaximumWidth(60);
    m->addWidget(Needledelta, 0, 2);
    auto* set = button(calibration, "cmdSetCalibration", QStringLiteral("Set"));
    auto* reset = button(calibration, "cmdResetCalibration", QStringLiteral("Reset"));
    m->addWidget(set, 1, 0, 1, 2);
    m->addWidget(reset, 1, 3, 1, 2);
    connect(set, &QPushButton::clicked, this, &ConfigBoeingClock::cmdSetCalibration_Click);
    connect(reset, &QPushButton::clicked, this, &ConfigBoeingClock::cmdResetCalibration_Click);

    auto* left = new QVBoxLayout;
    left->addWidget(assignFrame);
    left->addWidget(test);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(brightness);
    right->addWidget(backlight->FrameBacklight);
    right->addWidget(speed);
    right->addWidget(calibration);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto* all = new QVBoxLayout(c);
    all->addLayout(columns);
    all->addLayout(buttonRow());
}

void ConfigBoeingClock::clockActivation()
{
    const GaugeEntry& g = record();
    // Selecting the other seconds option tells the unit at once, as a click would.
    if (g.GaugePlate1 & 32)
        OptionSecondsRealTime->setChecked(true);
    else
        OptionSecondsElapsedTime->setChecked(true);
    if (g.GaugePlate2 != 0)
        OptionShowUTC->setChecked(true);
    else
        OptionShowLocalTime->setChecked(true);
}

std::optional<std::vector<FieldWrite>> ConfigBoeingClock::writtenFields()
{
    std::vector<FieldWrite> w = clockBinding(syncMode() + (OptionSecondsRealTime->isChecked() ? 32 : 0));
    w.push_back({FPlate2, OptionShowLocalTime->isChecked() ? 0 : 1});
    return w;
}

void ConfigBoeingClock::cmdSetTime_Click()
{
    // One reading: the time and the date belong to the same moment.
    const QDateTime now = pcDateTime();
    const QTime time = now.time();
    const std::optional<int32_t> seconds =
        UnitWords::clockSecondsValue(UnitWords::clockSeconds(time.hour(), time.minute(), time.second()));
    if (!seconds)
        return;
    sendInOrder({{15, 0}, {5, *seconds}, {4, UnitWords::airlinerDateWord(now.date())}});
}

void ConfigBoeingClock::CmdReadAirPress_Click()
{
    const std::optional<QByteArray> block = readBack();
    if (!block)
        return;
    auto code = [&](int position) { return QString::number(replyCode(*block, position)); };
    boxdate->setText(QString::number(replyCode(*block, 7) + 2000) + QLatin1Char('-') + code(8) + QLatin1Char('-')
                     + code(9));
    boxRealTime->setText(code(11) + QLatin1Char(':') + code(12) + QLatin1Char(':') + code(13));
    boxElapsedTime->setText(code(15) + QLatin1Char(':') + code(16) + QLatin1Char(':') + code(17));
}

void ConfigBoeingClock::cmdBrightnessDay_Click()
{
    QPointer<ConfigBoeingClock> self(this);
    if (!send(13, Slider2->value()) || !self || !isFormLoaded())
        return;
    lights->LightOff->setChecked(true);
}

void ConfigBoeingClock::CmdBrightnessNight_Click()
{
    QPointer<ConfigBoeingClock> self(this);
    if (!send(13, Slider2->value() + 32) || !self || !isFormLoaded())
        return;
    lights->LightOn->setChecked(true);
}

void ConfigBoeingClock::Nudge_Click(int k)
{
    const Nudge& n = Nudges[size_t(k)];
    const std::optional<double> offset = leadingNumber(Needledelta->text());
    if (!offset) {
        MsgBox(NotANumberMessage);
        return;
    }
    QPointer<ConfigBoeingClock> self(this);
    if (!send(11, 32 + n.delta) || !self || !isFormLoaded())
        return;
    Needledelta->setText(QString::number(UnitWords::nudgedCalibration(*offset, n.delta)));
}

void ConfigBoeingClock::cmdSetCalibration_Click()
{
    const std::optional<int32_t> offset = toInt32(leadingNumberOr0(Needledelta->text()));
    if (!offset || std::abs(*offset) > 65535) {
        MsgBox(OutOfRangeMessage);
        return;
    }
    QPointer<ConfigBoeingClock> self(this);
    if (!send(12, *offset) || !self || !isFormLoaded())
        return;
    setNeedledeltaBackground(QColor(0xFF, 0xFF, 0xFF));
}

void ConfigBoeingClock::cmdResetCalibration_Click()
{
    QPointer<ConfigBoeingClock> self(this);
    if (!send(10, 0) || !self || !isFormLoaded())
        return;
    setNeedledeltaBackground(QColor(0xFF, 0xC0, 0xC0));
    Needledelta->setText(QStringLiteral("0"));
}

void ConfigBoeingClock::setNeedledeltaBackground(const QColor& c)
{
    QPalette p = Needledelta->palette();
    p.setColor(QPalette::Base, c);
    Needledelta->setPalette(p);
}
