#pragma once
// Link windows of the two stand-alone I/O modules: frmStatusIOM (module 1) and
// frmstatusIOM2 (module 2) are the same window over their own IomLink.

#include "iomodules/IomLink.h"
#include "iomodules/IomLoop.h"
#include "platform/ui/Forms.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <vector>

class CommPort;
class QLineEdit;
class QPushButton;
class QSlider;
class QTimer;

class IomStatusWindow : public KForm {
    Q_OBJECT
public:
    explicit IomStatusWindow(int module);
    ~IomStatusWindow() override;

    IomLink& link;
    IomLoop& loop;
    CommPort& MSComm1;
    // Public state of the link.
    QByteArray& OutBuf;
    QByteArray& InBuf;
    int16_t& CmdPending;
    int16_t& ReplyReceived;

    // Run state (kept by the loop, which outlives the window).
    int16_t& LoopRunning;
    int16_t& FrameCount;
    const int16_t ModuleCode;
    std::array<int16_t, 48>& SwitchRowMap;
    std::array<int16_t, 32>& OutputRowMap;
    std::array<int16_t, 8>& AnalogueRowMap;
    std::vector<uint8_t>& RepeatList;
    uint8_t& RepeatCount;
    int16_t& RepeatTick;
    QByteArray& InputBytes;
    QByteArray& LastInputBytes;
    std::array<uint8_t, 49>& SwitchState;
    std::array<uint8_t, 49>& LastSwitchState;
    QByteArray& LastAnalogueBytes;
    std::array<int16_t, 8>& AnalogueValue;
    std::array<int16_t, 8>& LastAnalogueValue;

    std::array<QLineEdit*, 48> boxSwitchIndicator{};
    std::array<QLineEdit*, 32> boxLedIndicator{};
    std::array<QSlider*, 8> SLiderAnalogue{};
    QLineEdit* BoxRun = nullptr;
    QLineEdit* boxNrOfUpdates = nullptr;
    QPushButton* cmdHide = nullptr;
    QTimer* TimerSeconds = nullptr;          // rate display

    // How long Run waits for the first one-second tick before it goes on.
    static constexpr int FirstSecondWaitMs = 2500;

    void OpenCommPort();
    void ComposeCmd(int ID, int Cmd, double Value);
    void OpenPorts();
    void cmdRun_Click();
    void cmdStop_Click();
    void QueueCmd(int ID, int Cmd, double Value);

    void Form_Activate() override;
    // Unloading stands for the destruction the window relies on: the port closes and
    // the row maps and input state are forgotten.
    void Form_Unload() override;

public slots:
    void TimerSeconds_Timer();
    void cmdHide_Click();
    // Forwards to the loop: its clocks run the two timers, and it takes the receive event.
    void WriteCmdDuringConfig_Timer();
    void ProcessTimer_Timer();
    void MSComm1_OnComm(const LinkBlock& block);
};

class frmStatusIOM : public IomStatusWindow {
    Q_OBJECT
public:
    frmStatusIOM();
};
