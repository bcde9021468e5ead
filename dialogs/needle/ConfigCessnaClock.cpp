#include "dialogs/needle/ConfigCessnaClock.h"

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
#include <QVBoxLayout>
#include <array>

namespace {

// follows: the box only repeats another one, so it takes no typing.
QLineEdit* timeBox(QWidget* parent, const char* name, const QString& text, bool follows = false)
{
    QLineEdit* b = follows ? ui::displayBox(parent, name, text) : ui::box(parent, name, text);
    b->setMaximumWidth(50);
    return b;
}

} // namespace

ConfigCessnaClock::ConfigCessnaClock(QWidget* parent)
    : ClockDialog(UnitDialog::ConfigCessnaClock, UnitType::LightAircraftClock,
                  {QStringLiteral("Stand alone / no sync"), QStringLiteral("PC time -> Clock"),
                   QStringLiteral("FS time -> Clock!")},
                  parent)
{
}

void ConfigCessnaClock::buildControls(QWidget* c)
{
    buildClockControls(c, QStringLiteral("Display "));

    auto* blinker = new QGroupBox(QStringLiteral("Seconds Blinker"), c);
    OptionSecondsBlinkerSpace = option(blinker, "OptionSecondsBlinkerSpace", QStringLiteral("Spacer"));
    OptionSecondsBlinkerDot = option(blinker, "OptionSecondsBlinkerDot", QStringLiteral("Dot"));
    OptionSecondsBlinkerdisabled = option(blinker, "OptionSecondsBlinkerdisabled", QStringLiteral("Off"));
    OptionSecondsBlinkerSpace->setChecked(true);
    const std::pair<QRadioButton*, int> blinks[] = {
        {OptionSecondsBlinkerSpace, 32}, {OptionSecondsBlinkerDot, 165}, {OptionSecondsBlinkerdisabled, 0}};
    for (const auto& [o, value] : blinks)
        connect(o, &QRadioButton::toggled, this, [this, value](bool on) {
            if (on)
                send(13, value);
        });
    auto* bl = new QHBoxLayout(blinker);
    bl->addWidget(OptionSecondsBlinkerSpace);
    bl->addWidget(OptionSecondsBlinkerDot);
    bl->addWidget(OptionSecondsBlinkerdisabled);

    auto* sounder = new QGroupBox(QStringLiteral("Alarm Sound  Buzzer"), c);
    OptionSounderEnable = option(sounder, "OptionSounderEnable", QStringLiteral("Enable"));
    OptionSounderEnable->setChecked(true);
    OptionSounderDisable = option(sounder, "OptionSounderDisable", QStringLiteral("Disable"));
    for (QRadioButton* o : {OptionSounderEnable, OptionSounderDisable})
        connect(o, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                send(10, OptionSounderEnable->isChecked() ? 1 : 0);
        });
    auto* sl = new QHBoxLayout(sounder);
    sl->addWidget(OptionSounderEnable);
    sl->addWidget(OptionSounderDisable);

    // Test Gauge
    auto* test = new QGroupBox(QStringLiteral("Test Gauge"), c);
    const QString zero = QStringLiteral("00");
    UniversalTimeHours = timeBox(test, "UniversalTimeHours", zero);
    UniversalTimeMinutes = timeBox(test, "UniversalTimeMinutes", zero);
    UniversalTimeSeconds = timeBox(test, "UniversalTimeSeconds", zero);
    LocalTimeHours = timeBox(test, "LocalTimeHours", zero);
    // Local time differs from universal time only in its hours: its minutes and seconds
    // follow the universal ones, and "Set Local Time" sends the hours alone.
    LocalTimeMinutes = timeBox(test, "LocalTimeMinutes", zero, true);
    LocalTimeSeconds = timeBox(test, "LocalTimeSeconds", zero, true);
    FThrs = timeBox(test, "FThrs", zero);
    FTmin = timeBox(test, "FTmin", zero);
    FTsec = timeBox(test, "FTsec", zero);
    connect(UniversalTimeMinutes, &QLineEdit::textChanged, LocalTimeMinutes, &QLineEdit::setText);
    connect(UniversalTimeSeconds, &QLineEdit::textChanged, LocalTimeSeconds, &QLineEdit::setText);
    auto* setUT = button(test, "CmdSetUT", QStringLiteral("Copy PC Time"));
    auto* setLT = button(test, "cmdSetLT", QStringLiteral("Set Local Time"));
    auto* setFT = button(test, "Command1", QStringLiteral("Set Flight Time"));
    auto* t = new QGridLayout(test);
    const struct {
        const char* label;
        std::array<QLineEdit*, 3> boxes;
        QPushButton* set;
    } timeRows[] = {{"Universal Time", {UniversalTimeHours, UniversalTimeMinutes, UniversalTimeSeconds}, setUT},
                    {"Local Time", {LocalTimeHours, LocalTimeMinutes, LocalTimeSeconds}, setLT},
                    {"Flight Time", {FThrs, FTmin, FTsec}, setFT}};
    int row = 0;
    for (const auto& r : timeRows) {
        t->addWidget(new QLabel(QString::fromLatin1(r.label)), row, 0);
        for (int k = 0; k < 3; ++k)
            t->addWidget(r.boxes[size_t(k)], row, 1 + k);
        t->addWidget(r.set, row, 4);
        ++row;
    }
    boxCelcius = timeBox(test, "boxCelcius", QStringLiteral("20"));
    boxFahrenheit = timeBox(test, "boxFahrenheit", QStringLiteral("34"));
    boxVoltHigh = timeBox(test, "boxVoltHigh", QStringLiteral("24 "));
    boxVoltLow = timeBox(test, "boxVoltLow", QStringLiteral("0"));
    auto* setC = button(test, "cmdSetCelcius", QStringLiteral("set"));
    auto* setF = button(test, "cmdSetFahrenheit", QStringLiteral("set"));
    auto* setV = button(test, "cmdSetVoltage", QStringLiteral("set"));
    t->addWidget(new QLabel(QStringLiteral("Degr. C.")), row, 0);
    t->addWidget(boxCelcius, row, 1);
    t->addWidget(setC, row, 4);
    ++row;
    t->addWidget(new QLabel(QStringLiteral("Degr. F.")), row, 0);
    t->addWidget(boxFahrenheit, row, 1);
    t->addWidget(setF, row, 4);
    ++row;
    t->addWidget(new QLabel(QStringLiteral("Voltage")), row, 0);
    t->addWidget(boxVoltHigh, row, 1);
    t->addWidget(boxVoltLow, row, 2);
    t->addWidget(setV, row, 4);
    ++row;
    auto* read = button(test, "CmdReadAirPress", QStringLiteral("Read Time"));
    t->addWidget(read, row, 0, 1, 2);
    ++row;
    auto* onOff = new QHBoxLayout;
    onOff->addWidget(lights->frame);
    onOff->addWidget(displayFrame);
    t->addLayout(onOff, row, 0, 1, 5);

    connect(setUT, &QPushButton::clicked, this, &ConfigCessnaClock::CmdSetUT_Click);
    connect(setLT, &QPushButton::clicked, this, &ConfigCessnaClock::cmdSetLT_Click);
    connect(setFT, &QPushButton::clicked, this, &ConfigCessnaClock::Command1_Click);
    connect(setC, &QPushButton::clicked, this, &ConfigCessnaClock::cmdSetCelcius_Click);
    connect(setF, &QPushButton::clicked, this, &ConfigCessnaClock::cmdSetFahrenheit_Click);
    connect(setV, &QPushButton::clicked, this, &ConfigCessnaClock::cmdSetVoltage_Click);
    connect(read, &QPushButton::clicked, this, &ConfigCessnaClock::CmdReadAirPress_Click);

    auto* left = new QVBoxLayout;
    left->addWidget(assignFrame);
    left->addWidget(blinker);
    left->addWidget(sounder);
    left->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addWidget(test, 1);
    auto* all = new QVBoxLayout(c);
    all->addLayout(columns);
    all->addLayout(buttonRow());
}

