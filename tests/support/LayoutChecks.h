#pragma once
// What a look at a window would show: it fits the screen (with its frame), and
// every text in a box, label or button is drawn whole. With KAVIX_SCREENSHOTS set to a
// folder each checked window is also saved there as <objectName>.png.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QStyledItemDelegate>
#include <QStyleOptionComboBox>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <typeinfo>

#include "WaitFor.h"
#include "platform/ui/OneLineDelegate.h"
#include "platform/ui/ScreenFit.h"

namespace layout {

// Pixels between a text and the lines of the box drawn around it.
constexpr int FramedTextGap = 2;

inline void settle(QWidget* w)
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    w->ensurePolished();
    if (w->layout())
        w->layout()->activate();
}

// Waits until the window system has shown the window where it placed it, in its frame, and
// the window has taken its place and size there: only then can a test judge where it stands
// and how it is framed. False when that never came.
inline bool placed(QWidget* w)
{
    const bool shown = waitFor([w] {
        return ui::placedOnScreen(w) && w->windowHandle()->isExposed() && !w->windowHandle()->frameMargins().isNull();
    });
    settle(w);
    return shown;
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
            // A text in a box keeps clear of the box's lines.
            const int clear = l->frameWidth() > 0 ? 2 * FramedTextGap : 0;
            if (widest + clear > l->contentsRect().width())
                out << name(c) + QStringLiteral(": ") + l->text();
        } else if (auto* v = qobject_cast<QListView*>(c)) {
            // A list of plain lines shows each whole, or scrolls sideways as far as its
            // longest line; a list that wraps its lines gives each the height it needs. Lists
            // drawn in columns by a delegate of their own are tables and may scroll.
            if (typeid(*v->itemDelegate()) != typeid(QStyledItemDelegate) &&
                typeid(*v->itemDelegate()) != typeid(ui::OneLineDelegate))
                continue;
            const bool scrolls = !v->wordWrap() && v->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            const int room = v->viewport()->width() + (scrolls ? v->horizontalScrollBar()->maximum() : 0);
            const QFontMetrics lfm(v->font());
            const int rows = qMin(v->model()->rowCount(v->rootIndex()), 400);
            for (int r = 0; r < rows; ++r) {
                const QModelIndex i = v->model()->index(r, v->modelColumn(), v->rootIndex());
                const QString t = i.data().toString();
                if (v->isRowHidden(r) || t.isEmpty())
                    continue;
                bool whole = v->sizeHintForIndex(i).width() <= room;
                if (v->wordWrap()) {
                    const QRect rect = v->visualRect(i);
                    const int wrapped = lfm.boundingRect(QRect(0, 0, rect.width() - 8, 10000), Qt::TextWordWrap, t).height();
                    whole = rect.width() <= room && wrapped <= rect.height();
                }
                if (!whole)
                    out << name(c) + QStringLiteral(": ") + t;
            }
        } else if (auto* a = qobject_cast<QAbstractButton*>(c)) {
            if (a->text().isEmpty())
                continue;
            if (a->sizeHint().width() > a->width() + 1)
                out << name(c) + QStringLiteral(": ") + a->text();
        }
    }
    return out;
}

// Frames whose controls stick out of them, or that stick out of the frame or window they
// sit in (their border or a control is cut), as "frame title: what".
inline QStringList outsideTheirFrames(QWidget* window)
{
    QStringList out;
    auto name = [](QWidget* c) {
        return (c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className()) : c->objectName());
    };
    for (QGroupBox* f : window->findChildren<QGroupBox*>()) {
        if (!f->isVisibleTo(window) || f->isWindow())
            continue;
        QWidget* parent = f->parentWidget();
        if (!parent->rect().contains(f->geometry()))
            out << f->title() + QStringLiteral(": outside ") + name(parent);
        for (QWidget* c : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (c->isVisibleTo(f) && !c->isWindow() && !f->contentsRect().contains(c->geometry()))
                out << f->title() + QStringLiteral(": ") + name(c);
        }
    }
    return out;
}

