#include "configui/ui/GetOffsetlist.h"

#include "platform/ui/Controls.h"
#include "platform/ui/OneLineDelegate.h"

#include "config/Constants.h"
#include "config/ui/SaveConfig.h"
#include "config/Tables.h"
#include "configui/XPlaneLists.h"
#include "configui/ui/frmTestFunction.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "simlink/ConvertUDP.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString MsgShortNameMissing = QStringLiteral("The Short name of the function is missing");
const QString MsgIncorrectData = QStringLiteral("Incorrect data");
const QString MsgNotSaved = QStringLiteral("Updates are not saved yet; Continue?");
const QString MsgBadCommand = QStringLiteral("Incorrect X-Plane command; Cannot be copied");
const QString CaptionCommands = QStringLiteral("List of X-Plane Commands");
const QString CaptionDatarefs = QStringLiteral("List of X-Plane Data References");

using ui::box;
using ui::button;
using ui::named;

// Selections from code go through setCurrentIndex so the change handler runs, as a click
// would; an index with no item shows no selection.
void select(QComboBox* c, int index) { c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1); }

}  // namespace

GetOffsetlist::GetOffsetlist(QWidget* parent) : KForm(parent)
{
    setObjectName(QStringLiteral("GetOffsetlist"));
    setWindowTitle(QStringLiteral("Creation and Maintenance of Kavix Functions"));

    // Function list.
    auto* listFrame = named(new QGroupBox(QStringLiteral("List of Kavix Functions"), this), "FrameFunctions");
    Configlist = named(new QListWidget(listFrame), "Configlist");
    Configlist->setMinimumWidth(420);
    // One function a line, whatever its name holds: a line longer than the list scrolls
    // sideways.
    Configlist->setItemDelegate(new ui::OneLineDelegate(Configlist));
    Configlist->setWordWrap(false);
    Configlist->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    auto* listLayout = new QVBoxLayout(listFrame);
    listLayout->addWidget(Configlist);

    // Fields of one function.
    BoxFxNr = box(this, "BoxFxNr");
    ShortName = box(this, "ShortName");
    ComboClass = named(new QComboBox(this), "ComboClass");
    FuncType = named(new QComboBox(this), "FuncType");
    ComboDT = named(new QComboBox(this), "ComboDT");
    for (const QString& name : DataTypeNames)
        ComboDT->addItem(name);
    FullName = named(new QPlainTextEdit(this), "FullName");
    static const char* const indexNames[4] = {"XPindex1", "XPindex2", "XPindex3", "XPindex4"};
    static const char* const valueNames[4] = {"XPVal1", "XPVal2", "XPVal3", "XPVal4"};
    for (int k = 0; k < 4; ++k) {
        XPindex[k] = box(this, indexNames[k]);
        XPVal[k] = box(this, valueNames[k]);
    }

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Nr"), this), 0, 0);
    fields->addWidget(BoxFxNr, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Short name"), this), 1, 0);
    fields->addWidget(ShortName, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Category"), this), 2, 0);
    fields->addWidget(ComboClass, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("Signal Type"), this), 3, 0);
    fields->addWidget(FuncType, 3, 1);
    fields->addWidget(new QLabel(QStringLiteral("Datatype"), this), 4, 0);
    fields->addWidget(ComboDT, 4, 1);
    fields->addWidget(new QLabel(QStringLiteral("Full name/ Descripton         or Cmnd/Dref"), this), 5, 0, 1, 2);
    fields->addWidget(FullName, 6, 0, 1, 2);

    auto* slotGrid = new QGridLayout;
    slotGrid->addWidget(new QLabel(QStringLiteral("X-Plane Index And Value pointers "), this), 0, 0, 1, 3);
    slotGrid->addWidget(new QLabel(QStringLiteral("index"), this), 1, 1);
    slotGrid->addWidget(new QLabel(QStringLiteral("V"), this), 1, 2);
    cmdTestFunction = button(this, "cmdTestFunction", QStringLiteral("T"));
    Command2 = button(this, "Command2", QStringLiteral("T"));
    Command3 = button(this, "Command3", QStringLiteral("T"));
    Command4 = button(this, "Command4", QStringLiteral("T"));
    const std::array<QPushButton*, 4> testButtons = {cmdTestFunction, Command2, Command3, Command4};
    for (int k = 0; k < 4; ++k) {
        slotGrid->addWidget(new QLabel(QString::number(k + 1), this), k + 2, 0);
        slotGrid->addWidget(XPindex[k], k + 2, 1);
        slotGrid->addWidget(XPVal[k], k + 2, 2);
        slotGrid->addWidget(testButtons[k], k + 2, 3);
    }
    // One line under the buttons, so the column stays within a 768-pixel screen.
    auto* clickHint = new QHBoxLayout;
    clickHint->addStretch(1);
    clickHint->addWidget(new QLabel(QStringLiteral("Click: "), this));
    clickHint->addWidget(new QLabel(QStringLiteral("to Test Function"), this));
    slotGrid->addLayout(clickHint, 6, 1, 1, 3);

    auto* recalc = named(new QGroupBox(QStringLiteral("Recalculation Parameters at reading"), this), "FrameRecalc");
    BoxAdd = box(recalc, "BoxAdd");
    Multiplier = box(recalc, "Multiplier");
    Devider = box(recalc, "Devider");
    BoxMacroNr = box(recalc, "BoxMacroNr");
    auto* recalcLayout = new QGridLayout(recalc);
    recalcLayout->addWidget(
        new QLabel(QStringLiteral("Value = (Read Value  + this)      Multiplied by this      Divided by  this) "), recalc),
        0, 0, 1, 4);
    recalcLayout->addWidget(new QLabel(QStringLiteral("Pre-Add/Subtract"), recalc), 1, 0);
    recalcLayout->addWidget(new QLabel(QStringLiteral("Multiplier"), recalc), 1, 1);
    recalcLayout->addWidget(new QLabel(QStringLiteral("Divisor"), recalc), 1, 2);
    recalcLayout->addWidget(new QLabel(QStringLiteral("Macro#"), recalc), 1, 3);
    recalcLayout->addWidget(BoxAdd, 2, 0);
    recalcLayout->addWidget(Multiplier, 2, 1);
    recalcLayout->addWidget(Devider, 2, 2);
    recalcLayout->addWidget(BoxMacroNr, 2, 3);

    auto* limits = named(new QGroupBox(QStringLiteral("Value Limits"), this), "FrameLimits");
    boxMinimumValue = box(limits, "boxMinimumValue");
    boxMaximumValue = box(limits, "boxMaximumValue");
    auto* limitsLayout = new QGridLayout(limits);
    limitsLayout->addWidget(new QLabel(QStringLiteral("Minimum Value"), limits), 0, 0);
    limitsLayout->addWidget(new QLabel(QStringLiteral("Maximum Value"), limits), 0, 1);
    limitsLayout->addWidget(boxMinimumValue, 1, 0);
    limitsLayout->addWidget(boxMaximumValue, 1, 1);

    CmdSave = button(this, "CmdSave", QStringLiteral("Save"));
    Command1 = button(this, "Command1", QStringLiteral("Delete"));
    cmdCopyFunction = button(this, "cmdCopyFunction", QStringLiteral("Copy"));
    cmdPasteFunction = button(this, "cmdPasteFunction", QStringLiteral("Paste"));
    cmdSaveConfig = button(this, "cmdSaveConfig", QStringLiteral("Save Config"));
    CmdClose = button(this, "CmdClose", QStringLiteral("Close"));
    auto* search = named(new QGroupBox(QStringLiteral("Search "), this), "FrameSearchFunctions");
    SearchTextFunction = box(search, "SearchTextFunction");
    CmdSearchInFunctions = button(search, "CmdSearchInFunctions", QStringLiteral("Next"));
    auto* searchLayout = new QHBoxLayout(search);
    searchLayout->addWidget(SearchTextFunction);
    searchLayout->addWidget(CmdSearchInFunctions);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {CmdSave, Command1, cmdCopyFunction, cmdPasteFunction, cmdSaveConfig, CmdClose})
        buttons->addWidget(b);

    // X-Plane command and dataref list.
    FrameCmdRef = named(new QGroupBox(CaptionCommands, this), "FrameCmdRef");
    ListXplaneCmnds = named(new QListWidget(FrameCmdRef), "ListXplaneCmnds");
    ListXplaneCmnds->setMinimumWidth(300);
    // A line too long for the list (the missing-file line) wraps instead of being cut.
    ListXplaneCmnds->setWordWrap(true);
    auto* xsearch = named(new QGroupBox(QStringLiteral("Search "), FrameCmdRef), "FrameSearchXplane");
    SearchText = box(xsearch, "SearchText");
    Cmdsearch = button(xsearch, "Cmdsearch", QStringLiteral("Next"));
    auto* xsearchLayout = new QHBoxLayout(xsearch);
    xsearchLayout->addWidget(SearchText);
    xsearchLayout->addWidget(Cmdsearch);
    cmdTestCommand = button(FrameCmdRef, "cmdTestCommand", QStringLiteral("Test Command"));
    boxCmdNumber = box(FrameCmdRef, "boxCmdNumber");
    cmdCopyCmdToFunction = button(FrameCmdRef, "cmdCopyCmdToFunction", QStringLiteral("Copy to Function as #"));
    cmdClearFunction = button(FrameCmdRef, "cmdClearFunction", QStringLiteral("Clear Refs."));
    FrameDREF = named(new QGroupBox(QStringLiteral("RREF datails"), FrameCmdRef), "FrameDREF");
    boxDREFIndex = box(FrameDREF, "boxDREFIndex");
    boxDREFreadFrequency = box(FrameDREF, "boxDREFreadFrequency");
    auto* drefLayout = new QGridLayout(FrameDREF);
    drefLayout->addWidget(new QLabel(QStringLiteral("RREF Index (1-8)"), FrameDREF), 0, 0);
    drefLayout->addWidget(boxDREFIndex, 0, 1);
    drefLayout->addWidget(new QLabel(QStringLiteral("Read Frequency"), FrameDREF), 1, 0);
    drefLayout->addWidget(boxDREFreadFrequency, 1, 1);
    drefLayout->addWidget(new QLabel(QStringLiteral("/second"), FrameDREF), 1, 2);
    drefLayout->addWidget(new QLabel(QStringLiteral("(0=None)"), FrameDREF), 2, 1);
    auto* copyRow = new QHBoxLayout;
    copyRow->addWidget(cmdCopyCmdToFunction);
    copyRow->addWidget(boxCmdNumber);
    copyRow->addWidget(cmdClearFunction);
    auto* xLayout = new QVBoxLayout(FrameCmdRef);
    xLayout->addWidget(ListXplaneCmnds);
    xLayout->addWidget(xsearch);
    xLayout->addWidget(cmdTestCommand);
    xLayout->addLayout(copyRow);
    xLayout->addWidget(FrameDREF);

    auto* middle = new QVBoxLayout;
    middle->addLayout(fields);
    middle->addLayout(slotGrid);
    middle->addWidget(recalc);
    middle->addWidget(limits);
    middle->addWidget(search);
    middle->addLayout(buttons);
    auto* top = new QHBoxLayout(this);
    top->addWidget(listFrame, 2);
    top->addLayout(middle, 1);
    top->addWidget(FrameCmdRef, 1);

    connect(Configlist, &QListWidget::currentRowChanged, this, [this] { Configlist_Click(); });
    connect(Configlist, &QListWidget::itemClicked, this, [this] { Configlist_Click(); });
    connect(ComboDT, &QComboBox::currentIndexChanged, this, [this] { ComboDT_Click(); });
    connect(CmdSave, &QPushButton::clicked, this, &GetOffsetlist::CmdSave_Click);
    connect(Command1, &QPushButton::clicked, this, &GetOffsetlist::Command1_Click);
    connect(cmdCopyFunction, &QPushButton::clicked, this, &GetOffsetlist::cmdCopyFunction_Click);
    connect(cmdPasteFunction, &QPushButton::clicked, this, &GetOffsetlist::cmdPasteFunction_Click);
    connect(CmdSearchInFunctions, &QPushButton::clicked, this, &GetOffsetlist::CmdSearchInFunctions_Click);
    connect(cmdTestFunction, &QPushButton::clicked, this, &GetOffsetlist::cmdTestFunction_Click);
    connect(Command2, &QPushButton::clicked, this, &GetOffsetlist::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &GetOffsetlist::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &GetOffsetlist::Command4_Click);
    connect(cmdSaveConfig, &QPushButton::clicked, this, &GetOffsetlist::cmdSaveConfig_Click);
    connect(CmdClose, &QPushButton::clicked, this, &GetOffsetlist::CmdClose_Click);
    connect(cmdCopyCmdToFunction, &QPushButton::clicked, this, &GetOffsetlist::cmdCopyCmdToFunction_Click);
    connect(cmdTestCommand, &QPushButton::clicked, this, &GetOffsetlist::cmdTestCommand_Click);
    connect(cmdClearFunction, &QPushButton::clicked, this, &GetOffsetlist::cmdClearFunction_Click);
    connect(Cmdsearch, &QPushButton::clicked, this, &GetOffsetlist::Cmdsearch_Click);

    UpdatesPending = 0;
}

