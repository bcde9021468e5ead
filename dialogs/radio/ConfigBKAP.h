#pragma once
// "Configure Bendix/King Autopilot" (type 124): stores the autopilot's options and default
// vertical speed, sends its pressure unit, altitude steps and knob steps, tests its lamps
// and indicators, and reads its values back.

#include "dialogs/radio/RadioDialog.h"

class ConfigBKAP : public RadioDialog {
    Q_OBJECT
public:
    explicit ConfigBKAP(QWidget* parent = nullptr);

    QCheckBox* CheckCopyAltitude = nullptr;
    QCheckBox* CheckUseGS = nullptr;
    QCheckBox* CheckFD = nullptr;
    QCheckBox* CheckUseAirpressure = nullptr;
    QRadioButton* OptionAirPressINHG = nullptr;
    QRadioButton* OptionAirPressHPA = nullptr;
    QLineEdit* DefaultVS = nullptr;
    QComboBox* ComboAltPress = nullptr;
    QComboBox* ComboRotaryUpperKnob = nullptr;
    QComboBox* ComboAltRotaryLowerKnob = nullptr;
    QCheckBox* CheckPTup = nullptr;
    QCheckBox* CheckPT = nullptr;
    QCheckBox* CheckPTdwn = nullptr;
    QLineEdit* BoxAltitude = nullptr;
    QLineEdit* boxAltitudeAlert = nullptr;
    QLineEdit* boxVSValue = nullptr;
    QLineEdit* boxAirPress = nullptr;
    QLabel* LabelAirPress = nullptr;

    static const QString IncorrectValue;
    static const QString KnobsIncorrect;
    static const QString ZeroSpeedWarning;
    static const QString SpeedTooLarge;

public slots:
    void cmdWriteSettings_Click() override;
    void CmdSetPressDelta_Click();
    void cmdSetRotary_Click();
    void CmdSetPT_Click();

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    bool validate() override;
    std::vector<FieldWrite> radioFields() override;
    void afterApply() override;
    void decode(const QByteArray& block) override;

private:
    int optionWord() const;
    std::optional<int> defaultSpeed() const;
    std::vector<std::pair<QLineEdit*, int>> lamps_;
};
