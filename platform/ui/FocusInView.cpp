#include "platform/ui/FocusInView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <optional>
#include <utility>

namespace {

// The scroll position of one direction that shows a control spanning [start, start + length)
// in a view of the given length, moved as little as can be from at: all of the control where
// it fits, else a view full of it that holds its part in use where that fits. A control read
// from its start (readFromStart) already shows enough with its start, its part in use and
// most of it in view: scrolling further would hide what lies before it to show its plain end.
int scrollFor(int at, int view, int start, int length, int partStart, int partLength, bool readFromStart)
{
    if (readFromStart) {
        const int lo = qMax(start + (qMin(length, view) + 1) / 2 - view, partStart + partLength - view);
        const int hi = qMin(start, partStart);
        if (lo <= hi)
            return qBound(lo, at, hi);
    }
    if (length <= view)
        return qBound(start + length - view, at, start);
    int lo = start;
    int hi = start + length - view;
    if (partLength > 0 && partLength <= view) {
        lo = qMax(lo, partStart + partLength - view);
        hi = qMin(hi, partStart);
    } else if (partLength > 0) {
        lo = hi = qBound(lo, partStart, hi);
    }
    return qBound(lo, at, hi);
}

// Follows the application's focus into one scroll area's content, and the keys pressed there.
class FocusFollower : public QObject {
public:
    // Holds the area's parts, not the area: a window being destroyed still moves the focus.
    explicit FocusFollower(QScrollArea* area)
        : QObject(area), content_(area->widget()), viewport_(area->viewport()), h_(area->horizontalScrollBar()),
          v_(area->verticalScrollBar())
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
        // A view made smaller, or content grown, after the control was brought into view (the
        // window manager's answer to a resize may land late, and the margins given up follow
        // the view) would leave it cut; unless the user has scrolled away from it since.
        for (QScrollBar* bar : {h_.data(), v_.data()}) {
            connect(bar, &QScrollBar::rangeChanged, this, [this] { keepInView(); });
            connect(bar, &QScrollBar::valueChanged, this, [this] {
                if (!scrolling_)
                    kept_ = false;
            });
        }
        viewport_->installEventFilter(this);
        window_ = area->window();
        window_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // A key that moved within the control (a tab, a line) has been handled by now.
        if (o == focused_ && e->type() == QEvent::KeyRelease)
            bringIntoView();
        if (o == viewport_ && e->type() == QEvent::Resize)
            keepInView();
        // Closed (not minimised), the window opens again on its first focus, brought into view.
        if (o == window_ && e->type() == QEvent::Hide && !e->spontaneous())
            left_ = nullptr;
        return false;
    }

private:
    void focusMoved(QWidget* now)
    {
        const bool inside = now && content_ && content_->isAncestorOf(now);
        if (focused_) {
            focused_->removeEventFilter(this);
            // Focus that leaves a window still shown only went to another window or program;
            // a window hidden is left for good, and opens again on its first focus.
            if (!inside && focused_->isVisible()) {
                left_ = focused_;
                leftKept_ = kept_;
            }
        }
        focused_ = nullptr;
        kept_ = false;
        if (!inside)
            return;
        focused_ = now;
        now->installEventFilter(this);
        // The window activated again gets its focus back: the view stays where the user left it.
        if (std::exchange(left_, nullptr) == now) {
            kept_ = leftKept_;
            return;
        }
        // A click lands on what the pointer shows; scrolling then would move it away.
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            return;
        bringIntoView();
        // A window opening on its first focus may still be laying out its controls.
        QTimer::singleShot(0, this, [this] { bringIntoView(); });
    }

    void keepInView()
    {
        if (kept_)
            bringIntoView();
    }

    void bringIntoView()
    {
        kept_ = false;
        if (!focused_ || !focused_->hasFocus() || !content_ || !viewport_ || !h_ || !v_)
            return;
        const QScopedValueRollback<bool> ours(scrolling_, true);
        kept_ = true;
        const QPoint at = focused_->mapTo(content_, QPoint(0, 0));
        const std::optional<QRect> inUse = ui::partInUse(focused_);
        const QRect part = inUse.value_or(QRect()).intersected(focused_->rect()).translated(at);
        const QSize view = viewport_->size();
        h_->setValue(scrollFor(h_->value(), view.width(), at.x(), focused_->width(), part.x(), part.width(), inUse.has_value()));
        v_->setValue(scrollFor(v_->value(), view.height(), at.y(), focused_->height(), part.y(), part.height(), false));
    }

    QPointer<QWidget> content_;
    QPointer<QWidget> viewport_;
    QPointer<QWidget> window_;
    QPointer<QScrollBar> h_;
    QPointer<QScrollBar> v_;
    QPointer<QWidget> focused_;
    QPointer<QWidget> left_;  // the focused control when the window lost the activation
    bool leftKept_ = false;
    bool kept_ = false;       // the focused control was brought into view and is to stay there
    bool scrolling_ = false;  // the scroll bars move for the focus, not for the user
};

}  // namespace

namespace ui {

std::optional<QRect> partInUse(QWidget* w)
{
    if (auto* bar = qobject_cast<QTabBar*>(w))
        return bar->tabRect(bar->currentIndex());
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        // The current line's text, where it has one.
        const QModelIndex current = view->currentIndex();
        QRect r = view->visualRect(current);
        if (!r.isValid())
            return QRect();
        r.setWidth(qMin(r.width(), view->sizeHintForIndex(current).width()));
        return r.translated(view->viewport()->pos());
    }
    if (w->testAttribute(Qt::WA_InputMethodEnabled))
        return w->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // An option or a check box is its mark and caption, whatever room its row gives it.
    if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w))
        return QRect(QPoint(0, 0), w->sizeHint().boundedTo(w->size()));
    return std::nullopt;
}

void keepFocusInView(QScrollArea* area) { new FocusFollower(area); }

}  // namespace ui
