#include "iomodules/ui/ConfigIomEditor.h"

#include "iomodules/ui/ConfigIOM.h"
#include "iomodules/IomTable.h"
#include "platform/MsgBox.h"
#include "platform/Num.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

IomPointEditor::IomPointEditor(int16_t kind, int lastCategory) : kind_(kind), lastCategory_(lastCategory) {}

void IomPointEditor::Form_Load()
{
    if (!layout())
        new QVBoxLayout(this);
    build(replaceContent(this, content_));
    fillQuiet(ComboClass, categoryNames(lastCategory_));
    loaded();
}

void IomPointEditor::Form_Unload()
{
    // Back to the module dialog, whose grid then shows what changed.
    if (auto* d = Forms::existing<ConfigIOM>(); d && d->isFormLoaded())
        Forms::activate(d);
}

QLineEdit* IomPointEditor::box(QWidget* parent, const char* name, const QString& text, bool readOnly)
{
    auto* b = named(new QLineEdit(text, parent), name);
    b->setReadOnly(readOnly);
    return b;
}

std::optional<double> IomPointEditor::boxNumber(const QLineEdit* b)
{
    bool ok = false;
    const double v = b->text().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

void IomPointEditor::makeButtons(QWidget* parent, QBoxLayout* into)
{
    CmdSet = named(new QPushButton(QStringLiteral("Apply"), parent), "CmdSet");
    CmdClear = named(new QPushButton(QStringLiteral("Clear"), parent), "CmdClear");
    CmdExit = named(new QPushButton(QStringLiteral("Close"), parent), "CmdExit");
    for (QPushButton* b : {CmdSet, CmdClear, CmdExit})
        into->addWidget(b);
    connect(CmdSet, &QPushButton::clicked, this, &IomPointEditor::CmdSet_Click);
    connect(CmdClear, &QPushButton::clicked, this, &IomPointEditor::CmdClear_Click);
    connect(CmdExit, &QPushButton::clicked, this, &IomPointEditor::CmdExit_Click);
}

QGridLayout* IomPointEditor::pointRows(QWidget* parent, const QString& pointCaption, QComboBox* functions,
                                       const QString& descriptionCaption)
{
    auto* g = new QGridLayout;
    g->addWidget(new QLabel(pointCaption, parent), 0, 0);
    g->addWidget(SwitchLabel, 0, 1, Qt::AlignLeft);
    g->addWidget(new QLabel(QStringLiteral("Category:"), parent), 1, 0);
    g->addWidget(ComboClass, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Function:"), parent), 2, 0);
    g->addWidget(functions, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Nr:"), parent), 2, 2);
    g->addWidget(ComboSeqNr, 2, 3);
    g->addWidget(new QLabel(descriptionCaption, parent), 3, 0);
    g->addWidget(FunctionFullName, 3, 1, 1, 3);
    return g;
}

void IomPointEditor::CmdClear_Click()
{
    clearIomRow(CurrentIoRow);
    Forms::unloadForm(this);
}

void IomPointEditor::CmdExit_Click() { Forms::unloadForm(this); }

void IomPointEditor::resetSeqNr()
{
    fillQuiet(ComboSeqNr, seqNrItems());
    ComboSeqNr->setCurrentIndex(0);
}

bool IomPointEditor::selectCategory(int category)
{
    fillQuiet(ComboClass, categoryNames(lastCategory_));
    if (!selectPosition(ComboClass, category))
        return false;
    FunctionFullName->clear();
    return true;
}

int IomPointEditor::listedFunction() const
{
    const int p = functionList->currentIndex();
    return p >= 0 && size_t(p) < FunctionByListIndex.size() ? FunctionByListIndex[size_t(p)] : -1;
}

const FunctionEntry* IomPointEditor::showListedFunction()
{
    const int n = listedFunction();
    if (n < 0)
        return nullptr;
    const FunctionEntry& f = T.FunctionTable[size_t(n)];
    FunctionFullName->setText(f.FunctionFullName);
    boxMinimumValue->setText(number(f.FunctionMinimum));
    boxMaximumValue->setText(number(f.FunctionMaximum));
    return &f;
}

IomRow IomPointEditor::pointRow() const
{
    IomRow r = tableRow();
    r.IomOwner = T.CurrentGaugeID;
    r.IomKind = kind_;
    r.IomIndex = CurrentIoIndex;
    return r;
}

void IomPointEditor::setFunction(IomRow& row, int function) const
{
    row.IomClass = int16_t(ComboClass->currentIndex());
    row.IomFunction = int16_t(function);
    row.IomSeqNr = uint8_t(std::max(1, ComboSeqNr->currentIndex()));
}

bool IomPointEditor::applyRow(const IomRow& row)
{
    if (storeRow(row))
        return true;
    MsgBox(IomEditorTexts::DefinitionWrong);
    return false;
}

IomRow IomPointEditor::tableRow()
{
    const int r = CurrentIoRow;
    if (r >= 1 && r < T.IomCount && size_t(r) < T.IomTable.size())
        return T.IomTable[size_t(r)];
    return IomRow{};
}

bool IomPointEditor::storeRow(const IomRow& row)
{
    if (CurrentIoRow < 1 || CurrentIoRow >= T.IomCount || size_t(CurrentIoRow) >= T.IomTable.size()) {
        if (!appendIomRow())
            return false;
    }
    T.IomTable[size_t(CurrentIoRow)] = row;
    return true;
}

void IomPointEditor::fillQuiet(QComboBox* box, const QStringList& items)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
}

bool IomPointEditor::selectPosition(QComboBox* box, int position)
{
    if (position < 0 || position >= box->count())
        return false;
    box->setCurrentIndex(position);
    return true;
}

QStringList IomPointEditor::categoryNames(int last)
{
    QStringList l;
    for (int c = 0; c <= last; ++c)
        l << T.FunctionClassName[size_t(c)];
    return l;
}

QStringList IomPointEditor::seqNrItems()
{
    return {QStringLiteral("---"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
}

void IomPointEditor::fillFunctions(QComboBox* box, int category, bool (*fits)(int kind), bool numbered, int stored)
{
    QStringList items;
    FunctionByListIndex.clear();
    for (int n = 0; n <= FunctionStoredLast; ++n) {
        const FunctionEntry& f = T.FunctionTable[size_t(n)];
        if (f.FunctionClass != category || (fits && !fits(f.FunctionKind)))
            continue;
        if (n == stored)
            foundAt = int(items.size());
        FunctionByListIndex.push_back(int16_t(n));
        items << (numbered ? Format(n, QStringLiteral("000")) + QStringLiteral(". ") + f.FunctionShortName
                           : f.FunctionShortName);
    }
    fillQuiet(box, items);
}

void IomPointEditor::setQuiet(QSlider* s, int v)
{
    const QSignalBlocker block(s);
    s->setValue(v);
}

void IomPointEditor::paintPair(QRadioButton* chosen, QRadioButton* other)
{
    const auto paint = [](QRadioButton* b, const QColor& c) {
        QPalette p = b->palette();
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::ButtonText, c);
        b->setPalette(p);
    };
    paint(chosen, QColor(192, 0, 0));
    paint(other, QColor(0, 0, 128));
}

QString IomPointEditor::number(double v)
{
    // Whole values as whole numbers; others to the single precision the table holds.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 7);
}
