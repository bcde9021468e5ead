#pragma once
// "Configuure Bendix/King Transponder" (type 122): one code with a default VFR code, a
// five-position mode switch, IDT and VFR buttons and a flight level display.

#include "dialogs/radio/TransponderDialog.h"

class ConfigBKtransponder : public TransponderDialog {
    Q_OBJECT
public:
    explicit ConfigBKtransponder(QWidget* parent = nullptr);

    QRadioButton* OptionZero = nullptr;
    QRadioButton* OptionDashes = nullptr;
    QLineEdit* boxFlightLevel = nullptr;
    QCheckBox* CheckVFR = nullptr;

public slots:
    void cmdWriteFlightLevel_Click();

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    void decode(const QByteArray& block) override;
};
