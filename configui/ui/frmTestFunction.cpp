#include "configui/ui/frmTestFunction.h"

#include "platform/ui/Controls.h"

#include "config/Tables.h"
#include "configui/FunctionEdit.h"
#include "configui/FunctionTest.h"
#include "gaugebus/RunTables.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "simlink/ConvertUDP.h"
#include "simlink/SimPorts.h"
#include "simlink/UdpReceiver.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <climits>

namespace {

const QString Unknown = QStringLiteral("Unknown");
// Every box here takes any number a single holds.
QString notANumber(const char* box) { return refusalMessage({QString::fromLatin1(box), QStringLiteral("a number")}); }

using ui::box;
using ui::button;

// A label and its box on one grid row.
void row(QGridLayout* g, int r, const QString& caption, QWidget* w, int col = 0)
{
    g->addWidget(new QLabel(caption, g->parentWidget()), r, col);
    g->addWidget(w, r, col + 1);
}

}  // namespace

frmTestFunction::frmTestFunction(QWidget* parent) : KForm(parent)
{
    setObjectName(QStringLiteral("frmTestFunction"));
    setWindowTitle(QStringLiteral("Test Kavix functions "));

    auto* current = new QGroupBox(QStringLiteral("Current Function to Test"), this);
    // The tool tests the stored function: its definition only shows here.
    ShortName = ui::displayBox(current, "ShortName");
    BoxSeqNr = ui::displayBox(current, "BoxSeqNr");
    boxOffset = ui::displayBox(current, "boxOffset");
    boxValueNr = ui::displayBox(current, "boxValueNr");
    boxDataType = ui::displayBox(current, "boxDataType");
    BoxAdd = ui::displayBox(current, "BoxAdd");
    boxMultiply = ui::displayBox(current, "boxMultiply");
    boxDivide = ui::displayBox(current, "boxDivide");
    ShortName->setMinimumWidth(ShortName->fontMetrics().averageCharWidth() * 26);
    auto* g1 = new QGridLayout(current);
    row(g1, 0, QStringLiteral("Name:"), ShortName);
    row(g1, 0, QStringLiteral("Nr:"), BoxSeqNr, 2);
    row(g1, 1, QStringLiteral("Index:"), boxOffset);
    row(g1, 1, QStringLiteral("Val#:"), boxValueNr, 2);
    row(g1, 2, QStringLiteral("Data Type:"), boxDataType);
    g1->addWidget(new QLabel(QStringLiteral("Formula"), current), 3, 0);
    row(g1, 4, QStringLiteral("PreAdd"), BoxAdd);
    g1->addWidget(new QLabel(QStringLiteral("+/-"), current), 4, 2);
    row(g1, 5, QStringLiteral("Multiplier"), boxMultiply);
    g1->addWidget(new QLabel(QStringLiteral("x"), current), 5, 2);
    row(g1, 6, QStringLiteral("Divisor"), boxDivide);
    g1->addWidget(new QLabel(QStringLiteral("/"), current), 6, 2);

    auto* read = new QGroupBox(QStringLiteral("Read Function"), this);
    boxReading = ui::displayBox(read, "boxReading", QStringLiteral("Stopped"));
    CmdRead = button(read, "CmdRead", QStringLiteral("Read"));
    CmdStopRead = button(read, "CmdStopRead", QStringLiteral("Stop"));
    boxRaw = ui::displayBox(read, "boxRaw");
    boxCorrectedValue = ui::displayBox(read, "boxCorrectedValue");
    // The extremes stay typeable: every tick reads their number back and "copy" takes their text.
    boxMinimum = box(read, "boxMinimum");
    boxMaximum = box(read, "boxMaximum");
    boxFuncMinimum = box(read, "boxFuncMinimum");
    boxFuncMaximum = box(read, "boxFuncMaximum");
    cmdCopyMinimum = button(read, "cmdCopyMinimum", QStringLiteral("copy"));
    cmdCopyMaximum = button(read, "cmdCopyMaximum", QStringLiteral("copy"));
    CmdSetMinimum = button(read, "CmdSetMinimum", QStringLiteral("----> Function"));
    cmdSetMaximum = button(read, "cmdSetMaximum", QStringLiteral("----> Function"));
    auto* g2 = new QGridLayout(read);
    g2->addWidget(boxReading, 0, 0);
    g2->addWidget(CmdRead, 0, 1);
    g2->addWidget(CmdStopRead, 0, 2);
    g2->addWidget(new QLabel(QStringLiteral("Value is refreshed every 100 milliseconds"), read), 1, 0, 1, 3);
    row(g2, 2, QStringLiteral("Raw value read:"), boxRaw);
    row(g2, 3, QStringLiteral("Corrected value"), boxCorrectedValue);
    row(g2, 4, QStringLiteral("Minimum Raw read"), boxMinimum);
    g2->addWidget(cmdCopyMinimum, 4, 2);
    row(g2, 5, QStringLiteral("Maximum Raw read"), boxMaximum);
    g2->addWidget(cmdCopyMaximum, 5, 2);
    row(g2, 6, QStringLiteral("Function Minimum "), boxFuncMinimum);
    g2->addWidget(CmdSetMinimum, 6, 2);
    row(g2, 7, QStringLiteral("Function Maximum"), boxFuncMaximum);
    g2->addWidget(cmdSetMaximum, 7, 2);

    auto* write = new QGroupBox(QStringLiteral("Write to Function"), this);
    boxWriteValueOnce = box(write, "boxWriteValueOnce", QStringLiteral("0"));
    CmdWriteOnce = button(write, "CmdWriteOnce", QStringLiteral("Write Once"));
    BoxWriteLowerLimit = box(write, "BoxWriteLowerLimit", QStringLiteral("0"));
    BoxWriteUpperLimit = box(write, "BoxWriteUpperLimit", QStringLiteral("1"));
    boxIncrDecr = box(write, "boxIncrDecr", QStringLiteral("1"));
    boxIntervalWrite = box(write, "boxIntervalWrite", QStringLiteral("100"));
    CmdWriteInterval = button(write, "CmdWriteInterval", QStringLiteral("Write Low<>Up"));
    CmdWriteStop = button(write, "CmdWriteStop", QStringLiteral("Stop"));
    auto* g3 = new QGridLayout(write);
    row(g3, 0, QStringLiteral("Value:"), boxWriteValueOnce);
    g3->addWidget(CmdWriteOnce, 0, 2);
    row(g3, 1, QStringLiteral("Lower Limit"), BoxWriteLowerLimit);
    row(g3, 2, QStringLiteral("Upper Limit"), BoxWriteUpperLimit);
    row(g3, 3, QStringLiteral("Incr/Decr"), boxIncrDecr);
    row(g3, 4, QStringLiteral("Interval:"), boxIntervalWrite);
    g3->addWidget(new QLabel(QStringLiteral("mS"), write), 4, 2);
    g3->addWidget(CmdWriteInterval, 5, 0);
    g3->addWidget(CmdWriteStop, 5, 1);
    auto* note = new QLabel(QStringLiteral("The \"Write Low<>Up\" will write per Interval the Value going Up and Down "
                                           "between Lower and Upper Limit with the Incr/Decr value."),
                            write);
    note->setWordWrap(true);
    // A wrapped label only gets the height of one line from the grid; room for three.
    note->setMinimumHeight(note->fontMetrics().lineSpacing() * 3 + 4);
    g3->addWidget(note, 6, 0, 1, 3);

    // Two columns: one column of the three frames is taller than a 768-pixel screen.
    CmdClose = button(this, "CmdClose", QStringLiteral("Close"));
    auto* left = new QVBoxLayout;
    left->addWidget(current);
    left->addWidget(write);
    auto* right = new QVBoxLayout;
    right->addWidget(read);
    right->addStretch(1);
    right->addWidget(CmdClose);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    IntervalTimer = new QTimer(this);
    IntervalTimer->setObjectName(QStringLiteral("IntervalTimer"));
    setReading(false);

    connect(Timer1, &QTimer::timeout, this, &frmTestFunction::Timer1_Timer);
    connect(IntervalTimer, &QTimer::timeout, this, &frmTestFunction::IntervalTimer_Timer);
    connect(CmdRead, &QPushButton::clicked, this, &frmTestFunction::CmdRead_Click);
    connect(CmdStopRead, &QPushButton::clicked, this, &frmTestFunction::CmdStopRead_Click);
    connect(cmdCopyMinimum, &QPushButton::clicked, this, &frmTestFunction::cmdCopyMinimum_Click);
    connect(cmdCopyMaximum, &QPushButton::clicked, this, &frmTestFunction::cmdCopyMaximum_Click);
    connect(CmdSetMinimum, &QPushButton::clicked, this, &frmTestFunction::CmdSetMinimum_Click);
    connect(cmdSetMaximum, &QPushButton::clicked, this, &frmTestFunction::cmdSetMaximum_Click);
    connect(CmdWriteOnce, &QPushButton::clicked, this, &frmTestFunction::CmdWriteOnce_Click);
    connect(CmdWriteInterval, &QPushButton::clicked, this, &frmTestFunction::CmdWriteInterval_Click);
    connect(CmdWriteStop, &QPushButton::clicked, this, &frmTestFunction::CmdWriteStop_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frmTestFunction::CmdClose_Click);
}

