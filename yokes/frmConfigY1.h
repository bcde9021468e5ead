#pragma once
// Yoke windows: the serial control each owns, its run state box and the timers
// of its control loop. The link and yoke 1's loop are plain logic
// (yokes/YokeLink, yokes/YokeLoop); the windows drive them and show their view.

#include "platform/Forms.h"

#include <cstdint>

class CommPort;
class QLineEdit;
class QTimer;
class YokeLink;
class YokeLoop;
enum class SerialDevice;

class YokeWindow : public KForm {
    Q_OBJECT
public:
    YokeWindow(SerialDevice device, int yoke);

    CommPort& MSComm1;
    YokeLink& link;
    QLineEdit* boxRunning = nullptr;
    QTimer* ProcessTimer = nullptr;          // 40 ms control loop
    QTimer* SwichPowerOffTimer = nullptr;    // 1 s standby countdown

    virtual void cmdRun_Click();
    virtual void cmdStop_Click();

    // Copies the link's and loop's view into the controls that exist.
    void showView();

public slots:
    virtual void ProcessTimer_Timer() {}
    virtual void SwichPowerOffTimer_Timer() {}
};

class frmConfigY1 : public YokeWindow {
    Q_OBJECT
public:
    frmConfigY1();

    YokeLoop& loop;

    void Form_Activate() override;
    void cmdRun_Click() override;
    void cmdStop_Click() override;

    // The five mode operations.
    void OptionCentre_Click();
    void OptionFFB_Click();
    void OptionFollowAPMode_Click();
    void OptionServoMode_Click();
    void OptionOFF_Click();

public slots:
    void ProcessTimer_Timer() override;
    void SwichPowerOffTimer_Timer() override;

private:
    void selectMode(int mode);
    void followLoopTimer();
};
