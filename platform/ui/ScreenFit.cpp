#include "platform/ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The window manager's frame is not known before the window first shows: room for a
// common title bar and borders.
constexpr int TitleBarRoom = 32;
constexpr int BorderRoom = 4;

QSize freeRoom(const QSize& free) { return free - QSize(2 * BorderRoom, TitleBarRoom + BorderRoom); }

QSize freeRoomOf(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? freeRoom(screen->availableGeometry().size()) : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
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
        return widget() ? widget()->sizeHint() + QSize(f, f) : QScrollArea::sizeHint();
    }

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
        if (!widget() || !w->isVisible() || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        const QSize now = widget()->sizeHint();
        if (sizedFor_.isValid()) {
            const QSize grown = (now - sizedFor_).expandedTo(QSize(0, 0));
            if (!grown.isNull())
                w->resize((w->size() + grown).boundedTo(freeRoomOf(w)).expandedTo(w->size()));
        }
        sizedFor_ = now;
    }

    QSize sizedFor_;
};

}  // namespace

namespace ui {

QWidget* scrollingContent(QWidget* window)
{
    auto* area = new ContentScrollArea(window);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto* content = new QWidget(area);
    area->setWidget(content);
    area->watch(content);
    auto* l = new QVBoxLayout(window);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(area);
    return content;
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
    for (QScrollArea* a : window->findChildren<QScrollArea*>(Qt::FindDirectChildrenOnly)) {
        if (auto* area = dynamic_cast<ContentScrollArea*>(a)) {
            area->updateGeometry();  // its content may have changed since the window's layout asked
            QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
            if (screen)
                window->resize(openingSize(window, screen->availableGeometry().size()));
            area->sizedFor(area->widget()->sizeHint());
            return;
        }
    }
}

}  // namespace ui