QString GetOffsetlist::fullNameText() const
{
    QString t = FullName->toPlainText();
    t.replace(QLatin1Char('\n'), CrLf);
    return t;
}

void GetOffsetlist::setFullNameText(const QString& text) { FullName->setPlainText(text); }

bool GetOffsetlist::datarefMode() const { return cmdTestCommand->isHidden() && !FrameDREF->isHidden(); }

void GetOffsetlist::Form_Load()
{
    // Every load starts from the window's design state; the window's own variables keep
    // their values.
    BoxFxNr->clear();
    ShortName->clear();
    FullName->clear();
    for (int k = 0; k < 4; ++k) {
        XPindex[k]->clear();
        XPVal[k]->clear();
    }
    boxMinimumValue->setText(QStringLiteral("0"));
    boxMaximumValue->setText(QStringLiteral("1"));
    Multiplier->setText(QStringLiteral("1"));
    Devider->setText(QStringLiteral("1"));
    BoxAdd->setText(QStringLiteral("0"));
    BoxMacroNr->setText(QStringLiteral("0"));
    SearchTextFunction->clear();
    SearchText->clear();
    boxCmdNumber->setText(QStringLiteral("0"));
    boxDREFIndex->setText(QStringLiteral("0"));
    boxDREFreadFrequency->setText(QStringLiteral("0"));
    ComboDT->setCurrentIndex(-1);
    FrameCmdRef->setTitle(CaptionCommands);
    cmdTestCommand->show();
    FrameDREF->hide();

    for (int k = 0; k < 8; ++k)
        SignalTypeNames[k] = ::SignalTypeNames[k];
    ComboClass->clear();
    for (int c = 0; c <= 11; ++c)
        ComboClass->addItem(T.FunctionClassName[c]);
    FuncType->clear();
    for (const QString& name : SignalTypeNames)
        FuncType->addItem(name);
    fillConfiglist(FunctionLineLayout::Load);
    LoadCommandList();
}

