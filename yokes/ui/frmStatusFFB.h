#pragma once
// Coordinator of the two yokes: starts and stops them with the run, decides who
// is master at start-up and which mode each yoke takes with its role, shows
// both yokes' state and opens the force-feedback simulator ports.

#include "platform/ui/Forms.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;
class YokeWindow;

class frmStatusFFB : public KForm {
    Q_OBJECT
public:
    frmStatusFFB();

    QComboBox* ComboSlaveToMasterY1 = nullptr;
    QComboBox* ComboMasterToSlaveY1 = nullptr;
    QComboBox* ComboSlaveToMasterY2 = nullptr;
    QComboBox* ComboMasterToSlaveY2 = nullptr;
    QCheckBox* CheckMasterAtStartupY1 = nullptr;
    QCheckBox* CheckMasterAtStartupY2 = nullptr;
    QPushButton* cmdSetYoke1Master = nullptr;
    QPushButton* cmdSetYoke2Master = nullptr;
    QCheckBox* CheckAutoSwitch = nullptr;
    QSlider* SliderAutoSwichForce = nullptr;
    QSlider* SliderOverruleTimeAutoswitch = nullptr;
    QLineEdit* boxY1Mode = nullptr;
    QLineEdit* boxAssignmentY1 = nullptr;
    QLineEdit* boxStatusY1 = nullptr;
    QLineEdit* boxY2Mode = nullptr;
    QLineEdit* boxAssignmentY2 = nullptr;
    QLineEdit* boxStatusY2 = nullptr;
    QPushButton* cmdRun = nullptr;
    QPushButton* cmdStop = nullptr;
    QPushButton* cmdShowY1 = nullptr;
    QPushButton* CmdShowY2 = nullptr;
    QLineEdit* BoxRun = nullptr;
    QLineEdit* BoxCurrentConfig = nullptr;
    QPushButton* cmdSaveLoad = nullptr;
    QPushButton* cmdHide = nullptr;
    QTimer* Timer1 = nullptr;   // 40 ms, running while the window is loaded

    // Consecutive ticks in which the slave yoke pushed beyond the overrule force.
    // Counted only: nothing acts on it.
    int AutoSwitchCount = 0;

    // Once per run-window activation; later calls find the ports open.
    void OpenPortsFFB();
    void cmdRun_Click();
    void cmdStop_Click();

    void Form_Load() override;
    // Re-applies the start-up master and both modes on every activation.
    void Form_Activate() override;
    void Form_Unload() override;

    void cmdSetYoke1Master_Click();
    void cmdSetYoke2Master_Click();
    void CheckMasterAtStartupY1_Click();
    void CheckMasterAtStartupY2_Click();
    void CheckAutoSwitch_Click();
    void ComboSlaveToMasterY1_Click();
    void ComboMasterToSlaveY1_Click();
    void ComboSlaveToMasterY2_Click();
    void ComboMasterToSlaveY2_Click();
    void SliderAutoSwichForce_Scroll();
    void SliderOverruleTimeAutoswitch_Scroll();
    void cmdShowY1_Click();
    void CmdShowY2_Click();
    void cmdHide_Click();
    void cmdSaveLoad_Click();

public slots:
    void Timer1_Timer();

private:
    // Master and slave swap; each takes the mode its list names (none: mode unchanged).
    void setMaster(YokeWindow* master, YokeWindow* slave, int masterIndex, QComboBox* masterMode,
                   QComboBox* slaveMode);
    void countAutoSwitch();

    bool running_ = false;
};
