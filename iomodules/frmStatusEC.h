#pragma once
// Link window of the stand-alone engine-cluster unit: drives the 20 ms loop of
// EcLoop and shows the needle values and the unit's reply.

#include "platform/Forms.h"
#include "platform/SerialLink.h"

#include <array>
#include <cstdint>

class CommPort;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmStatusEC : public KForm {
    Q_OBJECT
public:
    frmStatusEC();

    void Form_Load() override;
    // The unit stops with its window.
    void Form_Unload() override;

    CommPort& MSComm1;
    // The engine-cluster loop's run state.
    int16_t& LoopRunning;
    int16_t& FrameCount;

    QLineEdit* BoxRun = nullptr;
    QLineEdit* boxUnitReply = nullptr;
    QLineEdit* boxNrOfUpdates = nullptr;
    QPushButton* cmdHide = nullptr;
    std::array<QLabel*, 8> LabelFunction{};
    std::array<QLineEdit*, 16> boxValue{};
    QTimer* ProcessTimer = nullptr;   // 20 ms run loop
    QTimer* Timer1000ms = nullptr;
    // Sends a recalibration requested while the loop's timer is held off by the
    // needle test, so the request is never lost.
    QTimer* RecalTimer = nullptr;

    void OpenPorts();
    void Recalibrate();
    void cmdRun_Click();
    void cmdStop_Click();
    void MoveSingleNeedle(int needle, int steps);

public slots:
    void Timer1000ms_Timer();
    void cmdHide_Click();
    void ProcessTimer_Timer();
    void MSComm1_OnComm(const LinkBlock& block);

private:
    void RecalTimer_Timer();
};