void GetOffsetlist::fillConfiglist(FunctionLineLayout layout)
{
    Configlist->clear();
    for (int n = 0; n <= FunctionStoredLast; ++n)
        Configlist->addItem(functionListLine(n, layout));
}

void GetOffsetlist::Configlist_Click()
{
    if (SearchActive)
        return;
    const int n = Configlist->currentRow();
    if (n < 1 || n > FunctionStoredLast)
        return;
    const FunctionEntry& f = T.FunctionTable[n];
    BoxFxNr->setText(QString::number(n));
    select(ComboClass, f.FunctionClass);
    setFullNameText(f.FunctionFullName);
    select(FuncType, f.FunctionKind);
    const std::array<int16_t, 4> index = {f.FunctionXPIndex1, f.FunctionXPIndex2, f.FunctionXPIndex3,
                                          f.FunctionXPIndex4};
    const std::array<uint8_t, 4> value = {f.FunctionXPValue1, f.FunctionXPValue2, f.FunctionXPValue3,
                                          f.FunctionXPValue4};
    for (int k = 0; k < 4; ++k) {
        XPindex[k]->setText(QString::number(index[k]));
        XPVal[k]->setText(QString::number(value[k]));
    }
    select(ComboDT, f.FunctionDataType);
    ShortName->setText(f.FunctionShortName);
    if (!ShortName->text().isEmpty()) {
        BoxAdd->setText(generalNumberText(f.FunctionPreAdd));
        Multiplier->setText(generalNumberText(f.FunctionMultiplier));
        Devider->setText(generalNumberText(f.FunctionDivisor));
        boxMinimumValue->setText(generalNumberText(f.FunctionMinimum));
        boxMaximumValue->setText(generalNumberText(f.FunctionMaximum));
        BoxMacroNr->setText(QString::number(f.FunctionMacroNr));
    } else {
        BoxAdd->setText(QStringLiteral("0"));
        Multiplier->setText(QStringLiteral("1"));
        Devider->setText(QStringLiteral("1"));
        boxMinimumValue->setText(QStringLiteral("0"));
        boxMaximumValue->setText(QStringLiteral("1"));
        BoxMacroNr->setText(QStringLiteral("0"));
    }
}

