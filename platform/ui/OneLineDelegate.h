#pragma once
// Lists of one record a line: a line break inside a record's text (a function named by two
// datarefs) is drawn as a visible mark, so the record keeps to one line. The item's own
// text, which the window's code reads, stays as it is.

#include <QRegularExpression>
#include <QStyledItemDelegate>

namespace ui {

inline const QString LineBreakMark = QStringLiteral(" \u21B5 ");

inline QString oneLine(QString text)
{
    // Qt's item views turn a line feed into a line separator before this sees the text.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r\u2028|[\r\n\u2028\u2029]"));
    return text.replace(lineBreak, LineBreakMark);
}

class OneLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = oneLine(option->text);
    }
};

}  // namespace ui
