#pragma once
// Yoke windows. Here: the serial control each owns, its run state box and the
// timers of its control loop; the loop, link and settings come with the yokes.

#include "platform/Forms.h"

#include <cstdint>

class CommPort;
class QLineEdit;
class QTimer;
enum class SerialDevice;

class YokeWindow : public KForm {
    Q_OBJECT
public:
    explicit YokeWindow(SerialDevice device);

    CommPort& MSComm1;
    QLineEdit* boxRunning = nullptr;
    QTimer* ProcessTimer = nullptr;          // 40 ms control loop
    QTimer* SwichPowerOffTimer = nullptr;    // 1 s standby countdown

    virtual void cmdRun_Click();
    virtual void cmdStop_Click();

public slots:
    // The control loop and its one-second tick come with the yoke behaviour.
    void ProcessTimer_Timer();
    void SwichPowerOffTimer_Timer();
};

class frmConfigY1 : public YokeWindow {
    Q_OBJECT
public:
    frmConfigY1();
};
