#include "platform/ui/ScreenFit.h"

#include "platform/ui/FocusInView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The frame the window manager drew around the last window it placed; before it has placed
// one, room for a common title bar and borders.
QMargins& knownFrame()
{
    static QMargins frame(4, 32, 4, 4);
    return frame;
}

// The size the window last took from here; a different size is the user's own.
constexpr const char* FittedSize = "kavixFittedSize";
// Set once the window system has placed the window and its frame is known.
constexpr const char* Placed = "kavixPlaced";

// The window's own frame once it has one, else the one the window manager drew last.
QMargins frameOf(QWidget* window)
{
    if (QWindow* handle = window->windowHandle(); handle && window->property(Placed).toBool()) {
        const QMargins own = handle->frameMargins();
        if (!own.isNull())
            return own;
    }
    return knownFrame();
}

QSize roomIn(QWidget* window, const QSize& free)
{
    const QMargins f = frameOf(window);
    return free - QSize(f.left() + f.right(), f.top() + f.bottom());
}

QRect freeAreaOf(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

bool sizedByUser(QWidget* window)
{
    const QVariant fitted = window->property(FittedSize);
    return (fitted.isValid() && fitted.toSize() != window->size()) ||
           (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

void resizeFitted(QWidget* window, const QSize& size)
{
    window->resize(size);
    window->setProperty(FittedSize, window->size());
}

void keepWithin(QWidget* window, const QRect& free);

// Asks for the whole of its content, where a plain scroll area asks for a fixed guess; it
// shrinks below that only when its window is made smaller. Controls shown later make the
// open window grow by what they need, as far as the screen allows.
class ContentScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        const int f = 2 * frameWidth();
        const QMargins kept = viewportMargins();
        return widget() ? contentWants() + QSize(f + kept.left() + kept.right(), f + kept.top() + kept.bottom())
                        : QScrollArea::sizeHint();
    }

    // Content laid out by hand has no size hint: it wants the room its controls take.
    QSize contentWants() const { return widget()->sizeHint().expandedTo(widget()->minimumSize()); }

    void sizedFor(const QSize& content) { sizedFor_ = content; }

    void watch(QWidget* content) { content->installEventFilter(this); }

    // The room around the content that is never given up (KeptMargin a side): what its
    // layouts lack of it the view keeps around them. Measured each time, as the content may
    // have been replaced.
    void keepMargins()
    {
        if (widget())
            keepMargins(marginChain());
    }

    // Content a few pixels larger than the view, its scroll bars included, gives up as much
    // of the empty margins around it rather than show a scroll bar that moves it by those
    // few pixels; with more room it takes them back.
    void spareMargins()
    {
        if (!widget())
            return;
        const QList<QLayout*> chain = marginChain();
        const QList<QMargins> floors = keepMargins(chain);
        // An estimate from the margins the layouts were made with. Margins given up already
        // are kept while they lie between it and a few pixels beyond: a minimum need not
        // shrink by every pixel its margins do, and taking those pixels back would only
        // give them up again.
        const QSize estimate = overflow(chain, floors);
        QSize given;
        for (QLayout* l : chain) {
            const QMargins own = ownMargins(l), now = l->contentsMargins();
            given += QSize(own.left() + own.right() - now.left() - now.right(),
                           own.top() + own.bottom() - now.top() - now.bottom());
        }
        constexpr int Slack = 3;
        const auto kept = [](int given, int estimate) { return given >= estimate && given <= estimate + Slack; };
        if (!kept(given.width(), estimate.width()) || !kept(given.height(), estimate.height())) {
            QSize cut = estimate;
            for (qsizetype i = 0; i < chain.size(); ++i)
                cutMargins(chain[i], ownMargins(chain[i]), floors[i], cut);
        }
        relayout(chain);
        // What the view still scrolls by, in its own measure, where the margins left can take it.
        QSize cut(horizontalScrollBar()->maximum(), verticalScrollBar()->maximum());
        QSize spare;
        for (qsizetype i = 0; i < chain.size(); ++i)
            spare += pairs(chain[i]->contentsMargins() - floors[i]);
        if (cut.width() > spare.width())
            cut.setWidth(0);
        if (cut.height() > spare.height())
            cut.setHeight(0);
        if (cut.isNull())
            return;
        for (qsizetype i = 0; i < chain.size(); ++i)
            cutMargins(chain[i], chain[i]->contentsMargins(), floors[i], cut);
        relayout(chain);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == widget() && e->type() == QEvent::LayoutRequest) {
            updateGeometry();  // the window's layout asks again what its content needs
            QTimer::singleShot(0, this, [this] { followContent(); });
        }
        return QScrollArea::eventFilter(o, e);
    }

    void resizeEvent(QResizeEvent* e) override
    {
        QScrollArea::resizeEvent(e);
        spareMargins();
    }

private:
    // The content's layout and those of plain widgets it holds alone, whose margins lie
    // around all of the content.
    QList<QLayout*> marginChain() const
    {
        QList<QLayout*> chain;
        for (QLayout* l = widget()->layout(); l;) {
            chain.append(l);
            QWidget* only = l->count() == 1 ? l->itemAt(0)->widget() : nullptr;
            l = only && only->metaObject() == &QWidget::staticMetaObject ? only->layout() : nullptr;
        }
        return chain;
    }

    // What each layout of the chain keeps of its margins.
    QList<QMargins> keepMargins(const QList<QLayout*>& chain)
    {
        QMargins lacking;
        const QList<QMargins> floors = floorsOf(chain, lacking);
        if (lacking != viewportMargins()) {
            setViewportMargins(lacking);
            updateGeometry();
        }
        return floors;
    }

    // Both margins of each direction added up.
    static QSize pairs(const QMargins& m) { return QSize(m.left() + m.right(), m.top() + m.bottom()); }

    // What each layout of the chain keeps of the margins it was made with, from the outside
    // in, so that together they keep KeptMargin on every side; lacking is what they cannot.
    static QList<QMargins> floorsOf(const QList<QLayout*>& chain, QMargins& lacking)
    {
        lacking = QMargins(ui::KeptMargin, ui::KeptMargin, ui::KeptMargin, ui::KeptMargin);
        QList<QMargins> floors;
        for (QLayout* l : chain) {
            const QMargins own = ownMargins(l);
            const QMargins keep(qMin(own.left(), lacking.left()), qMin(own.top(), lacking.top()),
                                qMin(own.right(), lacking.right()), qMin(own.bottom(), lacking.bottom()));
            floors.append(keep);
            lacking -= keep;
        }
        return floors;
    }

    // How much larger than the view the content is with the margins the layouts were made
    // with, each way in which it need not scroll once those margins are given up.
    QSize overflow(const QList<QLayout*>& chain, const QList<QMargins>& floors) const
    {
        QSize spare, given;
        for (qsizetype i = 0; i < chain.size(); ++i) {
            const QMargins now = chain[i]->contentsMargins(), own = ownMargins(chain[i]);
            spare += pairs(own - floors[i]);
            given += pairs(own - now);
        }
        const QSize wants = widget()->minimumSizeHint().expandedTo(widget()->minimumSize()) + given;
        const QSize view = maximumViewportSize();
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // What scrolls even without margins, and the bar it brings takes room the other way.
        bool down = wants.height() - spare.height() > view.height();
        const bool across = wants.width() - spare.width() > view.width() - (down ? bar : 0);
        down = down || (across && wants.height() - spare.height() > view.height() - bar);
        const QSize room = view - QSize(down ? bar : 0, across ? bar : 0);
        return QSize(across ? 0 : qMax(0, wants.width() - room.width()), down ? 0 : qMax(0, wants.height() - room.height()));
    }

    // From the inside out, each layout's widget tells the one around it its new size, and
    // the view takes the content's new minimum at once, not at its next resize.
    void relayout(const QList<QLayout*>& chain)
    {
        for (auto l = chain.crbegin(); l != chain.crend(); ++l) {
            (*l)->activate();
            (*l)->parentWidget()->updateGeometry();
        }
        setWidgetResizable(true);
    }

    // The margins the layout was made with.
    static QMargins ownMargins(QLayout* l)
    {
        const QVariant own = l->property(OwnMargins);
        if (own.isValid())
            return own.value<QMargins>();
        l->setProperty(OwnMargins, QVariant::fromValue(l->contentsMargins()));
        return l->contentsMargins();
    }

    // The layout's margins: from, less what cut asks as far as they have it above their
    // floor (taken off cut).
    static void cutMargins(QLayout* l, const QMargins& from, const QMargins& floor, QSize& cut)
    {
        int left = from.left(), top = from.top(), right = from.right(), bottom = from.bottom();
        cutPair(left, right, floor.left(), floor.right(), cut.rwidth());
        cutPair(top, bottom, floor.top(), floor.bottom(), cut.rheight());
        if (QMargins(left, top, right, bottom) != l->contentsMargins())
            l->setContentsMargins(left, top, right, bottom);
    }

    // Takes up to need pixels off two opposite margins, evenly as far as they allow, never
    // below their floors.
    static void cutPair(int& a, int& b, int floorA, int floorB, int& need)
    {
        const auto take = [&need](int& m, int floor, int most) {
            const int cut = qBound(0, m - floor, most);
            m -= cut;
            need -= cut;
        };
        take(a, floorA, need - need / 2);
        take(b, floorB, need);
        take(a, floorA, need);
    }

    static constexpr const char* OwnMargins = "kavixOwnMargins";

    void followContent()
    {
        spareMargins();
        QWidget* w = window();
        if (!widget() || !w->isVisible() || sizedByUser(w))
            return;
        const QSize now = contentWants();
        if (sizedFor_.isValid()) {
            const QSize grown = (now - sizedFor_).expandedTo(QSize(0, 0));
            if (!grown.isNull()) {
                const QRect free = freeAreaOf(w);
                resizeFitted(w, (w->size() + grown).boundedTo(roomIn(w, free.size())).expandedTo(w->size()));
                keepWithin(w, free);  // grown beyond the screen's edge
            }
        }
        sizedFor_ = now;
    }

    QSize sizedFor_;
};

