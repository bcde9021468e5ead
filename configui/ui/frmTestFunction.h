#pragma once
// "Test Kavix functions ": reads one value slot of a function every 100 ms, writes a
// value once or sweeps it between two limits, and carries the observed raw extremes
// into the function's limits.

#include "platform/ui/Forms.h"

#include <cstdint>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class frmTestFunction : public KForm {
    Q_OBJECT
public:
    explicit frmTestFunction(QWidget* parent = nullptr);

    void Form_Unload() override;

    // Prepares the tool for slot valNr (1..4) of function fn; reading starts with "Read".
    void StartScan(int16_t fn, uint8_t valNr);

    int16_t TestFunction = 0;
    // -1 while no port of the tool is open (port 0 is a real port).
    int16_t TestPort = -1;
    float TestValue = 0;
    float SweepValue = 0;
    bool SweepDown = false;
    int16_t ReadTicks = 0;
    // Every port the tool opened since it last closed its ports.
    std::vector<int16_t> OpenedPorts;

    QTimer* Timer1;
    QTimer* IntervalTimer;

public slots:
    void CmdRead_Click();
    void CmdStopRead_Click();
    void Timer1_Timer();
    void cmdCopyMinimum_Click();
    void cmdCopyMaximum_Click();
    void CmdSetMinimum_Click();
    void cmdSetMaximum_Click();
    void CmdWriteOnce_Click();
    void CmdWriteInterval_Click();
    void IntervalTimer_Timer();
    void CmdWriteStop_Click();
    void CmdClose_Click();

private:
    // Write once; false when the value was refused (the sweep is then stopped).
    bool writeOnce();
    bool testFunctionValid() const;
    int16_t ownPort() const;
    void setReading(bool on);
    void stopSweepWith(const QString& message);

    QLineEdit* ShortName;
    QLineEdit* BoxSeqNr;
    QLineEdit* boxOffset;
    QLineEdit* boxValueNr;
    QLineEdit* boxDataType;
    QLineEdit* BoxAdd;
    QLineEdit* boxMultiply;
    QLineEdit* boxDivide;
    QLineEdit* boxRaw;
    QLineEdit* boxCorrectedValue;
    QLineEdit* boxMinimum;
    QLineEdit* boxMaximum;
    QLineEdit* boxFuncMinimum;
    QLineEdit* boxFuncMaximum;
    QPushButton* cmdCopyMinimum;
    QPushButton* cmdCopyMaximum;
    QPushButton* CmdSetMinimum;
    QPushButton* cmdSetMaximum;
    QLineEdit* boxReading;
    QPushButton* CmdRead;
    QPushButton* CmdStopRead;
    QLineEdit* boxWriteValueOnce;
    QPushButton* CmdWriteOnce;
    QLineEdit* BoxWriteLowerLimit;
    QLineEdit* BoxWriteUpperLimit;
    QLineEdit* boxIncrDecr;
    QLineEdit* boxIntervalWrite;
    QPushButton* CmdWriteInterval;
    QPushButton* CmdWriteStop;
    QPushButton* CmdClose;
};
