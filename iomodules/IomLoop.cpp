#include "iomodules/IomLoop.h"

#include "devices/IoPoints.h"
#include "iomodules/IomActions.h"
#include "platform/CommPort.h"
#include "platform/MsgBox.h"
#include "simlink/SimPorts.h"

#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <exception>

namespace {

constexpr int InputByteFirst = 5;      // bytes 6..11
constexpr int InputByteCount = 6;
constexpr int AnalogueByteFirst = 12;  // bytes 13..24
constexpr int AnalogueByteCount = 12;
constexpr int RepeatEvery = 4;         // ticks
constexpr int16_t RepeatTickLast = 10000;

// Values no simulator value takes, so the next tick computes and sends the LED.
constexpr float LastValueAtOpening = -1234567.0f;
constexpr float LastValueAtActivation = -99999.0f;

const QString CrLf = QStringLiteral("\r\n");

bool validFunction(int fn) { return fn >= 0 && fn <= FunctionStoredLast; }

IomRow* rowAt(int r)
{
    if (r <= 0 || r > T.IomCount || size_t(r) >= T.IomTable.size()) return nullptr;
    return &T.IomTable[size_t(r)];
}

bool sameValue(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

QString stageText(int stage)
{
    switch (stage) {
    case 1: return QStringLiteral("the switches");
    case 2: return QStringLiteral("the analogue inputs");
    default: return QStringLiteral("the input from the IO module");
    }
}

} // namespace

bool IomReport::inputActive(const QByteArray& inputBytes, int input)
{
    const int k = input / 8;
    if (input < 0 || k >= inputBytes.size()) return false;
    return (uint8_t(inputBytes[k]) & (0x80 >> (input % 8))) != 0;
}

std::array<int16_t, IomAnalogueChannels> IomReport::readings(const QByteArray& b)
{
    std::array<int16_t, IomAnalogueChannels> v{};
    if (b.size() < AnalogueByteCount) return v;
    for (int k = 0; k < 4; ++k) {
        const int high = uint8_t(b[k]);
        v[size_t(2 * k)] = int16_t((high & 240) * 16);
        v[size_t(2 * k + 1)] = int16_t((high % 16) * 256);
    }
    for (int c = 0; c < IomAnalogueChannels; ++c)
        v[size_t(c)] = int16_t(v[size_t(c)] + uint8_t(b[4 + c]));
    return v;
}

QString IomReport::dump(const QByteArray& block)
{
    QString s;
    for (char ch : block)
        s += QString::number(uint8_t(ch), 16).toUpper() + QLatin1Char('.');
    return s;
}

namespace {

// Never deleted: the loops live until the program ends, past the event loop.
QTimer* clock(const char* name, int ms)
{
    auto* t = new QTimer;
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(ms);
    return t;
}

} // namespace

IomLoop::IomLoop(IomLink& l)
    : link(l), ModuleCode(int16_t(l.ModuleCode)), ProcessTimer(clock("ProcessTimer", IomTickMs)),
      WriteCmdDuringConfig(clock("WriteCmdDuringConfig", IomSenderIntervalMs))
{
    QObject::connect(ProcessTimer, &QTimer::timeout, ProcessTimer, [this] { ProcessTimer_Timer(); });
    QObject::connect(WriteCmdDuringConfig, &QTimer::timeout, WriteCmdDuringConfig,
                     [this] { WriteCmdDuringConfig_Timer(); });
}

void IomLoop::useLink()
{
    if (linkInUse_)
        return;
    linkInUse_ = true;
    if (link.LoopRunning != 1)
        WriteCmdDuringConfig->start();
}

void IomLoop::startTicks()
{
    answeredYes_.clear();
    ProcessTimer->start();
    WriteCmdDuringConfig->stop();
}

void IomLoop::stopTicks()
{
    ProcessTimer->stop();
    WriteCmdDuringConfig->start();
}

void IomLoop::ProcessTimer_Timer()
{
    tick();
    if (view.ticked)
        view.ticked(link.port().PortOpen());
}

void IomLoop::WriteCmdDuringConfig_Timer() { link.WriteCmdDuringConfigTick(); }

void IomLoop::OpenPorts()
{
    CurrentPortUser = ModuleCode;
    RepeatCount = 0;
    RepeatList.clear();
    for (int r : iomRowsOf(ModuleCode)) {
        IomRow& row = T.IomTable[size_t(r)];
        int16_t port = -1;
        // A function number beyond the table (a hand-edited file) gets no port.
        const bool known = validFunction(row.IomFunction);
        if (known)
            OpenSimPort(row.IomFunction, row.IomSeqNr, port);
        row.IomPort = port;
        const size_t idx = size_t(row.IomIndex);
        switch (row.IomKind) {
        case IomSwitch:
        case IomSwitchAndLed:
            SwitchRowMap[idx] = int16_t(r);
            // Increment switches read the current value before they change it.
            if ((known && T.FunctionTable[size_t(row.IomFunction)].FunctionMacroNr != 0) || row.IomIncDecFlags != 0)
                EnableReadSimPort(port);
            if (row.IomSwitchType == 4 && RepeatCount < 255) {
                RepeatList.push_back(uint8_t(idx));
                ++RepeatCount;
            }
            break;
        case IomAnalogue:
            AnalogueRowMap[idx] = int16_t(r);
            break;
        case IomLed:
            OutputRowMap[idx] = int16_t(r);
            row.IomLastValue = LastValueAtOpening;
            EnableReadSimPort(port);
            break;
        default:
            break;
        }
    }
}

void IomLoop::activate()
{
    // While halted OutBuf holds a composed command the sender has yet to write.
    if (link.CmdPending != 1)
        link.OutBuf.clear();
    LastInputBytes = QByteArray(InputByteCount, '\0');
    InputBytes = QByteArray(InputByteCount, char(255));
    LastSwitchState.fill(255);
    for (int16_t r : OutputRowMap)
        if (IomRow* row = rowAt(r))
            row->IomLastValue = LastValueAtActivation;
}

void IomLoop::composeTick()
{
    link.OutBuf.clear();
    for (int i = 0; i < IomLedOutputs; ++i) {
        IomRow* row = rowAt(OutputRowMap[size_t(i)]);
        if (!row || !validFunction(row->IomFunction))
            continue;
        const FunctionEntry& f = T.FunctionTable[size_t(row->IomFunction)];
        // A port that gives nothing (no function, not readable) reads as 0.
        float v = 0;
        GetPort(row->IomPort, v);
        v = iomLedValue(v, f.FunctionMacroNr);
        if (sameValue(v, row->IomLastValue))
            continue;
        row->IomLastValue = v;
        const bool on = ledOn(v, *row, f.FunctionMinimum, f.FunctionMaximum);
        if (view.ledCell)
            view.ledCell(i, on);
        link.QueueCmd(IomFrameID, 10, i * 256 + (on ? 1 : 0));
    }
    link.QueueCmd(IomFrameID, 6, 0);
}

void IomLoop::discardInput()
{
    try {
        if (link.port().PortOpen())
            link.link.dropInput();
    } catch (const std::exception&) {
    }
}

void IomLoop::tick()
{
    // While a question or message of an action is open the loop waits; so does a tick
    // that a simulator question inside the previous one let in.
    if (actions_.busy() || ticking_.busy() || simlinkQuestionOpen())
        return;
    if (link.link.lineBehind(IomTickMs))
        return;
    ReentryGuard::Scope s(ticking_);
    const AskOnce once(answeredYes_);
    composeTick();
    discardInput();
    bool written = false;
    if (!link.OutBuf.isEmpty()) {
        try {
            if (link.port().PortOpen()) {
                link.link.writeTick(link.withDeferred(link.OutBuf));
                written = true;
            }
        } catch (const std::exception&) {
            // A write that fails drops this tick's frames; the next tick sends afresh.
        }
    }
    if (RepeatCount > 0 && RepeatTick >= RepeatEvery) {
        if (!LastInputBytes.isEmpty())
            LastInputBytes[0] = char(~uint8_t(LastInputBytes[0]));
        RepeatTick = 0;
        for (uint8_t i : RepeatList)
            if (i < LastSwitchState.size())
                LastSwitchState[i] = 0;
    }
    if (RepeatTick < RepeatTickLast)
        ++RepeatTick;
    // Only frames that went out count: a module whose port is gone shows no rate.
    if (written)
        ++FrameCount;
}

void IomLoop::onComm(const LinkBlock& block)
{
    ReportStage = 0;
    if (!block.received())
        return;
    link.InBuf = block.bytes;
    if (!block.wellFormed())
        return;
    link.ReplyReceived = 1;
    if (link.LoopRunning != 1 || actions_.busy())
        return;
    ReentryGuard::Scope s(actions_);
    // A report comes with every tick: its questions are asked once a run, as the tick's are.
    const AskOnce once(answeredYes_);
    const QByteArray report = block.bytes.left(IomReport::Length);
    if (processSwitches(report))
        processAnalogues(report);
}

bool IomLoop::processSwitches(const QByteArray& report)
{
    const QByteArray bytes = report.mid(InputByteFirst, InputByteCount);
    InputBytes = bytes;
    if (bytes == LastInputBytes)
        return true;
    ReportStage = 1;
    const bool shown = view.visible && view.visible();
    for (int i = 0; i < IomSwitchInputs; ++i) {
        const uint8_t state = IomReport::inputActive(bytes, i) ? 1 : 0;
        SwitchState[size_t(i)] = state;
        if (shown && view.switchCell)
            view.switchCell(i, state != 0);
        if (state == LastSwitchState[size_t(i)])
            continue;
        LastSwitchState[size_t(i)] = state;
        const int r = SwitchRowMap[size_t(i)];
        if (r <= 0)
            continue;
        try {
            IomSwitchAction(r, state != 0);
        } catch (const std::exception& e) {
            if (!askContinue(QString::fromUtf8(e.what()), i, report))
                return false;
        }
    }
    LastInputBytes = bytes;
    return true;
}

bool IomLoop::processAnalogues(const QByteArray& report)
{
    ReportStage = 2;
    const QByteArray bytes = report.mid(AnalogueByteFirst, AnalogueByteCount);
    AnalogueBytes = bytes;
    if (bytes == LastAnalogueBytes)
        return true;
    LastAnalogueBytes = bytes;
    AnalogueValue = IomReport::readings(bytes);
    if (view.visible && view.visible() && view.slider)
        for (int c = 0; c < IomAnalogueChannels; ++c)
            view.slider(c, AnalogueValue[size_t(c)]);
    for (int c = 0; c < IomAnalogueChannels; ++c) {
        const int r = AnalogueRowMap[size_t(c)];
        const int x = AnalogueValue[size_t(c)];
        if (r <= 0 || x == LastAnalogueValue[size_t(c)])
            continue;
        try {
            const IomRow* row = rowAt(r);
            if (!row)
                throw IomSubscriptError{};
            // The deadband is measured from the reading last sent, so slow movements add up.
            if (std::abs(x - LastAnalogueValue[size_t(c)]) > row->IomKeyOff) {
                LastAnalogueValue[size_t(c)] = int16_t(x);
                IomAnalogueAction(r, x);
            }
        } catch (const std::exception& e) {
            if (!askContinue(QString::fromUtf8(e.what()), c, report))
                return false;
        }
    }
    return true;
}

bool IomLoop::askContinue(const QString& why, int signal, const QByteArray& report)
{
    const QString q = QStringLiteral("Error IO Module: An error has occured processing: ") + stageText(ReportStage) +
                      CrLf + QStringLiteral("Error: ") + why + CrLf + QStringLiteral("Signal number:") +
                      QString::number(signal) + CrLf + QStringLiteral("Message dump:") + IomReport::dump(report) +
                      CrLf + QStringLiteral("Check gauge and/or assigned function.") + CrLf +
                      QStringLiteral("Continue?");
    // The report dumped in the text carries the values: the cause is the point and the error.
    if (MsgBoxYesNoOnce(q, QStringLiteral("IOM %1 %2: ").arg(ReportStage).arg(signal) + why))
        return true;
    if (exitProgram)
        exitProgram();
    return false;
}

void IomLoop::unload()
{
    try {
        CommPort& p = link.port();
        if (p.PortOpen())
            p.setPortOpen(false);
    } catch (const std::exception&) {
    }
    SwitchRowMap.fill(0);
    OutputRowMap.fill(0);
    AnalogueRowMap.fill(0);
    RepeatList.clear();
    RepeatCount = 0;
    RepeatTick = 0;
    LastAnalogueBytes.clear();
    LastAnalogueValue.fill(0);
}

void IomLoop::reset()
{
    ProcessTimer->stop();
    WriteCmdDuringConfig->stop();
    linkInUse_ = false;
    unload();
    answeredYes_.clear();
    FrameCount = 0;
    InputBytes.clear();
    LastInputBytes.clear();
    SwitchState.fill(0);
    LastSwitchState.fill(0);
    AnalogueBytes.clear();
    AnalogueValue.fill(0);
    ReportStage = 0;
}

IomLoop& IomLoopOf(int module)
{
    static IomLoop one(IomLinkOf(1));
    static IomLoop two(IomLinkOf(2));
    return module == 2 ? two : one;
}
