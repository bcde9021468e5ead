#pragma once
// Yoke windows: the serial control each owns and its run state box. The link and
// the loops with their clocks are plain logic (yokes/YokeLink, yokes/YokeLoop,
// yokes/Yoke2Loop); the windows start and stop them and show their view.

#include "platform/ui/Forms.h"
#include "yokes/ui/PedalPage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class CommPort;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QListWidget;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTimer;
class YokeClock;
class YokeLink;
class YokeLoop;
struct YokeSettings;
struct YokeCalibration;
enum class SerialDevice;

// The number a text starts with (0 when none), half to even; nullopt beyond 16 bits.
std::optional<int16_t> leadingInt16(const QString& text);

class YokeWindow : public KForm {
    Q_OBJECT
public:
    YokeWindow(SerialDevice device, int yoke, YokeClock& clock);
    ~YokeWindow() override;

    CommPort& MSComm1;
    YokeLink& link;
    // The yoke loop's clock (its control-loop and standby countdown timers).
    YokeClock& clock;
    QLineEdit* boxRunning = nullptr;
    QLineEdit* boxYokeAssignment = nullptr;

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
    // The loop's clock runs these; here they forward to it.
    virtual void ProcessTimer_Timer() {}
    virtual void SwichPowerOffTimer_Timer() {}

protected:
    virtual void selectMode(int mode) = 0;
    // What a tick or a second of the loop changed.
    virtual void showTick() { showView(); }
    // Standby "Set": the timer (0..999 s, sent as command 2 in tens of seconds) and then
    // the threshold (0..100 %), each refused with its message.
    void setStandby(YokeSettings& s, const QString& timer, const QString& threshold);
    // The messages for a loaded calibration whose range is negative.
    static void warnCalibration(const YokeCalibration& c);
    // Opens this yoke's port only; the other devices' ports stay as they are.
    void openOwnPort();
    // The live readings of this yoke's link, the same in both windows: the pages
    // "Aircraft / FFB" and "Follow AP / Servo", added to tabs. withModeBoxes: the
    // follow-AP and servo indicators go there too (yoke 2 has them beside its modes).
    void addReadingsPages(QTabWidget* tabs, bool withModeBoxes);
    // The window's pages ("SSTab1"), added below its other controls; a row of tabs wider
    // than the window scrolls by its own arrows.
    QTabWidget* addPageTabs();
    // Where the centre switches have moved the neutral point.
    QGroupBox* centreOffsetGroup();
    // A read-only box with its caption in grid row, columns col and col + 1.
    QLineEdit* display(const QString& name, const QString& caption, QGridLayout* grid, int row, int col);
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
    PedalPage pedals;
    // ---- settings pages ----------------------------------------------------------------
    // The thirty setting sliders in the order of the settings record, trim speed last.
    static constexpr int SliderCount = 30;
    std::array<QSlider*, SliderCount> Sliders{};
    QSlider* slider(const QString& name) const;
    QLineEdit* BoxAileronsSensitivity = nullptr;
    QLineEdit* boxElevatorSensitivity = nullptr;
    QCheckBox* CheckStickShakerAtOverspeed = nullptr;
    QCheckBox* CheckStickShakerAtStall = nullptr;
    QCheckBox* CheckEnableAPOverrule = nullptr;
    QCheckBox* CheckEnableSwitches = nullptr;
    QPushButton* cmdCopySettingsYoke2 = nullptr;

    // ---- calibration ---------------------------------------------------------------------
    QPushButton* CmdStartCalibration = nullptr;
    QTimer* CalibrationTimer = nullptr;   // 20 ms live readings
    QLineEdit* boxCalibrationAilerons = nullptr;
    QLineEdit* boxCalibrationElevator = nullptr;
    QPushButton* CmdFullIn = nullptr;
    QPushButton* CmdFullOut = nullptr;
    QPushButton* CmdFullLeft = nullptr;
    QPushButton* cmdFullRight = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QCheckBox* Check4 = nullptr;
    QPushButton* CmdCalibrationDone = nullptr;
    bool calibrating() const { return calibrating_; }

