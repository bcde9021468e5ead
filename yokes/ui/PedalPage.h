#pragma once
// The controls of a yoke window's "Rudder Pedals" page. Both yoke windows show the
// page; only yoke 1's wires it to the pedals.

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;
class QWidget;

struct PedalPage {
    QLineEdit* BoxJSR = nullptr;
    QLineEdit* boxJSX = nullptr;
    QLineEdit* boxJSY = nullptr;
    QLineEdit* boxJSZ = nullptr;
    QLineEdit* boxJSU = nullptr;
    QLineEdit* boxJSV = nullptr;
    QPushButton* CmdReadJS = nullptr;
    QPushButton* cmdStopJS = nullptr;
    QComboBox* ComboJoystickID = nullptr;
    QComboBox* ComboRudderAxis = nullptr;
    QComboBox* ComboLeftBrake = nullptr;
    QComboBox* ComboRightBrake = nullptr;
    QCheckBox* CheckInvertRudder = nullptr;
    QCheckBox* CheckInvertLeftBrake = nullptr;
    QCheckBox* CheckInvertRightBrake = nullptr;
    QLineEdit* boxDeadBand = nullptr;
    QPushButton* cmdSetAxis = nullptr;
    QPushButton* CmdCalibrateLeft = nullptr;
    QPushButton* CmdCalibrateRight = nullptr;
    QPushButton* CmdCalibrateCenter = nullptr;
    QPushButton* CmdNofLeft = nullptr;
    QPushButton* CmdCalibrateBrakeFullLeft = nullptr;
    QPushButton* CmdNoRight = nullptr;
    QPushButton* cmdCalibrateBrakeFullRight = nullptr;
    QPushButton* CmdTestPedal = nullptr;
    QPushButton* CmdStopTestPedal = nullptr;
    QLineEdit* boxTestPedalsIndicator = nullptr;
    QSlider* SliderTestRudder = nullptr;
    QSlider* SliderLeftBrake = nullptr;
    QSlider* SliderRightBrake = nullptr;
    QTimer* TimerJS = nullptr;         // 20 ms axis display, off at design
    QTimer* TimerTestPedal = nullptr;  // 50 ms test, off at design

    // Builds the page's controls, owned by `window`, laid out on `page`.
    void build(QWidget* window, QWidget* page);
    // Fills the joystick and axis lists ("0".."15", "-none-" .. "V-Axis").
    void fillLists();
    // The axis box of a list position 1..6 (R, X, Y, Z, U, V); nullptr otherwise.
    QLineEdit* axisBox(int position) const;
    // Test indicator: red while testing, green (0xC000) otherwise.
    void showTesting(bool on);
};
