#include "simlink/ui/frmTestXplaneInterface.h"

#include "platform/ui/Controls.h"

#include "config/Tables.h"
#include "configui/PlateGrid.h"
#include "configui/XPlaneLists.h"
#include "gaugebus/Serial.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "platform/PcClock.h"
#include "platform/UdpControl.h"
#include "platform/Wait.h"
#include "simlink/ConvertUDP.h"
#include "simlink/UdpConsole.h"
#include "simlink/UdpReceiver.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QStringList Filters = {
    QStringLiteral("No Filter"),       QStringLiteral("sim/aircraft"),    QStringLiteral("sim/airfoils"),
    QStringLiteral("sim/cockpit"),     QStringLiteral("sim/flightmodel"), QStringLiteral("sim/graphics"),
    QStringLiteral("sim/joystick"),    QStringLiteral("sim/multiplayer"), QStringLiteral("sim/network"),
    QStringLiteral("sim/physics"),     QStringLiteral("sim/operation"),   QStringLiteral("sim/time"),
    QStringLiteral("sim/version"),     QStringLiteral("sim/weapons"),     QStringLiteral("sim/world")};

const QStringList HelpLines = {
    QStringLiteral("== Short Explanation of X-Plane interface using UDP =="),
    QString(),
    QStringLiteral("- Send Data To Xplane refers to the 'General Data Output' as given in"),
    QStringLiteral("  Data Output tab in Xplane."),
    QStringLiteral("- By DSEL Xplane is commanded to return the Index + 8 values at"),
    QStringLiteral("  selected UDP Rate in Packets/sec."),
    QStringLiteral("- By USEL the transfer of this Index is stopped."),
    QStringLiteral("- Writing DATA to an Index Value can be done using 'Send Data(float)'. "),
    QStringLiteral("- Character and Integer data formats are not used here.  "),
    QString(),
    QStringLiteral("- DREF and RREF are used to exchange data by Data References. "),
    QStringLiteral("- They refer to the 'Dataref Read/Write' of the Xplane Data Output tab. "),
    QStringLiteral("- To set data select the Data Reference from the list and fill the Value."),
    QStringLiteral("- RREF is the other way around. At the given frequency X-Plane will"),
    QStringLiteral("  transfer the value of that reference."),
    QStringLiteral("- X-Plane will not return the full Data Reference Text but uses an"),
    QStringLiteral("  Identifier that you can freely define."),
    QStringLiteral("- To Test the UDP interface best use the DSEL and USEL functions."),
    QStringLiteral("  Check for 'Network via UDP' box in Xplane and returned data.")};

const QString NotFound = QStringLiteral("===== Not Found =====");
const QString IndexNoNumber = QStringLiteral("Index must be a number; nothing was sent");

using ui::named;

void paint(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

// An index box's number; none, after saying so, when it holds a text that is no number
// (sent as 0 it would address another index).
std::optional<double> indexIn(const QLineEdit* b)
{
    const std::optional<double> v = typedNumber(b->text());
    if (!v)
        MsgBox(IndexNoNumber);
    return v;
}

std::optional<int16_t> int16Of(const QLineEdit* b)
{
    const std::optional<double> v = indexIn(b);
    return v ? toInt16(*v) : std::nullopt;
}

// While the cockpit runs, the socket and its subscriptions are the run loop's.
bool cockpitRunning() { return busRunMode(); }

}  // namespace

