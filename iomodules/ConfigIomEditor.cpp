#include "iomodules/ConfigIomEditor.h"

#include "iomodules/ConfigIOM.h"
#include "iomodules/IomTable.h"
#include "platform/Num.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

void IomPointEditor::Form_Load()
{
    if (!layout())
        new QVBoxLayout(this);
    build(replaceContent(this, content_));
    loaded();
    adjustSize();
}

void IomPointEditor::Form_Unload()
{
    // Back to the module dialog, whose grid then shows what changed.
    if (auto* d = Forms::existing<ConfigIOM>(); d && d->isFormLoaded())
        Forms::activate(d);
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
