#pragma once
// Yoke 2's window: run and stop, mode and role, the yoke-2 settings in memory, the
// standby Set, the calibration, and an activation that shows the stored settings and
// loads the saved calibration. Its pedal, joystick, command and switch-assignment
// controls are shown without behaviour.

#include "yokes/ui/PedalPage.h"
#include "yokes/ui/frmConfigY1.h"

#include <QStringList>
#include <array>
#include <cstdint>

class QListWidget;
class QSlider;
class Yoke2Loop;
struct Yoke2Settings;

class frmConfigY2 : public YokeWindow {
    Q_OBJECT
public:
    frmConfigY2();

    // One slider and the setting it stores.
    struct SliderSetting {
        const char* name;
        const char* caption;
        int16_t Yoke2Settings::*field;
        int low, high, start;
    };
    static const std::array<SliderSetting, 32> SliderTable;
    // The 19 entries of a switch box; the last ends in the box's number, two digits.
    static QStringList switchFunctionNames(int switchNumber);

    Yoke2Loop& loop;
    QTimer* TimerVirtualButton = nullptr;
    QTimer* CalibrationTimer = nullptr;   // 20 ms live raw positions

    QTabWidget* SSTab1 = nullptr;
    QLineEdit* ComPortNr = nullptr;
    std::array<QRadioButton*, 5> modeOptions{};   // OptionCentre .. OptionOff by mode number
    QRadioButton* optionIfyokeSlaveFollowMaster = nullptr;
    QRadioButton* optionIfYokeSlaveFollowSimulator = nullptr;
    QLineEdit* boxStbyTimer = nullptr;
    QLineEdit* boxStbyThreshold = nullptr;
    QCheckBox* CheckAutoSwitchFFB_AP = nullptr;
    QCheckBox* CheckEnableAPOverrule = nullptr;
    QCheckBox* CheckStickShakerAtOverspeed = nullptr;
    QCheckBox* CheckStickShakerAtStall = nullptr;
    QCheckBox* CheckForceLimit = nullptr;
    QCheckBox* CheckRudderPedalsExternal = nullptr;
    QCheckBox* CheckCombineRudderPedalsbyYokeOnGround = nullptr;
    QCheckBox* CheckCombineRudderPedalsbyYokeAirborne = nullptr;
    QCheckBox* CheckEnableSwitches = nullptr;
    std::array<QSlider*, 32> Sliders{};
    QLineEdit* BoxAileronsSensitivity = nullptr;
    QLineEdit* boxElevatorSensitivity = nullptr;
    std::array<QComboBox*, 16> ComboSwitchFunction{};
    std::array<QLineEdit*, 16> SwitchIndicator{};
    QListWidget* ListXplaneCmnds = nullptr;
    PedalPage pedals;
    QLineEdit* boxCalibrationAilerons = nullptr;
    QLineEdit* boxCalibrationElevator = nullptr;
    QLineEdit* boxMaximumElevator = nullptr;
    QLineEdit* boxMinimumElevator = nullptr;
    QLineEdit* boxmaximumailerons = nullptr;
    QLineEdit* boxMinimumAilerons = nullptr;
    std::array<QCheckBox*, 4> Check{};   // Check1 .. Check4
    QLabel* LabelNotCalibrated = nullptr;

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
    void CmdStartCalibration_Click();
    void CalibrationTimer_Timer();
    void CmdFullIn_Click();
    void CmdFullOut_Click();
    void CmdFullLeft_Click();
    void cmdFullRight_Click();
    void CmdCalibrationDone_Click();
    // The stored settings into the controls, then the saved calibration.
    void ShowYokeSettings();

public slots:
    void ProcessTimer_Timer() override;
    void SwichPowerOffTimer_Timer() override;

protected:
    void selectMode(int mode) override;

private:
    QWidget* buildGeneralPage();
    QWidget* buildSliderPage(int first, int last);
    // Rows first..last of the slider table, with captions, into g on page.
    void addSliders(QWidget* page, QGridLayout* g, int first, int last);
    QWidget* buildSwitchPage();
    QWidget* buildCalibrationPage();
    // Loads Yoke2CalibrationSaved unless a calibration is under way.
    void loadSavedCalibration();
    void showLimits();
    void setLimit(QLineEdit* from, int16_t& limit, QLineEdit* shown, int check);
};
