#pragma once
// "Config Bendix/King ADF radio" (type 121): binds the unit to the ADF functions, stores
// its fractional-frequency and standby options, and reads frequencies, mode and BFO back.

#include "dialogs/radio/RadioDialog.h"

class ConfigBKADF : public RadioDialog {
    Q_OBJECT
public:
    explicit ConfigBKADF(QWidget* parent = nullptr);

    QCheckBox* CheckUseFraction = nullptr;
    QLineEdit* boxActiveFrequency = nullptr;
    QLineEdit* boxStandbyFrequency = nullptr;
    QRadioButton* OptionANT = nullptr;
    QRadioButton* OptionADF = nullptr;
    QLineEdit* BFOswitch = nullptr;

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    std::vector<FieldWrite> radioFields() override;
    void decode(const QByteArray& block) override;
};
