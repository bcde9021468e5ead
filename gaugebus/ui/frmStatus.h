#pragma once
// The run window: control panel of a running system. Run starts the bus clock's
// run loop, Stop halts it, each tick's values are shown; the activation builds the
// run tables.

#include "gaugebus/RunTables.h"
#include "platform/ui/Forms.h"
#include "platform/SerialLink.h"

#include <QDateTime>
#include <cstdint>

class CommPort;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class frmStatus : public KForm {
    Q_OBJECT
public:
    frmStatus();
    ~frmStatus() override;

    CommPort& MSComm1;

    // The run tables' flags, so the receive event, the dump and the window agree.
    int16_t& Running = runTables.Running;
    int16_t& Activated = runTables.Activated;

    void Form_Load() override;
    void Form_Activate() override;
    // Closed while other windows stay open: no yoke goes on with its force.
    void Form_Unload() override;

    // Run mode: Running, the sender stops and configuration frames ride with the ticks.
    void enterRunMode();
    // Configuration mode: halted, the sender takes over again.
    void enterConfigMode();

    void DumpKVC(const QString& reason, int code, double value);

public slots:
    void cmdExit_Click();
    void cmdRun_Click();
    void cmdStop_Click();
    void CmdConfig_Click();
    void cmdDumpKVC_Click();
    void CmdHide_Click();
    void cmdShowECStatus_Click();
    void cmdShowIOM_Click();
    void cmdShowIOM2_Click();
    void cmdShowYokes_Click();
    void cmdShowPorts_Click();
    void SliderXferTimer_Scroll();
    // The bus clock's run-loop tick, second, configuration sender and receive event.
    void ProcessTimer_Timer();
    void Timer1_Timer();
    void WriteCmdDuringConfig_Timer();
    // Receive event: the bus clock takes the block.
    void MSComm1_OnComm(const LinkBlock& block);

private:
    void OpenStandardPorts();
    // OpenUDP and the receiver's pause lifted, as every Run does.
    void openSimulatorLink();
    void showHalted();
    void showValues();
    void showSecond(int ticks, int packets, bool simulatorSilent);

    QPushButton* CmdConfig;
    QPushButton* cmdDumpKVC;
    QPushButton* CmdExit;
    QPushButton* CmdHide;
    QPushButton* cmdRun;
    QPushButton* cmdStop;
    QPushButton* cmdShowECStatus;
    QPushButton* cmdShowIOM;
    QPushButton* cmdShowIOM2;
    QPushButton* cmdShowPorts;
    QPushButton* cmdShowYokes;

    QLineEdit* BoxRun;
    QLineEdit* boxNrofOffsets;
    QLineEdit* frmXferCount;
    QLineEdit* boxUDPrate;
    QLineEdit* BoxXferProcessTimer;
    QLineEdit* BoxCurrentConfig;
    QLineEdit* boxBank;
    QLineEdit* boxPitch;
    QLineEdit* BoxVS;
    QLineEdit* BoxIAS;
    QLineEdit* BoxHea;
    QLineEdit* boxCompass;
    QLineEdit* BoxAltitude;
    QLineEdit* BoxAirPressHg;
    QLineEdit* BoxAirPressmBar;
    QLineEdit* boxVoltage;
    QLineEdit* BoxInstrLights;
    QLineEdit* boxNavLights;

    QLabel* LabelVersion;
    QLabel* LabelSimSilent;   // shown while X-Plane sends nothing during a run
    QSlider* SliderXferTimer;
};
