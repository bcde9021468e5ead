#include "yokes/frmConfigY1.h"

#include "gaugebus/Serial.h"
#include "platform/CommPort.h"
#include "yokes/YokeLink.h"
#include "config/Tables.h"
#include "platform/MsgBox.h"
#include "yokes/YokeLoop.h"
#include "yokes/YokeStartup.h"

#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

YokeWindow::YokeWindow(SerialDevice device, int yoke) : MSComm1(SerialControl(device)), link(YokeLinkOf(yoke))
{
    boxRunning = new QLineEdit(QStringLiteral("Stopped"), this);
    boxRunning->setObjectName(QStringLiteral("boxRunning"));
    boxRunning->setReadOnly(true);
    boxYokeAssignment = new QLineEdit(QStringLiteral("Unknown"), this);
    boxYokeAssignment->setObjectName(QStringLiteral("boxYokeAssignment"));
    boxYokeAssignment->setReadOnly(true);
    auto* v = new QVBoxLayout(this);
    v->addWidget(boxRunning);
    v->addWidget(boxYokeAssignment);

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

void YokeWindow::openOwnPort()
{
    const int n = link.Yoke == 2 ? T.ComPortYoke2 : T.ComPortYoke1;
    if (n <= 0)
        return;
    try {
        MSComm1.setCommPort(n);
        MSComm1.setSettings(QStringLiteral("38400,N,8,2"));
        MSComm1.setPortOpen(true);
        MSComm1.setRThreshold(1);
        MSComm1.setInputLen(0);
    } catch (const CommError& e) {
        MsgBox(commErrorMessage(n, QString::fromLocal8Bit(e.what())));
    }
}

void YokeWindow::followLoopTimer(bool on)
{
    if (on && !ProcessTimer->isActive())
        ProcessTimer->start();
    else if (!on && ProcessTimer->isActive())
        ProcessTimer->stop();
}

void YokeWindow::cmdSetMaster_Click()
{
    (link.Yoke == 2 ? YokeState.Yoke2Slave : YokeState.Yoke1Slave) = 0;
    boxYokeAssignment->setText(QStringLiteral("Master"));
    YokeState.YokeMasterIndex = uint8_t(link.Yoke - 1);
}

void YokeWindow::cmdSetSlave_Click()
{
    (link.Yoke == 2 ? YokeState.Yoke2Slave : YokeState.Yoke1Slave) = 1;
    boxYokeAssignment->setText(QStringLiteral("Slave"));
}

void YokeWindow::OptionCentre_Click() { selectMode(ModeCentre); }
void YokeWindow::OptionFFB_Click() { selectMode(ModeFFB); }
void YokeWindow::OptionFollowAPMode_Click() { selectMode(ModeFollowAP); }
void YokeWindow::OptionServoMode_Click() { selectMode(ModeServo); }
void YokeWindow::OptionOFF_Click() { selectMode(ModeOff); }

void YokeWindow::cmdRun_Click()
{
    // Only this yoke's port: reopening every device's would cut the others mid-run.
    if (!MSComm1.PortOpen())
        openOwnPort();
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
    // A stopped yoke holds no force: centres with force 0, both motors to standby.
    sendSafeState(link);
    YokeState.Yoke1RollPower = 0;
    YokeState.Yoke1PitchPower = 0;
}


void frmConfigY1::selectMode(int mode)
{
    loop.selectMode(mode);
    followLoopTimer(loop.timerOn);
    showView();
}

void frmConfigY1::ProcessTimer_Timer()
{
    loop.ProcessTimer_Timer();
    followLoopTimer(loop.timerOn);
    showView();
}

void frmConfigY1::SwichPowerOffTimer_Timer()
{
    loop.SwichPowerOffTimer_Timer();
    showView();
}
