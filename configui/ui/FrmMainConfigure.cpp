#include "configui/ui/FrmMainConfigure.h"

#include "platform/ui/Controls.h"
#include "platform/ui/ListChoice.h"

#include "app/ui/frmMain.h"
#include "config/Constants.h"
#include "config/ui/SaveConfig.h"
#include "config/Tables.h"
#include "configui/ui/GetOffsetlist.h"
#include "configui/UnitList.h"
#include "configui/ui/frmListFunctions.h"
#include "configui/ui/frmTestGauges.h"
#include "dialogs/UnitDialogs.h"
#include "gaugebus/Serial.h"
#include "gaugebus/ui/frmStatus.h"
#include "simlink/ConvertUDP.h"
#include "iomodules/ui/frmStatusEC.h"
#include "iomodules/ui/frmTestEC.h"
#include "iomodules/ui/frmStatusIOM.h"
#include "iomodules/ui/frmstatusIOM2.h"
#include "simlink/ui/frmTestXplaneInterface.h"
#include "yokes/ui/frmStatusFFB.h"
#include "platform/CommPort.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"
#include "platform/ui/TypedCombo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QScrollBar>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Rows of controls in the frames above the unit list sit close: the list keeps its twelve
// lines on a 768-pixel screen whichever fixed-width font draws them.
constexpr int TightRows = 2;

const QString ClearQuestion = QStringLiteral("This will clear all gauge assignments and settings!\r\nContinue anyway?");
const QString UnsavedQuestion = QStringLiteral("Updates are not saved; Continue anyway?");

// Draws a list line with each TAB-separated part at the start of its column, so a long
// part never pushes the parts after it one column on. The item keeps its text unchanged,
// TABs included, so code that reads a line back gets what was written.
class ColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Left edges of the parts after the first, in pixels from the line's text start.
    void setColumns(const QVector<int>& starts) { starts_ = starts; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const QStringList parts = text.split(QLatin1Char('\t'));
        for (int i = 0; i < parts.size(); ++i) {
            const int x = startOf(i, parts, QFontMetrics(opt.font));
            painter->drawText(QRect(r.left() + x, r.top(), qMax(0, r.width() - x), r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                              parts[i]);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        const QFontMetrics fm(option.font);
        const QStringList parts = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\t'));
        s.setWidth(startOf(int(parts.size()) - 1, parts, fm) + fm.horizontalAdvance(parts.last()) + fm.averageCharWidth());
        return s;
    }

    // Where the list draws a line's text, in the list's own coordinates.
    static int textLeft(const QListWidget* list)
    {
        QStyleOptionViewItem opt;
        opt.initFrom(list->viewport());
        opt.rect = QRect(0, 0, list->viewport()->width(), list->fontMetrics().height());
        opt.features = QStyleOptionViewItem::HasDisplay;
        const QRect r = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, list);
        return list->viewport()->x() + r.left();
    }

private:
    int startOf(int i, const QStringList& parts, const QFontMetrics& fm) const
    {
        if (i == 0)
            return 0;
        if (i - 1 < starts_.size())
            return starts_[i - 1];
        // Beyond the known columns: just after the part before.
        return startOf(i - 1, parts, fm) + fm.horizontalAdvance(parts[i - 1]) + fm.averageCharWidth() * 2;
    }

    QVector<int> starts_;
};

// The captions over the unit list. The list's columns start at its tab stops, moved right
// where a column's widest text or its caption needs more room; each caption stands where
// its column's text starts. A bus search's progress lines have a layout of their own: then
// only the captions of their columns show, over those.
class UnitListHeader : public QWidget {
public:
    UnitListHeader(QListWidget* list, ColumnDelegate* delegate, const QStringList& captions)
        : list_(list), delegate_(delegate)
    {
        for (const QString& c : captions) {
            auto* l = new QLabel(c, this);
            l->setObjectName(QStringLiteral("ConfiglistCaption(%1)").arg(labels_.size()));
            labels_.append(l);
        }
        setFixedHeight(labels_.first()->sizeHint().height());
        setMinimumWidth(1);
    }

