#pragma once
// The CTL30 radio module (type 111): a radio module with a rotary switch, an external
// on/off input, a dimmable backlight and day/night display intensity.

#include "dialogs/radio/RadioDialog.h"

class ConfigCL30Radio : public RadioModuleDialog {
    Q_OBJECT
public:
    explicit ConfigCL30Radio(QWidget* parent = nullptr);

    QLineEdit* RotarySwitchPosition = nullptr;

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    std::optional<RadioWords::Sends> settings() override;
    void decode(const QByteArray& block) override;
};
