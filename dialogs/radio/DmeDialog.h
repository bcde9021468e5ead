#pragma once
// What the two DME dialogs share: the three display rows sending the DME display word,
// the test mode (switched off again on every way out) and the function 27 binding.

#include "dialogs/radio/RadioDialog.h"

class DmeDialog : public RadioDialog {
    Q_OBJECT
public:
    using RadioDialog::RadioDialog;

    QLineEdit* boxDistance = nullptr;
    QLineEdit* BoxSpeed = nullptr;
    QLineEdit* boxTime = nullptr;
    QLineEdit* RotarySwitchPosition = nullptr;

    static const QString DisplayTextMessage;

public slots:
    void CmdTestOn_Click();
    void CmdTestOff_Click();

protected:
    // "Test On" and "Test Off".
    QLayout* makeTestButtons(QWidget* parent);
    // "DME Data": Distance, Speed and Time rows, each a box, "show" and "Write".
    QGroupBox* makeDisplayRows(QWidget* parent);
    QLineEdit* makeSwitchPosition(QWidget* parent);
    // Class 8 and function 27 with the member's fields.
    std::vector<FieldWrite> dmeFields(std::vector<FieldWrite> own) const;
    // A test left on would stay on in the unit.
    void onClosing() override;
};