frmTestXplaneInterface::frmTestXplaneInterface(QWidget* parent) : KForm(parent)
{
    setObjectName(QStringLiteral("frmTestXplaneInterface"));
    setWindowTitle(QStringLiteral("Test Xplane UDP communication"));
    auto* top = new QGridLayout(this);
    QList<QPair<QPushButton*, void (frmTestXplaneInterface::*)()>> buttons;
    auto button = [&](QWidget* parent, const char* name, const char* caption, void (frmTestXplaneInterface::*slot)()) {
        auto* b = named(new QPushButton(QString::fromLatin1(caption), parent), name);
        buttons.append({b, slot});
        return b;
    };

    auto* endpoint = new QGroupBox(QStringLiteral("UDP IP and Port settings"), this);
    boxRemoteIP = named(new QLineEdit(endpoint), "boxRemoteIP");
    boxRemotePort = named(new QLineEdit(endpoint), "boxRemotePort");
    boxLocalPort = named(new QLineEdit(endpoint), "boxLocalPort");
    auto* el = new QGridLayout(endpoint);
    el->addWidget(new QLabel(QStringLiteral("Remote IP:"), endpoint), 0, 0);
    el->addWidget(boxRemoteIP, 0, 1);
    el->addWidget(new QLabel(QStringLiteral("Remote Port (send to):"), endpoint), 1, 0);
    el->addWidget(boxRemotePort, 1, 1);
    el->addWidget(new QLabel(QStringLiteral(" Local Port (receiver):"), endpoint), 2, 0);
    el->addWidget(boxLocalPort, 2, 1);

    auto* order = new QGroupBox(QStringLiteral("Byte Order "), this);
    OptionByteOrderNormal = named(new QRadioButton(QStringLiteral("Normal"), order), "OptionByteOrderNormal");
    OptionByteOrderReverse = named(new QRadioButton(QStringLiteral("Reverse"), order), "OptionByteOrderReverse");
    auto* ol = new QHBoxLayout(order);
    ol->addWidget(OptionByteOrderNormal);
    ol->addWidget(OptionByteOrderReverse);
    connect(OptionByteOrderNormal, &QRadioButton::clicked, this, &frmTestXplaneInterface::OptionByteOrder_Click);
    connect(OptionByteOrderReverse, &QRadioButton::clicked, this, &frmTestXplaneInterface::OptionByteOrder_Click);

    auto* link = new QWidget(this);
    BoxRun = named(new QLineEdit(QStringLiteral("Stopped"), link), "BoxRun");
    BoxRun->setReadOnly(true);
    auto* ll = new QHBoxLayout(link);
    ll->addWidget(BoxRun);
    ll->addWidget(button(link, "cmdStartUDP", "Start UDP", &frmTestXplaneInterface::cmdStartUDP_Click));
    ll->addWidget(button(link, "CmdStopUDP", "Stop UDP", &frmTestXplaneInterface::CmdStopUDP_Click));

    auto* send = new QGroupBox(QStringLiteral("Send Data to Xplane"), this);
    boxIndex = named(new QLineEdit(send), "boxIndex");
    boxValue = named(new QLineEdit(send), "boxValue");
    boxData = named(new QLineEdit(send), "boxData");
    auto* sl = new QGridLayout(send);
    sl->addWidget(new QLabel(QStringLiteral("Index"), send), 0, 0);
    sl->addWidget(boxIndex, 1, 0);
    sl->addWidget(new QLabel(QStringLiteral("Val#"), send), 0, 1);
    sl->addWidget(boxValue, 1, 1);
    sl->addWidget(new QLabel(QStringLiteral("Data"), send), 0, 2);
    sl->addWidget(boxData, 1, 2);
    sl->addWidget(button(send, "cmdDSEL", "Send DSEL", &frmTestXplaneInterface::cmdDSEL_Click), 2, 0);
    sl->addWidget(button(send, "cmdUSEL", "Send USEL", &frmTestXplaneInterface::cmdUSEL_Click), 2, 1);
    sl->addWidget(button(send, "cmdUSELall", "USEL All", &frmTestXplaneInterface::cmdUSELall_Click), 2, 2);
    sl->addWidget(button(send, "cmdDataUdp", "Send Data (float)", &frmTestXplaneInterface::cmdDataUdp_Click), 3, 0);
    sl->addWidget(button(send, "cmdSendDataInteger", "Send Data (integer)",
                         &frmTestXplaneInterface::cmdSendDataInteger_Click), 3, 1);
    sl->addWidget(button(send, "cmdSendCharacter", "Send Character", &frmTestXplaneInterface::cmdSendCharacter_Click),
                  3, 2);

    auto* received = new QWidget(this);
    boxUDPRaw = named(new QTextEdit(received), "boxUDPRaw");
    boxUDPRaw->setReadOnly(true);
    ListUDPProcessed = named(new QListWidget(received), "ListUDPProcessed");
    cmdStopLog = button(received, "cmdStopLog", "Stop Logging", &frmTestXplaneInterface::cmdStopLog_Click);
    boxLoggingActive = named(new QLineEdit(QStringLiteral("Active"), received), "boxLoggingActive");
    boxLoggingActive->setReadOnly(true);
    // Wide enough for either state's text.
    boxLoggingActive->setMinimumWidth(boxLoggingActive->fontMetrics().horizontalAdvance(QStringLiteral("Stopped")) + 16);
    // Rows of their own (not one grid), so the column is no wider than its widest row and
    // the window fits a 1366-pixel screen.
    auto* rl = new QVBoxLayout(received);
    auto* rawRow = new QHBoxLayout;
    rawRow->addWidget(new QLabel(QStringLiteral("Data Received (Raw Decimal Byte) "), received));
    rawRow->addWidget(button(received, "cmdClearRaw", "Clear", &frmTestXplaneInterface::cmdClearRaw_Click));
    rawRow->addStretch(1);
    rl->addLayout(rawRow);
    rl->addWidget(boxUDPRaw, 1);
    auto* convertedRow = new QHBoxLayout;
    convertedRow->addWidget(new QLabel(QStringLiteral("Data Received (Formatted)"), received));
    convertedRow->addWidget(button(received, "cmdClearConverted", "Clear", &frmTestXplaneInterface::cmdClearConverted_Click));
    convertedRow->addStretch(1);
    rl->addLayout(convertedRow);
    rl->addWidget(ListUDPProcessed, 1);
    auto* logRow = new QHBoxLayout;
    logRow->addWidget(button(received, "cmdSingleLog", "Single Frame", &frmTestXplaneInterface::cmdSingleLog_Click));
    logRow->addWidget(button(received, "cmdMultiFrame", "Multi Frame", &frmTestXplaneInterface::cmdMultiFrame_Click));
    logRow->addWidget(cmdStopLog);
    logRow->addWidget(boxLoggingActive);
    rl->addLayout(logRow);

    auto* refs = new QWidget(this);
    ComboFilter = named(new QComboBox(refs), "ComboFilter");
    // The longest filter name would otherwise push the window past a 1366-pixel screen.
    ComboFilter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboFilter->setMinimumContentsLength(24);
    ListXplaneReferences = named(new QListWidget(refs), "ListXplaneReferences");
    // A line too long for the list (the missing-file line) wraps instead of being cut.
    ListXplaneReferences->setWordWrap(true);
    SelectedReference = named(new QLineEdit(refs), "SelectedReference");
    boxReferenceIndex = named(new QLineEdit(refs), "boxReferenceIndex");
    boxDREFValue = named(new QLineEdit(refs), "boxDREFValue");
    boxRREFFrequency = named(new QLineEdit(refs), "boxRREFFrequency");
    boxRREFIdentifier = named(new QLineEdit(refs), "boxRREFIdentifier");
    auto* fl = new QGridLayout(refs);
    fl->addWidget(new QLabel(QStringLiteral("Filter"), refs), 0, 0);
    fl->addWidget(ComboFilter, 0, 1, 1, 3);
    fl->addWidget(new QLabel(QStringLiteral("List of Data References"), refs), 1, 0);
    fl->addWidget(ListXplaneReferences, 2, 0, 1, 4);
    fl->addWidget(new QLabel(QStringLiteral("Selected Data Reference"), refs), 3, 0);
    fl->addWidget(SelectedReference, 3, 1, 1, 3);
    fl->addWidget(new QLabel(QStringLiteral("Index"), refs), 4, 0);
    fl->addWidget(boxReferenceIndex, 4, 1);
    fl->addWidget(new QLabel(QStringLiteral("DREF Value"), refs), 5, 0);
    fl->addWidget(boxDREFValue, 5, 1);
    fl->addWidget(button(refs, "cmdSendDREF", "Send DREF", &frmTestXplaneInterface::cmdSendDREF_Click), 5, 2);
    fl->addWidget(new QLabel(QStringLiteral("Frequency"), refs), 6, 0);
    fl->addWidget(boxRREFFrequency, 6, 1);
    fl->addWidget(new QLabel(QStringLiteral("RREF Ident"), refs), 7, 0);
    fl->addWidget(boxRREFIdentifier, 7, 1);
    fl->addWidget(button(refs, "cmdSelectRREF", "Send RREF", &frmTestXplaneInterface::cmdSelectRREF_Click), 7, 2);

    auto* active = new QGroupBox(QStringLiteral("Active RREFs"), this);
    cmdShowRREF = button(active, "cmdShowRREF", "Show", &frmTestXplaneInterface::cmdShowRREF_Click);
    auto* al = new QHBoxLayout(active);
    al->addWidget(button(active, "CmdViewActive", "Active Only", &frmTestXplaneInterface::CmdViewActive_Click));
    al->addWidget(button(active, "cmdViewAll", "View All", &frmTestXplaneInterface::cmdViewAll_Click));
    al->addWidget(cmdShowRREF);
    al->addWidget(button(active, "cmdStopAll", "Stop", &frmTestXplaneInterface::cmdStopAll_Click));
    al->addWidget(button(active, "CmdClearAllRREFs", "Clear", &frmTestXplaneInterface::CmdClearAllRREFs_Click));
    al->addWidget(button(active, "cmdDeleteRREF", "Delete", &frmTestXplaneInterface::cmdDeleteRREF_Click));

    auto* search = new QGroupBox(QStringLiteral("Search "), this);
    SearchText = named(new QLineEdit(search), "SearchText");
    auto* srl = new QHBoxLayout(search);
    srl->addWidget(SearchText);
    srl->addWidget(button(search, "Cmdsearch", "Next", &frmTestXplaneInterface::Cmdsearch_Click));
    srl->addWidget(button(search, "cmdAbortSearch", "Abort", &frmTestXplaneInterface::cmdAbortSearch_Click));
    srl->addWidget(button(search, "cmdResetSearch", "Reset", &frmTestXplaneInterface::cmdResetSearch_Click));

    auto* bottom = new QWidget(this);
    boxFunctionNr = named(new QLineEdit(bottom), "boxFunctionNr");
    auto* bl = new QHBoxLayout(bottom);
    bl->addWidget(boxFunctionNr);
    bl->addWidget(button(bottom, "cmdCopyToFunction", "->Func", &frmTestXplaneInterface::cmdCopyToFunction_Click));
    bl->addWidget(button(bottom, "cmdHelp", "Help", &frmTestXplaneInterface::cmdHelp_Click));
    bl->addWidget(button(bottom, "CmdExit", "Close", &frmTestXplaneInterface::CmdExit_Click));

    top->addWidget(endpoint, 0, 0);
    top->addWidget(order, 1, 0);
    top->addWidget(link, 2, 0);
    top->addWidget(send, 3, 0);
    top->addWidget(received, 0, 1, 4, 1);
    top->addWidget(refs, 0, 2, 2, 1);
    top->addWidget(active, 2, 2);
    top->addWidget(search, 3, 2);
    top->addWidget(bottom, 4, 2);

    for (const auto& [b, slot] : buttons)
        connect(b, &QPushButton::clicked, this, slot);
    connect(ComboFilter, &QComboBox::currentIndexChanged, this, &frmTestXplaneInterface::ComboFilter_Click);
    connect(ListXplaneReferences, &QListWidget::itemClicked, this, &frmTestXplaneInterface::ListXplaneReferences_Click);
    connect(SearchText, &QLineEdit::editingFinished, this, &frmTestXplaneInterface::Cmdsearch_Click);

    paint(BoxRun, QPalette::Base, Qt::green);
    paint(boxLoggingActive, QPalette::Base, Qt::red);

    DisplayTimer = named(new QTimer(this), "DisplayTimer");
    DisplayTimer->setInterval(20);
    connect(DisplayTimer, &QTimer::timeout, this, &frmTestXplaneInterface::DisplayTimer_Timer);
    DisplayTimer->start();
}