std::optional<std::vector<FieldWrite>> ConfigCessnaClock::writtenFields() { return clockBinding(syncMode()); }

std::optional<double> ConfigCessnaClock::number(const QLineEdit* b)
{
    const std::optional<double> v = systemNumber(b->text());
    if (!v)
        MsgBox(NotANumberMessage);
    return v;
}

std::optional<int16_t> ConfigCessnaClock::wholeNumber(const QLineEdit* b)
{
    const std::optional<double> v = number(b);
    if (!v)
        return std::nullopt;
    const std::optional<int16_t> n = toInt16(*v);
    if (!n)
        MsgBox(OutOfRangeMessage);
    return n;
}

void ConfigCessnaClock::CmdSetUT_Click()
{
    const QTime now = pcDateTime().time();
    UniversalTimeHours->setText(QString::number(now.hour()));
    UniversalTimeMinutes->setText(QString::number(now.minute()));
    UniversalTimeSeconds->setText(QString::number(now.second()));
    if (const std::optional<int32_t> v = secondsValue(UnitWords::clockSeconds(now.hour(), now.minute(), now.second())))
        send(5, *v);
}

void ConfigCessnaClock::cmdSetLT_Click()
{
    const std::optional<double> hours = leadingNumber(LocalTimeHours->text());
    if (!hours) {
        MsgBox(NotANumberMessage);
        return;
    }
    const std::optional<int16_t> h = toInt16(*hours);
    if (!h) {
        MsgBox(OutOfRangeMessage);
        return;
    }
    send(4, *h);
}

