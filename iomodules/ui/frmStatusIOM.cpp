#include "iomodules/ui/frmStatusIOM.h"

#include "config/Tables.h"
#include "gaugebus/ui/frmStatus.h"
#include "platform/CommPort.h"
#include "platform/ui/Controls.h"
#include "platform/Wait.h"
#include "simlink/SimPorts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace {

void paint(QLineEdit* cell, const QColor& back)
{
    QPalette p = cell->palette();
    p.setColor(QPalette::Base, back);
    cell->setPalette(p);
}

QLineEdit* makeCell(QWidget* owner, const char* name, int index)
{
    auto* c = new QLineEdit(owner);
    c->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
    c->setReadOnly(true);
    c->setFocusPolicy(Qt::NoFocus);
    c->setFixedSize(22, 16);
    return c;
}

const QColor Active(255, 0, 0);
const QColor Inactive(0, 255, 0);
const QColor LedOn(255, 0, 0);
const QColor LedOff(128, 128, 128);

QTimer* makeTimer(QObject* owner, const char* name, int ms)
{
    auto* t = new QTimer(owner);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(ms);
    return t;
}

// A heading of words spaced to stand over a grid's columns: each word in a label of its
// own, centred over its column, as spaces cannot follow the cells' widths.
void columnHeadings(QGridLayout* grid, QWidget* parent, const QString& heading)
{
    const QStringList words = heading.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int k = 0; k < words.size(); ++k)
        grid->addWidget(new QLabel(words[k], parent), 0, k, Qt::AlignHCenter | Qt::AlignBottom);
}

} // namespace

