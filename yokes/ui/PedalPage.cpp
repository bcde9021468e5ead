#include "yokes/ui/PedalPage.h"

#include "yokes/ui/YokeWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

void PedalPage::build(QWidget* window, QWidget* page)
{
    auto* grid = new QGridLayout(page);

    auto* axes = new QGroupBox(QStringLiteral("Pedal Axis"), page);
    auto* ag = new QGridLayout(axes);
    const char* axisNames[6][2] = {{"BoxJSR", "R"}, {"boxJSX", "X"}, {"boxJSY", "Y"},
                                   {"boxJSZ", "Z"}, {"boxJSU", "U"}, {"boxJSV", "V"}};
    QLineEdit** axisBoxes[6] = {&BoxJSR, &boxJSX, &boxJSY, &boxJSZ, &boxJSU, &boxJSV};
    for (int i = 0; i < 6; ++i) {
        *axisBoxes[i] = named(new QLineEdit(window), QString::fromLatin1(axisNames[i][0]));
        (*axisBoxes[i])->setReadOnly(true);
        ag->addWidget(new QLabel(QString::fromLatin1(axisNames[i][1]), window), i, 0);
        ag->addWidget(*axisBoxes[i], i, 1);
    }
    CmdReadJS = named(new QPushButton(QStringLiteral("Read"), window), QStringLiteral("CmdReadJS"));
    cmdStopJS = named(new QPushButton(QStringLiteral("Stop"), window), QStringLiteral("cmdStopJS"));
    ag->addWidget(CmdReadJS, 6, 0);
    ag->addWidget(cmdStopJS, 6, 1);
    grid->addWidget(axes, 0, 0, 2, 1);

    auto* settings = new QGroupBox(QStringLiteral("Pedal settings"), page);
    auto* sg = new QGridLayout(settings);
    auto combo = [&](QComboBox*& c, const char* name, const QString& caption, int row) {
        c = named(new QComboBox(window), QString::fromLatin1(name));
        sg->addWidget(new QLabel(caption, window), row, 0);
        sg->addWidget(c, row, 1);
    };
    combo(ComboJoystickID, "ComboJoystickID", QStringLiteral("Joystick"), 0);
    combo(ComboRudderAxis, "ComboRudderAxis", QStringLiteral("Rudder"), 1);
    combo(ComboLeftBrake, "ComboLeftBrake", QStringLiteral("Left brake"), 2);
    combo(ComboRightBrake, "ComboRightBrake", QStringLiteral("Right brake"), 3);
    auto check = [&](QCheckBox*& c, const char* name, int row) {
        c = named(new QCheckBox(QStringLiteral("Invert"), window), QString::fromLatin1(name));
        sg->addWidget(c, row, 2);
    };
    check(CheckInvertRudder, "CheckInvertRudder", 1);
    check(CheckInvertLeftBrake, "CheckInvertLeftBrake", 2);
    check(CheckInvertRightBrake, "CheckInvertRightBrake", 3);
    boxDeadBand = named(new QLineEdit(window), QStringLiteral("boxDeadBand"));
    sg->addWidget(new QLabel(QStringLiteral("Dead band "), window), 4, 0);
    sg->addWidget(boxDeadBand, 4, 1);
    cmdSetAxis = named(new QPushButton(QStringLiteral("Save"), window), QStringLiteral("cmdSetAxis"));
    sg->addWidget(cmdSetAxis, 4, 2);
    sg->addWidget(new QLabel(QStringLiteral("Pedals must be Joystick #1; Use Windows to calibrate."), window), 5, 0, 1, 3);
    grid->addWidget(settings, 0, 1);

    auto button = [&](QPushButton*& b, const char* name, const QString& caption) {
        b = named(new QPushButton(caption, window), QString::fromLatin1(name));
        return b;
    };
    auto* rudder = new QGroupBox(QStringLiteral("Calibrate Rudder"), page);
    auto* rg = new QGridLayout(rudder);
    rg->addWidget(new QLabel(QStringLiteral("Move to Position       and Click"), window), 0, 0, 1, 3);
    rg->addWidget(button(CmdCalibrateLeft, "CmdCalibrateLeft", QStringLiteral("Full Left")), 1, 0);
    rg->addWidget(button(CmdCalibrateCenter, "CmdCalibrateCenter", QStringLiteral("Center")), 1, 1);
    rg->addWidget(button(CmdCalibrateRight, "CmdCalibrateRight", QStringLiteral("Full Right")), 1, 2);
    grid->addWidget(rudder, 1, 1);

    auto* brakes = new QGroupBox(QStringLiteral("Calibrate Brakes"), page);
    auto* bg = new QGridLayout(brakes);
    bg->addWidget(button(CmdNofLeft, "CmdNofLeft", QStringLiteral("Left Off")), 0, 0);
    bg->addWidget(button(CmdCalibrateBrakeFullLeft, "CmdCalibrateBrakeFullLeft", QStringLiteral("Full Left")), 1, 0);
    bg->addWidget(button(CmdNoRight, "CmdNoRight", QStringLiteral("Right Off")), 0, 1);
    bg->addWidget(button(cmdCalibrateBrakeFullRight, "cmdCalibrateBrakeFullRight", QStringLiteral("Full Right")), 1, 1);
    grid->addWidget(brakes, 2, 1);

    auto* test = new QGroupBox(QStringLiteral("Test Rudder Pedals "), page);
    auto* tg = new QGridLayout(test);
    tg->addWidget(button(CmdTestPedal, "CmdTestPedal", QStringLiteral("Test")), 0, 0);
    tg->addWidget(button(CmdStopTestPedal, "CmdStopTestPedal", QStringLiteral("Stop")), 0, 1);
    boxTestPedalsIndicator = named(new QLineEdit(window), QStringLiteral("boxTestPedalsIndicator"));
    boxTestPedalsIndicator->setReadOnly(true);
    boxTestPedalsIndicator->setMaximumWidth(40);
    tg->addWidget(boxTestPedalsIndicator, 0, 2);
    auto slider = [&](QSlider*& s, const char* name, const QString& caption, int value, int row) {
        s = named(new QSlider(Qt::Horizontal, window), QString::fromLatin1(name));
        s->setRange(0, 100);
        s->setValue(value);
        s->setEnabled(false);   // shows the test, takes no input
        tg->addWidget(new QLabel(caption, window), row, 0);
        tg->addWidget(s, row, 1, 1, 2);
    };
    slider(SliderTestRudder, "SliderTestRudder", QStringLiteral("Rudder"), 50, 1);
    slider(SliderLeftBrake, "SliderLeftBrake", QStringLiteral("Left brake"), 100, 2);
    slider(SliderRightBrake, "SliderRightBrake", QStringLiteral("Right brake"), 100, 3);
    grid->addWidget(test, 2, 0);
    grid->setRowStretch(3, 1);
    showTesting(false);

    TimerJS = named(new QTimer(window), QStringLiteral("TimerJS"));
    TimerJS->setInterval(20);
    TimerTestPedal = named(new QTimer(window), QStringLiteral("TimerTestPedal"));
    TimerTestPedal->setInterval(50);
}

void PedalPage::fillLists()
{
    static const QStringList axisNames = {QStringLiteral("-none-"), QStringLiteral("R-Axis"), QStringLiteral("X-Axis"),
                                          QStringLiteral("Y-Axis"), QStringLiteral("Z-Axis"), QStringLiteral("U-Axis"),
                                          QStringLiteral("V-Axis")};
    for (QComboBox* c : {ComboRudderAxis, ComboLeftBrake, ComboRightBrake}) {
        c->clear();
        c->addItems(axisNames);
    }
    ComboJoystickID->clear();
    for (int i = 0; i <= 15; ++i)
        ComboJoystickID->addItem(QString::number(i));
}

QLineEdit* PedalPage::axisBox(int position) const
{
    const std::array<QLineEdit*, 6> boxes{BoxJSR, boxJSX, boxJSY, boxJSZ, boxJSU, boxJSV};
    return position >= 1 && position <= 6 ? boxes[size_t(position - 1)] : nullptr;
}

void PedalPage::showTesting(bool on)
{
    QPalette p = boxTestPedalsIndicator->palette();
    p.setColor(QPalette::Base, on ? QColor(255, 0, 0) : QColor(0, 0xC0, 0));
    boxTestPedalsIndicator->setPalette(p);
}
