#include "platform/ui/Forms.h"

#include "platform/ui/ScreenFit.h"
#include "platform/ui/TransientHint.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QAbstractSlider>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <map>
#include <memory>

namespace {

std::map<std::type_index, QPointer<KForm>>& registry()
{
    static std::map<std::type_index, QPointer<KForm>> r;
    return r;
}

// Which program window is active, as the Form_Activate rule needs it.
struct Activation {
    QList<QPointer<KForm>> history;     // most recently active last
    QList<QPointer<KForm>> explicitly;  // activated by a call; the window system's echo is still due
    QPointer<KForm> handOverTo;         // a closing window hands the activation back to this one
    bool outside = false;               // the program lost the focus to another program
    bool hooked = false;
    QList<QPointer<KForm>> opening;     // windows whose load or activation runs, innermost last
};

Activation& activation()
{
    static Activation a;
    return a;
}

void prune(QList<QPointer<KForm>>& list)
{
    list.removeIf([](const QPointer<KForm>& p) { return p.isNull(); });
}

void watchApplicationState()
{
    Activation& a = activation();
    if (a.hooked || !qApp) return;
    a.hooked = true;
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [](Qt::ApplicationState state) {
        // While a closing window hands over, the moment without an active window is ours.
        if (state != Qt::ApplicationActive && !activation().handOverTo) activation().outside = true;
    });
}

void noteExplicitActivation(KForm* f)
{
    Activation& a = activation();
    a.handOverTo = nullptr;
    if (QApplication::activeWindow() != f && !a.explicitly.contains(f)) a.explicitly.append(f);
    a.history.removeAll(f);
    a.history.append(f);
}

// The design values of one control, restored without firing its change handlers, as a
// window's controls take their design values before its load handler runs.
template <class W>
void keep(std::vector<std::function<void()>>& out, W* w, std::function<void(W*)> restore)
{
    out.push_back([p = QPointer<W>(w), restore = std::move(restore)] {
        if (!p) return;
        const QSignalBlocker quiet(p);
        restore(p);
    });
}

void takeWidgetDesign(std::vector<std::function<void()>>& out, QWidget* w)
{
    const bool enabled = !w->testAttribute(Qt::WA_ForceDisabled);
    const bool hidden = w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
    keep<QWidget>(out, w, [enabled, hidden](QWidget* x) {
        x->setEnabled(enabled);
        if (hidden != (x->testAttribute(Qt::WA_WState_ExplicitShowHide) && x->testAttribute(Qt::WA_WState_Hidden)))
            x->setVisible(!hidden);
    });

    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        keep<QLineEdit>(out, e, [text = e->text(), ro = e->isReadOnly()](QLineEdit* x) {
            x->setText(text);
            x->setReadOnly(ro);
        });
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        keep<QAbstractButton>(out, b, [text = b->text(), checked = b->isChecked()](QAbstractButton* x) {
            x->setText(text);
            if (x->isCheckable()) x->setChecked(checked);
        });
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        keep<QLabel>(out, l, [text = l->text()](QLabel* x) { x->setText(text); });
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        QList<std::pair<QString, QVariant>> items;
        for (int i = 0; i < c->count(); ++i) items.append({c->itemText(i), c->itemData(i)});
        keep<QComboBox>(out, c, [items, index = c->currentIndex(), edit = c->currentText()](QComboBox* x) {
            x->clear();
            for (const auto& [text, data] : items) x->addItem(text, data);
            x->setCurrentIndex(index);
            if (x->isEditable()) x->setEditText(edit);
        });
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        auto items = std::make_shared<std::vector<std::unique_ptr<QListWidgetItem>>>();
        for (int i = 0; i < list->count(); ++i) items->emplace_back(list->item(i)->clone());
        keep<QListWidget>(out, list, [items, row = list->currentRow()](QListWidget* x) {
            x->clear();
            for (const auto& item : *items) x->addItem(item->clone());
            x->setCurrentRow(row);
        });
    } else if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
        keep<QAbstractSlider>(out, s, [lo = s->minimum(), hi = s->maximum(), v = s->value()](QAbstractSlider* x) {
            x->setRange(lo, hi);
            x->setValue(v);
        });
    } else if (auto* sp = qobject_cast<QSpinBox*>(w)) {
        keep<QSpinBox>(out, sp, [lo = sp->minimum(), hi = sp->maximum(), v = sp->value()](QSpinBox* x) {
            x->setRange(lo, hi);
            x->setValue(v);
        });
    } else if (auto* pt = qobject_cast<QPlainTextEdit*>(w)) {
        keep<QPlainTextEdit>(out, pt, [text = pt->toPlainText()](QPlainTextEdit* x) { x->setPlainText(text); });
    } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
        keep<QTextEdit>(out, te, [text = te->toHtml()](QTextEdit* x) { x->setHtml(text); });
    } else if (auto* pb = qobject_cast<QProgressBar*>(w)) {
        keep<QProgressBar>(out, pb, [lo = pb->minimum(), hi = pb->maximum(), v = pb->value()](QProgressBar* x) {
            x->setRange(lo, hi);
            x->setValue(v);
        });
    }
}