ContentScrollArea* areaOf(QWidget* window)
{
    for (QScrollArea* a : window->findChildren<QScrollArea*>(Qt::FindDirectChildrenOnly))
        if (auto* area = dynamic_cast<ContentScrollArea*>(a))
            return area;
    return nullptr;
}

// A window the window system has placed keeps its place, but no part of it, frame included,
// beyond the free area.
void keepWithin(QWidget* window, const QRect& free)
{
    if (!window->property(Placed).toBool())
        return;  // the window system places it first
    const QRect frame = window->geometry().marginsAdded(frameOf(window));
    const int x = qMax(free.left(), qMin(frame.left(), free.right() + 1 - frame.width()));
    const int y = qMax(free.top(), qMin(frame.top(), free.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top())
        window->move(window->pos() + QPoint(x - frame.left(), y - frame.top()));
}

// A new window opens where the window system puts it. Once it shows there, its frame is
// known: the window takes its size again with that frame (the frame guessed before may have
// cut a few pixels off its content, or left it too tall) and moves only if it lies beyond the
// free area.
class Placement : public QObject {
public:
    explicit Placement(QWidget* window) : QObject(window), window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o == window_ && !window_->property(Placed).toBool() && window_->windowHandle())
            window_->windowHandle()->installEventFilter(this);
        if (e->type() == QEvent::Expose && o == window_->windowHandle() && window_->windowHandle()->isExposed()) {
            o->removeEventFilter(this);
            // After the window's own handling of its first showing.
            QTimer::singleShot(0, this, [this] { placed(); });
        }
        return false;
    }

