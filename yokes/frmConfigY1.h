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
    QLineEdit* boxYokeAssignment = nullptr;
    QTimer* ProcessTimer = nullptr;          // 40 ms control loop
    QTimer* SwichPowerOffTimer = nullptr;    // 1 s standby countdown

    virtual void cmdRun_Click();
    virtual void cmdStop_Click();
    // Master: this yoke's slave flag 0, "Master", YokeMasterIndex to this yoke.
    // Slave: the flag 1, "Slave"; YokeMasterIndex stays (the status window pairs them).
    void cmdSetMaster_Click();
    void cmdSetSlave_Click();

    // The five mode operations.
    void OptionCentre_Click();
    void OptionFFB_Click();
    void OptionFollowAPMode_Click();
    void OptionServoMode_Click();
    void OptionOFF_Click();

    // Copies the link's and loop's view into the controls that exist.
    void showView();

public slots:
    virtual void ProcessTimer_Timer() {}
    virtual void SwichPowerOffTimer_Timer() {}

protected:
    virtual void selectMode(int mode) = 0;
    // The loop switches its own timer on (a mode) and off (end of a start-up while stopped).
    void followLoopTimer(bool on);
    // Opens this yoke's port only; the other devices' ports stay as they are.
    void openOwnPort();
};

class frmConfigY1 : public YokeWindow {
    Q_OBJECT
public:
    frmConfigY1();

    YokeLoop& loop;

    void Form_Activate() override;
    void cmdRun_Click() override;
    void cmdStop_Click() override;

public slots:
    void ProcessTimer_Timer() override;
    void SwichPowerOffTimer_Timer() override;

protected:
    void selectMode(int mode) override;
};
