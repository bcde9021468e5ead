#include "yokes/frmConfigY1.h"

#include "gaugebus/Serial.h"
#include "platform/CommPort.h"

#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

YokeWindow::YokeWindow(SerialDevice device) : MSComm1(SerialControl(device))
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

void YokeWindow::ProcessTimer_Timer() {}

void YokeWindow::SwichPowerOffTimer_Timer() {}

frmConfigY1::frmConfigY1() : YokeWindow(SerialDevice::Yoke1)
{
    setObjectName(QStringLiteral("frmConfigY1"));
}