private:
    void placed()
    {
        if (!window_->isVisible() || window_->property(Placed).toBool())
            return;
        window_->setProperty(Placed, true);
        if (const QMargins frame = window_->windowHandle()->frameMargins(); !frame.isNull())
            knownFrame() = frame;
        // The user has not sized it yet: a size the window manager gave it in showing it
        // is taken again.
        window_->setProperty(FittedSize, window_->size());
        ui::fitToScreen(window_);
    }

    QWidget* window_;
};

}  // namespace

namespace ui {

QWidget* scrollingContent(QWidget* window)
{
    if (ContentScrollArea* area = areaOf(window))
        return area->widget();
    QList<QWidget*> placed;
    for (QObject* o : window->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow())
            placed.append(c);
    auto* content = new QWidget;
    // Takes the layout off the window with every control it holds.
    if (QLayout* l = window->layout())
        content->setLayout(l);
    QRect handPlaced;
    for (QWidget* c : placed) {
        if (c->parentWidget() != window)
            continue;
        const QPoint at = c->pos();
        c->setParent(content);
        c->move(at);
        handPlaced |= c->geometry();
    }
    if (!content->layout() && handPlaced.isValid())
        content->setMinimumSize(handPlaced.right() + 1, handPlaced.bottom() + 1);

    auto* area = new ContentScrollArea(window);
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->setWidget(content);
    area->watch(content);
    ui::keepFocusInView(area);
    auto* l = new QVBoxLayout(window);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(area);
    return content;
}

QLayout* contentLayout(QWidget* window)
{
    ContentScrollArea* area = areaOf(window);
    return area ? area->widget()->layout() : window->layout();
}

QSize openingSize(QWidget* window, const QSize& free)
{
    const QSize room = roomIn(window, free);
    QSize want = window->sizeHint();
    // Lines that wrap take the height they need at the width the window gets.
    if (ContentScrollArea* area = areaOf(window); area && area->widget()->hasHeightForWidth()) {
        const QSize chrome = window->sizeHint() - area->widget()->sizeHint();
        const int width = qMin(want.width(), room.width()) - chrome.width();
        want.setHeight(qMax(want.height(), area->widget()->heightForWidth(width) + chrome.height()));
    }
    // What is cut off one way scrolls, and its scroll bar takes room the other way.
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    if (want.height() > room.height())
        want.rwidth() += bar;
    if (want.width() > room.width())
        want.rheight() += bar;
    return want.boundedTo(room).expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
}

void fitToScreen(QWidget* window)
{
    scrollingContent(window);
    const QObjectList& helpers = window->children();
    if (std::none_of(helpers.begin(), helpers.end(), [](QObject* o) { return dynamic_cast<Placement*>(o); }))
        new Placement(window);
    // Controls made, shown or hidden since tell their size once the style has seen them and
    // their layouts have caught up.
    window->ensurePolished();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ContentScrollArea* area = areaOf(window);
    area->keepMargins();
    area->updateGeometry();  // its content may have changed since the window's layout asked
    const QRect free = freeAreaOf(window);
    if (!sizedByUser(window))
        resizeFitted(window, openingSize(window, free.size()));
    else if (!(window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        window->resize(window->size().boundedTo(roomIn(window, free.size())));  // the user's size, as far as the screen allows
    area->spareMargins();
    area->sizedFor(area->contentWants());
    keepWithin(window, free);
}

bool placedOnScreen(const QWidget* window) { return window->property(Placed).toBool(); }

}  // namespace ui