    // Columns from the lines the list now holds.
    void refresh()
    {
        const QFontMetrics fm(list_->font());
        QVector<int> widest(labels_.size() - 1, 0);
        for (int r = 0; r < list_->count(); ++r) {
            const QStringList parts = list_->item(r)->text().split(QLatin1Char('\t'));
            for (int i = 0; i < parts.size() && i < widest.size(); ++i)
                widest[i] = qMax(widest[i], fm.horizontalAdvance(parts[i]));
        }
        // The first part holds the ID and the type; its caption is the type's.
        widest[0] = qMax(widest[0], idWidth(fm) + labels_[1]->sizeHint().width());
        const int gap = fm.averageCharWidth() * 2;
        starts_.clear();
        int at = 0;
        for (int k = 0; k < int(UnitList::TabStops.size()) && k + 1 < widest.size(); ++k) {
            at = qMax(stopPixels(UnitList::TabStops[size_t(k)], fm), at + widest[k] + gap);
            starts_ << at;
            widest[k + 1] = qMax(widest[k + 1], labels_[k + 2]->sizeHint().width());
        }
        delegate_->setColumns(starts_);
        list_->viewport()->update();
        place();
    }

    void setSearchLayout(bool search)
    {
        search_ = search;
        place();
    }

    void place()
    {
        const QFontMetrics fm(list_->font());
        // The header and the list share their layout's left edge.
        const int left = list_->x() - x() + ColumnDelegate::textLeft(list_) - list_->horizontalScrollBar()->value();
        for (int i = 0; i < labels_.size(); ++i) {
            int at = fm.horizontalAdvance(QStringLiteral(" "));
            if (i == 1)
                at = search_ ? fm.horizontalAdvance(UnitList::progressLine(0, 0).left(UnitList::ProgressNameAt))
                             : idWidth(fm);
            else if (i >= 2)
                at = i - 2 < starts_.size() ? starts_[i - 2] : 0;
            labels_[i]->setVisible(i < 2 || !search_);
            labels_[i]->move(left + at, 0);
            labels_[i]->resize(labels_[i]->sizeHint());
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void showEvent(QShowEvent*) override { place(); }

private:
    static int stopPixels(int stop, const QFontMetrics& fm) { return qRound(stop * (fm.averageCharWidth() / 4.0)); }
    static int idWidth(const QFontMetrics& fm) { return fm.horizontalAdvance(QStringLiteral(" 000    ")); }

    QListWidget* list_;
    ColumnDelegate* delegate_;
    QList<QLabel*> labels_;
    QVector<int> starts_;
    bool search_ = false;
};

// The unit list opens at its least height (set to a number of lines), so the window opens
// as small as its lines allow; it grows with the window.
class UnitListBox : public QListWidget {
public:
    QSize sizeHint() const override { return {QListWidget::sizeHint().width(), minimumHeight()}; }
};

// Height of a list that shows `rows` lines without scrolling.
int listHeightFor(const QListWidget* list, int rows)
{
    QStyleOptionViewItem opt;
    opt.initFrom(list->viewport());
    opt.font = list->font();
    opt.fontMetrics = QFontMetrics(list->font());
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.text = QStringLiteral("0");
    const QSize item = list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), list);
    return rows * item.height() + 2 * list->frameWidth();
}

QPushButton* button(const char* name, const QString& caption) { return ui::button(nullptr, name, caption); }

QLineEdit* displayBox(const char* name) { return ui::displayBox(nullptr, name); }

// The number at the start of a typed text, 0 when there is none or it does not fit.
int16_t portNumberFromText(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?\\d+(?:\\.\\d*)?)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return 0;
    return toInt16(m.captured(1).toDouble()).value_or(0);
}

} // namespace

const std::array<FrmMainConfigure::LightsEntry, 5> FrmMainConfigure::LightsEntries = {{
    {"Instr. lights switch", 0, 32},
    {"Allways On", 1, 0},
    {"Allways Off", 2, 0},
    {"Nav. lights switch", 0, 1},
    {"Any light switch!", 0, 63},
}};

