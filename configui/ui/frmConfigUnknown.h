#pragma once
// "Unknown device type": the dialog of a unit whose type has no dialog of its own. It can
// only remove the unit from the configuration.

#include "platform/ui/Forms.h"

class QLineEdit;

class frmConfigUnknown : public KForm {
    Q_OBJECT
public:
    explicit frmConfigUnknown(QWidget* parent = nullptr);

    void Form_Load() override;
    void Form_Unload() override;

    QLineEdit* GaugeID = nullptr;

public slots:
    void Command1_Click();
    void CmdClose_Click();
};
