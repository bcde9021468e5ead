#pragma once
// "Configure and Test 737 Transponder" (type 114): two codes, mode switch, IDENT button,
// altitude source and the "XPNDR Fail" and "ATC" lamps.

#include "dialogs/radio/TransponderDialog.h"

class ConfigTransponder737 : public TransponderDialog {
    Q_OBJECT
public:
    explicit ConfigTransponder737(QWidget* parent = nullptr);

    QCheckBox* CheckFail = nullptr;
    QCheckBox* CheckATC = nullptr;
    QLineEdit* boxAltSource = nullptr;

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    void decode(const QByteArray& block) override;
};
