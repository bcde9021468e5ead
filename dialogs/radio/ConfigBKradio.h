#pragma once
// "Configure Bendix/King COM/NAV radio" (type 120): a COM and a NAV radio in one unit, each
// with its limits and default frequency; reads both radios' frequencies back.

#include "dialogs/radio/RadioDialog.h"

class ConfigBKradio : public RadioDialog {
    Q_OBJECT
public:
    explicit ConfigBKradio(QWidget* parent = nullptr);

    QLineEdit* BoxMinimumFreq = nullptr;
    QLineEdit* BoxMaximumFreq = nullptr;
    QLineEdit* BoxDefaultFreq = nullptr;
    QLineEdit* boxMinimumfreqNav = nullptr;
    QLineEdit* boxMaximumFreqNav = nullptr;
    QLineEdit* boxDefaultFreqNav = nullptr;
    QLineEdit* boxActiveFrequency = nullptr;
    QLineEdit* boxStandbyFrequency = nullptr;
    QLineEdit* boxActiveFrequencyNAV = nullptr;
    QLineEdit* boxStandbyFrequencyNAV = nullptr;

public slots:
    void cmdSetDefaultFreq_Click();

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    std::vector<FieldWrite> radioFields() override;
    std::optional<RadioWords::Sends> settings() override;
    void decode(const QByteArray& block) override;
};
