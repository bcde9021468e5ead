#pragma once
// Link window of the stand-alone engine-cluster unit: starts and stops the loop's
// clocks (EcClock) and shows the needle values, the frame rate and the unit's reply.

#include "iomodules/EcLoop.h"
#include "platform/ui/Forms.h"
#include "platform/SerialLink.h"

#include <array>
#include <cstdint>

class CommPort;
class QLabel;
class QLineEdit;
class QPushButton;

class frmStatusEC : public KForm {
    Q_OBJECT
public:
    frmStatusEC();
    ~frmStatusEC() override;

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

    void OpenPorts();
    void Recalibrate();
    void cmdRun_Click();
    void cmdStop_Click();
    void MoveSingleNeedle(int needle, int steps);

public slots:
    // The loop clock's second, tick and recalibration sender.
    void Timer1000ms_Timer();
    void cmdHide_Click();
    void ProcessTimer_Timer();
    void MSComm1_OnComm(const LinkBlock& block);

private:
    void RecalTimer_Timer();
    void showTick(EcLoop::TickEnd end);
};