FunctionBoxes GetOffsetlist::boxes() const
{
    FunctionBoxes b;
    b.shortName = ShortName->text();
    b.category = ComboClass->currentIndex();
    b.signalType = FuncType->currentIndex();
    b.dataType = ComboDT->currentIndex();
    b.fullName = fullNameText();
    for (int k = 0; k < 4; ++k) {
        b.xpIndex[k] = XPindex[k]->text();
        b.xpValue[k] = XPVal[k]->text();
    }
    b.preAdd = BoxAdd->text();
    b.multiplier = Multiplier->text();
    b.divisor = Devider->text();
    b.macro = BoxMacroNr->text();
    b.minimum = boxMinimumValue->text();
    b.maximum = boxMaximumValue->text();
    return b;
}

void GetOffsetlist::putBoxes(const FunctionBoxes& b)
{
    ShortName->setText(b.shortName);
    select(ComboClass, b.category);
    select(FuncType, b.signalType);
    select(ComboDT, b.dataType);
    setFullNameText(b.fullName);
    for (int k = 0; k < 4; ++k) {
        XPindex[k]->setText(b.xpIndex[k]);
        XPVal[k]->setText(b.xpValue[k]);
    }
    BoxMacroNr->setText(b.macro);
    boxMinimumValue->setText(b.minimum);
    boxMaximumValue->setText(b.maximum);
    BoxAdd->setText(b.preAdd);
    Multiplier->setText(b.multiplier);
    Devider->setText(b.divisor);
}