void frmTestXplaneInterface::Form_Load()
{
    boxLocalPort->setText(T.LocalPortText);
    boxRemoteIP->setText(T.RemoteHostText);
    boxRemotePort->setText(T.RemotePortText);
    OptionByteOrderNormal->setChecked(T.ByteOrderReverse == 0);
    OptionByteOrderReverse->setChecked(T.ByteOrderReverse != 0);
    {
        const QSignalBlocker block(ComboFilter);
        ComboFilter->clear();
        ComboFilter->addItems(Filters);
        ComboFilter->setCurrentIndex(-1);
    }
    ComboFilter->setCurrentIndex(0);
    SubscriptionView = false;
    DisplayTimer->start();
}

void frmTestXplaneInterface::Form_Unload()
{
    // A window closed while it owned the datagrams would leave the cockpit deaf.
    if (Running == 1)
        CmdStopUDP_Click();
    DisplayTimer->stop();
}

void frmTestXplaneInterface::OptionByteOrder_Click()
{
    T.ByteOrderReverse = OptionByteOrderNormal->isChecked() ? 0 : 1;
}

void frmTestXplaneInterface::cmdStartUDP_Click()
{
    if (Running == 1)
        return;
    BoxRun->setText(QStringLiteral("Running"));
    paint(BoxRun, QPalette::Base, Qt::red);
    Running = 1;
    if (!(cockpitRunning() && WinsockUDP().isBound()))
        OpenUDP();
    UdpPause = 1;
}