void ConfigCessnaClock::Command1_Click()
{
    std::array<int16_t, 3> hms{};
    const std::array<const QLineEdit*, 3> boxes{FThrs, FTmin, FTsec};
    for (size_t k = 0; k < boxes.size(); ++k) {
        const std::optional<int16_t> n = wholeNumber(boxes[k]);
        if (!n)
            return;
        hms[k] = *n;
    }
    if (const std::optional<int32_t> v = secondsValue(UnitWords::clockSeconds(hms[0], hms[1], hms[2])))
        send(6, *v);
}

void ConfigCessnaClock::sendTemperature(int command, const QLineEdit* b)
{
    const std::optional<double> v = number(b);
    if (!v)
        return;
    const std::optional<int16_t> degrees = UnitWords::roundedDown(*v);
    if (!degrees) {
        MsgBox(OutOfRangeMessage);
        return;
    }
    send(command, *degrees);
}

void ConfigCessnaClock::cmdSetCelcius_Click() { sendTemperature(11, boxCelcius); }

void ConfigCessnaClock::cmdSetFahrenheit_Click() { sendTemperature(12, boxFahrenheit); }

void ConfigCessnaClock::cmdSetVoltage_Click()
{
    const std::optional<double> high = number(boxVoltHigh);
    if (!high)
        return;
    const std::optional<double> low = number(boxVoltLow);
    if (!low)
        return;
    const std::optional<int16_t> word = UnitWords::voltageWord(*high, *low);
    if (!word) {
        MsgBox(OutOfRangeMessage);
        return;
    }
    send(9, *word);
}

void ConfigCessnaClock::CmdReadAirPress_Click()
{
    const std::optional<QByteArray> block = readBack();
    if (!block)
        return;
    const std::pair<QLineEdit*, int> fills[] = {{UniversalTimeHours, 11}, {UniversalTimeMinutes, 12},
                                                {UniversalTimeSeconds, 13}, {FThrs, 15},
                                                {FTmin, 16}, {FTsec, 17}, {LocalTimeHours, 7}};
    for (const auto& [b, position] : fills)
        b->setText(QString::number(replyCode(*block, position)));
}
