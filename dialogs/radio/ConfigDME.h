#pragma once
// "Configure DME indicator" (type 113): one or two DME units, which one this unit shows,
// its power switch, displays and test values; reads the rotary switch back.

#include "dialogs/radio/DmeDialog.h"

class ConfigDME : public DmeDialog {
    Q_OBJECT
public:
    explicit ConfigDME(QWidget* parent = nullptr);

    QRadioButton* OptionSingleDME = nullptr;
    QRadioButton* OptionDualDME = nullptr;
    QRadioButton* OptionDME1 = nullptr;
    QRadioButton* OptionDME2 = nullptr;
    QRadioButton* OptionLocalOnOff = nullptr;
    QRadioButton* OptionExternalOnOff = nullptr;

protected:
    void buildControls(QWidget* content) override;
    void opening() override;
    std::vector<FieldWrite> radioFields() override;
    void decode(const QByteArray& block) override;
};