void frmTestXplaneInterface::CmdStopUDP_Click()
{
    if (Running != 1)
        return;
    Running = 0;
    BoxRun->setText(QStringLiteral("Stopped"));
    paint(BoxRun, QPalette::Base, Qt::green);
    if (!cockpitRunning())
        CloseUDP();
    UdpPause = 0;
}

void frmTestXplaneInterface::clearSubscriptions()
{
    if (cockpitRunning())
        UdpConsole::removeSubscriptions(ownIdentifiers_);
    else
        ClearAllRREF();
    ownIdentifiers_.clear();
}

void frmTestXplaneInterface::CmdExit_Click()
{
    SearchAbort = true;
    clearSubscriptions();
    CmdStopUDP_Click();
    Forms::unload<frmTestXplaneInterface>();
}

void frmTestXplaneInterface::cmdDSEL_Click()
{
    if (const auto i = int16Of(boxIndex))
        SendDSEL(uint8_t(*i));
}

void frmTestXplaneInterface::cmdUSEL_Click()
{
    if (const auto i = int16Of(boxIndex))
        SendUSEL(uint8_t(*i));
}

void frmTestXplaneInterface::cmdUSELall_Click()
{
    for (int i = 0; i <= 135; ++i)
        SendUSEL(i);
}

void frmTestXplaneInterface::cmdDataUdp_Click()
{
    const auto i = int16Of(boxIndex);
    const auto v = toByte(lenientNumber(boxValue->text()));
    if (i && v)
        SendDataFloat(*i, *v, float(lenientNumber(boxData->text())));
}