// Whether anything is drawn in columns [from, to) of a row of a grabbed image: darker than
// the row's base at its left edge (dark text on a light base, greyed text included).
inline bool inkIn(const QImage& image, const QRect& row, int from, int to)
{
    const int base = qGray(image.pixel(0, qBound(0, row.center().y(), image.height() - 1)));
    for (int x = qMax(0, from); x < qMin(image.width(), to); ++x)
        for (int y = qMax(0, row.top()); y <= row.bottom() && y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < base - 24)
                return true;
    return false;
}

// Whether the screen shows the window as it draws itself: a window manager maps a window
// before the program has drawn it. Most of its pixels, not all: a text cursor blinks.
inline bool shownAsDrawn(QWidget* w)
{
    const QImage drawn = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    const QImage seen =
        w->screen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage().convertToFormat(QImage::Format_RGB32);
    if (seen.size() != drawn.size())
        return false;
    qint64 same = 0, all = 0;
    for (int y = 0; y < seen.height(); y += 3)
        for (int x = 0; x < seen.width(); x += 3, ++all)
            same += seen.pixel(x, y) == drawn.pixel(x, y);
    return all > 0 && same * 10 >= all * 9;
}

inline void saveScreenshot(QWidget* w, const QString& name)
{
    const QByteArray dir = qgetenv("KAVIX_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    // On a real screen the whole screen, to show where the window is and its frame; once it
    // shows the window drawn, where it is on top.
    const bool realScreen = QGuiApplication::platformName() == QLatin1String("xcb");
    if (realScreen && w->isVisible())
        waitFor([w] { return shownAsDrawn(w); }, 2000);
    (realScreen ? w->screen()->grabWindow(0) : w->grab())
        .save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Captions that are a control's name rather than words ("boxServoActive",
// "IndicatorReadAilerons(0)"): one run of at least six letters, either a lower-case prefix
// before a capital or capitals inside it twice. Units ("inHg", "mS") are shorter; the
// program's own one-hump captions ("GaugeID", "PreAdd") pass. On every page of the window,
// shown or not.
inline QStringList internalNameCaptions(QWidget* window)
{
    static const QRegularExpression identifier(
        QStringLiteral("^(?=\\w{6,})([a-z]+[A-Z]\\w*|\\w*[a-z][A-Z]\\w*[a-z][A-Z]\\w*)(\\(\\d+\\))?$"));
    QStringList out;
    auto check = [&](QWidget* c, QString text) {
        text = text.remove(QLatin1Char('&')).trimmed();
        if (identifier.match(text).hasMatch())
            out << QString::fromLatin1(c->metaObject()->className()) + QStringLiteral(": ") + text;
    };
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(c))
            check(c, l->text());
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
            check(c, b->text());
        else if (auto* g = qobject_cast<QGroupBox*>(c))
            check(c, g->title());
        else if (auto* t = qobject_cast<QTabBar*>(c))
            for (int i = 0; i < t->count(); ++i)
                check(c, t->tabText(i));
    }
    return out;
}

// The whole check for one shown window.
inline void expectWholeAndOnScreen(QWidget* w, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    settle(w);
    saveScreenshot(w, name);
    const QStringList names = internalNameCaptions(w);
    EXPECT_TRUE(names.isEmpty()) << "captions that are control names:\n" << names.join(QLatin1Char('\n')).toStdString();
    // Within the screen's free area, its frame included.
    const QRect frame = w->geometry().marginsAdded(w->windowHandle()->frameMargins());
    EXPECT_TRUE(w->screen()->availableGeometry().contains(frame))
        << frame.width() << "x" << frame.height() << " at " << frame.x() << "," << frame.y();
    const QStringList clipped = clippedTexts(w);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QStringLiteral("\n")).toStdString();
    const QStringList outside = outsideTheirFrames(w);
    EXPECT_TRUE(outside.isEmpty()) << outside.join(QStringLiteral("\n")).toStdString();
}

}  // namespace layout
