#include "configui/ui/frmListFunctions.h"

#include "platform/ui/Controls.h"
#include "platform/ui/ListChoice.h"
#include "platform/ui/OneLineDelegate.h"

#include "config/Constants.h"
#include "config/ui/SaveConfig.h"
#include "config/Tables.h"
#include "configui/FunctionListing.h"
#include "platform/MsgBox.h"

#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextOption>
#include <QVBoxLayout>

namespace {

const QString MsgNotSaved = QStringLiteral("Updates are not saved yet; Continue?");
const QString FilterOnStyle = QStringLiteral("background-color: rgb(255, 0, 0);");

// Draws list lines with tab stops given in dialog units (a quarter of the font's average
// character width), so the columns line up as the list's design asks; one function a line.
class TabStopDelegate : public ui::OneLineDelegate {
public:
    TabStopDelegate(QList<int> stopsDlu, QObject* parent) : ui::OneLineDelegate(parent), stops_(std::move(stopsDlu)) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : nullptr;
        if (style)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
        const qreal unit = QFontMetricsF(opt.font).averageCharWidth() / 4.0;
        QList<QTextOption::Tab> tabs;
        for (int d : stops_)
            tabs.append(QTextOption::Tab(d * unit, QTextOption::LeftTab));
        QTextOption to;
        to.setTabs(tabs);
        to.setWrapMode(QTextOption::NoWrap);
        p->save();
        p->setFont(opt.font);
        p->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(QRectF(opt.rect).adjusted(2, 0, 0, 0), text, to);
        p->restore();
    }

private:
    QList<int> stops_;
};

using ui::named;

}  // namespace

frmListFunctions::frmListFunctions(QWidget* parent) : KForm(parent)
{
    setObjectName(QStringLiteral("frmListFunctions"));
    setWindowTitle(QStringLiteral("List available functions"));

    Configlist = named(new QListWidget(this), "Configlist");
    Configlist->setFont(QFont(QStringLiteral("Arial")));
    Configlist->setToolTip(QStringLiteral("Click to change description"));
    Configlist->setMinimumWidth(640);
    Configlist->setItemDelegate(new TabStopDelegate({10, 20, 125, 175, 250}, Configlist));
    Label1 = named(new QLabel(QStringLiteral("Nr"), this), "Label1");
    // Number and short name show the clicked function; only its description is edited here.
    BoxFxNr = ui::displayBox(this, "BoxFxNr");
    A = named(new QLabel(QStringLiteral("Name"), this), "A");
    ShortName = ui::displayBox(this, "ShortName");
    label3 = named(new QLabel(QStringLiteral("Category"), this), "label3");
    Category = named(new QLineEdit(this), "Category");
    Label2 = named(new QLabel(QStringLiteral("Signal Type"), this), "Label2");
    Signaltype = named(new QLineEdit(this), "Signaltype");
    Label4 = named(new QLabel(QStringLiteral("Description"), this), "Label4");
    FullName = named(new QPlainTextEdit(this), "FullName");
    FullName->setToolTip(QStringLiteral("User can change the function description"));
    // The list takes the window's height; a description needs a few lines.
    const int frames = 2 * Configlist->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    Configlist->setMinimumHeight(12 * (QFontMetrics(Configlist->font()).lineSpacing() + 2) + frames);
    FullName->setMaximumHeight(4 * FullName->fontMetrics().lineSpacing() + frames);
    CmdFilterClassOn = named(new QPushButton(QStringLiteral("Filter On"), this), "CmdFilterClassOn");
    cmdFilterClassOff = named(new QPushButton(QStringLiteral("Filter Off"), this), "cmdFilterClassOff");
    CmdFilterTypeOn = named(new QPushButton(QStringLiteral("Filter On"), this), "CmdFilterTypeOn");
    CmdFilterTypeOff = named(new QPushButton(QStringLiteral("Filter Off"), this), "CmdFilterTypeOff");
    Command1 = named(new QPushButton(QStringLiteral("Refresh"), this), "Command1");
    CmdSave = named(new QPushButton(QStringLiteral("Update"), this), "CmdSave");
    CmdSave->setToolTip(QStringLiteral("Click to update description"));
    CmdFile = named(new QPushButton(QStringLiteral("Save as..."), this), "CmdFile");
    CmdFile->setToolTip(QStringLiteral("Save the configuration to disk"));
    CmdClose = named(new QPushButton(QStringLiteral("Close"), this), "CmdClose");

    auto* details = new QGridLayout;
    details->addWidget(Label1, 0, 0);
    details->addWidget(A, 0, 1);
    details->addWidget(label3, 0, 2);
    details->addWidget(Label2, 0, 3);
    details->addWidget(BoxFxNr, 1, 0);
    details->addWidget(ShortName, 1, 1);
    details->addWidget(Category, 1, 2);
    details->addWidget(Signaltype, 1, 3);
    details->addWidget(CmdFilterClassOn, 2, 2);
    details->addWidget(CmdFilterTypeOn, 2, 3);
    details->addWidget(cmdFilterClassOff, 3, 2);
    details->addWidget(CmdFilterTypeOff, 3, 3);
    details->addWidget(Label4, 4, 0, 1, 4);
    details->addWidget(FullName, 5, 0, 1, 4);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command1, CmdSave, CmdFile, CmdClose})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Configlist, 1);
    layout->addLayout(details);
    layout->addLayout(buttons);

    connect(Configlist, &QListWidget::itemClicked, this, [this] { Configlist_Click(); });
    // A line reached by the keys shows its function as a click does.
    connect(Configlist, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            Configlist_Click();
    });
    ui::chooseByKeys(Configlist, [this] { Configlist_Click(); });
    connect(Command1, &QPushButton::clicked, this, &frmListFunctions::Command1_Click);
    connect(CmdFilterClassOn, &QPushButton::clicked, this, &frmListFunctions::CmdFilterClassOn_Click);
    connect(cmdFilterClassOff, &QPushButton::clicked, this, &frmListFunctions::cmdFilterClassOff_Click);
    connect(CmdFilterTypeOn, &QPushButton::clicked, this, &frmListFunctions::CmdFilterTypeOn_Click);
    connect(CmdFilterTypeOff, &QPushButton::clicked, this, &frmListFunctions::CmdFilterTypeOff_Click);
    connect(CmdSave, &QPushButton::clicked, this, &frmListFunctions::CmdSave_Click);
    connect(CmdFile, &QPushButton::clicked, this, &frmListFunctions::CmdFile_Click);
    connect(CmdClose, &QPushButton::clicked, this, &frmListFunctions::CmdClose_Click);
}