FrmMainConfigure::FrmMainConfigure(QWidget* parent) : KForm(parent)
{
    setObjectName(QStringLiteral("FrmMainConfigure"));
    setStandAlone();
    setWindowTitle(QStringLiteral("Kavix Configuration"));

    // Communication Settings (ComPort)
    auto* comFrame = new QGroupBox(QStringLiteral("Communication Settings (ComPort)"));
    comFrame->setToolTip(QStringLiteral("Set the USB serial port numbers; 0 where a device is not used"));
    auto* comGrid = new QGridLayout(comFrame);
    comGrid->setVerticalSpacing(TightRows);
    comGrid->addWidget(new QLabel(QStringLiteral("Set to:")), 0, 1);
    comGrid->addWidget(new QLabel(QStringLiteral("Current")), 0, 3);
    struct RowDef {
        const char* caption;
        const char* combo;
        const char* set;
        const char* current;
    };
    static const RowDef rows[RowCount] = {
        {"Kavix Control Unit :", "ComboComKV", "cmdSetCommport", "BoxCurrentComKV"},
        {"Engine Cluster:", "ComboComEC", "cmdSetCommportEC", "BoxCurrentComEC"},
        {"Stand Alone IO Mod. 1:", "ComboCOMIOM", "cmdSetCommportIOM", "BoxCurrentComIOM"},
        {"Stand Alone IO Mod. 2:", "ComboComiOM2", "cmdSetCommportIOM2", "BoxCurrentComIOM2"},
        {"Force FB Yoke 1", "ComboComYoke1", "cmdSetCommportYoke1", "boxCurrentComYoke1"},
        {"Force FB Yoke 2", "ComboComYoke2", "cmdSetCommportYoke2", "boxCurrentComYoke2"},
    };
    for (int i = 0; i < RowCount; ++i) {
        ComRow& row = com_[i];
        row.combo = typedComboBox();
        row.combo->setObjectName(QLatin1String(rows[i].combo));
        row.set = button(rows[i].set, QStringLiteral("<--"));
        row.current = displayBox(rows[i].current);
        comGrid->addWidget(new QLabel(QLatin1String(rows[i].caption)), i + 1, 0);
        comGrid->addWidget(row.combo, i + 1, 1);
        comGrid->addWidget(row.set, i + 1, 2);
        comGrid->addWidget(row.current, i + 1, 3);
        lockedDuringSearch_ << row.combo << row.set;
    }
    connect(com_[RowBus].set, &QPushButton::clicked, this, &FrmMainConfigure::cmdSetCommport_Click);
    connect(com_[RowEC].set, &QPushButton::clicked, this, &FrmMainConfigure::cmdSetCommportEC_Click);
    connect(com_[RowIOM1].set, &QPushButton::clicked, this, &FrmMainConfigure::cmdSetCommportIOM_Click);
    connect(com_[RowIOM2].set, &QPushButton::clicked, this, &FrmMainConfigure::cmdSetCommportIOM2_Click);
    connect(com_[RowYoke1].set, &QPushButton::clicked, this, &FrmMainConfigure::cmdSetCommportYoke1_Click);
    connect(com_[RowYoke2].set, &QPushButton::clicked, this, &FrmMainConfigure::cmdSetCommportYoke2_Click);

    // X-Plane Communication
    auto* xpFrame = new QGroupBox(QStringLiteral("X-Plane Communication"));
    auto* xpGrid = new QGridLayout(xpFrame);
    boxRemoteIP = new QLineEdit(QStringLiteral("127.000.000.001"));
    boxRemoteIP->setObjectName(QStringLiteral("boxRemoteIP"));
    boxRemotePort = new QLineEdit(QStringLiteral("49000"));
    boxRemotePort->setObjectName(QStringLiteral("boxRemotePort"));
    boxLocalPort = new QLineEdit(QStringLiteral("49003"));
    boxLocalPort->setObjectName(QStringLiteral("boxLocalPort"));
    CheckBlockUsel = new QCheckBox(QStringLiteral("No USEL"));
    CheckBlockUsel->setObjectName(QStringLiteral("CheckBlockUsel"));
    CheckBlockUsel->setToolTip(QStringLiteral(
        "If checked the Control Program will NOT close data input/output channels. Set in case other add-ons are used."));
    auto* byteOrderFrame = new QGroupBox(QStringLiteral("Byte Order "));
    auto* byteOrderLayout = new QHBoxLayout(byteOrderFrame);
    OptionByteOrderNormal = new QRadioButton(QStringLiteral("Normal"));
    OptionByteOrderNormal->setObjectName(QStringLiteral("OptionByteOrderNormal"));
    OptionByteOrderNormal->setChecked(true);
    OptionByteOrderReverse = new QRadioButton(QStringLiteral("Reverse"));
    OptionByteOrderReverse->setObjectName(QStringLiteral("OptionByteOrderReverse"));
    byteOrderLayout->addWidget(OptionByteOrderNormal);
    byteOrderLayout->addWidget(OptionByteOrderReverse);
    cmdSetUDP = button("cmdSetUDP", QStringLiteral("set"));
    xpGrid->addWidget(new QLabel(QStringLiteral("Remote IP:")), 0, 0);
    xpGrid->addWidget(boxRemoteIP, 0, 1);
    xpGrid->addWidget(new QLabel(QStringLiteral("Port:")), 0, 2);
    xpGrid->addWidget(boxRemotePort, 0, 3);
    xpGrid->addWidget(new QLabel(QStringLiteral(" Local Port:")), 1, 0);
    xpGrid->addWidget(boxLocalPort, 1, 1);
    xpGrid->addWidget(CheckBlockUsel, 1, 2, 1, 2);
    xpGrid->addWidget(byteOrderFrame, 2, 0, 1, 3);
    xpGrid->addWidget(cmdSetUDP, 2, 3);
    auto* addressHint = new QLabel(QStringLiteral("On a single computer use the address 127.0.0.1 and a local port other than 49000; "
                                                  "press \"set\" for the change to take effect."));
    // Wraps to the frame's width rather than widen the window.
    addressHint->setWordWrap(true);
    xpGrid->addWidget(addressHint, 3, 0, 1, 4);
    connect(cmdSetUDP, &QPushButton::clicked, this, &FrmMainConfigure::cmdSetUDP_Click);
    lockedDuringSearch_ << boxRemoteIP << boxRemotePort << boxLocalPort << CheckBlockUsel << byteOrderFrame << cmdSetUDP;

    // Generic Settings
    auto* genFrame = new QGroupBox(QStringLiteral("Generic Settings"));
    auto* genGrid = new QGridLayout(genFrame);
    genGrid->setVerticalSpacing(TightRows);
    ComboLights = new QComboBox;
    ComboLights->setObjectName(QStringLiteral("ComboLights"));
    for (const LightsEntry& e : LightsEntries)
        ComboLights->addItem(QLatin1String(e.text));
    ComboLights->setCurrentIndex(-1);
    SliderXferTtimerProcess = new QSlider(Qt::Horizontal);
    SliderXferTtimerProcess->setObjectName(QStringLiteral("SliderXferTtimerProcess"));
    SliderXferTtimerProcess->setRange(20, 200);
    SliderXferTtimerProcess->setSingleStep(1);
    SliderXferTtimerProcess->setPageStep(5);
    SliderXferTtimerProcess->setTickInterval(10);
    SliderXferTtimerProcess->setTickPosition(QSlider::TicksBelow);
    BoxXferTimerProcess = displayBox("BoxXferTimerProcess");
    genGrid->addWidget(new QLabel(QStringLiteral("Gauge Lights Switch: ")), 0, 0);
    genGrid->addWidget(ComboLights, 0, 1, 1, 2);
    genGrid->addWidget(new QLabel(QStringLiteral("Process Interval")), 1, 0);
    genGrid->addWidget(SliderXferTtimerProcess, 1, 1);
    genGrid->addWidget(BoxXferTimerProcess, 1, 2);
    connect(ComboLights, &QComboBox::currentIndexChanged, this, &FrmMainConfigure::ComboLights_Click);
    connect(SliderXferTtimerProcess, &QSlider::valueChanged, this, &FrmMainConfigure::SliderXferTtimerProcess_Scroll);
    lockedDuringSearch_ << ComboLights << SliderXferTtimerProcess;

    // Current Configuration File
    auto* fileFrame = new QGroupBox(QStringLiteral("Current Configuration File"));
    auto* fileLayout = new QHBoxLayout(fileFrame);
    CurrentConfigFile = displayBox("CurrentConfigFile");
    fileLayout->addWidget(CurrentConfigFile);

    // Actions
    auto* actFrame = new QGroupBox(QStringLiteral("Actions"));
    // Two buttons a row, the search across both: the unit list below gets the height.
    auto* actLayout = new QGridLayout(actFrame);
    actLayout->setVerticalSpacing(TightRows);
    Cmdsearch = button("Cmdsearch", QStringLiteral("Search/Check connected units"));
    cmdSaveConfig = button("cmdSaveConfig", QStringLiteral("Save / Load Configuration"));
    CmdConfig = button("CmdConfig", QStringLiteral("List available functions"));
    cmdGetOffset = button("cmdGetOffset", QStringLiteral("Create Functions from X-Plane Data"));
    cmdClearConfig = button("cmdClearConfig", QStringLiteral("Clear Configuration"));
    cmdStartTest = button("cmdStartTest", QStringLiteral("Test Gauges"));
    cmdTestXplaneInterface = button("cmdTestXplaneInterface", QStringLiteral("Test Interface XP"));
    actLayout->addWidget(Cmdsearch, 0, 0, 1, 2);
    lockedDuringSearch_ << Cmdsearch;
    int at = 0;
    for (QPushButton* b : {cmdSaveConfig, CmdConfig, cmdGetOffset, cmdClearConfig, cmdStartTest, cmdTestXplaneInterface}) {
        actLayout->addWidget(b, 1 + at / 2, at % 2);
        ++at;
        lockedDuringSearch_ << b;
    }
    connect(Cmdsearch, &QPushButton::clicked, this, &FrmMainConfigure::Cmdsearch_Click);
    connect(cmdSaveConfig, &QPushButton::clicked, this, &FrmMainConfigure::cmdSaveConfig_Click);
    connect(CmdConfig, &QPushButton::clicked, this, &FrmMainConfigure::CmdConfig_Click);
    connect(cmdGetOffset, &QPushButton::clicked, this, &FrmMainConfigure::cmdGetOffset_Click);
    connect(cmdClearConfig, &QPushButton::clicked, this, &FrmMainConfigure::cmdClearConfig_Click);
    connect(cmdStartTest, &QPushButton::clicked, this, &FrmMainConfigure::cmdStartTest_Click);
    connect(cmdTestXplaneInterface, &QPushButton::clicked, this, &FrmMainConfigure::cmdTestXplaneInterface_Click);

    // Configure and Test Stand Alone Units
    auto* unitsFrame = new QGroupBox(QStringLiteral("Configure and Test Stand Alone Units"));
    auto* unitsLayout = new QGridLayout(unitsFrame);
    unitsLayout->setVerticalSpacing(TightRows);
    cmdGotoEC = button("cmdGotoEC", QStringLiteral(" Engine Cluster"));
    cmdGotoIOM = button("cmdGotoIOM", QStringLiteral("Input/Output  Module 1"));
    cmdGotoIOM2 = button("cmdGotoIOM2", QStringLiteral("Input/Output  Module 2"));
    cmdGotoFFB = button("cmdGotoFFB", QStringLiteral("Force Feedback Yoke"));
    at = 0;
    for (QPushButton* b : {cmdGotoEC, cmdGotoFFB, cmdGotoIOM, cmdGotoIOM2}) {
        unitsLayout->addWidget(b, at / 2, at % 2);
        ++at;
        b->hide();
        lockedDuringSearch_ << b;
    }
    connect(cmdGotoEC, &QPushButton::clicked, this, &FrmMainConfigure::cmdGotoEC_Click);
    connect(cmdGotoIOM, &QPushButton::clicked, this, &FrmMainConfigure::cmdGotoIOM_Click);
    connect(cmdGotoIOM2, &QPushButton::clicked, this, &FrmMainConfigure::cmdGotoIOM2_Click);
    connect(cmdGotoFFB, &QPushButton::clicked, this, &FrmMainConfigure::cmdGotoFFB_Click);

    // Currrent Configuraton
    auto* listFrame = new QGroupBox(QStringLiteral("Currrent Configuraton "));
    auto* listLayout = new QVBoxLayout(listFrame);
    Configlist = new UnitListBox;
    // The lines pad with blanks: a fixed-width font keeps what they pad in line.
    Configlist->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* delegate = new ColumnDelegate(Configlist);
    Configlist->setItemDelegate(delegate);
    auto* captions = new UnitListHeader(Configlist, delegate,
                                        {QStringLiteral("ID"), QStringLiteral("Device Type"), QStringLiteral("Model"),
                                         QStringLiteral("Version"), QStringLiteral("First Function"),
                                         QStringLiteral("Second Function"), QStringLiteral("Connection Status")});
    listCaptions_ = captions;
    connect(Configlist->horizontalScrollBar(), &QScrollBar::valueChanged, captions, &UnitListHeader::place);
    Configlist->setMinimumHeight(listHeightFor(Configlist, 12));
    Configlist->setObjectName(QStringLiteral("Configlist"));
    Configlist->setToolTip(QStringLiteral("Click on module to configure"));
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 255);
    ProgressBar1->setValue(0);
    CmdSet250 = button("CmdSet250", QStringLiteral("->250"));
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(new QLabel(QStringLiteral("Search Progress")));
    progressRow->addWidget(ProgressBar1, 1);
    progressRow->addWidget(CmdSet250);
    listLayout->addWidget(captions);
    listLayout->addWidget(Configlist, 1);
    listLayout->addLayout(progressRow);
    connect(Configlist, &QListWidget::itemClicked, this, &FrmMainConfigure::Configlist_Click);
    ui::chooseByKeys(Configlist, [this] { Configlist_Click(); });
    connect(CmdSet250, &QPushButton::clicked, this, &FrmMainConfigure::CmdSet250_Click);

    CmdClose = button("CmdClose", QStringLiteral("Close"));
    connect(CmdClose, &QPushButton::clicked, this, &FrmMainConfigure::CmdClose_Click);
    // Close is locked while a search runs, but a close from the window system cannot be: it
    // ends the search and goes as Close does.
    setWayOut([this] {
        if (search_.running())
            leave();
        else
            CmdClose->click();
    });
    lockedDuringSearch_ << CmdClose;

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(20);
    connect(Timer1, &QTimer::timeout, this, &FrmMainConfigure::Timer1_Timer);

    auto* left = new QVBoxLayout;
    left->addWidget(comFrame);
    left->addWidget(xpFrame);
    // Beside the actions rather than under the ports: the unit list below gets the height.
    auto* middle = new QVBoxLayout;
    middle->addWidget(actFrame);
    middle->addWidget(unitsFrame);
    middle->addWidget(genFrame);
    middle->addStretch(1);
    middle->addWidget(fileFrame);
    middle->addWidget(CmdClose);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(middle);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(listFrame, 1);
}