void GetOffsetlist::CmdSave_Click()
{
    const int n = Configlist->currentRow();
    if (n < 0 || n > FunctionStoredLast)
        return;
    if (ComboClass->currentIndex() < 0)
        return;
    if (ShortName->text().isEmpty()) {
        MsgBox(MsgShortNameMissing);
        return;
    }
    // Every field is checked before any is stored, so a bad box leaves the function as it was.
    const FunctionBoxes b = boxes();
    BoxRefusal refused;
    const auto saved = savedFunction(T.FunctionTable[n], n, b, &refused);
    if (!saved) {
        MsgBox(refusalMessage(refused, MsgIncorrectData));
        return;
    }
    T.FunctionTable[n] = *saved;
    if (b.signalType < 0)
        return;
    fillConfiglist(FunctionLineLayout::Save);
    Configlist->setCurrentRow(n);
    T.ConfigChanged = 1;
    UpdatesPending = 1;
    boxCmdNumber->setText(QStringLiteral("0"));
}

void GetOffsetlist::Command1_Click()
{
    const int n = Configlist->currentRow();
    if (n < 0 || n > FunctionStoredLast)
        return;
    deleteFunction(T.FunctionTable[n]);
    fillConfiglist(FunctionLineLayout::Delete);
    Configlist->setCurrentRow(n);
}

