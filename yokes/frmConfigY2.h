#pragma once

#include "yokes/frmConfigY1.h"

class Yoke2Loop;

class frmConfigY2 : public YokeWindow {
    Q_OBJECT
public:
    frmConfigY2();

    Yoke2Loop& loop;
    QTimer* TimerVirtualButton = nullptr;

    void cmdRun_Click() override;
    void cmdStop_Click() override;

public slots:
    void ProcessTimer_Timer() override;
    void SwichPowerOffTimer_Timer() override;

protected:
    void selectMode(int mode) override;
};
