#pragma once
// Yoke windows: the serial control each owns, its run state box and the timers
// of its control loop. The link and yoke 1's loop are plain logic
// (yokes/YokeLink, yokes/YokeLoop); the windows drive them and show their view.

#include "platform/Forms.h"

#include <array>
#include <cstdint>
#include <functional>

class CommPort;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class YokeLink;
class YokeLoop;
enum class SerialDevice;

class YokeWindow : public KForm {
    Q_OBJECT
public:
    YokeWindow(SerialDevice device, int yoke);
    ~YokeWindow() override;

    CommPort& MSComm1;
    YokeLink& link;
    QLineEdit* boxRunning = nullptr;
    QLineEdit* boxYokeAssignment = nullptr;
    QTimer* ProcessTimer = nullptr;          // 40 ms control loop
    QTimer* SwichPowerOffTimer = nullptr;    // 1 s standby countdown

    virtual void cmdRun_Click();
    virtual void cmdStop_Click();
    // Master: this yoke's slave flag 0, "Master", YokeMasterIndex to this yoke.
    // Slave: the flag 1, "Slave"; YokeMasterIndex stays (the status window pairs them).
    void cmdSetMaster_Click();
    void cmdSetSlave_Click();

    // The five mode operations.
    void OptionCentre_Click();
    void OptionFFB_Click();
    void OptionFollowAPMode_Click();
    void OptionServoMode_Click();
    void OptionOFF_Click();

    // Copies the link's and loop's view into the controls that exist.
    void showView();

public slots:
    virtual void ProcessTimer_Timer() {}
    virtual void SwichPowerOffTimer_Timer() {}

protected:
    virtual void selectMode(int mode) = 0;
    // The loop switches its own timer on (a mode) and off (end of a start-up while stopped).
    void followLoopTimer(bool on);
    // Opens this yoke's port only; the other devices' ports stay as they are.
    void openOwnPort();
};

class frmConfigY1 : public YokeWindow {
    Q_OBJECT
public:
    frmConfigY1();

    YokeLoop& loop;

    QTabWidget* SSTab1 = nullptr;
    QLineEdit* ComPortNr = nullptr;
    QRadioButton* OptionCentre = nullptr;
    QRadioButton* OptionFFB = nullptr;
    QRadioButton* OptionFollowAPmode = nullptr;
    QRadioButton* OptionServoMode = nullptr;
    QRadioButton* OptionOff = nullptr;
    QPushButton* cmdSetMaster = nullptr;
    QPushButton* cmdSetSlave = nullptr;
    QRadioButton* optionIfyokeSlaveFollowMaster = nullptr;
    QRadioButton* optionIfYokeSlaveFollowSimulator = nullptr;
    QLineEdit* boxStbyTimer = nullptr;
    QLineEdit* boxStbyThreshold = nullptr;
    QPushButton* CmdSetTimer = nullptr;
    QCheckBox* CheckAutoSwitchFFB_AP = nullptr;
    QCheckBox* CheckForceLimit = nullptr;
    QCheckBox* CheckRudderPedalsExternal = nullptr;
    QCheckBox* CheckCombineRudderPedalsbyYokeOnGround = nullptr;
    QCheckBox* CheckCombineRudderPedalsbyYokeAirborne = nullptr;
    QPushButton* cmdRun = nullptr;
    QPushButton* cmdStop = nullptr;
    QPushButton* cmdHide = nullptr;
    QPushButton* cmdSaveLoad = nullptr;
    QPushButton* CmdSetProfile = nullptr;
    QLabel* LabelNotCalibrated = nullptr;
    QLineEdit* boxMaximumElevator = nullptr;
    QLineEdit* boxMinimumElevator = nullptr;
    QLineEdit* boxmaximumailerons = nullptr;
    QLineEdit* boxMinimumAilerons = nullptr;
    std::array<QComboBox*, 16> ComboSwitchFunction{};
    std::array<QLineEdit*, 16> SwitchIndicator{};
    QComboBox* ComboRudderAxis = nullptr;
    QComboBox* ComboLeftBrake = nullptr;
    QComboBox* ComboRightBrake = nullptr;
    QComboBox* ComboJoystickID = nullptr;
    QLineEdit* boxDeadBand = nullptr;
    QCheckBox* CheckInvertRudder = nullptr;
    QCheckBox* CheckInvertLeftBrake = nullptr;
    QCheckBox* CheckInvertRightBrake = nullptr;
    QTimer* TimerJS = nullptr;         // 20 ms pedal axes
    QTimer* TimerTestPedal = nullptr;  // 50 ms pedal test

    void Form_Load() override;
    void Form_Activate() override;
    void cmdRun_Click() override;
    void cmdStop_Click() override;

    void optionIfyokeSlaveFollowMaster_Click();
    void optionIfYokeSlaveFollowSimulator_Click();
    void CmdSetTimer_Click();
    void CmdSetProfile_Click();
    void cmdSaveLoad_Click();
    void cmdHide_Click();
    // The last two steps of showing the settings: centre offsets 0, the saved calibration.
    void ShowYokeSettings();

    // Opens the force profile editor once it exists.
    inline static std::function<void()> showForceCurve;

public slots:
    void ProcessTimer_Timer() override;
    void SwichPowerOffTimer_Timer() override;

protected:
    void selectMode(int mode) override;

private:
    void buildGeneralPage(QWidget* page);
    void buildDisplayPage(QWidget* page);
    void buildSwitchPage(QWidget* page);
    void buildPedalPage(QWidget* page);
    void showModeOption(int mode);
    void showCalibrationState();
    QLineEdit* display(const QString& name, const QString& caption, QGridLayout* grid, int row, int col);
};