    // ---- switch commands -------------------------------------------------------------------
    QLineEdit* boxSwitchNumber = nullptr;
    QLineEdit* boxSelectedCommand = nullptr;
    QLineEdit* SearchText = nullptr;
    QListWidget* ListXplaneCmnds = nullptr;
    QPushButton* cmdGetCommands = nullptr;
    QPushButton* CmdsearchCmnd = nullptr;
    QPushButton* cmdSetCommandForSwitch = nullptr;
    QPushButton* cmdTestCommand = nullptr;
    int16_t CommandCount = 0;
    int16_t SearchPosition = 0;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;
    void cmdRun_Click() override;
    void cmdStop_Click() override;

    void optionIfyokeSlaveFollowMaster_Click();
    void optionIfYokeSlaveFollowSimulator_Click();
    void CmdSetTimer_Click();
    void CmdSetProfile_Click();
    void cmdSaveLoad_Click();
    void cmdHide_Click();
    // Puts yoke 1's record into the controls, then loads the saved calibration.
    void ShowYokeSettings();

    // The slider family: the scroll handler while the thumb is dragged, the change
    // handler when the value changed (also when set from code).
    void Slider_Scroll(int index, int value);
    void Slider_Change(int index);
    void CheckStickShakerAtOverspeed_Click();
    void CheckStickShakerAtStall_Click();
    void CheckEnableAPOverrule_Click();
    void CheckEnableSwitches_Click();
    void cmdCopySettingsYoke2_Click();

    void CmdStartCalibration_Click();
    void CalibrationTimer_Timer();
    void CmdFullIn_Click();
    void CmdFullOut_Click();
    void CmdFullLeft_Click();
    void cmdFullRight_Click();
    void CmdCalibrationDone_Click();

    void ComboSwitchFunction_Click(int Index);
    void SwitchIndicator_Click(int Index);
    void cmdGetCommands_Click();
    void ListXplaneCmnds_Click();
    void CmdsearchCmnd_Click();
    void cmdSetCommandForSwitch_Click();
    void cmdTestCommand_Click();
    // Switch function 3: the master and slave roles of the two yokes change places.
    void swapMasterSlave();
    // The rudder pedal page.
    void CmdReadJS_Click();
    void cmdStopJS_Click();
    void TimerJS_Timer();
    void cmdSetAxis_Click();
    void CmdCalibrateLeft_Click();
    void CmdCalibrateRight_Click();
    void CmdCalibrateCenter_Click();
    void CmdNofLeft_Click();
    void CmdCalibrateBrakeFullLeft_Click();
    void CmdNoRight_Click();
    void cmdCalibrateBrakeFullRight_Click();
    void CmdTestPedal_Click();
    void CmdStopTestPedal_Click();
    void TimerTestPedal_Timer();
    void ComboJoystickID_Change();
    void ComboJoystickID_Click();


public slots:
    void ProcessTimer_Timer() override;
    void SwichPowerOffTimer_Timer() override;

protected:
    void selectMode(int mode) override;
    void showTick() override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildSettingsPages();
    void buildCalibrationPage(QWidget* page);
    void buildCommandPanel(QGridLayout* g, int row);
    void loadSavedCalibration();
    // Any way out of calibration but a good "Done/Save": the saved calibration back, the simulator link open.
    void leaveCalibration();
    void setLimit(QLineEdit* source, int16_t& limit, QLineEdit* box, QCheckBox* tick, bool high, const QString& warning);
    bool calibrating_ = false;

    void buildGeneralPage(QWidget* page);
    void buildSwitchPage(QWidget* page);
    void showModeOption(int mode);
    void showCalibrationState();
    // The reading an axis list points at, as its box shows it; nullopt (after the
    // list's message) when the list names no axis or the joystick gives no report.
    std::optional<float> pedalBoxReading(QComboBox* list, bool rudder);
    void storePedalReading(QComboBox* list, bool rudder, int element);
    void stopPedalTest();
    void connectPedalPage();
};