IomStatusWindow::IomStatusWindow(int module)
    : link(IomLinkOf(module)), loop(IomLoopOf(module)), MSComm1(link.port()), OutBuf(link.OutBuf),
      InBuf(link.InBuf), CmdPending(link.CmdPending), ReplyReceived(link.ReplyReceived),
      LoopRunning(link.LoopRunning), FrameCount(loop.FrameCount), ModuleCode(loop.ModuleCode),
      SwitchRowMap(loop.SwitchRowMap), OutputRowMap(loop.OutputRowMap), AnalogueRowMap(loop.AnalogueRowMap),
      RepeatList(loop.RepeatList), RepeatCount(loop.RepeatCount), RepeatTick(loop.RepeatTick),
      InputBytes(loop.InputBytes), LastInputBytes(loop.LastInputBytes), SwitchState(loop.SwitchState),
      LastSwitchState(loop.LastSwitchState), LastAnalogueBytes(loop.LastAnalogueBytes),
      AnalogueValue(loop.AnalogueValue), LastAnalogueValue(loop.LastAnalogueValue)
{
    setObjectName(QStringLiteral("frmStatusIOM"));
    setBeside();
    setWindowTitle(QStringLiteral("Stand Alone IO Module. USB version "));

    auto* status = new QGroupBox(QStringLiteral("Unit Status"), this);
    BoxRun = ui::runStateBox(status, QStringLiteral("Halted"));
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

    auto* switches = new QGroupBox(QStringLiteral("Switches and Contacts"), this);
    auto* sg = new QGridLayout(switches);
    sg->setSpacing(3);
    columnHeadings(sg, switches, QStringLiteral("   1     2       3       4       5       6      7      8"));
    for (int i = 0; i < 48; ++i) {
        boxSwitchIndicator[size_t(i)] = makeCell(switches, "boxSwitchIndicator", i);
        sg->addWidget(boxSwitchIndicator[size_t(i)], 1 + i / 8, i % 8);
    }

    auto* leds = new QGroupBox(QStringLiteral("LEDS"), this);
    auto* lg = new QGridLayout(leds);
    lg->setSpacing(3);
    columnHeadings(lg, leds, QStringLiteral("   A      B      C      D"));
    for (int i = 0; i < 32; ++i) {
        boxLedIndicator[size_t(i)] = makeCell(leds, "boxLedIndicator", i);
        lg->addWidget(boxLedIndicator[size_t(i)], 1 + i % 8, i / 8);
    }

    auto* analogue = new QGroupBox(QStringLiteral("Aalogue Values"), this);
    auto* ag = new QHBoxLayout(analogue);
    for (int c = 0; c < 8; ++c) {
        auto* sl = new QSlider(Qt::Vertical, analogue);
        sl->setObjectName(QStringLiteral("SLiderAnalogue(%1)").arg(c));
        sl->setRange(0, 4095);
        sl->setEnabled(false);
        SLiderAnalogue[size_t(c)] = sl;
        ag->addWidget(sl);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(switches);
    top->addWidget(leds);
    top->addWidget(analogue);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(status);
    v->addWidget(cmdHide);
    connect(cmdHide, &QPushButton::clicked, this, &IomStatusWindow::cmdHide_Click);
    setHideButton(cmdHide);

    TimerSeconds = makeTimer(this, "TimerSeconds", 1000);
    connect(TimerSeconds, &QTimer::timeout, this, &IomStatusWindow::TimerSeconds_Timer);
    loop.useLink();
    link.link.listen(this, [this](const LinkBlock& b) { MSComm1_OnComm(b); });

    loop.view.visible = [this] { return isVisible(); };
    loop.view.switchCell = [this](int i, bool active) { paint(boxSwitchIndicator[size_t(i)], active ? Active : Inactive); };
    loop.view.ledCell = [this](int i, bool on) { paint(boxLedIndicator[size_t(i)], on ? LedOn : LedOff); };
    loop.view.slider = [this](int c, int reading) { SLiderAnalogue[size_t(c)]->setValue(reading); };
    loop.view.ticked = [this](bool portOpen) { ui::showRunState(BoxRun, true, portOpen, link.port().lost()); };
    loop.exitProgram = [] {
        if (frmStatus* run = Forms::existing<frmStatus>())
            run->cmdExit_Click();
    };
}

IomStatusWindow::~IomStatusWindow()
{
    // No run loop without its window; the halted-link sender goes on without it.
    loop.ProcessTimer->stop();
    loop.view = {};
    loop.exitProgram = {};
}

void IomStatusWindow::OpenCommPort() { link.OpenCommPort(); }

void IomStatusWindow::ComposeCmd(int ID, int Cmd, double Value) { link.ComposeCmd(ID, Cmd, Value); }

void IomStatusWindow::QueueCmd(int ID, int Cmd, double Value) { link.QueueCmd(ID, Cmd, Value); }

void IomStatusWindow::OpenPorts() { loop.OpenPorts(); }

void IomStatusWindow::cmdRun_Click()
{
    if (LoopRunning != 0)
        return;
    // Frames still waiting for the halted sender go out with the first tick.
    link.link.startRun();
    ui::showRunState(BoxRun, true);
    OpenCommPort();
    OutBuf.clear();
    Form_Activate();
    FrameCount = 1;
    TimerSeconds->start();
    // The loop starts in step with the one-second tick; a Stop meanwhile, or a
    // tick that never comes, must not hold the caller.
    waitUntil([this] { return FrameCount != 1 || LoopRunning != 1; }, FirstSecondWaitMs);
    if (LoopRunning != 1)
        return;
    loop.startTicks();
}

void IomStatusWindow::cmdStop_Click()
{
    // Writes the frames composed during the run that no tick took.
    link.flushDeferred();
    ui::showRunState(BoxRun, false);
    loop.stopTicks();
    TimerSeconds->stop();
}

void IomStatusWindow::Form_Activate() { loop.activate(); }

void IomStatusWindow::Form_Unload()
{
    loop.stopTicks();
    TimerSeconds->stop();
    LoopRunning = 0;
    loop.unload();
}

void IomStatusWindow::WriteCmdDuringConfig_Timer() { loop.WriteCmdDuringConfig_Timer(); }

void IomStatusWindow::TimerSeconds_Timer()
{
    boxNrOfUpdates->setText(QString::number(FrameCount));
    FrameCount = 0;
}

void IomStatusWindow::cmdHide_Click() { hide(); }

void IomStatusWindow::ProcessTimer_Timer() { loop.ProcessTimer_Timer(); }

void IomStatusWindow::MSComm1_OnComm(const LinkBlock& block) { loop.onComm(block); }

frmStatusIOM::frmStatusIOM() : IomStatusWindow(1) {}