QString frmListFunctions::fullNameText() const
{
    QString t = FullName->toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void frmListFunctions::setFullNameText(const QString& text) { FullName->setPlainText(text); }

void frmListFunctions::Form_Load()
{
    TypeFilterOn = 0;
    CategoryFilterOn = 0;
    markFilterButton(CmdFilterTypeOn, false);
    markFilterButton(CmdFilterClassOn, false);
    for (int k = 0; k < 8; ++k)
        SignalTypeNames[k] = ::SignalTypeNames[k];
    Command1_Click();
}

void frmListFunctions::Command1_Click()
{
    FunctionListFilter f;
    f.typeOn = TypeFilterOn == 1;
    f.type = Signaltype->text();
    f.categoryOn = CategoryFilterOn == 1;
    f.category = Category->text();
    Configlist->clear();
    Configlist->addItems(functionListingLines(f));
}

void frmListFunctions::Configlist_Click()
{
    const QListWidgetItem* item = Configlist->currentItem();
    if (!item)
        return;
    const int n = functionListingNumber(item->text());
    SelectedFunction = int16_t(n);
    if (n < 1 || n > FunctionStoredLast)
        return;
    const FunctionEntry& f = T.FunctionTable[n];
    ShownFunction = int16_t(n);
    BoxFxNr->setText(QString::number(n));
    ShortName->setText(f.FunctionShortName);
    setFullNameText(f.FunctionFullName);
    Signaltype->setText(f.FunctionKind < SignalTypeNames.size() ? SignalTypeNames[f.FunctionKind] : QString());
    Category->setText(f.FunctionClass <= FunctionClassLast ? T.FunctionClassName[f.FunctionClass] : QString());
}

void frmListFunctions::markFilterButton(QPushButton* b, bool on) { b->setStyleSheet(on ? FilterOnStyle : QString()); }

void frmListFunctions::CmdFilterClassOn_Click()
{
    CategoryFilterOn = 1;
    markFilterButton(CmdFilterClassOn, true);
    Command1_Click();
}

void frmListFunctions::cmdFilterClassOff_Click()
{
    CategoryFilterOn = 0;
    markFilterButton(CmdFilterClassOn, false);
    Command1_Click();
}

void frmListFunctions::CmdFilterTypeOn_Click()
{
    TypeFilterOn = 1;
    markFilterButton(CmdFilterTypeOn, true);
    Command1_Click();
}

void frmListFunctions::CmdFilterTypeOff_Click()
{
    TypeFilterOn = 0;
    markFilterButton(CmdFilterTypeOn, false);
    Command1_Click();
}

void frmListFunctions::CmdSave_Click()
{
    // The description belongs to the function the boxes show; a click on a separator line
    // leaves those boxes as they were, so it must not send the text anywhere else.
    const int n = ShownFunction;
    if (n < 1 || n > FunctionStoredLast)
        return;
    T.FunctionTable[n].FunctionFullName = fullNameText();
    Command1_Click();
    DescriptionsChanged = 1;
}

void frmListFunctions::CmdFile_Click()
{
    DescriptionsChanged = 0;
    Forms::show<SaveConfig>();
}

void frmListFunctions::CmdClose_Click()
{
    if (DescriptionsChanged == 1 && !MsgBoxYesNo(MsgNotSaved, DefaultAnswer::No))
        return;
    Forms::unloadForm(this);
}
