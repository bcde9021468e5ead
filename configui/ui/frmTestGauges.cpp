#include "configui/ui/frmTestGauges.h"

#include "platform/ui/Controls.h"

#include "config/Tables.h"
#include "config/UnitTypes.h"
#include "configui/GaugeTestCmd.h"
#include "configui/PlateGrid.h"
#include "gaugebus/Serial.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "platform/ui/TypedCombo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString NoGaugeId = QStringLiteral("No Gauge ID defined");
const QString CommandRange = QStringLiteral("Commands must be 0 <-> 15");
const QString OutOfLimits = QStringLiteral("commandvalue out of limits");
const BoxRefusal ValueNoNumber{QStringLiteral("Command Value"), QStringLiteral("a number; nothing was sent")};
const BoxRefusal CommandNoNumber{QStringLiteral("Command #"), QStringLiteral("a number from 0 to 15")};
// Any ID from 0 goes out: 1 to 255 reach a gauge, 1000 and 2000 an I/O module, the rest
// nothing.
const BoxRefusal IdNoNumber{QStringLiteral("GaugeID"),
                            QStringLiteral("a whole number from 0 up; 1 to 255 reach a gauge, 1000 and 2000 an I/O module")};
const QString NoNewGaugeId = QStringLiteral("No new GaugeID");
const QString ForceQuestion =
    QStringLiteral("You are forcing a gauge into the configuration.\r\n"
                   "There is NO check whether the Gaugetype matches the actual Gauge. \r\n"
                   "This can result in unpredicted behaviour of gauges when incorrect\r\n"
                   "Continue anyway?");
const QString ForceFailed = QStringLiteral("GaugeID and/or Gaugetype incorrect");
const QString NoReply = QStringLiteral("-- No reply --");

using ui::named;

}  // namespace

