// Lists of one record a line: every line break a record's text holds shows as one mark, and
// the record's line is one line high.
#include "platform/ui/OneLineDelegate.h"

#include <QListWidget>
#include <gtest/gtest.h>

namespace {

TEST(OneLineDelegate, EveryLineBreakBecomesOneMark)
{
    const QString m = ui::LineBreakMark;
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("#1:sim/a[0]\r\n#2:sim/b[1]\r\n"), QStringLiteral("#1:sim/a[0]") + m + QStringLiteral("#2:sim/b[1]") + m},
        {QStringLiteral("one\ntwo"), QStringLiteral("one") + m + QStringLiteral("two")},
        {QStringLiteral("one\rtwo"), QStringLiteral("one") + m + QStringLiteral("two")},
        {QStringLiteral("one\r\rtwo"), QStringLiteral("one") + m + m + QStringLiteral("two")},
        // What Qt's views make of a line feed before a delegate sees the text.
        {QStringLiteral("one\r") + QChar(QChar::LineSeparator) + QStringLiteral("two"), QStringLiteral("one") + m + QStringLiteral("two")},
        {QStringLiteral("one") + QChar(QChar::ParagraphSeparator) + QStringLiteral("two"), QStringLiteral("one") + m + QStringLiteral("two")},
        {QStringLiteral("no break"), QStringLiteral("no break")},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(ui::oneLine(text), shown) << text.toStdString();
}

TEST(OneLineDelegate, ARecordWithLineBreaksTakesOneLine)
{
    QListWidget list;
    list.setItemDelegate(new ui::OneLineDelegate(&list));
    list.addItem(QStringLiteral("300, XP version, #1:sim/version/xplane_internal_version"));
    list.addItem(QStringLiteral("052, Fuel, #1:sim/cockpit2/fuel/fuel_quantity[0]\r\n#2:sim/cockpit2/fuel/fuel_quantity[1]\r\n, 07, 001"));
    list.addItem(QStringLiteral("053, Oil, #1:sim/a\n#2:sim/b\n"));
    const int line = list.sizeHintForRow(0);
    for (int r = 1; r < list.count(); ++r) {
        EXPECT_EQ(list.sizeHintForRow(r), line) << r;
        // Wide enough for the whole record with its marks, so sideways scrolling reaches its end.
        const QString shown = ui::oneLine(list.item(r)->text());
        EXPECT_GE(list.sizeHintForIndex(list.model()->index(r, 0)).width(), list.fontMetrics().horizontalAdvance(shown)) << r;
        // The item keeps its text: the window's code reads it.
        EXPECT_TRUE(list.item(r)->text().contains(QLatin1Char('\n'))) << r;
    }
}

}  // namespace