// A control is a child the window named; Qt's own inner parts (unnamed, or "qt_...") are
// left to their widgets.
bool isControl(const QObject* o)
{
    const QString name = o->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

std::vector<std::function<void()>> takeDesign(KForm* f)
{
    std::vector<std::function<void()>> out;
    keep<QWidget>(out, f, [title = f->windowTitle()](QWidget* x) { x->setWindowTitle(title); });
    for (QObject* o : f->findChildren<QObject*>()) {
        if (!isControl(o)) continue;
        if (auto* w = qobject_cast<QWidget*>(o)) {
            if (!w->isWindow()) takeWidgetDesign(out, w);
        } else if (auto* t = qobject_cast<QTimer*>(o)) {
            keep<QTimer>(out, t, [ms = t->interval(), on = t->isActive()](QTimer* x) {
                x->setInterval(ms);
                if (on) x->start();
                else x->stop();
            });
        }
    }
    return out;
}

// A control takes the focus itself; any other widget is a container of controls.
bool isFocusControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTabBar*>(w) ||
           // a cell of a grid that the window lets Tab reach
           (qobject_cast<const QLabel*>(w) && (w->focusPolicy() & Qt::TabFocus));
}

struct GridCell {
    QLayoutItem* item;
    int row, column, rows, columns;
};

// Grid cells in reading order: split into bands at the rows no cell spans, each band
// into columns at the columns no cell spans, and so on; a block that splits no further
// reads row by row. A grid of frames stacked beside a tall one thus reads down each
// column, and a plain form row by row.
void readingOrder(QList<GridCell> cells, QList<QLayoutItem*>& out)
{
    auto split = [&cells](int GridCell::*start, int GridCell::*span) {
        std::stable_sort(cells.begin(), cells.end(), [&](const GridCell& a, const GridCell& b) { return a.*start < b.*start; });
        QList<QList<GridCell>> groups;
        int end = 0;
        for (const GridCell& c : cells) {
            if (groups.isEmpty() || c.*start >= end) groups.append(QList<GridCell>());
            groups.last().append(c);
            end = std::max(end, c.*start + c.*span);
        }
        return groups;
    };
    if (cells.size() > 1) {
        for (const auto& [start, span] : {std::pair{&GridCell::row, &GridCell::rows}, std::pair{&GridCell::column, &GridCell::columns}}) {
            const QList<QList<GridCell>> groups = split(start, span);
            if (groups.size() > 1) {
                for (const QList<GridCell>& g : groups) readingOrder(g, out);
                return;
            }
        }
    }
    std::stable_sort(cells.begin(), cells.end(),
                     [](const GridCell& a, const GridCell& b) { return std::pair{a.row, a.column} < std::pair{b.row, b.column}; });
    for (const GridCell& c : cells) out.append(c.item);
}

