#include "iomodules/ui/frmStatusEC.h"

#include "config/Tables.h"
#include "gaugebus/Serial.h"
#include "iomodules/EcClock.h"
#include "iomodules/EcLoop.h"
#include "iomodules/EngineCluster.h"
#include "platform/CommPort.h"
#include "platform/ui/Controls.h"
#include "platform/MsgBox.h"
#include "simlink/SimPorts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
    setBeside();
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
    setHideButton(cmdHide);

    EcClock& clock = ecClock();
    connect(&clock, &EcClock::ticked, this, &frmStatusEC::showTick);
    connect(&clock, &EcClock::stopped, this, [this] { ui::showRunState(BoxRun, false); });
    connect(&clock, &EcClock::secondPassed, this, [this](int frames) { boxNrOfUpdates->setText(QString::number(frames)); });
    clock.startSeconds();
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

frmStatusEC::~frmStatusEC()
{
    // The loop's clocks end with the window that started them.
    ecClock().halt();
}

void frmStatusEC::Form_Unload() { ecClock().unload(); }

void frmStatusEC::Recalibrate()
{
    ECRecalState = 1;
    cmdRun_Click();
    ecClock().recalibrateWhileHeld();
}

void frmStatusEC::cmdRun_Click()
{
    if (LoopRunning == 1)
        return;
    ui::showRunState(BoxRun, true);
    ecClock().run();
}

void frmStatusEC::cmdStop_Click() { ecClock().stop(); }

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

void frmStatusEC::Timer1000ms_Timer() { ecClock().second(); }

void frmStatusEC::cmdHide_Click() { hide(); }

void frmStatusEC::ProcessTimer_Timer() { ecClock().tick(); }

void frmStatusEC::showTick(EcLoop::TickEnd end)
{
    const QString version = ecVersionText();
    if (!version.isEmpty())
        boxUnitReply->setText(version);
    if (end == EcLoop::TickEnd::Busy)
        return;
    if (end != EcLoop::TickEnd::Stop)
        ui::showRunState(BoxRun, true, MSComm1.PortOpen(), MSComm1.lost());
    for (size_t i = 0; i < boxValue.size(); ++i)
        boxValue[i]->setText(ecLoop().valueText[i]);
}

void frmStatusEC::RecalTimer_Timer() { ecClock().recalTick(); }

void frmStatusEC::MSComm1_OnComm(const LinkBlock& block)
{
    // A line event has already emptied the receive buffer.
    if (block.received() && takeEcReplyBlock(block))
        MSComm1.setOutBufferCount(0);
}
