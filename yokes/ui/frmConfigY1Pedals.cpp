// Yoke 1's "Rudder Pedals" page: live axes, axis choice and Save, calibration
// buttons and the test. The conversion itself lives in yokes/Pedals.
#include "yokes/ui/frmConfigY1.h"

#include "config/Tables.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "yokes/Pedals.h"
#include "yokes/clsJoy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <cmath>
#include <utility>

namespace {

const QString NoRudderAxis = QStringLiteral("No Rudder axe defined");
const QString NoBrakeAxis = QStringLiteral("No Brake axe defined");
const QString CentreOutOfRange = QStringLiteral("The Center is not in Range; Set Left and Right limts first");
const QString LeftBrakeNotCalibrated = QStringLiteral("Left brake not correctly calibrated");
const QString RightBrakeNotCalibrated = QStringLiteral("Right brake not correctly calibrated");
const QString SettingsIncorrect = QStringLiteral("Joystick settings incorrect or incomplete.");

// A list with nothing selected is stored as 255.
uint8_t listPosition(const QComboBox* c) { return c->currentIndex() < 0 ? 255 : uint8_t(c->currentIndex()); }

// A fresh reading of a list position 1..6; nullopt for no axis or no report.
std::optional<float> freshReading(int position)
{
    if (position < 1 || position > 6)
        return std::nullopt;
    clsJoy& joy = pedalJoystick();
    const float x = float(joy.readAxisNumber(position));
    if (!joy.lastReadOk())
        return std::nullopt;
    return x;
}

} // namespace

void frmConfigY1::connectPedalPage()
{
    connect(pedals.CmdReadJS, &QPushButton::clicked, this, &frmConfigY1::CmdReadJS_Click);
    connect(pedals.cmdStopJS, &QPushButton::clicked, this, &frmConfigY1::cmdStopJS_Click);
    connect(pedals.TimerJS, &QTimer::timeout, this, &frmConfigY1::TimerJS_Timer);
    connect(pedals.cmdSetAxis, &QPushButton::clicked, this, &frmConfigY1::cmdSetAxis_Click);
    connect(pedals.CmdCalibrateLeft, &QPushButton::clicked, this, &frmConfigY1::CmdCalibrateLeft_Click);
    connect(pedals.CmdCalibrateRight, &QPushButton::clicked, this, &frmConfigY1::CmdCalibrateRight_Click);
    connect(pedals.CmdCalibrateCenter, &QPushButton::clicked, this, &frmConfigY1::CmdCalibrateCenter_Click);
    connect(pedals.CmdNofLeft, &QPushButton::clicked, this, &frmConfigY1::CmdNofLeft_Click);
    connect(pedals.CmdCalibrateBrakeFullLeft, &QPushButton::clicked, this,
            &frmConfigY1::CmdCalibrateBrakeFullLeft_Click);
    connect(pedals.CmdNoRight, &QPushButton::clicked, this, &frmConfigY1::CmdNoRight_Click);
    connect(pedals.cmdCalibrateBrakeFullRight, &QPushButton::clicked, this,
            &frmConfigY1::cmdCalibrateBrakeFullRight_Click);
    connect(pedals.CmdTestPedal, &QPushButton::clicked, this, &frmConfigY1::CmdTestPedal_Click);
    connect(pedals.CmdStopTestPedal, &QPushButton::clicked, this, &frmConfigY1::CmdStopTestPedal_Click);
    connect(pedals.TimerTestPedal, &QTimer::timeout, this, &frmConfigY1::TimerTestPedal_Timer);
    connect(pedals.ComboJoystickID, &QComboBox::currentIndexChanged, this, &frmConfigY1::ComboJoystickID_Change);
    connect(pedals.ComboJoystickID, &QComboBox::activated, this, &frmConfigY1::ComboJoystickID_Click);
}

void frmConfigY1::ComboJoystickID_Change() { pedalJoystick().mvarJoyID = pedals.ComboJoystickID->currentIndex(); }
void frmConfigY1::ComboJoystickID_Click() { pedalJoystick().mvarJoyID = pedals.ComboJoystickID->currentIndex(); }

void frmConfigY1::CmdReadJS_Click() { pedals.TimerJS->start(); }

// The display otherwise runs until the window's Stop; a Stop beside Read is expected to stop it.
void frmConfigY1::cmdStopJS_Click() { pedals.TimerJS->stop(); }

void frmConfigY1::TimerJS_Timer()
{
    // One report per box; without a joystick the boxes empty rather than show 0.
    for (int position = 1; position <= 6; ++position) {
        const std::optional<float> x = freshReading(position);
        pedals.axisBox(position)->setText(x ? QString::number(qint64(*x)) : QString());
    }
}

std::optional<float> frmConfigY1::pedalBoxReading(QComboBox* list, bool rudder)
{
    const int position = list->currentIndex();
    QLineEdit* box = pedals.axisBox(position);
    // The joystick must answer now: a box left from an earlier reading is no position.
    const std::optional<double> shown = box ? leadingNumber(box->text()) : std::nullopt;
    if (!shown || !freshReading(position)) {
        MsgBox(rudder ? NoRudderAxis : NoBrakeAxis);
        return std::nullopt;
    }
    return float(*shown);
}