// The widgets of a layout in reading order: a grid as readingOrder reads it, a box in
// its order.
void layoutWidgets(QLayout* layout, QList<QWidget*>& out)
{
    QList<QLayoutItem*> items;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        QList<GridCell> cells;
        for (int i = 0; i < grid->count(); ++i) {
            GridCell c{grid->itemAt(i), 0, 0, 1, 1};
            grid->getItemPosition(i, &c.row, &c.column, &c.rows, &c.columns);
            cells.append(c);
        }
        readingOrder(cells, items);
    } else {
        for (int i = 0; i < layout->count(); ++i) items.append(layout->itemAt(i));
    }
    for (QLayoutItem* item : items) {
        if (QWidget* w = item->widget())
            out.append(w);
        else if (QLayout* inner = item->layout())
            layoutWidgets(inner, out);
    }
}

// The controls inside a container as its layouts place them; children placed by hand
// follow, top to bottom.
void collectControls(QWidget* container, QList<QWidget*>& out)
{
    QList<QWidget*> children;
    if (QLayout* l = container->layout()) layoutWidgets(l, children);
    children.removeIf([container](QWidget* w) { return w->parentWidget() != container; });
    QList<QWidget*> placed;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && !children.contains(w)) placed.append(w);
    }
    std::stable_sort(placed.begin(), placed.end(), [](QWidget* a, QWidget* b) {
        return std::pair{a->y(), a->x()} < std::pair{b->y(), b->x()};
    });
    children += placed;
    for (QWidget* w : children) {
        if (isFocusControl(w))
            out.append(w);
        else
            collectControls(w, out);
    }
}

bool takesTyping(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QAbstractSpinBox*>(w)) return !e->isReadOnly();
    return true;
}

// A read-only box only shows: Tab passes it by, a click still selects its text to copy. A
// box the window locks or unlocks later follows at once.
class DisplayBoxFocus : public QObject {
public:
    static void watch(QLineEdit* e)
    {
        static QPointer<DisplayBoxFocus> filter;
        if (!filter) filter = new DisplayBoxFocus(qApp);
        if (!e->property(Watched).toBool()) {
            e->setProperty(Watched, true);
            e->installEventFilter(filter);
        }
        follow(e);
    }

protected:
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        if (ev->type() == QEvent::ReadOnlyChange)
            if (auto* e = qobject_cast<QLineEdit*>(o)) follow(e);
        return false;
    }

private:
    using QObject::QObject;
    static constexpr const char* Watched = "kavixDisplayBoxWatched";
    static constexpr const char* Skipped = "kavixTabSkipped";
    static void follow(QLineEdit* e)
    {
        if (e->isReadOnly() && e->focusPolicy() == Qt::StrongFocus) {
            e->setFocusPolicy(Qt::ClickFocus);
            e->setProperty(Skipped, true);
        } else if (!e->isReadOnly() && e->property(Skipped).toBool()) {
            e->setFocusPolicy(Qt::StrongFocus);
            e->setProperty(Skipped, false);
        }
    }
};

// A box of its own, not the edit inside a combo or spin box.
bool isOwnBox(const QLineEdit* e)
{
    const QWidget* p = e->parentWidget();
    return !(qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p));
}

bool isPushButton(const QWidget* w) { return qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w); }

// Shown in the window once its page is the current one: a window's Hide sits on one page
// of its tabs, and Escape hides the window from every page.
bool shownOnSomePage(const QWidget* w, const QWidget* window)
{
    for (; w && w != window; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget())) return false;
    return w == window;
}

} // namespace

// A dialog to the window system, so it opens over its opener; it keeps the buttons of a
// window of its own.
constexpr Qt::WindowFlags DialogFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                        Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

KForm::KForm(QWidget* parent) : QWidget(parent, parent ? Qt::WindowFlags() : DialogFlags) { watchApplicationState(); }

void KForm::setStandAlone()
{
    standing_ = Standing::Alone;
    if (!parentWidget())
        setWindowFlags(Qt::Window);
}

void KForm::setBeside()
{
    // An ordinary window: a dialog without a window to belong to would be Qt's dialog of the
    // whole program, which the window manager keeps above all of its windows.
    standing_ = Standing::Beside;
    if (!parentWidget())
        setWindowFlags(Qt::Window);
}

