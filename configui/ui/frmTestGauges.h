#pragma once
// "Test & Diagnostics connected gauges": raw gauge commands to one bus ID, a 60 ms poll
// with the last reply block shown in hex, and forcing a unit into the gauge record.

#include "platform/ui/Forms.h"
#include "platform/Wait.h"

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmTestGauges : public KForm {
    Q_OBJECT
public:
    explicit frmTestGauges(QWidget* parent = nullptr);

    void Form_Activate() override;
    void Form_Unload() override;

    int16_t ProgressStep = 0;

    QLineEdit* CommandNumber = nullptr;
    QLineEdit* CommandValue = nullptr;
    QComboBox* ManualGaugeID = nullptr;
    QComboBox* ComboGaugeType = nullptr;
    QLineEdit* boxAddModel = nullptr;
    QLineEdit* boxAddVersion = nullptr;
    QLineEdit* Text7 = nullptr;
    QLabel* ProgressIndicator = nullptr;
    QLineEdit* BoxID = nullptr;
    QLineEdit* BoxType = nullptr;
    QLineEdit* boxName = nullptr;
    QLineEdit* BoxModel = nullptr;
    QLineEdit* boxVersion = nullptr;
    QTimer* PollTimer = nullptr;

public slots:
    void ManualGaugeID_Change();
    void SendGaugeCommand_Click();
    void cmdplusone_Click();
    void cmdMinusOne_Click();
    void CmdPlusTen_Click();
    void cmdMinusTen_Click();
    void cmdPollGauge_Click();
    void cmdStopPoll_Click();
    void PollTimer_Timer();
    void cmdAddToConfig_Click();
    void CmdClose_Click();

private:
    void ShowGaugeReply();
    void step(double delta);
    // A poll tick whose send still waits for the previous frame must not start another.
    ReentryGuard pollGuard_;
};