frmTestGauges::frmTestGauges(QWidget* parent) : KForm(parent)
{
    setObjectName(QStringLiteral("frmTestGauges"));
    setWindowTitle(QStringLiteral("Test & Diagnostics connected gauges"));

    auto* direct = new QGroupBox(QStringLiteral("Send Gauge commands directly"), this);
    CommandNumber = named(new QLineEdit(direct), "CommandNumber");
    CommandValue = named(new QLineEdit(direct), "CommandValue");
    auto* plusOne = named(new QPushButton(QStringLiteral("+1"), direct), "cmdplusone");
    auto* minusOne = named(new QPushButton(QStringLiteral("-1"), direct), "cmdMinusOne");
    auto* plusTen = named(new QPushButton(QStringLiteral("+10"), direct), "CmdPlusTen");
    auto* minusTen = named(new QPushButton(QStringLiteral("-10"), direct), "cmdMinusTen");
    auto* send = named(new QPushButton(QStringLiteral("Send to Gauge"), direct), "SendGaugeCommand");
    auto* dl = new QGridLayout(direct);
    dl->addWidget(new QLabel(QStringLiteral("Command #:"), direct), 0, 0);
    dl->addWidget(CommandNumber, 0, 1);
    dl->addWidget(new QLabel(QStringLiteral("Command Value: "), direct), 1, 0);
    dl->addWidget(CommandValue, 1, 1);
    dl->addWidget(plusOne, 1, 2);
    dl->addWidget(minusOne, 1, 3);
    dl->addWidget(plusTen, 1, 4);
    dl->addWidget(minusTen, 1, 5);
    dl->addWidget(send, 2, 1);
    dl->addWidget(new QLabel(QStringLiteral("Warning: Using direct Gauge commands can destroy gauge settings and calibration!!"),
                             direct),
                  3, 0, 1, 6);

    auto* manual = new QGroupBox(QStringLiteral("Create and test gauge manually"), this);
    ManualGaugeID = named(typedComboBox(manual), "ManualGaugeID");
    ComboGaugeType = named(typedComboBox(manual), "ComboGaugeType");
    // "000: " and the longest type names.
    ComboGaugeType->setMinimumContentsLength(36);
    boxAddModel = named(new QLineEdit(manual), "boxAddModel");
    boxAddVersion = named(new QLineEdit(manual), "boxAddVersion");
    auto* add = named(new QPushButton(QStringLiteral("Add to Config"), manual), "cmdAddToConfig");
    // The reply and its bytes only show what the unit answered.
    Text7 = ui::displayBox(manual, "Text7");
    ProgressIndicator = named(new QLabel(manual), "ProgressIndicator");
    BoxID = ui::displayBox(manual, "BoxID");
    BoxType = ui::displayBox(manual, "BoxType");
    boxName = ui::displayBox(manual, "boxName");
    // Room for the longest built-in type name.
    int widestType = 0;
    for (const UnitTypeInfo& t : UnitTypes)
        widestType = std::max(widestType, boxName->fontMetrics().horizontalAdvance(QString::fromLatin1(t.name)));
    boxName->setMinimumWidth(widestType + 12);
    BoxModel = ui::displayBox(manual, "BoxModel");
    boxVersion = ui::displayBox(manual, "boxVersion");
    auto* poll = named(new QPushButton(QStringLiteral("Poll Gauge"), manual), "cmdPollGauge");
    auto* stop = named(new QPushButton(QStringLiteral("Stop Polling"), manual), "cmdStopPoll");
    auto* ml = new QGridLayout(manual);
    ml->addWidget(new QLabel(QStringLiteral("GaugeID "), manual), 0, 0);
    ml->addWidget(ManualGaugeID, 0, 1);
    ml->addWidget(new QLabel(QStringLiteral("Gauge Type "), manual), 1, 0);
    ml->addWidget(ComboGaugeType, 1, 1, 1, 3);
    ml->addWidget(new QLabel(QStringLiteral("Model"), manual), 2, 0);
    ml->addWidget(boxAddModel, 2, 1);
    ml->addWidget(new QLabel(QStringLiteral("Version"), manual), 2, 2);
    ml->addWidget(boxAddVersion, 2, 3);
    ml->addWidget(add, 2, 4);
    ml->addWidget(new QLabel(QStringLiteral("Reply: "), manual), 3, 0);
    ml->addWidget(Text7, 3, 1, 1, 4);
    // The spinner turns beside the reply, inside the frame, in a width that fits every step.
    ProgressIndicator->setFixedWidth(ProgressIndicator->fontMetrics().horizontalAdvance(QStringLiteral("----")) + 4);
    ml->addWidget(ProgressIndicator, 3, 5);
    const std::pair<const char*, QLineEdit*> replyBoxes[] = {
        {"GaugeID", BoxID}, {"Type", BoxType}, {"Gauge Type", boxName}, {"Model", BoxModel}, {"Version", boxVersion}};
    int col = 0;
    for (const auto& [label, b] : replyBoxes) {
        ml->addWidget(new QLabel(QString::fromLatin1(label), manual), 4, col);
        ml->addWidget(b, 5, col++);
    }
    ml->addWidget(poll, 6, 0);
    ml->addWidget(stop, 6, 1);

    auto* close = named(new QPushButton(QStringLiteral("Close"), this), "CmdClose");
    auto* v = new QVBoxLayout(this);
    v->addWidget(direct);
    v->addWidget(manual);
    v->addWidget(close);

    PollTimer = named(new QTimer(this), "PollTimer");
    PollTimer->setInterval(60);

    // Only the user's edits rebuild the list, not the window's own.
    connect(ManualGaugeID->lineEdit(), &QLineEdit::textEdited, this, &frmTestGauges::ManualGaugeID_Change);
    connect(send, &QPushButton::clicked, this, &frmTestGauges::SendGaugeCommand_Click);
    connect(plusOne, &QPushButton::clicked, this, &frmTestGauges::cmdplusone_Click);
    connect(minusOne, &QPushButton::clicked, this, &frmTestGauges::cmdMinusOne_Click);
    connect(plusTen, &QPushButton::clicked, this, &frmTestGauges::CmdPlusTen_Click);
    connect(minusTen, &QPushButton::clicked, this, &frmTestGauges::cmdMinusTen_Click);
    connect(poll, &QPushButton::clicked, this, &frmTestGauges::cmdPollGauge_Click);
    connect(stop, &QPushButton::clicked, this, &frmTestGauges::cmdStopPoll_Click);
    connect(add, &QPushButton::clicked, this, &frmTestGauges::cmdAddToConfig_Click);
    connect(close, &QPushButton::clicked, this, &frmTestGauges::CmdClose_Click);
    connect(PollTimer, &QTimer::timeout, this, &frmTestGauges::PollTimer_Timer);

    // Design values: every loading starts from these.
    CommandNumber->setText(QStringLiteral("7"));
    CommandValue->setText(QStringLiteral("0"));
    boxAddModel->setText(QStringLiteral(" 1"));
    boxAddVersion->setText(QStringLiteral(" 1"));
    Text7->setText(QStringLiteral("-- No reply -- "));
    ProgressIndicator->setText(QStringLiteral("---"));
}

void frmTestGauges::Form_Activate()
{
    ManualGaugeID->clear();
    for (int id = 1; id <= 255; ++id)
        ManualGaugeID->addItem(QString::number(id));
    ManualGaugeID->setCurrentIndex(254);

    ComboGaugeType->clear();
    for (int i = 1; i <= 127; ++i) {
        const GaugeTypeEntry& e = T.GaugeTypeTable[size_t(i)];
        if (e.GaugeTypeNumber != 0)
            ComboGaugeType->addItem(GaugeTestCmd::typeLine(e.GaugeTypeNumber, e.GaugeTypeName));
    }
    ComboGaugeType->setCurrentIndex(-1);
}

void frmTestGauges::Form_Unload()
{
    PollTimer->stop();
}

void frmTestGauges::ManualGaugeID_Change()
{
    QLineEdit* edit = ManualGaugeID->lineEdit();
    const QString typed = ManualGaugeID->currentText();
    const int cursor = edit ? edit->cursorPosition() : 0;
    const QSignalBlocker block(ManualGaugeID);
    ManualGaugeID->clear();
    for (int id = 1; id <= 255; ++id)
        if (T.GaugeRecord[size_t(id)].GaugeType == 0)
            ManualGaugeID->addItem(QString::number(id));
    ManualGaugeID->setCurrentIndex(-1);
    ManualGaugeID->setEditText(typed);
    if (edit)
        edit->setCursorPosition(cursor);
}