void frmTestXplaneInterface::cmdSendDataInteger_Click()
{
    const auto i = int16Of(boxIndex);
    const auto v = toByte(lenientNumber(boxValue->text()));
    const auto data = toInt32(lenientNumber(boxData->text()));
    if (i && v && data)
        SendDataInt(*i, *v, *data);
}

void frmTestXplaneInterface::cmdSendCharacter_Click()
{
    const QString t = boxData->text();
    if (!t.isEmpty())
        SendDataChar(t.at(0).unicode() & 0xFF);
}

void frmTestXplaneInterface::cmdSendDREF_Click()
{
    const std::optional<double> element = indexIn(boxReferenceIndex);
    if (!element)
        return;
    const QString path = UdpConsole::withElement(SelectedReference->text(), *element);
    SendXplaneDREF(path, float(lenientNumber(boxDREFValue->text())));
    boxReferenceIndex->setText(QStringLiteral("0"));
}

void frmTestXplaneInterface::cmdSelectRREF_Click()
{
    const std::optional<double> element = indexIn(boxReferenceIndex);
    if (!element)
        return;
    const QString path = UdpConsole::withElement(SelectedReference->text(), *element);
    const auto frequency = toInt32(lenientNumber(boxRREFFrequency->text()));
    const auto identifier = toInt32(lenientNumber(boxRREFIdentifier->text()));
    if (!frequency || !identifier)
        return;
    const int before = RrefCount;
    SendXplaneRREF(path, *frequency, *identifier, 1);
    if (RrefCount > before)
        ownIdentifiers_.push_back(*identifier);
    boxRREFIdentifier->setText(QString::number(int64_t(*identifier) + 1));
    boxReferenceIndex->setText(QStringLiteral("0"));
}

