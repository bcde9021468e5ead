#include "iomodules/frmStatusIOM.h"

#include "config/Tables.h"
#include "platform/CommPort.h"
#include "platform/Wait.h"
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

QTimer* makeTimer(QObject* owner, const char* name, int ms)
{
    auto* t = new QTimer(owner);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(ms);
    return t;
}

} // namespace

IomStatusWindow::IomStatusWindow(int module)
    : link(IomLinkOf(module)), MSComm1(link.port()), OutBuf(link.OutBuf), InBuf(link.InBuf),
      CmdPending(link.CmdPending), ReplyReceived(link.ReplyReceived), LoopRunning(link.LoopRunning),
      ModuleCode(int16_t(link.ModuleCode))
{
    setObjectName(QStringLiteral("frmStatusIOM"));
    setWindowTitle(QStringLiteral("Stand Alone IO Module. USB version "));

    auto* status = new QGroupBox(QStringLiteral("Unit Status"), this);
    BoxRun = new QLineEdit(status);
    BoxRun->setObjectName(QStringLiteral("BoxRun"));
    BoxRun->setReadOnly(true);
    boxNrOfUpdates = new QLineEdit(status);
    boxNrOfUpdates->setObjectName(QStringLiteral("boxNrOfUpdates"));
    boxNrOfUpdates->setReadOnly(true);
    auto* row = new QHBoxLayout(status);
    row->addWidget(BoxRun);
    row->addWidget(new QLabel(QStringLiteral("Xfer:"), status));
    row->addWidget(boxNrOfUpdates);
    row->addWidget(new QLabel(QStringLiteral("Frames/sec"), status));
    cmdHide = new QPushButton(QStringLiteral("Hide"), this);
    cmdHide->setObjectName(QStringLiteral("cmdHide"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(status);
    v->addWidget(cmdHide);
    connect(cmdHide, &QPushButton::clicked, this, &IomStatusWindow::cmdHide_Click);

    ProcessTimer = makeTimer(this, "ProcessTimer", 30);
    TimerSeconds = makeTimer(this, "TimerSeconds", 1000);
    WriteCmdDuringConfig = makeTimer(this, "WriteCmdDuringConfig", IomSenderIntervalMs);
    connect(ProcessTimer, &QTimer::timeout, this, &IomStatusWindow::ProcessTimer_Timer);
    connect(TimerSeconds, &QTimer::timeout, this, &IomStatusWindow::TimerSeconds_Timer);
    connect(WriteCmdDuringConfig, &QTimer::timeout, this, &IomStatusWindow::WriteCmdDuringConfig_Timer);
    WriteCmdDuringConfig->start();
    connect(&MSComm1, &CommPort::OnComm, this, &IomStatusWindow::MSComm1_OnComm);
}

void IomStatusWindow::OpenCommPort() { link.OpenCommPort(); }

void IomStatusWindow::ComposeCmd(int ID, int Cmd, double Value) { link.ComposeCmd(ID, Cmd, Value); }

void IomStatusWindow::QueueCmd(int ID, int Cmd, double Value) { link.QueueCmd(ID, Cmd, Value); }

void IomStatusWindow::OpenPorts()
{
    CurrentPortUser = ModuleCode;
    RepeatCount = 0;
    RepeatList.clear();
    for (int r = 0; r <= T.IomCount && r < int(T.IomTable.size()); ++r) {
        IomRow& row = T.IomTable[size_t(r)];
        if (row.IomOwner != ModuleCode)
            continue;
        int16_t port = -1;
        // A function number beyond the table (a hand-edited file) gets no port.
        const bool known = row.IomFunction >= 0 && row.IomFunction <= FunctionStoredLast;
        if (known)
            OpenSimPort(row.IomFunction, row.IomSeqNr, port);
        row.IomPort = port;
        const int idx = row.IomIndex;
        switch (row.IomKind) {
        case 1:
        case 7:
            if (idx >= 0 && idx < int(SwitchRowMap.size()))
                SwitchRowMap[size_t(idx)] = int16_t(r);
            if ((known && T.FunctionTable[size_t(row.IomFunction)].FunctionMacroNr != 0) || row.IomIncDecFlags != 0)
                EnableReadSimPort(port);
            if (row.IomSwitchType == 4 && RepeatCount < 255) {
                RepeatList.push_back(uint8_t(idx));
                ++RepeatCount;
            }
            break;
        case 2:
            if (idx >= 0 && idx < int(AnalogueRowMap.size()))
                AnalogueRowMap[size_t(idx)] = int16_t(r);
            break;
        case 3:
            if (idx >= 0 && idx < int(OutputRowMap.size()))
                OutputRowMap[size_t(idx)] = int16_t(r);
            row.IomLastValue = -1234567;
            EnableReadSimPort(port);
            break;
        default:
            break;
        }
    }
}

void IomStatusWindow::cmdRun_Click()
{
    if (LoopRunning != 0)
        return;
    LoopRunning = 1;
    showRunState(BoxRun, QStringLiteral("Running"), QColor(255, 0, 0));
    OpenCommPort();
    // A frame still waiting for the halted sender goes out with the first tick.
    if (CmdPending == 1) {
        link.DeferredOut.prepend(QByteArray(1, char(255)) + OutBuf.left(6));
        CmdPending = 0;
    }
    OutBuf.clear();
    Form_Activate();
    FrameCount = 1;
    TimerSeconds->start();
    // The loop starts in step with the one-second tick; a Stop meanwhile, or a
    // tick that never comes, must not hold the caller.
    waitUntil([this] { return FrameCount != 1 || LoopRunning != 1; }, FirstSecondWaitMs);
    if (LoopRunning != 1)
        return;
    ProcessTimer->start();
    WriteCmdDuringConfig->stop();
}

void IomStatusWindow::cmdStop_Click()
{
    LoopRunning = 0;
    showRunState(BoxRun, QStringLiteral("Halted"), QColor(0, 192, 0));
    ProcessTimer->stop();
    TimerSeconds->stop();
    WriteCmdDuringConfig->start();
    link.flushDeferred();
}

void IomStatusWindow::Form_Activate()
{
    OutBuf.clear();
    LastInputBytes = QByteArray(6, '\0');
    InputBytes = QByteArray(6, char(255));
    LastSwitchState.fill(255);
    for (int16_t r : OutputRowMap)
        if (r != 0 && r < int(T.IomTable.size()))
            T.IomTable[size_t(r)].IomLastValue = -99999;
}

void IomStatusWindow::WriteCmdDuringConfig_Timer() { link.WriteCmdDuringConfigTick(); }

void IomStatusWindow::TimerSeconds_Timer()
{
    boxNrOfUpdates->setText(QString::number(FrameCount));
    FrameCount = 0;
}

void IomStatusWindow::cmdHide_Click() { hide(); }

void IomStatusWindow::ProcessTimer_Timer() {}

void IomStatusWindow::MSComm1_OnComm() {}

frmStatusIOM::frmStatusIOM() : IomStatusWindow(1) {}