void frmTestFunction::Form_Unload()
{
    Timer1->stop();
    IntervalTimer->stop();
}

bool frmTestFunction::testFunctionValid() const { return TestFunction >= 1 && TestFunction <= FunctionStoredLast; }

// After the port table was emptied elsewhere, the number may name another user's port.
int16_t frmTestFunction::ownPort() const
{
    const bool mine = TestPort >= 0 && TestPort < PortCount && PortUsedBy[TestPort] == TestToolPortUser &&
                      PortFunction[TestPort] == TestFunction;
    return mine ? TestPort : int16_t(-1);
}

void frmTestFunction::StartScan(int16_t fn, uint8_t valNr)
{
    // Only stored functions can be tested; any other number would lie outside the table.
    if (fn < 1 || fn > FunctionStoredLast)
        return;
    TestFunction = fn;
    const FunctionEntry& f = T.FunctionTable[fn];
    ShortName->setText(f.FunctionShortName);
    boxFuncMinimum->setText(generalNumberText(f.FunctionMinimum));
    boxFuncMaximum->setText(generalNumberText(f.FunctionMaximum));
    if (f.FunctionShortName.isEmpty()) {
        // No port for a free function: reading must not go on with a port of another one.
        TestPort = -1;
        return;
    }
    BoxSeqNr->setText(QString::number(valNr));

    OpenSimCom();
    TestPort = openTestPort(fn, valNr);
    if (TestPort >= 0)
        OpenedPorts.push_back(TestPort);

    BoxAdd->setText(generalNumberText(f.FunctionPreAdd));
    boxMultiply->setText(generalNumberText(f.FunctionMultiplier));
    boxDivide->setText(generalNumberText(f.FunctionDivisor));
    const int16_t index[4] = {f.FunctionXPIndex1, f.FunctionXPIndex2, f.FunctionXPIndex3, f.FunctionXPIndex4};
    const uint8_t value[4] = {f.FunctionXPValue1, f.FunctionXPValue2, f.FunctionXPValue3, f.FunctionXPValue4};
    if (valNr >= 1 && valNr <= 4) {
        boxOffset->setText(QString::number(index[valNr - 1]));
        boxValueNr->setText(QString::number(value[valNr - 1]));
    }
    if (const auto name = testDataTypeName(f.FunctionDataType))
        boxDataType->setText(*name);
    boxMinimum->setText(Unknown);
    boxMaximum->setText(Unknown);
    ReadTicks = 0;
}