void frmTestXplaneInterface::DisplayTimer_Timer()
{
    if (UdpTestPending != 1)
        return;
    const QByteArray d = UdpRxBuffer;
    UdpTestPending = 0;
    const UdpConsole::Decoded out = UdpConsole::decode(d, pcDateTime().time().toString(QStringLiteral("HH:mm:ss")),
                                                       T.LocalPortText, UdpConsole::LoggingPaused != 0);
    boxUDPRaw->setPlainText(out.raw);
    if (UdpConsole::LoggingPaused == 0) {
        if (MultiFrame == 0)
            ListUDPProcessed->clear();
        ListUDPProcessed->addItems(out.lines);
    }
    if (SubscriptionDisplay)
        rebuildActiveList();
}

void frmTestXplaneInterface::cmdClearRaw_Click() { boxUDPRaw->clear(); }
void frmTestXplaneInterface::cmdClearConverted_Click() { ListUDPProcessed->clear(); }
void frmTestXplaneInterface::cmdSingleLog_Click() { MultiFrame = 0; }
void frmTestXplaneInterface::cmdMultiFrame_Click() { MultiFrame = 1; }

void frmTestXplaneInterface::cmdStopLog_Click()
{
    if (UdpConsole::LoggingPaused == 0) {
        UdpConsole::LoggingPaused = 1;
        cmdStopLog->setText(QStringLiteral("Start Logging"));
        boxLoggingActive->setText(QStringLiteral("Stopped"));
        paint(boxLoggingActive, QPalette::Base, Qt::green);
    } else {
        UdpConsole::LoggingPaused = 0;
        cmdStopLog->setText(QStringLiteral("Stop Logging"));
        boxLoggingActive->setText(QStringLiteral("Active"));
        paint(boxLoggingActive, QPalette::Base, Qt::red);
    }
}

void frmTestXplaneInterface::ComboFilter_Click()
{
    loadReferenceList();
}

void frmTestXplaneInterface::loadReferenceList()
{
    SubscriptionView = false;
    activeEntries_.clear();
    ListXplaneReferences->clear();
    const QString filter = ComboFilter->currentText();
    const XPlaneList list = readXPlaneList(XPlaneListKind::Datarefs);
    const QString libraryError = xplaneListErrorLine(XPlaneListKind::Datarefs);
    if (list.count)
        AnnouncedCount = *list.count;
    for (const QString& line : list.lines) {
        if (line == libraryError) {
            ListXplaneReferences->addItem(UdpConsole::ListError);
            return;
        }
        const QString name = line.mid(line.indexOf(QLatin1Char(' ')) + 1);
        if (filter == QLatin1String("No Filter") || name.startsWith(filter))
            ListXplaneReferences->addItem(line);
    }
    selectLine(0);
}

void frmTestXplaneInterface::selectLine(int row)
{
    if (row < 0 || row >= ListXplaneReferences->count())
        return;
    ListXplaneReferences->setCurrentRow(row);
    ListXplaneReferences_Click();
}

