#pragma once
// "Configure Generic Radio Module": a radio module (type 110) working as COMM, NAV or ADF
// radio 1 or 2; sends its limits, knob steps, clicks and brightness, switches the ADF
// indicator lamps and reads the frequencies back.

#include "dialogs/radio/RadioDialog.h"

class ConfigVHFRadio : public RadioModuleDialog {
    Q_OBJECT
public:
    explicit ConfigVHFRadio(QWidget* parent = nullptr);

    QComboBox* ComboBrightness = nullptr;
    QLineEdit* boxClicksUpper = nullptr;
    QLineEdit* boxClicksLower = nullptr;
    QCheckBox* ADFindicatorLeftUp = nullptr;
    QCheckBox* ADFindicatorLeftDown = nullptr;
    QCheckBox* ADFindicatorRightUp = nullptr;
    QCheckBox* ADFindicatorRightDown = nullptr;

    static const QString IndicatorsAdfOnly;

public slots:
    void CmdSetIndicators_Click();

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    std::optional<RadioWords::Sends> settings() override;
};