void frmTestFunction::setReading(bool on)
{
    boxReading->setText(on ? QStringLiteral("Reading") : QStringLiteral("Stopped"));
    boxReading->setStyleSheet(on ? QStringLiteral("background-color: rgb(255, 0, 0);")
                                 : QStringLiteral("background-color: rgb(0, 255, 0);"));
    if (on)
        Timer1->start();
    else
        Timer1->stop();
}

void frmTestFunction::CmdRead_Click() { setReading(true); }
void frmTestFunction::CmdStopRead_Click() { setReading(false); }

void frmTestFunction::Timer1_Timer()
{
    if (simlinkQuestionOpen())
        return;
    if (testFunctionValid() && T.FunctionTable[TestFunction].FunctionDataType > 8)
        CmdStopRead_Click();
    const int16_t port = ownPort();
    // A value this tool cannot read stops the reading (after its message) instead of asking
    // to end the program.
    float probe = TestValue;
    if (!GetPortRaw(port, probe)) {
        CmdStopRead_Click();
        return;
    }
    GetPort(port, TestValue);
    boxCorrectedValue->setText(readingText(TestValue));
    if (!GetPortRaw(port, TestValue))
        return;
    const QString raw = readingText(TestValue);
    boxRaw->setText(raw);
    if (ReadTicks <= 5) {
        ++ReadTicks;
        return;
    }
    const auto lo = boxNumber(boxMinimum->text());
    if (boxMinimum->text() == Unknown || !lo || *lo > TestValue)
        boxMinimum->setText(raw);
    const auto hi = boxNumber(boxMaximum->text());
    if (boxMaximum->text() == Unknown || !hi || *hi < TestValue)
        boxMaximum->setText(raw);
}