void frmTestXplaneInterface::ListXplaneReferences_Click()
{
    const int row = ListXplaneReferences->currentRow();
    if (row < 0)
        return;
    if (!SubscriptionView) {
        SelectedReference->setText(UdpConsole::referenceOfLine(ListXplaneReferences->item(row)->text()));
        return;
    }
    if (row >= int(activeEntries_.size()))
        return;
    const size_t e = size_t(activeEntries_[size_t(row)]);
    if (int(e) >= RrefCount)
        return;
    boxRREFIdentifier->setText(QString::number(RrefIndex[e]));
    boxRREFFrequency->setText(QString::number(RrefFrequency[e]));
    const UdpConsole::PathElement pe = UdpConsole::splitElement(RrefPath[e]);
    SelectedReference->setText(pe.path);
    if (pe.element > 0)
        boxReferenceIndex->setText(QString::number(pe.element));
}

void frmTestXplaneInterface::rebuildActiveList()
{
    SubscriptionView = true;
    ListXplaneReferences->clear();
    const UdpConsole::ActiveList list = UdpConsole::activeList();
    ListXplaneReferences->addItems(list.lines);
    activeEntries_ = list.entries;
}

void frmTestXplaneInterface::CmdViewActive_Click()
{
    SubscriptionDisplay = true;
    rebuildActiveList();
}

void frmTestXplaneInterface::cmdViewAll_Click()
{
    SubscriptionDisplay = false;
    loadReferenceList();
}

void frmTestXplaneInterface::cmdShowRREF_Click()
{
    SubscriptionDisplay = true;
    paint(cmdShowRREF, QPalette::Button, QColor(255, 128, 128));
}

void frmTestXplaneInterface::cmdStopAll_Click()
{
    SubscriptionDisplay = false;
    paint(cmdShowRREF, QPalette::Button, Qt::green);
}

void frmTestXplaneInterface::CmdClearAllRREFs_Click()
{
    clearSubscriptions();
    boxRREFIdentifier->setText(QStringLiteral("0"));
    rebuildActiveList();
}

void frmTestXplaneInterface::cmdDeleteRREF_Click()
{
    cmdStopAll_Click();
    const int row = ListXplaneReferences->currentRow();
    if (SubscriptionView && row >= 0 && row < int(activeEntries_.size())) {
        const size_t e = size_t(activeEntries_[size_t(row)]);
        if (int(e) < RrefCount) {
            RrefFrequency[e] = 0;
            SendXplaneRREF(RrefPath[e], 0, RrefIndex[e], 0);
        }
    }
    CmdViewActive_Click();
}

void frmTestXplaneInterface::Cmdsearch_Click()
{
    if (searching_)
        return;
    SubscriptionView = false;
    const int c = AnnouncedCount;
    if (c <= 0)
        return;
    searching_ = true;
    SearchAbort = false;
    SelectedReference->clear();
    if (SearchStart >= c - 1)
        SearchStart = 0;
    const QString wanted = SearchText->text().toLower();
    bool found = false;
    for (int i = SearchStart; i < c; ++i) {
        DoEvents();
        if (SearchAbort)
            break;
        // The list under a filter is shorter than the count: the search ends there.
        if (i >= ListXplaneReferences->count()) {
            searching_ = false;
            return;
        }
        selectLine(i);
        if (ListXplaneReferences->item(i)->text().toLower().contains(wanted)) {
            SearchStart = i + 1;
            found = true;
            break;
        }
        SearchStart = i;
    }
    if (!found && !SearchAbort)
        SelectedReference->setText(NotFound);
    searching_ = false;
}

void frmTestXplaneInterface::cmdAbortSearch_Click()
{
    SearchAbort = true;
}

void frmTestXplaneInterface::cmdResetSearch_Click()
{
    selectLine(0);
    SearchStart = 0;
    loadReferenceList();
}

void frmTestXplaneInterface::cmdCopyToFunction_Click()
{
    UdpConsole::copyToFunction(lenientNumber(boxFunctionNr->text()), SelectedReference->text());
}

void frmTestXplaneInterface::cmdHelp_Click()
{
    MsgBox(HelpLines.join(QStringLiteral("\r\n")));
}
