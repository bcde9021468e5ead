#pragma once
// The start window: loads the start file's configuration, waits until X-Plane answers
// with its version number and then starts the run by itself. The user can pick another
// configuration, go to the configuration window or leave.

#include "platform/ui/Forms.h"
#include "platform/Wait.h"

#include <QString>
#include <cstdint>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

class frmMain : public KForm {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    void Form_Activate() override;
    void Form_Unload() override;

    int16_t ActivatedOnce = 0;
    QString StartFileName;
    int16_t DetectState = 0;
    int16_t DetectTicks = 0;
    int16_t SimVersionPort = 0;
    float SimVersionValue = 0;
    QString SimVersionText;

    QTimer* WaitForAutostart = nullptr;  // 50 ms: countdown and detection
    QTimer* TimerWaitForFS = nullptr;    // 1 s: waiting for X-Plane after the countdown

    static const QString WaitingText;
    static const QString AutostartText;
    static const QString CannotDetectText;
    static const QString BadStartFileText;
    static const QString NoFileSelectedText;

public slots:
    void butOK_Click();
    void CmdConfigure_Click();
    void Exit_Click();
    void FileBox_Click();
    void WaitForAutostart_Timer();
    void TimerWaitForFS_Timer();

private:
    void AutoStartProgram();
    void showSimulatorVersion();
    void refreshFileBox();
    void showCountdownLine(bool visible);
    // Opens the version port of function 300; false when the function is free.
    bool openVersionPort();
    // A handler running (or its message open) keeps the timers out.
    bool timersHeldOff() const;

    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* LabelProgramVersion = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblsim = nullptr;
    QLabel* LabelSimulatorName = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* LabelXplaneVersion = nullptr;
    QLabel* Label9 = nullptr;
    QListWidget* FileBox = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* FileName = nullptr;
    QLabel* TextAutostart = nullptr;
    QLineEdit* BoxAutoStartTime = nullptr;
    QLabel* Textseconds = nullptr;
    QPushButton* butOK = nullptr;
    QPushButton* CmdConfigure = nullptr;
    QPushButton* Exit = nullptr;

    ReentryGuard busy_;
};

// The text of a countdown box as a whole number: anything that is not a number, or does
// not fit, counts as 0.
int16_t countdownValue(const QString& text);

// "110501" -> "11.05.01": characters 1-2, 3-4 and 5-6 of the version joined by points.
QString versionDisplay(const QString& versionText);

// A simulator value as its shortest decimal text ("110501", "12.1").
QString shortestText(float value);