void FrmMainConfigure::Form_Load()
{
    Timer1->start();
}

void FrmMainConfigure::Form_Unload()
{
    Timer1->stop();
    // A search still waiting ends at its next step and leaves the closed window alone.
    search_.cancel();
}

void FrmMainConfigure::Form_Activate()
{
    // The search refreshes the window itself when it ends.
    if (search_.running())
        return;
    QScopedValueRollback<bool> quiet(programmatic_, true);

    ProbeComPorts();
    for (ComRow& row : com_)
        row.current->setText(QStringLiteral("0"));
    boxRemotePort->setText(T.RemotePortText);
    InitConstants();

    if (T.ComPortBus < 1) {
        Cmdsearch->hide();
    } else {
        com_[RowBus].current->setText(QString::number(T.ComPortBus));
        Cmdsearch->show();
    }
    const std::pair<Row, QPushButton*> units[] = {{RowEC, cmdGotoEC}, {RowIOM1, cmdGotoIOM}, {RowIOM2, cmdGotoIOM2}};
    for (const auto& [row, goButton] : units) {
        if (portSetting(row) < 1) {
            goButton->hide();
        } else {
            com_[row].current->setText(QString::number(portSetting(row)));
            goButton->show();
        }
    }
    if (T.ComPortYoke1 > 0)
        com_[RowYoke1].current->setText(QString::number(T.ComPortYoke1));
    if (T.ComPortYoke2 > 0)
        com_[RowYoke2].current->setText(QString::number(T.ComPortYoke2));
    cmdGotoFFB->setVisible(T.ComPortYoke1 > 0 || T.ComPortYoke2 > 0);

    CurrentConfigFile->setText(T.CurrentConfigFile);

    int lights = -1;
    if (T.LightsMode == 1)
        lights = 1;
    else if (T.LightsMode == 2)
        lights = 2;
    else if (T.LightsMode == 0 && (T.LightsMask == 0 || T.LightsMask == 32))
        lights = 0;
    else if (T.LightsMode == 0 && T.LightsMask == 1)
        lights = 3;
    else if (T.LightsMode == 0 && T.LightsMask == 63)
        lights = 4;
    if (lights >= 0)
        ComboLights->setCurrentIndex(lights);

    rebuildUnitList();

    if (T.XferInterval != 0) {
        // An interval outside the slider's range still shows as stored in the box.
        SliderXferTtimerProcess->setValue(T.XferInterval);
        BoxXferTimerProcess->setText(QString::number(T.XferInterval));
    } else {
        SliderXferTtimerProcess->setValue(40);
    }

    boxRemoteIP->setText(T.RemoteHostText);
    boxLocalPort->setText(T.LocalPortText);
    // Shows the stored byte order and keeps it.
    if (T.ByteOrderReverse != 0)
        OptionByteOrderReverse->setChecked(true);
    else
        OptionByteOrderNormal->setChecked(true);
    CheckBlockUsel->setChecked(T.NoUsel != 0);
}

