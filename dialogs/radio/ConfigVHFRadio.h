#pragma once
// "Configure Generic Radio Module": a radio module (type 110) working as COMM, NAV or ADF
// radio 1 or 2; sends its limits, knob steps, clicks and brightness, switches the ADF
// indicator lamps and reads the frequencies back.

#include "dialogs/radio/RadioDialog.h"

class ConfigVHFRadio : public RadioDialog {
    Q_OBJECT
public:
    explicit ConfigVHFRadio(QWidget* parent = nullptr);

    // Dialog state: 0 COMM, 1 NAV, 2 ADF 100-999.9, 3 ADF 100-1700.
    int radioType = 0;

    RadioFrequencySettings* frequencies = nullptr;
    QComboBox* ComboBrightness = nullptr;
    QLineEdit* boxClicksUpper = nullptr;
    QLineEdit* boxClicksLower = nullptr;
    QLineEdit* boxActiveFrequency = nullptr;
    QLineEdit* boxStandbyFrequency = nullptr;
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
    std::vector<FieldWrite> radioFields() override;
    std::optional<RadioWords::Sends> settings() override;
    void decode(const QByteArray& block) override;
};
