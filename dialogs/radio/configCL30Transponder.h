#pragma once
// "Configure CTL30 Transponder" (type 112): two codes, mode switch and IDENT button.

#include "dialogs/radio/TransponderDialog.h"

class configCL30Transponder : public TransponderDialog {
    Q_OBJECT
public:
    explicit configCL30Transponder(QWidget* parent = nullptr);

    QRadioButton* OptionExternalOnOff = nullptr;
    QRadioButton* OptionLocalOnOff = nullptr;

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    void decode(const QByteArray& block) override;
    void afterApply() override;
};