void FrmMainConfigure::ProbeComPorts()
{
    for (ComRow& row : com_) {
        row.combo->clear();
        row.combo->addItem(QStringLiteral("0"));
    }
    // The gauge bus's own serial control: busy while the gauge-bus port is open.
    CommPort& control = SerialControl(SerialDevice::Bus);
    for (int n = 1; n <= 16; ++n) {
        bool ok = true;
        try {
            control.setCommPort(n);
        } catch (const std::exception&) {
            ok = false;
        }
        try {
            control.setPortOpen(true);
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok)
            continue;
        for (ComRow& row : com_)
            row.combo->addItem(QString::number(n));
        try {
            control.setPortOpen(false);
        } catch (const std::exception&) {
        }
    }
    for (ComRow& row : com_)
        row.combo->setCurrentIndex(0);
}

int16_t& FrmMainConfigure::portSetting(Row row)
{
    switch (row) {
    case RowBus:
        return T.ComPortBus;
    case RowEC:
        return T.ComPortEC;
    case RowIOM1:
        return T.ComPortIOM1;
    case RowIOM2:
        return T.ComPortIOM2;
    case RowYoke1:
        return T.ComPortYoke1;
    case RowYoke2:
    default:
        return T.ComPortYoke2;
    }
}

void FrmMainConfigure::setCommport(Row row)
{
    if (search_.running())
        return;
    const int16_t n = portNumberFromText(com_[row].combo->currentText());
    com_[row].current->setText(QString::number(n));
    portSetting(row) = n;
    if (n != 0)
        OpenSerialPorts();
    else
        CloseSerialPorts();
    if (row == RowEC)
        cmdGotoEC->setVisible(n != 0);
    else if (row == RowIOM1)
        cmdGotoIOM->setVisible(n != 0);
    else if (row == RowIOM2)
        cmdGotoIOM2->setVisible(n != 0);
    Form_Activate();
}