void KForm::arrangeFocus()
{
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->window() == this && isOwnBox(e)) DisplayBoxFocus::watch(e);
    QList<QWidget*> controls;
    collectControls(this, controls);
    controls.removeIf([](QWidget* w) { return !(w->focusPolicy() & Qt::TabFocus); });
    // Tab leaves a text box for the next control; no box of the program takes a tab.
    for (QWidget* w : controls) {
        if (auto* e = qobject_cast<QTextEdit*>(w)) e->setTabChangesFocus(true);
        if (auto* e = qobject_cast<QPlainTextEdit*>(w)) e->setTabChangesFocus(true);
    }
    for (qsizetype i = 1; i < controls.size(); ++i) QWidget::setTabOrder(controls[i - 1], controls[i]);

    auto usable = [this](QWidget* w) { return w && w->isVisibleTo(this) && w->isEnabled() && takesTyping(w); };
    QWidget* first = usable(firstFocus_) ? firstFocus_.data() : nullptr;
    for (QWidget* w : controls)
        if (!first && usable(w) && !isPushButton(w)) first = w;
    for (QWidget* w : controls)
        if (!first && usable(w)) first = w;
    if (first) first->setFocus(Qt::TabFocusReason);
}

QAbstractButton* KForm::escapeButton() const
{
    if (escape_)
        return shownOnSomePage(escape_, this) && escape_->isEnabled() ? escape_.data() : nullptr;
    return closeButton();
}

QAbstractButton* KForm::closeButton() const
{
    QAbstractButton* best = nullptr;
    std::pair<int, int> bestRank;
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (b->window() != this || !b->isVisibleTo(this) || !b->isEnabled()) continue;
        const QString caption = b->text().remove(QLatin1Char('&')).trimmed();
        const int kind = caption == QLatin1String("Close") ? 0 : caption == QLatin1String("Cancel") ? 1 : -1;
        if (kind < 0) continue;
        // The window's own button, not one inside a frame (a frame's Cancel ends an edit there).
        int depth = 0;
        for (QWidget* p = b->parentWidget(); p && p != this; p = p->parentWidget()) ++depth;
        const std::pair rank{depth, kind};
        if (!best || rank < bestRank) {
            best = b;
            bestRank = rank;
        }
    }
    return best;
}

void KForm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (QAbstractButton* b = escapeButton()) {
            b->click();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

QWidget* replaceContent(QWidget* window, QPointer<QWidget>& content)
{
    if (QWidget* old = content.data()) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    content = new QWidget(window);
    ui::contentLayout(window)->addWidget(content);
    return content;
}

void KForm::closeEvent(QCloseEvent* e)
{
    QAbstractButton* close = loaded_ && !wayOut_ ? closeButton() : nullptr;
    if (loaded_ && (wayOut_ || close)) {
        if (wayOut_)
            wayOut_();
        else
            close->click();
        e->setAccepted(!loaded_);
        return;
    }
    if (loaded_) {
        loaded_ = false;
        Forms::handOverActivation(this);
        Form_Unload();
    }
    e->accept();
}

void KForm::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Minimised, it keeps its dialogs: the window manager minimises them with it.
    if (!e->spontaneous()) Forms::releaseDialogs(this);
}

void KForm::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Forms::activatedBySystem(this);
    if (e->type() == QEvent::WindowStateChange) Forms::takeBackDialogs(this);
}

template <class Fn>
void Forms::asOpener(KForm* f, Fn run)
{
    QList<QPointer<KForm>>& opening = activation().opening;
    opening.append(f);
    run();
    opening.removeOne(f);
    prune(opening);
}

void Forms::activatedBySystem(KForm* f)
{
    Activation& a = activation();
    prune(a.history);
    prune(a.explicitly);
    const bool echo = a.explicitly.removeAll(f) > 0;
    const bool handedBack = a.handOverTo == f;
    const bool fromOutside = a.outside && !handedBack;
    KForm* previous = a.history.isEmpty() ? nullptr : a.history.last().data();
    a.outside = false;
    a.handOverTo = nullptr;
    a.history.removeAll(f);
    a.history.append(f);
    if (echo || !f->loaded_) return;
    if (handedBack || (!fromOutside && previous && previous != f)) asOpener(f, [f] { f->Form_Activate(); });
}

