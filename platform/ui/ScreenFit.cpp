#include "platform/ui/ScreenFit.h"

#include "platform/ui/FocusInView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace {

// The window manager's frame is not known before the window first shows: room for a
// common title bar and borders.
constexpr int TitleBarRoom = 32;
constexpr int BorderRoom = 4;

// The size the window last took from here; a different size is the user's own.
constexpr const char* FittedSize = "kavixFittedSize";

QSize freeRoom(const QSize& free) { return free - QSize(2 * BorderRoom, TitleBarRoom + BorderRoom); }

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

// Asks for the whole of its content, where a plain scroll area asks for a fixed guess; it
// shrinks below that only when its window is made smaller. Controls shown later make the
// open window grow by what they need, as far as the screen allows.
class ContentScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        const int f = 2 * frameWidth();
        return widget() ? contentWants() + QSize(f, f) : QScrollArea::sizeHint();
    }

    // Content laid out by hand has no size hint: it wants the room its controls take.
    QSize contentWants() const { return widget()->sizeHint().expandedTo(widget()->minimumSize()); }

    void sizedFor(const QSize& content) { sizedFor_ = content; }

    void watch(QWidget* content) { content->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == widget() && e->type() == QEvent::LayoutRequest) {
            updateGeometry();  // the window's layout asks again what its content needs
            QTimer::singleShot(0, this, [this] { followContent(); });
        }
        return QScrollArea::eventFilter(o, e);
    }

private:
    void followContent()
    {
        QWidget* w = window();
        if (!widget() || !w->isVisible() || sizedByUser(w))
            return;
        const QSize now = contentWants();
        if (sizedFor_.isValid()) {
            const QSize grown = (now - sizedFor_).expandedTo(QSize(0, 0));
            if (!grown.isNull())
                resizeFitted(w, (w->size() + grown).boundedTo(freeRoom(freeAreaOf(w).size())).expandedTo(w->size()));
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

// A window shown before keeps its place, but no part of it beyond the free area.
void keepWithin(QWidget* window, const QRect& free)
{
    if (!window->windowHandle())
        return;  // never shown: the window system places it
    const QRect inner = window->geometry();
    QRect frame = window->frameGeometry();
    if (frame == inner)  // no frame known yet
        frame.adjust(-BorderRoom, -TitleBarRoom, BorderRoom, BorderRoom);
    const int x = qMax(free.left(), qMin(frame.left(), free.right() + 1 - frame.width()));
    const int y = qMax(free.top(), qMin(frame.top(), free.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top())
        window->move(window->pos() + QPoint(x - frame.left(), y - frame.top()));
}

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
    const QSize room = freeRoom(free);
    QSize want = window->sizeHint();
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
    // Controls made, shown or hidden since tell their size once the style has seen them and
    // their layouts have caught up.
    window->ensurePolished();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ContentScrollArea* area = areaOf(window);
    area->updateGeometry();  // its content may have changed since the window's layout asked
    const QRect free = freeAreaOf(window);
    if (!sizedByUser(window))
        resizeFitted(window, openingSize(window, free.size()));
    area->sizedFor(area->contentWants());
    keepWithin(window, free);
}

}  // namespace ui