void GetOffsetlist::cmdCopyFunction_Click()
{
    BoxRefusal refused;
    const auto c = copiedFunction(boxes(), &refused);
    if (!c) {
        MsgBox(refusalMessage(refused, MsgIncorrectData));
        return;
    }
    FunctionClipboard = *c;
}

void GetOffsetlist::cmdPasteFunction_Click()
{
    putBoxes(pastedBoxes(FunctionClipboard));
    CmdSave_Click();
}

void GetOffsetlist::CmdSearchInFunctions_Click()
{
    SearchActive = true;
    if (SearchPosition >= FunctionStoredLast)
        SearchPosition = 0;
    const QString needle = SearchTextFunction->text();
    for (int i = SearchPosition; i <= FunctionStoredLast && i < Configlist->count(); ++i) {
        Configlist->setCurrentRow(i);
        if (containsNoCase(Configlist->item(i)->text(), needle)) {
            SearchPosition = int16_t(i + 1);
            break;
        }
        SearchPosition = int16_t(i);
    }
    SearchActive = false;
}

void GetOffsetlist::testSlot(int slot)
{
    if (BoxFxNr->text().isEmpty())
        return;
    const auto fn = boxInt16(BoxFxNr->text());
    if (!fn)
        return;
    frmTestFunction* tool = Forms::show<frmTestFunction>();
    int16_t f = *fn;
    uint8_t s = uint8_t(slot);
    tool->StartScan(f, s);
}

void GetOffsetlist::cmdTestFunction_Click() { testSlot(1); }
void GetOffsetlist::Command2_Click() { testSlot(2); }
void GetOffsetlist::Command3_Click() { testSlot(3); }
void GetOffsetlist::Command4_Click() { testSlot(4); }

void GetOffsetlist::cmdSaveConfig_Click()
{
    UpdatesPending = 0;
    Forms::show<SaveConfig>();
}

void GetOffsetlist::CmdClose_Click()
{
    if (UpdatesPending != 0 && !MsgBoxYesNo(MsgNotSaved, DefaultAnswer::No))
        return;
    ListXplaneCmnds->setCurrentRow(-1);
    ListXplaneCmnds->clear();
    Forms::unloadForm(this);
}

// ---- X-Plane command and dataref list ------------------------------------------------

void GetOffsetlist::loadXplaneList(int kind)
{
    ListXplaneCmnds->clear();
    const XPlaneList list = readXPlaneList(XPlaneListKind(kind));
    if (list.count)
        XplaneListCount = *list.count;
    ListXplaneCmnds->addItems(list.lines);
}

void GetOffsetlist::LoadCommandList() { loadXplaneList(int(XPlaneListKind::Commands)); }
void GetOffsetlist::LoadDatarefList() { loadXplaneList(int(XPlaneListKind::Datarefs)); }