void FrmMainConfigure::cmdSetCommport_Click() { setCommport(RowBus); }
void FrmMainConfigure::cmdSetCommportEC_Click() { setCommport(RowEC); }
void FrmMainConfigure::cmdSetCommportIOM_Click() { setCommport(RowIOM1); }
void FrmMainConfigure::cmdSetCommportIOM2_Click() { setCommport(RowIOM2); }
void FrmMainConfigure::cmdSetCommportYoke1_Click() { setCommport(RowYoke1); }
void FrmMainConfigure::cmdSetCommportYoke2_Click() { setCommport(RowYoke2); }

void FrmMainConfigure::cmdSetUDP_Click()
{
    T.RemoteHostText = boxRemoteIP->text();
    T.RemotePortText = boxRemotePort->text();
    T.LocalPortText = boxLocalPort->text();
    T.ByteOrderReverse = OptionByteOrderNormal->isChecked() ? 0 : 1;
    T.NoUsel = CheckBlockUsel->isChecked() ? 1 : 0;
    resolveSimulatorHost(true);
}

void FrmMainConfigure::ComboLights_Click()
{
    const int i = ComboLights->currentIndex();
    if (i < 0 || i >= int(LightsEntries.size()))
        return;
    const LightsEntry& e = LightsEntries[size_t(i)];
    // Only the user's pick is an edit; the window's own selection only shows the setting.
    if (!programmatic_ && (T.LightsMode != e.mode || T.LightsMask != e.mask))
        T.ConfigChanged = 1;
    T.LightsMode = e.mode;
    T.LightsMask = e.mask;
}