namespace {

// A window that can hold dialogs: shown, and not minimised, as a window manager may hide a
// minimised window's dialogs with it.
bool holdsDialogs(const QWidget* w) { return w && w->isVisible() && !w->isMinimized(); }

// Qt keeps the state a window went with, so one closed while minimised would come back
// minimised, and a window manager takes the window it belongs to down with it.
void showNormally(QWidget* w)
{
    if (!w->isMinimized()) {
        w->show();
        return;
    }
    // Closed from the window system, it has lost its native window: the new one is made in
    // the normal state, as leaving the minimised state would map it at once, before Qt has
    // told the window manager whose dialog it is.
    if (QWindow* native = w->windowHandle(); native && !native->handle())
        native->setWindowStates(native->windowStates() & ~Qt::WindowMinimized);
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
}

} // namespace

KForm* Forms::opener(const QWidget* opening)
{
    Activation& a = activation();
    auto usable = [opening](const QWidget* w) { return w != opening && holdsDialogs(w); };
    prune(a.opening);
    for (auto it = a.opening.crbegin(); it != a.opening.crend(); ++it)
        if (usable(it->data())) return it->data();
    if (auto* active = qobject_cast<KForm*>(QApplication::activeWindow()); usable(active)) return active;
    prune(a.history);
    for (auto it = a.history.crbegin(); it != a.history.crend(); ++it)
        if (usable(it->data()) && (*it)->loaded_) return it->data();
    return nullptr;
}

void Forms::openOver(KForm* f)
{
    if (f->standing_ == KForm::Standing::Alone || f->parentWidget()) return;
    setOpener(f, opener(f));
}

// A dialog is transient for its opener while that holds dialogs, and the window system hears
// of every change: Qt writes the hint only when a window is shown. While its opener is
// minimised it belongs to no window: a window manager would take it down with that one.
void Forms::setOpener(KForm* f, KForm* from)
{
    f->opener_ = from;
    if (f->standing_ != KForm::Standing::Dialog || f->parentWidget()) return;
    if (!f->windowHandle()) f->create();
    QWindow* parent = holdsDialogs(from) ? from->windowHandle() : nullptr;
    if (f->windowHandle()->transientParent() == parent) return;
    f->windowHandle()->setTransientParent(parent);
    ui::updateTransientHint(f->windowHandle());
}

namespace {

// Whether `w` is `f` or was opened from it, directly or through other windows.
bool openedThrough(const KForm* w, const KForm* f)
{
    for (int depth = 0; w && depth < 64; ++depth, w = w->openedFrom())
        if (w == f) return true;
    return false;
}

} // namespace

// A window that goes hands its dialogs to the nearest shown, unminimised window it was
// itself opened from. Where that chain ends at a stand-alone window, which opens from none,
// a shown stand-alone window the user works in stands for its opener (the start window for
// the configuration window). Failing both, the nearest minimised window of the chain takes
// them, for the window system only when it is restored. Never a window opened through the
// one that goes: a dialog left open hangs neither on a window that is not shown nor on a
// sibling.
void Forms::releaseDialogs(KForm* f)
{
    KForm* next = nullptr;
    KForm* minimised = nullptr;
    int depth = 0;
    for (KForm* w = f->opener_; w && !next && depth < 64; w = w->opener_, ++depth) {
        if (holdsDialogs(w)) next = w;
        else if (!minimised && w->isVisible()) minimised = w;
    }
    if (!next) {
        next = opener(f);
        if (next && (!next->standsAlone() || openedThrough(next, f))) next = nullptr;
    }
    if (!next) next = minimised;
    QWindow* gone = f->windowHandle();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<KForm*>(w)) {
            if (d == f || d->opener_ != f) continue;
            setOpener(d, openedThrough(next, d) ? nullptr : next);
            // Handed to a shown window, it is shown with it, though it went down with the
            // minimised one.
            if (holdsDialogs(d->opener_) && d->isVisible() && d->standing_ == KForm::Standing::Dialog) showNormally(d);
        } else if (QWindow* h = w->windowHandle(); gone && h && h->transientParent() == gone) {
            h->setTransientParent(holdsDialogs(next) ? next->windowHandle() : nullptr);
            ui::updateTransientHint(h);
        }
    }
}