void frmConfigY1::storePedalReading(QComboBox* list, bool rudder, int element)
{
    if (const std::optional<float> x = pedalBoxReading(list, rudder))
        T.Yoke1.PedalValue[size_t(element)] = *x;
}

void frmConfigY1::CmdCalibrateLeft_Click()
{
    auto& v = T.Yoke1.PedalValue;
    storePedalReading(pedals.ComboRudderAxis, true, PedalRudderLow);
    if (v[PedalRudderLow] > v[PedalRudderHigh])
        std::swap(v[PedalRudderLow], v[PedalRudderHigh]);
}

void frmConfigY1::CmdCalibrateRight_Click()
{
    auto& v = T.Yoke1.PedalValue;
    storePedalReading(pedals.ComboRudderAxis, true, PedalRudderHigh);
    if (v[PedalRudderHigh] < v[PedalRudderLow])
        std::swap(v[PedalRudderLow], v[PedalRudderHigh]);
}

void frmConfigY1::CmdCalibrateCenter_Click()
{
    auto& v = T.Yoke1.PedalValue;
    storePedalReading(pedals.ComboRudderAxis, true, PedalRudderCentre);
    if (v[PedalRudderCentre] < v[PedalRudderLow] || v[PedalRudderCentre] > v[PedalRudderHigh])
        MsgBox(CentreOutOfRange);
}

void frmConfigY1::CmdNofLeft_Click() { storePedalReading(pedals.ComboLeftBrake, false, PedalLeftOff); }
void frmConfigY1::CmdNoRight_Click() { storePedalReading(pedals.ComboRightBrake, false, PedalRightOff); }
void frmConfigY1::CmdCalibrateBrakeFullLeft_Click() { storePedalReading(pedals.ComboLeftBrake, false, PedalLeftFull); }
void frmConfigY1::cmdCalibrateBrakeFullRight_Click()
{
    storePedalReading(pedals.ComboRightBrake, false, PedalRightFull);
}

void frmConfigY1::cmdSetAxis_Click()
{
    auto& c = T.Yoke1.PedalConfig;
    auto& v = T.Yoke1.PedalValue;
    c[PedalJoystick] = listPosition(pedals.ComboJoystickID);
    c[PedalRudderAxis] = listPosition(pedals.ComboRudderAxis);
    c[PedalLeftAxis] = listPosition(pedals.ComboLeftBrake);
    c[PedalRightAxis] = listPosition(pedals.ComboRightBrake);
    const std::optional<double> deadBand = leadingNumber(pedals.boxDeadBand->text());
    if (!deadBand || !std::isfinite(float(*deadBand))) {
        MsgBox(SettingsIncorrect);
        return;
    }
    v[PedalDeadBand] = float(*deadBand);
    c[PedalInvert] = uint8_t((pedals.CheckInvertRudder->isChecked() ? InvertRudder : 0)
                             | (pedals.CheckInvertLeftBrake->isChecked() ? InvertLeftBrake : 0)
                             | (pedals.CheckInvertRightBrake->isChecked() ? InvertRightBrake : 0));
    auto order = [&](int off, int full, const QString& message) {
        if (!(v[size_t(full)] > v[size_t(off)]))
            std::swap(v[size_t(off)], v[size_t(full)]);
        if (!(v[size_t(full)] > v[size_t(off)])) {
            MsgBox(message);
            v[size_t(off)] = 0;
            v[size_t(full)] = 65535;
        }
    };
    order(PedalLeftOff, PedalLeftFull, LeftBrakeNotCalibrated);
    order(PedalRightOff, PedalRightFull, RightBrakeNotCalibrated);
}

void frmConfigY1::CmdTestPedal_Click()
{
    pedals.showTesting(true);
    pedals.TimerTestPedal->start();
}

void frmConfigY1::CmdStopTestPedal_Click() { stopPedalTest(); }

void frmConfigY1::stopPedalTest()
{
    pedals.showTesting(false);
    pedals.TimerTestPedal->stop();
}

void frmConfigY1::TimerTestPedal_Timer()
{
    const auto& v = T.Yoke1.PedalValue;
    const uint8_t invert = T.Yoke1.PedalConfig[PedalInvert];
    // Stopped before the box shows, so the 50 ms ticks cannot stack boxes.
    const std::optional<float> r = freshReading(pedals.ComboRudderAxis->currentIndex());
    if (!r) {
        stopPedalTest();
        MsgBox(NoRudderAxis);
        return;
    }
    if (const std::optional<float> value = rudderValue(*r, v, invert & InvertRudder))
        pedals.SliderTestRudder->setValue(int(roundHalfEven(double(*value) / 2 * 100 + 50)));
    const std::optional<float> left = freshReading(pedals.ComboLeftBrake->currentIndex());
    const std::optional<float> right = freshReading(pedals.ComboRightBrake->currentIndex());
    if (!left || !right) {
        stopPedalTest();
        MsgBox(NoBrakeAxis);
        return;
    }
    auto show = [](QSlider* s, std::optional<float> value) {
        if (value)
            s->setValue(int(roundHalfEven(100 - double(*value) * 100)));
    };
    show(pedals.SliderLeftBrake, brakeValue(*left, v[PedalLeftOff], v[PedalLeftFull], invert & InvertLeftBrake, true));
    show(pedals.SliderRightBrake,
         brakeValue(*right, v[PedalRightOff], v[PedalRightFull], invert & InvertRightBrake, true));
}
