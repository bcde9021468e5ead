#pragma once
// What a look at a window would show: it fits a 1366x768 screen (with a title bar), and
// every text in a box, label or button is drawn whole. With KAVIX_SCREENSHOTS set to a
// folder each checked window is also saved there as <objectName>.png.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <gtest/gtest.h>

namespace layout {

constexpr int ScreenWidth = 1366;
constexpr int ScreenHeight = 768;
constexpr int TitleBar = 30;

inline void settle(QWidget* w)
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    w->ensurePolished();
    if (w->layout())
        w->layout()->activate();
}

// Texts that do not fit where they are drawn, as "objectName/class: text".
inline QStringList clippedTexts(QWidget* window)
{
    QStringList out;
    auto name = [](QWidget* c) {
        return (c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName());
    };
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(window) || c->width() <= 0)
            continue;
        const QFontMetrics fm(c->font());
        if (auto* e = qobject_cast<QLineEdit*>(c)) {
            if (qobject_cast<QComboBox*>(e->parentWidget()))
                continue;  // checked with its combo box
            const QString t = e->text().isEmpty() ? e->placeholderText() : e->text();
            // The frame and the edit's own margins take about 2 + 2 px a side.
            const int room = e->contentsRect().width() - e->textMargins().left() - e->textMargins().right() - 4;
            if (!t.isEmpty() && fm.horizontalAdvance(t) > room)
                out << name(c) + QStringLiteral(": ") + t;
        } else if (auto* b = qobject_cast<QComboBox*>(c)) {
            QStyleOptionComboBox opt;
            opt.initFrom(b);
            opt.editable = b->isEditable();
            const QRect field = b->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, b);
            const QString t = b->currentText();
            if (!t.isEmpty() && fm.horizontalAdvance(t) > field.width() - (b->isEditable() ? 4 : 0))
                out << name(c) + QStringLiteral(": ") + t;
        } else if (auto* l = qobject_cast<QLabel*>(c)) {
            if (l->text().isEmpty() || l->textFormat() == Qt::RichText)
                continue;
            if (l->wordWrap()) {
                if (l->heightForWidth(l->contentsRect().width()) > l->contentsRect().height())
                    out << name(c) + QStringLiteral(": ") + l->text();
                continue;
            }
            int widest = 0;
            for (const QString& line : l->text().split(QLatin1Char('\n')))
                widest = qMax(widest, fm.horizontalAdvance(line));
            if (widest > l->contentsRect().width())
                out << name(c) + QStringLiteral(": ") + l->text();
        } else if (auto* a = qobject_cast<QAbstractButton*>(c)) {
            if (a->text().isEmpty())
                continue;
            if (a->sizeHint().width() > a->width() + 1)
                out << name(c) + QStringLiteral(": ") + a->text();
        }
    }
    return out;
}

inline void saveScreenshot(QWidget* w, const QString& name)
{
    const QByteArray dir = qgetenv("KAVIX_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The whole check for one shown window.
inline void expectWholeAndOnScreen(QWidget* w, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    settle(w);
    saveScreenshot(w, name);
    const QSize s = w->frameGeometry().size();
    EXPECT_LE(s.width(), ScreenWidth) << s.width() << "x" << s.height();
    EXPECT_LE(s.height(), ScreenHeight - TitleBar) << s.width() << "x" << s.height();
    const QStringList clipped = clippedTexts(w);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QStringLiteral("\n")).toStdString();
}

}  // namespace layout
