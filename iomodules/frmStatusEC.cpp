#include "iomodules/frmStatusEC.h"

#include "config/Tables.h"
#include "gaugebus/Serial.h"
#include "iomodules/EngineCluster.h"
#include "platform/CommPort.h"
#include "platform/MsgBox.h"
#include "simlink/SimPorts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

void showRunState(QLineEdit* box, const QString& text, const QColor& back)
{
    box->setText(text);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, back);
    box->setPalette(p);
}

QLineEdit* makeBox(QWidget* parent, const char* name, const QString& text = {})
{
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setReadOnly(true);
    return b;
}

} // namespace

frmStatusEC::frmStatusEC() : MSComm1(SerialControl(SerialDevice::EC))
{
    setObjectName(QStringLiteral("frmStatusEC"));
    setWindowTitle(QStringLiteral("Engine Cluster Control  "));

    auto* unit = new QGroupBox(QStringLiteral("Unit Status"), this);
    boxUnitReply = makeBox(unit, "boxUnitReply", QStringLiteral("No Reply"));
    auto* u = new QHBoxLayout(unit);
    u->addWidget(new QLabel(QStringLiteral("EC Response:"), unit));
    u->addWidget(boxUnitReply);

    auto* controls = new QGroupBox(QStringLiteral("Program Controls"), this);
    cmdHide = new QPushButton(QStringLiteral("Hide"), controls);
    cmdHide->setObjectName(QStringLiteral("cmdHide"));
    BoxRun = makeBox(controls, "BoxRun", QStringLiteral("Halted"));
    boxNrOfUpdates = makeBox(controls, "boxNrOfUpdates");
    auto* c = new QHBoxLayout(controls);
    c->addWidget(cmdHide);
    c->addWidget(BoxRun);
    c->addWidget(new QLabel(QStringLiteral("Transfer rate:"), controls));
    c->addWidget(boxNrOfUpdates);
    c->addWidget(new QLabel(QStringLiteral("Frames/sec"), controls));

    auto* v = new QVBoxLayout(this);
    v->addWidget(unit);
    v->addWidget(controls);
    v->addWidget(new QLabel(QStringLiteral("Module version 10.0.1"), this));
    connect(cmdHide, &QPushButton::clicked, this, &frmStatusEC::cmdHide_Click);

    ProcessTimer = new QTimer(this);
    ProcessTimer->setObjectName(QStringLiteral("ProcessTimer"));
    ProcessTimer->setInterval(20);
    Timer1000ms = new QTimer(this);
    Timer1000ms->setObjectName(QStringLiteral("Timer1000ms"));
    Timer1000ms->setInterval(1000);
    connect(ProcessTimer, &QTimer::timeout, this, &frmStatusEC::ProcessTimer_Timer);
    connect(Timer1000ms, &QTimer::timeout, this, &frmStatusEC::Timer1000ms_Timer);
    Timer1000ms->start();
    connect(&MSComm1, &CommPort::OnComm, this, &frmStatusEC::MSComm1_OnComm);
}

void frmStatusEC::OpenPorts()
{
    CurrentPortUser = 4000;
    for (int i = 0; i <= 7; ++i) {
        const int16_t fn = T.ECNeedleFunction[size_t(i)];
        if (fn == 0)
            continue;
        uint8_t slot = 1;
        int16_t port = -1;
        OpenSimPort(fn, slot, port);
        EnableReadSimPort(port);
        ECNeedlePort[size_t(i)] = port;
        if (T.ECSettings[9] == 2) {
            slot = 2;
            port = -1;
            OpenSimPort(fn, slot, port);
            ECNeedlePort[size_t(i + 11)] = port;
            EnableReadSimPort(port);
        }
    }
    ECPortsOpened = 1;
}

void frmStatusEC::cmdRun_Click()
{
    if (LoopRunning == 1)
        return;
    LoopRunning = 1;
    showRunState(BoxRun, QStringLiteral("Running"), QColor(255, 0, 0));
    OpenSerialPorts();
    ECOutString.clear();
    ProcessTimer->start();
    Timer1000ms->start();
}

void frmStatusEC::cmdStop_Click()
{
    if (LoopRunning != 1)
        return;
    LoopRunning = 0;
    ProcessTimer->stop();
    Timer1000ms->stop();
    showRunState(BoxRun, QStringLiteral("Halted"), QColor(0, 192, 0));
}

void frmStatusEC::MoveSingleNeedle(int needle, int steps)
{
    const std::optional<QByteArray> frame = singleNeedleFrame(needle, steps, ECBacklightOn, ECDisplaysOn);
    try {
        if (!frame || !MSComm1.PortOpen())
            throw CommError("Port is closed");
        ECOutString = *frame;
        MSComm1.Output(ECOutString);
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("Comm Port for Engine Cluster not found"));
    }
}

void frmStatusEC::Timer1000ms_Timer()
{
    if (ECRecalCountdown > 0)
        --ECRecalCountdown;
    boxNrOfUpdates->setText(QString::number(FrameCount));
    FrameCount = 0;
}

void frmStatusEC::cmdHide_Click() { hide(); }

void frmStatusEC::ProcessTimer_Timer() {}

void frmStatusEC::MSComm1_OnComm() {}
