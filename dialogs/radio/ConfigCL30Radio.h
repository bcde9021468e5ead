#pragma once
// The CTL30 radio module (type 111): a radio module with a rotary switch, an external
// on/off input, a dimmable backlight and day/night display intensity.

#include "dialogs/radio/RadioDialog.h"

class ConfigCL30Radio : public RadioDialog {
    Q_OBJECT
public:
    explicit ConfigCL30Radio(QWidget* parent = nullptr);

    // Dialog state: 0 COMM, 1 NAV, 2 ADF 100-999.9, 3 ADF 100-1700.
    int radioType = 0;

    RadioFrequencySettings* frequencies = nullptr;
    QLineEdit* boxActiveFrequency = nullptr;
    QLineEdit* boxStandbyFrequency = nullptr;
    QLineEdit* RotarySwitchPosition = nullptr;

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    std::vector<FieldWrite> radioFields() override;
    std::optional<RadioWords::Sends> settings() override;
    void decode(const QByteArray& block) override;
};
