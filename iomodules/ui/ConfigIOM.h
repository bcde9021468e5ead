#pragma once
// Configuration dialog of one I/O module (bus ID 1..255, or the stand-alone modules 1000
// and 2000): the grid of its switch inputs, LED outputs and analogue channels, the
// re-addressing of a bus module, the live input display and the LED walk test.

#include "platform/ui/Forms.h"
#include "platform/Wait.h"

#include <QLabel>
#include <QPointer>
#include <array>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTimer;

// A cell of the grid: shows a point and opens its editor when clicked, or when Return or
// Space is pressed on it.
class IomCell : public QLabel {
    Q_OBJECT
public:
    explicit IomCell(QWidget* parent = nullptr);
    // Background and text colour.
    void paint(const QColor& back, const QColor& text);
    void paintBack(const QColor& back);
    QColor back() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

class ConfigIOM : public KForm {
    Q_OBJECT
public:
    ConfigIOM();

    // Opens the dialog for CurrentGaugeID. Open for another module, it first closes as its
    // Close does, so the grid and the editors never mix two modules' points.
    static KForm* openForCurrentModule();

    static const QString NotUsedText;
    static const QString NotConnectedMessage;
    static const QString UninstallQuestion;

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload() override;

    // Repaint of the grid from the I/O point table.
    void ShowAssignments();

    // Controls (rebuilt at every loading).
    std::array<IomCell*, 48> IOMSwitch{};
    std::array<IomCell*, 32> BoxDout{};
    std::array<IomCell*, 8> AInput{};
    std::array<QLineEdit*, 8> boxADC{};
    std::array<QLineEdit*, 8> BoxMin{};
    std::array<QLineEdit*, 8> BoxCentre{};
    std::array<QLineEdit*, 8> BoxMax{};
    QGroupBox* FrameAddressing = nullptr;
    QLineEdit* GaugeID = nullptr;
    QComboBox* NewGaugeID = nullptr;
    QPushButton* CmdSetNewGaugeID = nullptr;
    QPushButton* CmdUninstall = nullptr;
    QGroupBox* FrameStandAloneAddress = nullptr;
    QLineEdit* ComPortNr = nullptr;
    QLineEdit* BoxModel = nullptr;
    QPushButton* cmdTest = nullptr;
    QPushButton* cmdStop = nullptr;
    QPushButton* cmdShowPCB = nullptr;
    QPushButton* CmdClose = nullptr;
    QPushButton* CmdTestLeds = nullptr;
    QPushButton* CmdPauseLedTest = nullptr;
    QTimer* TimerGetInputs = nullptr;   // 20 ms
    QTimer* TimerTestLeds = nullptr;    // 100 ms

    // Row of the point shown in each cell, 0 = none.
    std::array<int16_t, 48> SwitchRow{};
    std::array<int16_t, 32> OutputRow{};
    std::array<int16_t, 8> AnalogueRow{};
    int16_t LedTestTick = 0;
    int16_t LedTestIndex = 0;

public slots:
    void IOMSwitch_Click(int Index);
    void BoxDout_Click(int Index);
    void AInput_Click(int Index);
    void CmdSetNewGaugeID_Click();
    void CmdUninstall_Click();
    void CmdClose_Click();
    void cmdShowPCB_Click();
    void cmdTest_Click();
    void cmdStop_Click();
    void CmdTestLeds_Click();
    void CmdPauseLedTest_Click();
    void TimerGetInputs_Timer();
    void TimerTestLeds_Timer();

private:
    void build(QWidget* c);
    // The number in GaugeID; 0 when it holds none.
    int moduleId() const;
    void showReport(const QByteArray& report);
    bool ledTestPaused() const;

    QPointer<QWidget> content_;
    ReentryGuard inputsTick_;
    ReentryGuard ledsTick_;
};

// The pin-out of the module's connectors.
class frmConnectorPinsIOM : public KForm {
    Q_OBJECT
public:
    frmConnectorPinsIOM();
    QPushButton* cmdClose = nullptr;
public slots:
    void cmdClose_Click();
};