void frmTestFunction::cmdCopyMinimum_Click() { boxFuncMinimum->setText(boxMinimum->text()); }
void frmTestFunction::cmdCopyMaximum_Click() { boxFuncMaximum->setText(boxMaximum->text()); }

void frmTestFunction::CmdSetMinimum_Click()
{
    if (!testFunctionValid())
        return;
    const auto v = boxSingle(boxFuncMinimum->text());
    if (!v) {
        MsgBox(notANumber("Function Minimum"));
        return;
    }
    T.FunctionTable[TestFunction].FunctionMinimum = *v;
}

void frmTestFunction::cmdSetMaximum_Click()
{
    if (!testFunctionValid())
        return;
    const auto v = boxSingle(boxFuncMaximum->text());
    if (!v) {
        MsgBox(notANumber("Function Maximum"));
        return;
    }
    T.FunctionTable[TestFunction].FunctionMaximum = *v;
}

void frmTestFunction::stopSweepWith(const QString& message)
{
    // Stopped before the box so no sweep tick runs while it is open.
    IntervalTimer->stop();
    MsgBox(message);
}

bool frmTestFunction::writeOnce()
{
    const auto typed = boxNumber(boxWriteValueOnce->text());
    const auto value = boxSingle(boxWriteValueOnce->text());
    if (!typed || !value) {
        stopSweepWith(notANumber("Write to Function Value"));
        return false;
    }
    TestValue = *value;
    const int dataType = testFunctionValid() ? T.FunctionTable[TestFunction].FunctionDataType : -1;
    if (const auto refused = writeRangeMessage(dataType, *typed)) {
        stopSweepWith(*refused);
        return false;
    }
    PutPort(ownPort(), TestValue);
    return true;
}

void frmTestFunction::CmdWriteOnce_Click() { writeOnce(); }

void frmTestFunction::CmdWriteInterval_Click()
{
    const double ms = roundHalfEven(boxLeadingNumber(boxIntervalWrite->text()));
    const auto lower = boxSingle(BoxWriteLowerLimit->text());
    if (!lower) {
        stopSweepWith(notANumber("Lower Limit"));
        return;
    }
    // An interval of 0 (or none) stops the sweep; a zero-interval timer would fire without pause.
    if (ms < 1) {
        IntervalTimer->stop();
        return;
    }
    IntervalTimer->setInterval(ms > INT_MAX ? INT_MAX : int(ms));
    SweepValue = *lower;
    SweepDown = false;
    IntervalTimer->start();
}

void frmTestFunction::IntervalTimer_Timer()
{
    if (simlinkQuestionOpen())
        return;
    boxWriteValueOnce->setText(generalNumberText(SweepValue));
    if (!writeOnce())
        return;
    const auto lower = boxSingle(BoxWriteLowerLimit->text());
    const auto upper = boxSingle(BoxWriteUpperLimit->text());
    if (!lower || !upper) {
        stopSweepWith(notANumber(!lower ? "Lower Limit" : "Upper Limit"));
        return;
    }
    SweepState s{SweepValue, SweepDown};
    sweepAdvance(s, *lower, *upper, float(boxLeadingNumber(boxIncrDecr->text())));
    SweepValue = s.value;
    SweepDown = s.down;
}

void frmTestFunction::CmdWriteStop_Click() { IntervalTimer->stop(); }

void frmTestFunction::CmdClose_Click()
{
    if (runTables.Running == 1) {
        // The cockpit is running on its own ports: end only what this tool opened.
        closeTestPorts(OpenedPorts);
    } else {
        ClearAllRREF();
        CloseAllPorts();
        OpenedPorts.clear();
    }
    TestPort = -1;
    CmdStopRead_Click();
    IntervalTimer->stop();
    Forms::unloadForm(this);
}