// Restored, a window holds again the dialogs handed to it while it was minimised. The window
// manager raised it before it heard of them, and leaves a dialog it now hears of where it is:
// raised again, the window comes to the front with its dialogs over it.
void Forms::takeBackDialogs(KForm* f)
{
    if (!holdsDialogs(f)) return;
    bool taken = false;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<KForm*>(w);
        if (!d || d == f || d->opener_ != f) continue;
        const QWindow* before = d->windowHandle() ? d->windowHandle()->transientParent() : nullptr;
        setOpener(d, f);
        taken = taken || (d->windowHandle() && d->windowHandle()->transientParent() != before);
    }
    if (taken) f->raise();
}

void Forms::handOverActivation(KForm* f)
{
    Activation& a = activation();
    a.explicitly.removeAll(f);
    prune(a.history);
    const bool wasActive = !a.history.isEmpty() && a.history.last() == f;
    a.history.removeAll(f);
    if (!wasActive) return;
    // The window active before it gets the activation back, as a window manager gives it
    // to the window that opened a closing dialog. Deferred: a window the closing code
    // shows itself takes the activation instead.
    for (auto it = a.history.crbegin(); it != a.history.crend(); ++it) {
        KForm* p = it->data();
        if (!p || !p->loaded_ || !p->isVisible()) continue;
        a.handOverTo = p;
        QTimer::singleShot(0, p, [p] {
            if (activation().handOverTo == p && p->loaded_ && p->isVisible()) p->activateWindow();
        });
        return;
    }
}

KForm* Forms::find(std::type_index t)
{
    auto it = registry().find(t);
    return it == registry().end() ? nullptr : it->second.data();
}

void Forms::store(std::type_index t, KForm* f) { registry()[t] = f; }

void Forms::load(KForm* f)
{
    if (f->loaded_)
        return;
    if (!f->designTaken_) {
        f->design_ = takeDesign(f);
        f->designTaken_ = true;
    } else {
        for (const auto& restore : f->design_) restore();
    }
    f->loaded_ = true;
    asOpener(f, [f] { f->Form_Load(); });
}

void Forms::showForm(KForm* f)
{
    load(f);
    const bool opening = !f->isVisible();
    // Qt counts a minimised window as shown. Asked for again, it comes up over the window it
    // is asked from, which leaves the one it went down with where the user left it; so does
    // one left without a window to belong to.
    if (opening || f->isMinimized() || !holdsDialogs(f->openedFrom())) openOver(f);
    noteExplicitActivation(f);
    // Every opening sizes the window to what its controls want within the screen.
    if (opening) ui::fitToScreen(f);
    showNormally(f);
    if (opening) f->arrangeFocus();
    f->raise();
    f->activateWindow();
    asOpener(f, [f] { f->Form_Activate(); });
    // Form_Activate may have shown or hidden controls.
    if (opening) ui::fitToScreen(f);
}

void Forms::activate(KForm* f)
{
    if (!f || !f->loaded_)
        return;
    noteExplicitActivation(f);
    f->raise();
    f->activateWindow();
    asOpener(f, [f] { f->Form_Activate(); });
}

void Forms::unloadForm(KForm* f)
{
    if (!f || !f->loaded_)
        return;
    f->loaded_ = false;
    handOverActivation(f);
    f->hide();
    f->Form_Unload();
}

void Forms::destroyForm(KForm* f)
{
    if (!f)
        return;
    for (auto it = registry().begin(); it != registry().end(); ++it) {
        if (it->second == f) {
            registry().erase(it);
            break;
        }
    }
    delete f;
}

void Forms::destroyAll()
{
    Activation& a = activation();
    a.history.clear();
    a.explicitly.clear();
    a.handOverTo = nullptr;
    a.outside = false;
    a.opening.clear();
    auto all = std::move(registry());
    registry().clear();
    for (auto& [t, f] : all)
        delete f.data();
}
