#pragma once
// Link window of the stand-alone engine-cluster unit.

#include "platform/Forms.h"

#include <cstdint>

class CommPort;
class QLineEdit;
class QPushButton;
class QTimer;

class frmStatusEC : public KForm {
    Q_OBJECT
public:
    frmStatusEC();

    CommPort& MSComm1;
    int16_t LoopRunning = 0;
    int16_t FrameCount = 0;

    QLineEdit* BoxRun = nullptr;
    QLineEdit* boxUnitReply = nullptr;
    QLineEdit* boxNrOfUpdates = nullptr;
    QPushButton* cmdHide = nullptr;
    QTimer* ProcessTimer = nullptr;   // 20 ms run loop
    QTimer* Timer1000ms = nullptr;

    void OpenPorts();
    void cmdRun_Click();
    void cmdStop_Click();
    void MoveSingleNeedle(int needle, int steps);

public slots:
    void Timer1000ms_Timer();
    void cmdHide_Click();
    // The run loop and the reply come with the engine cluster's run behaviour.
    void ProcessTimer_Timer();
    void MSComm1_OnComm();
};