void GetOffsetlist::setCommandMode(bool commands)
{
    FrameCmdRef->setTitle(commands ? CaptionCommands : CaptionDatarefs);
    if (commands)
        LoadCommandList();
    else
        LoadDatarefList();
    boxCmdNumber->setText(commands ? QStringLiteral("0") : QStringLiteral("1"));
    cmdTestCommand->setHidden(!commands);
    FrameDREF->setHidden(commands);
}

void GetOffsetlist::ComboDT_Click()
{
    const int dt = ComboDT->currentIndex();
    if (dt == 6 && datarefMode())
        setCommandMode(true);
    else if (dt == 7 && !datarefMode())
        setCommandMode(false);
}

bool GetOffsetlist::selectedXplaneName(QString& name)
{
    const QListWidgetItem* item = ListXplaneCmnds->currentItem();
    const auto n = xplaneLineName(item ? item->text() : QString());
    if (!n) {
        MsgBox(MsgBadCommand);
        return false;
    }
    name = *n;
    return true;
}

void GetOffsetlist::cmdCopyCmdToFunction_Click()
{
    QString name;
    if (!selectedXplaneName(name))
        return;
    // The slot number must be a number (it is counted on), and in dataref mode a slot and
    // an element index that fit; nothing changes otherwise.
    const QString slotBox = QStringLiteral("The number after \"Copy to Function as #\"");
    const auto slotNumber = boxNumber(boxCmdNumber->text());
    if (!slotNumber) {
        MsgBox(refusalMessage({slotBox, QStringLiteral("a number")}));
        return;
    }
    const double n = *slotNumber;
    QString line;
    if (!datarefMode()) {
        line = commandSlotLine(n, name);
        setFullNameText(fullNameText() + line + CrLf);
        select(FuncType, 1);
        boxMaximumValue->setText(boxCmdNumber->text());
    } else {
        const auto element = boxNumber(boxDREFIndex->text());
        const auto k = toInt16(n);
        const auto built = element ? datarefSlotLine(n, name, *element) : std::nullopt;
        if (!k) {
            MsgBox(refusalMessage({slotBox, QStringLiteral("a whole number from -32768 to 32767")}));
            return;
        }
        if (!built) {
            MsgBox(refusalMessage({QStringLiteral("RREF Index (1-8)"), QStringLiteral("a number from 1 to 8, or 0 for none")}));
            return;
        }
        select(FuncType, 1);
        if (*k >= 1 && *k <= 4) {
            XPindex[*k - 1]->setText(boxCmdNumber->text());
            XPVal[*k - 1]->setText(boxDREFreadFrequency->text());
        }
        setFullNameText(fullNameText() + *built + CrLf);
    }
    boxCmdNumber->setText(generalNumberText(float(n + 1)));
}

void GetOffsetlist::cmdTestCommand_Click()
{
    QString name;
    if (!selectedXplaneName(name))
        return;
    OpenSimCom();
    SendXplaneCommand(QStringLiteral("#0:") + name + CrLf, 0);
}

void GetOffsetlist::cmdClearFunction_Click()
{
    setFullNameText(QString());
    boxMinimumValue->setText(QStringLiteral("0"));
    boxMaximumValue->setText(QStringLiteral("0"));
    boxCmdNumber->setText(datarefMode() ? QStringLiteral("1") : QStringLiteral("0"));
}

void GetOffsetlist::Cmdsearch_Click()
{
    const int c = XplaneListCount;
    if (c <= 0)
        return;
    if (SearchPosition >= c - 1)
        SearchPosition = 0;
    const QString needle = SearchText->text();
    for (int i = SearchPosition; i <= c - 1; ++i) {
        // A count larger than the list: the search ends at the list's end.
        if (i >= ListXplaneCmnds->count())
            return;
        ListXplaneCmnds->setCurrentRow(i);
        if (containsNoCase(ListXplaneCmnds->item(i)->text(), needle)) {
            SearchPosition = int16_t(i + 1);
            return;
        }
        SearchPosition = int16_t(i);
    }
}
