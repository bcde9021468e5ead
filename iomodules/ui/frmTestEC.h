#pragma once
// "Configure and Test Engine Cluster": the needle rows, engine count, backlight and
// display switches, recalibration and the needle movement test. Every frame goes
// through frmStatusEC.

#include "platform/ui/Forms.h"

#include <QColor>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

class frmTestEC : public KForm {
    Q_OBJECT
public:
    frmTestEC();

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

    int16_t ListsReady = 0;
    int16_t TestPhase = 0;
    int16_t TestNeedle = 0;
    int16_t TestSteps = 0;

    static inline const QColor MoveUpColour{255, 0, 0};
    static inline const QColor MoveDownColour{0, 0, 255};
    static inline const QColor StoppedColour{0, 128, 0};

    std::array<QComboBox*, 8> ComboFunction{};
    std::array<QComboBox*, 8> ComboPlate{};
    std::array<QPushButton*, 8> cmdCalibrate{};
    std::array<QCheckBox*, 8> CheckHasDisplay{};
    QRadioButton* OptionSingleEngine = nullptr;
    QRadioButton* OptionDualEngine = nullptr;
    QSlider* SliderBacklight = nullptr;
    QCheckBox* CheckSetDefault = nullptr;
    QRadioButton* OptionOffAtPowerOn = nullptr;
    QRadioButton* OptionOnAtPowerOn = nullptr;
    QRadioButton* OptionAlwaysOn = nullptr;
    QPushButton* CmdSetBacklight = nullptr;
    std::array<QRadioButton*, 3> OptionDisplays{};    // indexes 1 and 2
    std::array<QRadioButton*, 3> OptionBackLight{};   // indexes 1 and 2
    QLineEdit* boxECStatus = nullptr;
    QLabel* LabelConnected = nullptr;
    QLineEdit* boxComPort = nullptr;
    QPushButton* cmdStartTest = nullptr;
    QPushButton* cmdStopTest = nullptr;
    std::array<QLabel*, 16> NeeedleIndicator{};
    QPushButton* CmdReset = nullptr;
    QPushButton* CmdExit = nullptr;
    QTimer* Timer2 = nullptr;

    void ECInitialize();

public slots:
    void ComboFunction_Click(int Index);
    void ComboPlate_Click(int Index);
    void CheckHasDisplay_Click(int Index);
    void OptionSingleEngine_Click();
    void OptionDualEngine_Click();
    void CmdSetBacklight_Click();
    void OptionBackLight_Click(int Index);
    void OptionDisplays_Click(int Index);
    void cmdCalibrate_Click(int Index);
    void CmdReset_Click();
    void cmdStartTest_Click();
    void cmdStopTest_Click();
    void Timer2_Timer();
    void CmdExit_Click();

private:
    void buildControls();
    void showRow(int i, bool used);
    void setIndicator(int i, const QColor& c);

    QPointer<QWidget> content_;
};