void FrmMainConfigure::SliderXferTtimerProcess_Scroll()
{
    if (programmatic_)
        return;
    BoxXferTimerProcess->setText(QString::number(SliderXferTtimerProcess->value()));
    T.XferInterval = int16_t(SliderXferTtimerProcess->value());
}

void FrmMainConfigure::Timer1_Timer()
{
    search_.timerTick();
    if (ReplyTimeout > 0)
        --ReplyTimeout;
}

void FrmMainConfigure::rebuildUnitList()
{
    // The keyboard goes on from the unit it left, as after a dialog it opened closes.
    const QListWidgetItem* current = Configlist->currentItem();
    const std::optional<int> id = current ? UnitList::idFromLine(current->text()) : std::nullopt;
    Configlist->clear();
    Configlist->addItems(UnitList::unitLines());
    for (int r = 0; id && r < Configlist->count(); ++r)
        if (UnitList::idFromLine(Configlist->item(r)->text()) == id)
            Configlist->setCurrentRow(r);
    auto* captions = static_cast<UnitListHeader*>(listCaptions_);
    captions->setSearchLayout(false);
    captions->refresh();
}

void FrmMainConfigure::setSearchRunning(bool running)
{
    if (running) {
        // Search greys out under the focus, and Qt would hand the focus on to "->250", where
        // a second press meant to start the search cuts it short. It waits on the progress,
        // where a key does nothing; Tab still reaches "->250".
        QWidget* had = focusWidget();
        if (had == Configlist || lockedDuringSearch_.contains(had)) {
            focusBeforeSearch_ = had;
            ProgressBar1->setFocus(Qt::OtherFocusReason);
        }
    }
    Configlist->setEnabled(!running);
    // Nothing that closes the window, changes ports or reloads tables while the search waits.
    for (QWidget* w : lockedDuringSearch_)
        w->setEnabled(!running);
    if (!running && focusWidget() == ProgressBar1) {
        // Back where it was, as after any button.
        QWidget* back = focusBeforeSearch_ ? focusBeforeSearch_.data() : Cmdsearch;
        if (back->isVisibleTo(this) && back->isEnabled())
            back->setFocus(Qt::OtherFocusReason);
    }
    if (!running)
        focusBeforeSearch_.clear();
}