void frmTestGauges::SendGaugeCommand_Click()
{
    const QString idText = ManualGaugeID->currentText();
    if (idText.isEmpty()) {
        MsgBox(NoGaugeId);
        return;
    }
    cmdStopPoll_Click();
    const GaugeTestCmd::SendPlan plan = GaugeTestCmd::planSend(idText, CommandNumber->text(), CommandValue->text());
    switch (plan.refusal) {
    case GaugeTestCmd::SendRefusal::CommandRange:
        MsgBox(CommandRange);
        return;
    case GaugeTestCmd::SendRefusal::CommandNoNumber:
        MsgBox(refusalMessage(CommandNoNumber, OutOfLimits));
        return;
    case GaugeTestCmd::SendRefusal::IdNoNumber:
        MsgBox(refusalMessage(IdNoNumber, OutOfLimits));
        return;
    case GaugeTestCmd::SendRefusal::OutOfLimits:
        MsgBox(OutOfLimits);
        return;
    case GaugeTestCmd::SendRefusal::ValueNoNumber:
        MsgBox(refusalMessage(ValueNoNumber, OutOfLimits));
        return;
    case GaugeTestCmd::SendRefusal::None:
        break;
    }
    ComposeGaugeCmd(plan.cmd.busID, plan.cmd.command, plan.cmd.value);
}

void frmTestGauges::step(double delta)
{
    const auto stepped = GaugeTestCmd::steppedValue(CommandValue->text(), delta);
    if (!stepped) {
        MsgBox(refusalMessage(ValueNoNumber));
        return;
    }
    CommandValue->setText(*stepped);
    SendGaugeCommand_Click();
}

void frmTestGauges::cmdplusone_Click() { step(1); }
void frmTestGauges::cmdMinusOne_Click() { step(-1); }
void frmTestGauges::CmdPlusTen_Click() { step(10); }
void frmTestGauges::cmdMinusTen_Click() { step(-10); }

void frmTestGauges::cmdPollGauge_Click()
{
    if (ManualGaugeID->currentText().isEmpty()) {
        MsgBox(NoNewGaugeId);
        return;
    }
    ManualGaugeID->setEnabled(false);
    Text7->setText(NoReply);
    PollTimer->start();
}

void frmTestGauges::cmdStopPoll_Click()
{
    PollTimer->stop();
    ManualGaugeID->setEnabled(true);
}

void frmTestGauges::PollTimer_Timer()
{
    if (pollGuard_.busy())
        return;
    ReentryGuard::Scope scope(pollGuard_);
    ShowGaugeReply();
    const auto id = GaugeTestCmd::busIdOf(ManualGaugeID->currentText());
    if (!id)
        return;
    ComposeGaugeCmd(*id, 7, 0);
}

void frmTestGauges::ShowGaugeReply()
{
    if (ReplyReceived == 0)
        return;
    const auto hex = GaugeTestCmd::replyHex(InString);
    if (!hex) {
        Text7->setText(NoReply);
        return;
    }
    Text7->setText(*hex);
    BoxID->setText(QString::number(uint8_t(InString[1])));
    BoxType->setText(QString::number(uint8_t(InString[2])));
    BoxModel->setText(QString::number(uint8_t(InString[3])));
    boxVersion->setText(QString::number(uint8_t(InString[4])));
    boxName->setText(GaugeTestCmd::replyTypeName(uint8_t(InString[2])));
    ProgressIndicator->setText(GaugeTestCmd::spinner(ProgressStep));
    ProgressStep = int16_t((ProgressStep + 1) % 4);
}

void frmTestGauges::cmdAddToConfig_Click()
{
    PollTimer->stop();
    if (!MsgBoxYesNo(ForceQuestion, DefaultAnswer::No))
        return;
    const auto id = GaugeTestCmd::busIdOf(ManualGaugeID->currentText());
    if (!id || *id > GaugeLast) {
        MsgBox(ForceFailed);
        return;
    }
    GaugeEntry& g = T.GaugeRecord[size_t(*id)];
    g.GaugeStatus = 0;
    const auto type = strictNumber(ComboGaugeType->currentText().left(3));
    const auto typeByte = type ? toByte(*type) : std::nullopt;
    if (!typeByte) {
        MsgBox(ForceFailed);
        return;
    }
    g.GaugeType = *typeByte;
    const auto model = toByte(GaugeTestCmd::leadingValue(boxAddModel->text()));
    if (!model) {
        MsgBox(ForceFailed);
        return;
    }
    g.GaugeModel = *model;
    const auto version = toByte(GaugeTestCmd::leadingValue(boxAddVersion->text()));
    if (!version) {
        MsgBox(ForceFailed);
        return;
    }
    g.GaugeVersion = *version;
}

void frmTestGauges::CmdClose_Click()
{
    PollTimer->stop();
    Forms::unload<frmTestGauges>();
}
