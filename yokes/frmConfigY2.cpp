#include "yokes/frmConfigY2.h"

#include "gaugebus/Serial.h"
#include "yokes/Yoke2Loop.h"
#include "yokes/YokeLink.h"

#include <QLineEdit>
#include <QTimer>

frmConfigY2::frmConfigY2() : YokeWindow(SerialDevice::Yoke2, 2), loop(Yoke2LoopOf())
{
    setObjectName(QStringLiteral("frmConfigY2"));
    setWindowTitle(QStringLiteral("FFB Yoke 2 control"));
    TimerVirtualButton = new QTimer(this);
    TimerVirtualButton->setObjectName(QStringLiteral("TimerVirtualButton"));
}

void frmConfigY2::cmdRun_Click()
{
    YokeWindow::cmdRun_Click();
    loop.running = true;
    loop.start();
}

void frmConfigY2::cmdStop_Click()
{
    loop.running = false;
    loop.timerOn = false;
    TimerVirtualButton->stop();
    YokeWindow::cmdStop_Click();
}

void frmConfigY2::selectMode(int mode)
{
    loop.selectMode(mode);
    followLoopTimer(loop.timerOn);
    showView();
}

void frmConfigY2::ProcessTimer_Timer()
{
    loop.ProcessTimer_Timer();
    followLoopTimer(loop.timerOn);
    showView();
}

void frmConfigY2::SwichPowerOffTimer_Timer()
{
    loop.SwichPowerOffTimer_Timer();
    showView();
}
