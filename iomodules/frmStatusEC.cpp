#include "iomodules/frmStatusEC.h"

#include "config/Tables.h"
#include "gaugebus/Serial.h"
#include "iomodules/EcLoop.h"
#include "iomodules/EngineCluster.h"
#include "platform/CommPort.h"
#include "platform/Controls.h"
#include "platform/MsgBox.h"
#include "simlink/SimPorts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLineEdit* makeBox(QWidget* parent, const char* name, const QString& text = {})
{
    auto* b = new QLineEdit(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setReadOnly(true);
    return b;
}

} // namespace

frmStatusEC::frmStatusEC()
    : MSComm1(SerialControl(SerialDevice::EC)), LoopRunning(ecLoop().LoopRunning), FrameCount(ecLoop().FrameCount)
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
    BoxRun = ui::runStateBox(controls, QStringLiteral("Halted"));
    boxNrOfUpdates = makeBox(controls, "boxNrOfUpdates");
    auto* c = new QHBoxLayout(controls);
    c->addWidget(cmdHide);
    c->addWidget(BoxRun);
    c->addWidget(new QLabel(QStringLiteral("Transfer rate:"), controls));
    c->addWidget(boxNrOfUpdates);
    c->addWidget(new QLabel(QStringLiteral("Frames/sec"), controls));

    auto* readings = new QGroupBox(QStringLiteral("Motor Instrument Readings"), this);
    auto* g = new QGridLayout(readings);
    g->addWidget(new QLabel(QStringLiteral("Left/Eng1"), readings), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Right/Eng2"), readings), 0, 2);
    for (int i = 0; i < 8; ++i) {
        LabelFunction[size_t(i)] = new QLabel(QStringLiteral("- Not Used"), readings);
        LabelFunction[size_t(i)]->setObjectName(QStringLiteral("LabelFunction(%1)").arg(i));
        g->addWidget(LabelFunction[size_t(i)], i + 1, 0);
    }
    for (int i = 0; i < 16; ++i) {
        boxValue[size_t(i)] = makeBox(readings, "boxValue", ecValueText(0));
        boxValue[size_t(i)]->setObjectName(QStringLiteral("boxValue(%1)").arg(i));
        boxValue[size_t(i)]->setAlignment(Qt::AlignRight);
        g->addWidget(boxValue[size_t(i)], i % 8 + 1, i / 8 + 1);
    }

    auto* v = new QVBoxLayout(this);
    v->addWidget(unit);
    v->addWidget(controls);
    v->addWidget(readings);
    v->addWidget(new QLabel(QStringLiteral("Module version 10.0.1"), this));
    connect(cmdHide, &QPushButton::clicked, this, &frmStatusEC::cmdHide_Click);

    ProcessTimer = new QTimer(this);
    ProcessTimer->setObjectName(QStringLiteral("ProcessTimer"));
    ProcessTimer->setInterval(EcTickMs);
    Timer1000ms = new QTimer(this);
    Timer1000ms->setObjectName(QStringLiteral("Timer1000ms"));
    Timer1000ms->setInterval(1000);
    connect(ProcessTimer, &QTimer::timeout, this, &frmStatusEC::ProcessTimer_Timer);
    connect(Timer1000ms, &QTimer::timeout, this, &frmStatusEC::Timer1000ms_Timer);
    Timer1000ms->start();
    RecalTimer = new QTimer(this);
    RecalTimer->setObjectName(QStringLiteral("RecalTimer"));
    RecalTimer->setInterval(20);
    connect(RecalTimer, &QTimer::timeout, this, &frmStatusEC::RecalTimer_Timer);
    LinkOf(SerialDevice::EC).listen(this, [this](const LinkBlock& b) { MSComm1_OnComm(b); });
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

void frmStatusEC::Form_Load()
{
    for (int i = 0; i <= 7; ++i) {
        const int fn = T.ECNeedleFunction[size_t(i)];
        const bool known = fn >= 0 && size_t(fn) < T.FunctionTable.size();
        LabelFunction[size_t(i)]->setText(known ? T.FunctionTable[size_t(fn)].FunctionShortName : QString());
    }
}

void frmStatusEC::Form_Unload()
{
    ProcessTimer->stop();
    Timer1000ms->stop();
    RecalTimer->stop();
    LoopRunning = 0;
    FrameCount = 0;
}

void frmStatusEC::Recalibrate()
{
    ECRecalState = 1;
    cmdRun_Click();
    if (LoopRunning == 1 && !ProcessTimer->isActive())
        RecalTimer->start();
}

void frmStatusEC::cmdRun_Click()
{
    if (LoopRunning == 1)
        return;
    LoopRunning = 1;
    ui::showRunState(BoxRun, true);
    // Only this unit's port: reopening the others would drop their frames in flight.
    OpenSerialPort(SerialDevice::EC);
    ecLoop().runStarted();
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
    ui::showRunState(BoxRun, false);
}

void frmStatusEC::MoveSingleNeedle(int needle, int steps)
{
    const std::optional<QByteArray> frame = singleNeedleFrame(needle, steps, ECBacklightOn, ECDisplaysOn);
    try {
        if (!frame || !MSComm1.PortOpen())
            throw CommError("Port is closed");
        ECOutString = *frame;
        LinkOf(SerialDevice::EC).writeTick(ECOutString);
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

void frmStatusEC::ProcessTimer_Timer()
{
    const QString version = ecVersionText();
    if (!version.isEmpty())
        boxUnitReply->setText(version);
    EcLoop& loop = ecLoop();
    const EcLoop::TickEnd end = loop.tick(LinkOf(SerialDevice::EC));
    if (end == EcLoop::TickEnd::Busy)
        return;
    if (end != EcLoop::TickEnd::Stop)
        ui::showRunState(BoxRun, true, MSComm1.PortOpen());
    for (size_t i = 0; i < boxValue.size(); ++i)
        boxValue[i]->setText(loop.valueText[i]);
    if (end == EcLoop::TickEnd::Sent)
        ++FrameCount;
    else if (end == EcLoop::TickEnd::Stop)
        cmdStop_Click();
}

void frmStatusEC::RecalTimer_Timer()
{
    if (ECRecalState == 0 || LoopRunning != 1 || ProcessTimer->isActive()) {
        RecalTimer->stop();
        return;
    }
    ProcessTimer_Timer();
}

void frmStatusEC::MSComm1_OnComm(const LinkBlock& block)
{
    // A line event has already emptied the receive buffer.
    if (block.received() && takeEcReplyBlock(block.bytes))
        MSComm1.setOutBufferCount(0);
}
