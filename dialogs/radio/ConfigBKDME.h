#pragma once
// "Configure Bendix/King DME Indicator" (type 123): what the unit shows in GS/T and RMT,
// its displays and test values; reads the switch, its frequency and its choices back.

#include "dialogs/radio/DmeDialog.h"

class ConfigBKDME : public DmeDialog {
    Q_OBJECT
public:
    explicit ConfigBKDME(QWidget* parent = nullptr);

    // GS/T sources 0..3: OptionLocalDME1, OptionLocalDME2, OptionNAV1, OptionNav2.
    std::array<QRadioButton*, 4> sources{};
    QRadioButton* OptionRMTNav1 = nullptr;
    QRadioButton* OptionRMTNav2 = nullptr;
    QLineEdit* boxFrequency = nullptr;

public slots:
    void CmdSetFrequency_Click();
    void CmdSetRMTNav_Click();

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    std::vector<FieldWrite> radioFields() override;
    void decode(const QByteArray& block) override;

private:
    int source() const;
};
