#pragma once
// "Configure Attitude Indicator" (type 103): bank and pitch motors with scales by model,
// fixed functions with their centres, tests, a pitch sweep, nudges and calibration.

#include "dialogs/needle/IndicatorPanels.h"

class ConfigGaugeAI : public UnitDialogFrame {
    Q_OBJECT
public:
    static constexpr int PitchTestMs = 1000;

    explicit ConfigGaugeAI(QWidget* parent = nullptr);

    // Dialog state, kept from one loading to the next: where the pitch sweep goes next.
    int16_t pitchToggle = 0;

    QLineEdit* BoxModel = nullptr;
    QSlider* SliderBankSpeed = nullptr;
    QSlider* SliderPitchSpeed = nullptr;
    EchoSlider* bank = nullptr;    // SliderValue1
    EchoSlider* pitch = nullptr;   // SliderValue2
    QPointer<QTimer> Timer1;       // the pitch sweep, once started

public slots:
    void cmdLevelBank_Click();
    void cmdLevelPitch_Click();
    void cmdSetBankSpeedl_Click();
    void cmdSetPitchSpeed_Click();
    void cmdRotateCW_Click();
    void cmdRotateCCW_Click();
    void Command1_Click();
    void cmdMovePitch_Click();
    void Timer1_Timer();
    void cmdRecalibrate_Click();
    void cmdSetCalibration_Click();
    void cmdResetCalibration_Click();
    void CloseAttitudeDialog();

protected:
    void buildControls(QWidget* content) override;
    void activation() override;
    std::optional<std::vector<FieldWrite>> writtenFields() override;
};