void FrmMainConfigure::Cmdsearch_Click()
{
    if (search_.running())
        return;
    OpenSerialPorts();
    Configlist->clear();
    static_cast<UnitListHeader*>(listCaptions_)->setSearchLayout(true);
    setSearchRunning(true);
    if (!Timer1->isActive())
        Timer1->start();
    QPointer<FrmMainConfigure> self(this);
    BusSearch::Hooks hooks;
    hooks.progress = [this](int id) { ProgressBar1->setValue(id); };
    hooks.appendLine = [this](const QString& line) { Configlist->addItem(line); };
    const bool completed = search_.run(hooks);
    if (!self)
        return;
    static_cast<UnitListHeader*>(listCaptions_)->setSearchLayout(false);
    setSearchRunning(false);
    if (completed && isFormLoaded())
        Form_Activate();
}

void FrmMainConfigure::CmdSet250_Click() { search_.jumpTo250(); }

void FrmMainConfigure::Configlist_Click()
{
    if (search_.running())
        return;
    QListWidgetItem* item = Configlist->currentItem();
    if (!item)
        return;
    OpenSerialPorts();
    const std::optional<int> id = UnitList::idFromLine(item->text());
    if (!id || *id < 1 || *id > GaugeStoredLast)
        return;
    const GaugeEntry& g = T.GaugeRecord[*id];
    T.CurrentGaugeID = int16_t(*id);
    T.CurrentGaugeTypeName = dialogTypeName(g.GaugeType);
    T.ConfigChanged = 1;
    showUnitDialog(unitDialogFor(g.GaugeType, g.GaugeModel, g.GaugeVersion));
}

void returnToConfigWindow()
{
    if (auto* config = Forms::existing<FrmMainConfigure>(); config && config->isFormLoaded())
        Forms::activate(config);
}

void FrmMainConfigure::showUnitDialog(UnitDialog dialog) { openUnitDialog(dialog); }

void FrmMainConfigure::cmdSaveConfig_Click() { Forms::show<SaveConfig>(); }

void FrmMainConfigure::CmdConfig_Click() { Forms::show<frmListFunctions>(); }

void FrmMainConfigure::cmdGetOffset_Click() { Forms::show<GetOffsetlist>(); }

void FrmMainConfigure::cmdClearConfig_Click()
{
    if (!MsgBoxYesNo(ClearQuestion, DefaultAnswer::No))
        return;
    for (int id = 1; id <= GaugeStoredLast; ++id) {
        GaugeEntry& g = T.GaugeRecord[id];
        const uint8_t status = g.GaugeStatus;
        g = GaugeEntry{};
        g.GaugeStatus = status;
    }
    Form_Activate();
}

void FrmMainConfigure::cmdStartTest_Click()
{
    OpenSerialPorts();
    Forms::show<frmTestGauges>();
}

void FrmMainConfigure::cmdTestXplaneInterface_Click()
{
    Forms::show<frmTestXplaneInterface>();
}

void FrmMainConfigure::cmdGotoEC_Click()
{
    OpenSerialPorts();
    Forms::get<frmStatusEC>();
    Forms::get<frmTestEC>();
    Forms::show<frmTestEC>();
}

void FrmMainConfigure::cmdGotoIOM_Click()
{
    T.CurrentGaugeID = 1000;
    Forms::get<frmStatusIOM>();
    openUnitDialog(UnitDialog::ConfigIOM);
}

void FrmMainConfigure::cmdGotoIOM2_Click()
{
    T.CurrentGaugeID = 2000;
    Forms::get<frmstatusIOM2>();
    openUnitDialog(UnitDialog::ConfigIOM);
}

void FrmMainConfigure::cmdGotoFFB_Click() { Forms::show<frmStatusFFB>(); }

bool FrmMainConfigure::unsavedChangesMayGo()
{
    return !Forms::isLoaded<FrmMainConfigure>() || T.ConfigChanged == 0 || MsgBoxYesNo(UnsavedQuestion, DefaultAnswer::No);
}

void FrmMainConfigure::CmdClose_Click()
{
    if (search_.running())
        return;
    leave();
}

void FrmMainConfigure::leave()
{
    if (!unsavedChangesMayGo())
        return;
    // Nothing more of a search still waiting goes out; it ends at its next step.
    search_.cancel();
    CloseSerialPorts();
    Timer1->stop();
    if (ConfigFromRunWindow != 0)
        Forms::show<frmStatus>();
    else
        Forms::show<frmMain>();
    Forms::unload<FrmMainConfigure>();
}
