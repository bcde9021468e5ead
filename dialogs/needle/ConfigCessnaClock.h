#pragma once
// "Configure Cessna Clock": the light-aircraft clock (type 109). Stores its
// synchronisation mode; sets its universal, local and flight time, a test temperature and
// voltage, the seconds blinker and the alarm buzzer, switches backlight and displays and
// reads its times back.

#include "dialogs/needle/ClockDialog.h"

class ConfigCessnaClock : public ClockDialog {
    Q_OBJECT
public:
    explicit ConfigCessnaClock(QWidget* parent = nullptr);

    QLineEdit* UniversalTimeHours = nullptr;
    QLineEdit* UniversalTimeMinutes = nullptr;
    QLineEdit* UniversalTimeSeconds = nullptr;
    QLineEdit* LocalTimeHours = nullptr;
    QLineEdit* LocalTimeMinutes = nullptr;
    QLineEdit* LocalTimeSeconds = nullptr;
    QLineEdit* FThrs = nullptr;
    QLineEdit* FTmin = nullptr;
    QLineEdit* FTsec = nullptr;
    QLineEdit* boxCelcius = nullptr;
    QLineEdit* boxFahrenheit = nullptr;
    QLineEdit* boxVoltHigh = nullptr;
    QLineEdit* boxVoltLow = nullptr;
    QRadioButton* OptionSecondsBlinkerSpace = nullptr;
    QRadioButton* OptionSecondsBlinkerDot = nullptr;
    QRadioButton* OptionSecondsBlinkerdisabled = nullptr;
    QRadioButton* OptionSounderEnable = nullptr;
    QRadioButton* OptionSounderDisable = nullptr;

public slots:
    void CmdSetUT_Click();
    void cmdSetLT_Click();
    void Command1_Click();
    void cmdSetCelcius_Click();
    void cmdSetFahrenheit_Click();
    void cmdSetVoltage_Click();
    void CmdReadAirPress_Click();

protected:
    void buildControls(QWidget* content) override;
    std::optional<std::vector<FieldWrite>> writtenFields() override;

private:
    // The box as a number in the system's format; a message when it holds none.
    std::optional<double> number(const QLineEdit* box);
    // The box as a whole number (halves to even); a message when it holds none.
    std::optional<int16_t> wholeNumber(const QLineEdit* box);
    void sendTemperature(int command, const QLineEdit* box);
};
