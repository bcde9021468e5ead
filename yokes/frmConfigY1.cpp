#include "yokes/frmConfigY1.h"

#include "gaugebus/Serial.h"
#include "platform/CommPort.h"
#include "yokes/YokeLink.h"
#include "yokes/YokeLoop.h"

#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

YokeWindow::YokeWindow(SerialDevice device, int yoke) : MSComm1(SerialControl(device)), link(YokeLinkOf(yoke))
{
    boxRunning = new QLineEdit(QStringLiteral("Stopped"), this);
    boxRunning->setObjectName(QStringLiteral("boxRunning"));
    boxRunning->setReadOnly(true);
    auto* v = new QVBoxLayout(this);
    v->addWidget(boxRunning);

    ProcessTimer = new QTimer(this);
    ProcessTimer->setObjectName(QStringLiteral("ProcessTimer"));
    ProcessTimer->setInterval(40);
    SwichPowerOffTimer = new QTimer(this);
    SwichPowerOffTimer->setObjectName(QStringLiteral("SwichPowerOffTimer"));
    SwichPowerOffTimer->setInterval(1000);
    connect(ProcessTimer, &QTimer::timeout, this, &YokeWindow::ProcessTimer_Timer);
    connect(SwichPowerOffTimer, &QTimer::timeout, this, &YokeWindow::SwichPowerOffTimer_Timer);
    link.changed = [this] { showView(); };
}

void YokeWindow::cmdRun_Click()
{
    if (!MSComm1.PortOpen())
        OpenSerialPorts();
    QPalette p = boxRunning->palette();
    p.setColor(QPalette::Text, QColor(255, 0, 0));
    boxRunning->setPalette(p);
    boxRunning->setText(QStringLiteral("Running"));
    ProcessTimer->start();
    SwichPowerOffTimer->start();
}

void YokeWindow::cmdStop_Click()
{
    ProcessTimer->stop();
    SwichPowerOffTimer->stop();
    QPalette p = boxRunning->palette();
    p.setColor(QPalette::Text, QColor(0, 0, 0));
    boxRunning->setPalette(p);
    boxRunning->setText(QStringLiteral("Stopped"));
}

void YokeWindow::showView()
{
    for (auto it = link.view.text.cbegin(); it != link.view.text.cend(); ++it)
        if (auto* box = findChild<QLineEdit*>(it.key()))
            box->setText(it.value());
    for (auto it = link.view.back.cbegin(); it != link.view.back.cend(); ++it)
        if (auto* w = findChild<QWidget*>(it.key())) {
            QPalette p = w->palette();
            const QColor c(it.value().r, it.value().g, it.value().b);
            p.setColor(QPalette::Base, c);
            p.setColor(QPalette::Window, c);
            w->setPalette(p);
            w->setAutoFillBackground(true);
        }
}

frmConfigY1::frmConfigY1() : YokeWindow(SerialDevice::Yoke1, 1), loop(Yoke1Loop())
{
    setObjectName(QStringLiteral("frmConfigY1"));
}

void frmConfigY1::Form_Activate()
{
    link.GaugeIDYoke = 15;
}

void frmConfigY1::cmdRun_Click()
{
    loop.run();
    YokeWindow::cmdRun_Click();
}

void frmConfigY1::cmdStop_Click()
{
    loop.running = false;
    loop.timerOn = false;
    YokeWindow::cmdStop_Click();
}

void frmConfigY1::selectMode(int mode)
{
    loop.selectMode(mode);
    followLoopTimer();
    showView();
}

void frmConfigY1::OptionCentre_Click() { selectMode(ModeCentre); }
void frmConfigY1::OptionFFB_Click() { selectMode(ModeFFB); }
void frmConfigY1::OptionFollowAPMode_Click() { selectMode(ModeFollowAP); }
void frmConfigY1::OptionServoMode_Click() { selectMode(ModeServo); }
void frmConfigY1::OptionOFF_Click() { selectMode(ModeOff); }

void frmConfigY1::followLoopTimer()
{
    if (loop.timerOn && !ProcessTimer->isActive())
        ProcessTimer->start();
    else if (!loop.timerOn && ProcessTimer->isActive())
        ProcessTimer->stop();
}

void frmConfigY1::ProcessTimer_Timer()
{
    loop.ProcessTimer_Timer();
    followLoopTimer();
    showView();
}

void frmConfigY1::SwichPowerOffTimer_Timer()
{
    loop.SwichPowerOffTimer_Timer();
    showView();
}
