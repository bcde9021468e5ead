#pragma once
// Coordinator of the two yokes: starts and stops them with the run and opens
// the force-feedback simulator ports.

#include "platform/Forms.h"

class QLineEdit;
class QTimer;

class frmStatusFFB : public KForm {
    Q_OBJECT
public:
    frmStatusFFB();

    QLineEdit* BoxRun = nullptr;
    QTimer* Timer1 = nullptr;   // 40 ms, running while loaded

    void OpenPortsFFB();
    void cmdRun_Click();
    void cmdStop_Click();

    void Form_Load() override;
    // Master, slave and modes are assigned here with the yoke behaviour.
    void Form_Activate() override;

public slots:
    void Timer1_Timer();
};
