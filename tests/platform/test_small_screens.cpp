// Every window on the screen the test run has (1366x768, or KAVIX_TEST_SCREEN; ctest also
// runs this suite on 1280x720, 1024x768 and 800x600, and under an X server with a window
// manager): it opens within the screen's free area, at its content's size where the screen
// allows, and every button can be reached.
#include "../iomodules/IomDialogKit.h"
#include "LayoutChecks.h"

#include "app/ui/frmMain.h"
#include "config/UnitTypes.h"
#include "config/ui/SaveConfig.h"
#include "configui/ui/FrmMainConfigure.h"
#include "configui/ui/GetOffsetlist.h"
#include "configui/ui/frmCalibrate.h"
#include "configui/ui/frmListFunctions.h"
#include "configui/ui/frmTestFunction.h"
#include "configui/ui/frmTestGauges.h"
#include "gaugebus/ui/frmStatus.h"
#include "iomodules/ui/ConfigAnalogue.h"
#include "iomodules/ui/ConfigOutput.h"
#include "iomodules/ui/ConfigSwitch.h"
#include "iomodules/ui/frmStatusEC.h"
#include "iomodules/ui/frmTestEC.h"
#include "simlink/ui/SimCom.h"
#include "simlink/ui/frmTestXplaneInterface.h"
#include "yokes/ui/frmConfigY1.h"
#include "yokes/ui/frmConfigY2.h"
#include "yokes/ui/frmForceCurve.h"
#include "yokes/ui/frmStatusFFB.h"
#include "platform/ui/FocusInView.h"
#include "platform/ui/ScreenFit.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <functional>

namespace {

class SmallScreens : public IomDialogFixture {
protected:
    struct Window {
        QString name;
        std::function<KForm*(SmallScreens&)> open;
    };

    // A unit of the type, model and version that opens the dialog, at ID 12.
    static Window unit(UnitDialog d)
    {
        return {unitDialogName(d), [d](SmallScreens& t) -> KForm* {
                    for (const UnitTypeInfo& u : UnitTypes) {
                        const bool variant = u.variant != UnitTypeInfo::None && u.variantDialog == d;
                        if (u.dialog != d && !variant) continue;
                        const uint8_t value = variant ? u.variantValue : uint8_t(u.variantValue + 1);
                        t.install(12, uint8_t(u.type), u.variant == UnitTypeInfo::Model ? value : 1,
                                  u.variant == UnitTypeInfo::Version ? value : 1);
                        return t.open(12, d);
                    }
                    t.install(12, 141);
                    return t.open(12, d);
                }};
    }
    template <class W>
    static Window plain(const char* name)
    {
        return {QString::fromLatin1(name), [](SmallScreens&) -> KForm* { return Forms::show<W>(); }};
    }
    // Every window of the program, each as a user opens it.
    static std::vector<Window> windows()
    {
        std::vector<Window> all = {
            plain<frmMain>("frmMain"),
            plain<FrmMainConfigure>("FrmMainConfigure"),
            plain<SaveConfig>("SaveConfig"),
            plain<frmListFunctions>("frmListFunctions"),
            plain<GetOffsetlist>("GetOffsetlist"),
            plain<frmTestFunction>("frmTestFunction"),
            plain<frmCalibrate>("frmCalibrate"),
            plain<frmTestGauges>("frmTestGauges"),
            plain<frmTestXplaneInterface>("frmTestXplaneInterface"),
            plain<SimCom>("SimCom"),
            plain<frmStatus>("frmStatus"),
            plain<frmStatusEC>("frmStatusEC"),
            plain<frmStatusIOM>("frmStatusIOM"),
            plain<frmstatusIOM2>("frmstatusIOM2"),
            plain<frmStatusFFB>("frmStatusFFB"),
            plain<frmTestEC>("frmTestEC"),
            plain<frmConfigY1>("frmConfigY1"),
            plain<frmConfigY2>("frmConfigY2"),
            plain<frmForceCurve>("frmForceCurve"),
            {QStringLiteral("ConfigIOM-standalone"), [](SmallScreens& t) -> KForm* { return t.openStandAlone(); }},
            {QStringLiteral("frmConnectorPinsIOM"), [](SmallScreens& t) -> KForm* {
                 t.openBus()->cmdShowPCB->click();
                 return Forms::existing<frmConnectorPinsIOM>();
             }},
            {QStringLiteral("ConfigSwitch"), [](SmallScreens& t) -> KForm* {
                 t.openBus()->IOMSwitch_Click(0);
                 return Forms::existing<ConfigSwitch>();
             }},
            {QStringLiteral("ConfigOutput"), [](SmallScreens& t) -> KForm* {
                 t.openBus()->BoxDout_Click(0);
                 return Forms::existing<ConfigOutput>();
             }},
            {QStringLiteral("ConfigAnalogue"), [](SmallScreens& t) -> KForm* {
                 t.openBus()->AInput_Click(0);
                 return Forms::existing<ConfigAnalogue>();
             }},
        };
        for (int d = 0; d <= int(UnitDialog::frmConfigUnknown); ++d)
            all.push_back(unit(UnitDialog(d)));
        return all;
    }

    // Opens each window in turn, each from a fresh start, and hands it to check.
    void forEachWindow(const std::function<void(const QString&, KForm*)>& check)
    {
        for (const Window& c : windows()) {
            SCOPED_TRACE(c.name.toStdString());
            ScriptedBoxes boxes;
            KForm* w = c.open(*this);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(w->isVisible());
            ASSERT_TRUE(layout::placed(w));
            check(c.name, w);
            Forms::destroyAll();
            resetTables();
            InitConstants();
        }
    }

    static QRect freeArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // The window with the frame the window manager gave it.
    static QRect frameOf(QWidget* w) { return w->geometry().marginsAdded(w->windowHandle()->frameMargins()); }
    // A screenshot's name: what it shows on which screen.
    static QString shot(const QString& what)
    {
        return QStringLiteral("%1x%2-%3").arg(freeArea().width()).arg(freeArea().height()).arg(what);
    }
    // Shows the window and waits until the window system has placed it and made it active;
    // a screenshot of it as opened is saved under the name given. None when it never was.
    template <class W>
    static W* showActive(const QString& what)
    {
        W* w = Forms::show<W>();
        if (!layout::placed(w) || !waitFor([w] { return w->isActiveWindow(); }))
            return nullptr;
        layout::settle(w);
        layout::saveScreenshot(w, shot(what));
        return w;
    }
    // Shows the window, placed and active, made smaller than its controls so its view
    // scrolls; none when the window system never placed or activated it.
    template <class W>
    static W* showScrolling()
    {
        W* w = Forms::show<W>();
        if (!layout::placed(w) || !waitFor([w] { return w->isActiveWindow(); }))
            return nullptr;
        w->resize(w->width() * 2 / 3, w->height() / 2);
        layout::settle(w);
        return w;
    }
    // The last control of the window's Tab chain, at the far end of what scrolls, focused.
    static QWidget* focusLast(KForm* w)
    {
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        layout::settle(w);
        return w->focusWidget();
    }
};

// The buttons of a window, on every page of its tabs, that cannot be brought whole into
// view by scrolling.
QStringList unreachableButtons(KForm* w)
{
    QStringList out;
    auto checkShown = [&] {
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(w) || out.contains(b->objectName()))
                continue;
            for (QWidget* p = b->parentWidget(); p && p != w; p = p->parentWidget())
                if (auto* a = qobject_cast<QScrollArea*>(p))
                    a->ensureWidgetVisible(b, 0, 0);
            if (b->visibleRegion().boundingRect() != b->rect())
                out << (b->objectName().isEmpty() ? b->text() : b->objectName());
        }
    };
    checkShown();
    for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(w))
            continue;
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            checkShown();
        }
        tabs->setCurrentIndex(shown);
    }
    return out;
}

// The window's own scroll area, which holds all its controls.
QScrollArea* windowArea(KForm* w)
{
    QScrollArea* area = w->findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_NE(area, nullptr);
    return area;
}

// What of the focused control is out of the window's view; empty when it shows whole, or,
// where it is larger than the view, when it fills the view. A control with a part in use (a
// list, a text) is in view across from its start, with that part and half of it at least.
QString focusOutOfView(KForm* w)
{
    QWidget* f = w->focusWidget();
    if (!f)
        return QStringLiteral("no focus");
    QScrollArea* area = windowArea(w);
    if (!area)
        return QStringLiteral("no scroll area");
    const QRect view = area->viewport()->rect();
    const QRect at(f->mapTo(area->viewport(), QPoint(0, 0)), f->size());
    const QRect shown = at.intersected(view);
    bool across = shown.width() == qMin(at.width(), view.width());
    if (const std::optional<QRect> part = ui::partInUse(f); part && !across) {
        const QRect used = part->intersected(f->rect()).translated(at.topLeft());
        across = at.left() >= 0 && 2 * shown.width() >= qMin(at.width(), view.width()) &&
                 (used.isEmpty() || (used.left() >= 0 && used.right() <= view.right()));
    }
    if (across && shown.height() == qMin(at.height(), view.height()))
        return {};
    const QString name = f->objectName().isEmpty() ? QString::fromLatin1(f->metaObject()->className()) : f->objectName();
    return QStringLiteral("%1: %2x%3 of %4x%5 at %6,%7 in a view of %8x%9")
        .arg(name)
        .arg(shown.width()).arg(shown.height())
        .arg(at.width()).arg(at.height())
        .arg(at.x()).arg(at.y())
        .arg(view.width()).arg(view.height());
}

// What keeps the window from showing all its width: its sideways scroll bar, and each
// caption, frame and box not whole across its view.
QString cutAcross(KForm* w)
{
    QScrollArea* area = windowArea(w);
    if (!area)
        return QStringLiteral("no scroll area");
    QStringList cut;
    if (area->horizontalScrollBar()->isVisible())
        cut << QStringLiteral("scrolls %1 in a window %2 wide").arg(area->horizontalScrollBar()->maximum()).arg(w->width());
    const QWidget* view = area->viewport();
    for (QWidget* c : area->widget()->findChildren<QWidget*>()) {
        QString caption;
        if (auto* l = qobject_cast<QLabel*>(c))
            caption = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(c))
            caption = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(c))
            caption = g->title();
        else if (qobject_cast<QLineEdit*>(c) && !qobject_cast<QComboBox*>(c->parentWidget()))
            caption = c->objectName();
        if (caption.isEmpty() || !c->isVisibleTo(w))
            continue;
        const int left = c->mapTo(view, QPoint(0, 0)).x();
        if (left < 0 || left + c->width() > view->width())
            cut << QStringLiteral("%1 at %2+%3 in a view %4 wide").arg(caption).arg(left).arg(c->width()).arg(view->width());
    }
    return cut.join(QStringLiteral(", "));
}

// The empty margins left around a window's content: the view's own, its layout's and those
// of the plain widgets it holds alone, added up.
QMargins marginsAround(QScrollArea* area)
{
    // The view's own: between the area's frame and scroll bars and the view.
    const QRect view = area->viewport()->geometry();
    const int f = area->frameWidth();
    const int across = area->verticalScrollBar()->isVisible() ? area->verticalScrollBar()->width() : 0;
    const int down = area->horizontalScrollBar()->isVisible() ? area->horizontalScrollBar()->height() : 0;
    QMargins sum(view.left() - f, view.top() - f, area->width() - f - across - view.right() - 1,
                 area->height() - f - down - view.bottom() - 1);
    for (QLayout* l = area->widget()->layout(); l;) {
        sum += l->contentsMargins();
        QWidget* only = l->count() == 1 ? l->itemAt(0)->widget() : nullptr;
        l = only && only->metaObject() == &QWidget::staticMetaObject ? only->layout() : nullptr;
    }
    return sum;
}

// How near the window's controls come to its frame on each side, with the view scrolled to
// that side: from the window's edge to the nearest box, button, text or frame around them.
QMargins roomToFrame(KForm* w)
{
    QScrollArea* area = windowArea(w);
    if (!area)
        return {};
    QWidget* content = area->widget();
    QRect controls;
    for (QWidget* c : content->findChildren<QWidget*>())
        if (c->isVisibleTo(content) && c->metaObject() != &QWidget::staticMetaObject)
            controls |= QRect(c->mapTo(content, QPoint(0, 0)), c->size());
    const QRect view(area->viewport()->mapTo(w, QPoint(0, 0)), area->viewport()->size());
    return QMargins(view.left() + controls.left(), view.top() + controls.top(),
                    w->width() - view.right() - 1 + content->width() - 1 - controls.right(),
                    w->height() - view.bottom() - 1 + content->height() - 1 - controls.bottom());
}

// The rectangle a label's text is drawn in, in the window's coordinates.
QRect textOf(QLabel* l)
{
    const QFontMetrics fm(l->font());
    const QRect text = QStyle::alignedRect(l->layoutDirection(), l->alignment(),
                                           QSize(fm.horizontalAdvance(l->text()), fm.height()), l->contentsRect());
    return text.translated(l->mapTo(l->window(), QPoint(0, 0)));
}

// Goes round the window's Tab chain, forwards or back, and names each stop that was not in
// view once reached.
QStringList tabStopsOutOfView(KForm* w, bool back)
{
    QStringList out;
    QWidget* first = w->focusWidget();
    for (int i = 0; i < 400 && w->focusWidget(); ++i) {
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();  // what the key set off (a deferred scroll) before the next one
        if (const QString missing = focusOutOfView(w); !missing.isEmpty())
            out << missing;
        if (w->focusWidget() == first)
            break;
    }
    return out;
}

// Room a window manager's frame takes around a window.
constexpr int FrameRoom = 40;
// Pixels at least between a window's frame and its controls.
constexpr int MinimumRoom = 4;

TEST_F(SmallScreens, EveryWindowOpensWithinTheScreenAndEveryButtonCanBeReached)
{
    const QRect free = freeArea();
    forEachWindow([&](const QString& name, KForm* w) {
        layout::saveScreenshot(w, shot(name));
        const QString size = QStringLiteral("%1x%2 at %3,%4").arg(w->width()).arg(w->height()).arg(w->x()).arg(w->y());
        // Whole within the free area, the frame the window system drew included.
        const QMargins frame = w->windowHandle()->frameMargins();
        EXPECT_TRUE(free.contains(w->geometry().marginsAdded(frame))) << size.toStdString();

        QScrollArea* area = windowArea(w);
        ASSERT_NE(area, nullptr);
        // Content that fits the free area within that frame shows no scroll bar.
        const QSize room = free.size().shrunkBy(frame);
        if (area->sizeHint().width() <= room.width() && area->sizeHint().height() <= room.height()) {
            EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << size.toStdString() << ": scrolls "
                                                                 << area->verticalScrollBar()->maximum();
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << size.toStdString() << ": scrolls "
                                                                   << area->horizontalScrollBar()->maximum();
        }
        // A bar that would move the content by no more than the empty margins around it, less
        // the few pixels every window keeps, is shown only where those margins have given way
        // already. Judged in the frame a window manager drew: without one the frame is a guess.
        const QStyle* style = area->widget()->style();
        const QMargins left = marginsAround(area);
        const bool realFrame = QGuiApplication::platformName() == QLatin1String("xcb");
        if (realFrame && area->horizontalScrollBar()->isVisible() &&
            area->horizontalScrollBar()->maximum() <= style->pixelMetric(QStyle::PM_LayoutLeftMargin) +
                                                          style->pixelMetric(QStyle::PM_LayoutRightMargin) -
                                                          2 * ui::KeptMargin) {
            EXPECT_EQ(left.left() + left.right(), 2 * ui::KeptMargin)
                << size.toStdString() << ": scrolls " << area->horizontalScrollBar()->maximum();
        }
        if (realFrame && area->verticalScrollBar()->isVisible() &&
            area->verticalScrollBar()->maximum() <= style->pixelMetric(QStyle::PM_LayoutTopMargin) +
                                                        style->pixelMetric(QStyle::PM_LayoutBottomMargin) -
                                                        2 * ui::KeptMargin) {
            EXPECT_EQ(left.top() + left.bottom(), 2 * ui::KeptMargin)
                << size.toStdString() << ": scrolls " << area->verticalScrollBar()->maximum();
        }
        // However small the screen, no control comes closer to the frame than a few pixels.
        const QMargins gaps = roomToFrame(w);
        EXPECT_GE(qMin(qMin(gaps.left(), gaps.right()), qMin(gaps.top(), gaps.bottom())), MinimumRoom)
            << size.toStdString() << ": " << gaps.left() << " " << gaps.top() << " " << gaps.right() << " "
            << gaps.bottom();
        // Smaller than its content only where the screen has no more room; every text
        // shows whole, scrolled to where it is not in view.
        const QSize wants = area->widget()->sizeHint();
        if (w->width() < wants.width()) {
            EXPECT_GE(w->width() + FrameRoom, free.width()) << size.toStdString();
        }
        if (w->height() < wants.height()) {
            EXPECT_GE(w->height() + FrameRoom, free.height()) << size.toStdString();
        }
        const QStringList clipped = layout::clippedTexts(w);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();

        const QStringList unreachable = unreachableButtons(w);
        EXPECT_TRUE(unreachable.isEmpty()) << size.toStdString() << ": " << unreachable.join(QLatin1Char(' ')).toStdString();
    });
}

// Every window opens with its first focus in view, and Tab and Shift+Tab bring each control
// they reach whole into view, also in a window made smaller than its controls, where the
// view scrolls both ways.
TEST_F(SmallScreens, TheFocusedControlIsAlwaysInView)
{
    forEachWindow([&](const QString& name, KForm* w) {
        // A window manager activates a new window in its own time.
        ASSERT_TRUE(waitFor([w] { return w->isActiveWindow(); }));
        EXPECT_EQ(focusOutOfView(w).toStdString(), "");
        // Where each stop lies is judged, not what is drawn: the window is not painted again
        // after every key, which was nearly all the time this took.
        w->setUpdatesEnabled(false);
        for (const bool smaller : {false, true}) {
            SCOPED_TRACE(smaller ? "made smaller" : "as opened");
            if (smaller) {
                w->resize(w->width() * 2 / 3, w->height() / 2);
                layout::settle(w);
            }
            for (const bool back : {false, true}) {
                const QStringList missing = tabStopsOutOfView(w, back);
                EXPECT_TRUE(missing.isEmpty()) << (back ? "Shift+Tab " : "Tab ")
                                               << missing.join(QLatin1Char('\n')).toStdString();
            }
        }
        w->setUpdatesEnabled(true);
        // The last control, scrolled to.
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        layout::saveScreenshot(w, shot(QStringLiteral("focus-last-") + name));
    });
}

// A size that lands after the focus was brought into view (a window manager answers a resize
// in its own time) keeps the focused control whole in view; but not once the user has scrolled
// away from it.
TEST_F(SmallScreens, TheFocusedControlStaysInViewWhenTheViewChangesAfterIt)
{
    ScriptedBoxes boxes;
    auto* w = showScrolling<frmStatus>();
    ASSERT_NE(w, nullptr);
    const QSize small = w->size();
    QScrollArea* area = windowArea(w);
    ASSERT_NE(area, nullptr);
    struct Change {
        const char* name;
        QSize by;
    };
    const Change changes[] = {{"5 px smaller", {-5, -5}}, {"40 px smaller", {-40, -40}}, {"20 px wider, shorter", {20, -20}}};
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        w->resize(small);
        layout::settle(w);
        // The last control, at the far corner of what scrolls.
        w->findChild<QWidget*>(QStringLiteral("cmdRun"))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        layout::settle(w);
        ASSERT_EQ(w->focusWidget()->objectName(), QStringLiteral("CmdExit"));
        ASSERT_EQ(focusOutOfView(w).toStdString(), "");
        ASSERT_TRUE(area->verticalScrollBar()->value() > 0) << "the view does not scroll: nothing to judge";

        w->resize(small + c.by);
        layout::settle(w);
        EXPECT_EQ(focusOutOfView(w).toStdString(), "");

        // Scrolled back to the start by the user, the view stays where the user put it.
        area->verticalScrollBar()->setValue(0);
        w->resize(small);
        layout::settle(w);
        EXPECT_EQ(area->verticalScrollBar()->value(), 0);
    }
}

// A window only activated again (another window was active in between, or a window opened
// from it closed) keeps the view the user scrolled it to, away from its focused control.
TEST_F(SmallScreens, AWindowActivatedAgainKeepsTheViewTheUserLeft)
{
    struct Way {
        const char* name;
        std::function<void(KForm*)> elsewhereAndBack;
    };
    const Way ways[] = {
        {"another window activated, then this one", [](KForm* w) {
             QWidget other;
             other.setWindowTitle(QStringLiteral("another program window"));
             other.resize(200, 100);
             other.show();
             other.activateWindow();
             ASSERT_TRUE(waitFor([&] { return other.isActiveWindow(); }));
             w->activateWindow();
             ASSERT_TRUE(waitFor([w] { return w->isActiveWindow(); }));
         }},
        {"a window opened from it closed", [](KForm* w) {
             auto* file = Forms::show<SaveConfig>();
             ASSERT_TRUE(waitFor([file] { return file->isActiveWindow(); }));
             file->findChild<QPushButton*>(QStringLiteral("CmdClose"))->click();
             ASSERT_TRUE(waitFor([w] { return w->isActiveWindow(); }));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ScriptedBoxes boxes;
        auto* w = showScrolling<FrmMainConfigure>();
        ASSERT_NE(w, nullptr);
        QWidget* focused = focusLast(w);
        ASSERT_NE(focused, nullptr);
        ASSERT_EQ(focusOutOfView(w).toStdString(), "");
        QScrollBar* bar = windowArea(w)->verticalScrollBar();
        ASSERT_GT(bar->value(), 0) << "the view does not scroll: nothing to judge";

        // The user scrolls back to the start, away from the focused control.
        bar->setValue(0);
        layout::settle(w);
        ASSERT_NE(focusOutOfView(w).toStdString(), "");

        way.elsewhereAndBack(w);
        layout::settle(w);
        EXPECT_EQ(w->focusWidget(), focused);
        EXPECT_EQ(bar->value(), 0);

        // Nor does a resize after it bring the focus back.
        w->resize(w->width() - 20, w->height() - 20);
        layout::settle(w);
        EXPECT_EQ(bar->value(), 0);
        Forms::destroyAll();
    }
}

// Restored from the task bar, a window minimised keeps the view the user left too.
TEST_F(SmallScreens, UnderAWindowManagerARestoredWindowKeepsTheViewTheUserLeft)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server with a window manager";
    ScriptedBoxes boxes;
    auto* w = showScrolling<FrmMainConfigure>();
    ASSERT_NE(w, nullptr);
    QWidget* focused = focusLast(w);
    QScrollBar* bar = windowArea(w)->verticalScrollBar();
    ASSERT_GT(bar->value(), 0) << "the view does not scroll: nothing to judge";
    bar->setValue(0);
    layout::settle(w);

    w->showMinimized();
    if (!waitFor([w] { return !w->isActiveWindow(); }))
        GTEST_SKIP() << "the minimised window stayed active: nothing to judge";
    w->showNormal();
    w->activateWindow();
    ASSERT_TRUE(waitFor([w] { return w->isActiveWindow(); }));
    layout::settle(w);
    EXPECT_EQ(w->focusWidget(), focused);
    EXPECT_EQ(bar->value(), 0);
}

// Closed while another window was active, a window opens again on its first focus in view,
// wherever the user had scrolled it to.
TEST_F(SmallScreens, AWindowClosedWhileAnotherWasActiveOpensAgainOnItsFirstFocusInView)
{
    ScriptedBoxes boxes;
    // Made smaller by the user: the window opens again at that size.
    auto* w = showScrolling<FrmMainConfigure>();
    ASSERT_NE(w, nullptr);
    QWidget* first = w->focusWidget();
    ASSERT_NE(first, nullptr);
    QScrollBar* bar = windowArea(w)->verticalScrollBar();
    bar->setValue(bar->maximum());
    layout::settle(w);
    if (focusOutOfView(w).isEmpty())
        GTEST_SKIP() << "the first focus shows at the far end of the view too: nothing to judge";

    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(waitFor([&] { return other.isActiveWindow(); }));
    Forms::unload<FrmMainConfigure>();
    Forms::show<FrmMainConfigure>();
    ASSERT_TRUE(layout::placed(w));
    ASSERT_TRUE(waitFor([w] { return w->isActiveWindow(); }));
    layout::settle(w);
    ASSERT_EQ(w->focusWidget(), first);
    EXPECT_EQ(focusOutOfView(w).toStdString(), "");
}

// A window opens again at what its controls then want, unless the user gave it a size of
// their own; one left partly beyond the screen's edge comes back within it.
TEST_F(SmallScreens, AWindowOpensAgainAtItsContentOrAtTheUsersSizeWithinTheScreen)
{
    ScriptedBoxes boxes;
    const QRect free = freeArea();
    T.ComPortBus = 0;
    auto* w = Forms::show<FrmMainConfigure>();
    ASSERT_TRUE(layout::placed(w));
    const QSize bare = w->size();
    Forms::unload<FrmMainConfigure>();
    // Every port set: the search and the unit buttons show.
    T.ComPortBus = 2;
    T.ComPortEC = 4;
    T.ComPortIOM1 = 3;
    T.ComPortIOM2 = 5;
    T.ComPortYoke1 = 6;
    Forms::show<FrmMainConfigure>();
    ASSERT_TRUE(layout::placed(w));
    // As tall as its grown content, or the screen if that is less.
    EXPECT_GE(w->height(), bare.height());
    EXPECT_TRUE(w->height() >= windowArea(w)->widget()->sizeHint().height() || w->height() + FrameRoom >= free.height())
        << bare.height() << " then " << w->height();
    Forms::unload<FrmMainConfigure>();

    auto* ports = Forms::show<SimCom>();
    ASSERT_TRUE(layout::placed(ports));
    const QSize own = ports->size() - QSize(60, 30);
    ports->resize(own);
    ports->move(free.right() - 100, free.bottom() - 50);
    Forms::unload<SimCom>();
    Forms::show<SimCom>();
    ASSERT_TRUE(layout::placed(ports));
    EXPECT_EQ(ports->size(), own);
    auto frame = [ports] { return ports->geometry().marginsAdded(ports->windowHandle()->frameMargins()); };
    EXPECT_TRUE(waitFor([&] { return free.contains(frame()) && frame() != ports->geometry(); }))
        << frame().x() << "," << frame().y();
}

// A size the user gave a window on a bigger screen is kept as far as this screen allows:
// the window stays within the free area and its buttons can be reached.
TEST_F(SmallScreens, AKeptSizeStaysWithinTheScreen)
{
    ScriptedBoxes boxes;
    const QRect free = freeArea();
    auto* w = Forms::show<frmListFunctions>();
    ASSERT_TRUE(layout::placed(w));
    w->resize(free.size() + QSize(158, 80));
    Forms::unload<frmListFunctions>();
    Forms::show<frmListFunctions>();
    ASSERT_TRUE(layout::placed(w));
    // The user's size as far as the screen allows, not the content's, all of it within the
    // free area once the window manager has drawn its frame again.
    auto frame = [w] { return w->geometry().marginsAdded(w->windowHandle()->frameMargins()); };
    EXPECT_TRUE(waitFor([&] { return free.contains(frame()) && frame().size() == free.size(); }))
        << w->width() << "x" << w->height() << " at " << frame().x() << "," << frame().y();
    const QStringList unreachable = unreachableButtons(w);
    EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(QLatin1Char(' ')).toStdString();
}

// The program's main window shows every button without scrolling on a screen 1024 pixels
// wide, and on 1366x768 fits whole, whatever its fixed-width unit list's font: its long hint
// wraps rather than widen it.
TEST_F(SmallScreens, ConfigurationWindowShowsEveryButton)
{
    const QRect free = freeArea();
    if (free.width() < 1024 || free.height() < 768)
        GTEST_SKIP() << "a screen smaller than 1024x768 scrolls";
    ScriptedBoxes boxes;
    // Every port set: the search and every unit button show, the tallest the window gets.
    T.ComPortBus = 1;
    T.ComPortEC = 2;
    T.ComPortIOM1 = 3;
    T.ComPortIOM2 = 4;
    T.ComPortYoke1 = 5;
    auto* w = Forms::show<FrmMainConfigure>();
    ASSERT_TRUE(layout::placed(w));
    layout::saveScreenshot(w, shot(QStringLiteral("FrmMainConfigure-buttons")));
    QStringList hidden;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(w) && b->visibleRegion().boundingRect() != b->rect())
            hidden << b->objectName() + QLatin1Char(' ') + QString::number(b->visibleRegion().boundingRect().width());
    EXPECT_TRUE(hidden.isEmpty()) << w->width() << "x" << w->height() << ": " << hidden.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(windowArea(w)->horizontalScrollBar()->isVisible()) << w->width();
    if (free.width() >= 1366) {
        EXPECT_FALSE(windowArea(w)->verticalScrollBar()->isVisible()) << w->height();
    }
    const QStringList clipped = layout::clippedTexts(w);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
}

// Under a window manager a new window opens where it puts it: openbox centres a window opened
// alone, and a dialog opened while the first is active over the first, rather than both on
// one spot at the screen's corner.
TEST_F(SmallScreens, UnderAWindowManagerNewWindowsOpenWhereItPutsThem)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server with a window manager";
    ScriptedBoxes boxes;
    const QRect free = freeArea();
    const std::vector<std::function<KForm*()>> opens = {
        [] { return Forms::show<frmMain>(); },
        [] { return Forms::show<frmTestGauges>(); },
        [] { return Forms::show<SimCom>(); },
        [] { return Forms::show<frmStatus>(); },
    };
    for (const auto& open : opens) {
        KForm* w = open();
        ASSERT_TRUE(layout::placed(w));
        const QRect frame = frameOf(w);
        SCOPED_TRACE(w->objectName().toStdString());
        layout::saveScreenshot(w, shot(QStringLiteral("placed-") + w->objectName()));
        EXPECT_TRUE(free.contains(frame));
        // Centred across; a window that grows for what it shows once open keeps its top.
        EXPECT_LE(qAbs((frame.left() - free.left()) - (free.right() - frame.right())), 2) << frame.x() << "+" << frame.width();
        if (frame.height() + 40 < free.height()) {
            EXPECT_GT(frame.top(), free.top() + 10) << frame.y() << "+" << frame.height();
        }
        Forms::destroyAll();
    }

    KForm* first = Forms::show<frmTestGauges>();
    ASSERT_TRUE(layout::placed(first));
    KForm* second = Forms::show<SaveConfig>();
    ASSERT_TRUE(layout::placed(second));
    layout::saveScreenshot(second, shot(QStringLiteral("placed-two")));
    const QRect a = frameOf(first), b = frameOf(second);
    EXPECT_TRUE(free.contains(b));
    EXPECT_TRUE(a.contains(b.center())) << a.x() << "," << a.y() << " and " << b.x() << "," << b.y();
    EXPECT_NE(b.topLeft(), free.topLeft());
}

// Under a window manager a dialog opens over the window it is opened from, however large
// the screen: a unit's dialog, chosen by the keys in the configuration window's list, lies
// over the configuration window, not in the screen's far corner.
TEST_F(SmallScreens, UnderAWindowManagerAUnitDialogOpensOverTheConfigurationWindow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server with a window manager";
    ScriptedBoxes boxes;
    install(12, 1);
    FrmMainConfigure* config = Forms::show<FrmMainConfigure>();
    ASSERT_TRUE(layout::placed(config));
    ASSERT_TRUE(waitFor([config] { return config->isActiveWindow(); }));
    auto* list = config->findChild<QListWidget*>(QStringLiteral("Configlist"));
    ASSERT_NE(list, nullptr);
    list->setFocus(Qt::TabFocusReason);
    QTest::keyClick(list, Qt::Key_Return);
    KForm* dialog = existingUnitDialog(UnitDialog::ConfigGaugeSN);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(layout::placed(dialog));
    layout::saveScreenshot(dialog, shot(QStringLiteral("unit-dialog-over-the-configuration-window")));
    EXPECT_EQ(dialog->windowHandle()->transientParent(), config->windowHandle());
    const QRect under = frameOf(config), over = frameOf(dialog);
    EXPECT_TRUE(freeArea().contains(over));
    // Centred over it, as far as the screen lets it.
    const QRect centred = QRect(QPoint(), over.size()).translated(under.center() - QRect(QPoint(), over.size()).center());
    const QPoint allowed(qBound(freeArea().left(), centred.left(), freeArea().right() - over.width() + 1),
                         qBound(freeArea().top(), centred.top(), freeArea().bottom() - over.height() + 1));
    EXPECT_LE((over.topLeft() - allowed).manhattanLength(), 4)
        << over.x() << "," << over.y() << " " << over.width() << "x" << over.height() << " over " << under.x() << ","
        << under.y() << " " << under.width() << "x" << under.height();
    EXPECT_TRUE(waitFor([dialog] { return dialog->isActiveWindow(); }));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

// A window that places its controls by hand scrolls as one laid out does: its farthest
// control can be reached.
TEST_F(SmallScreens, AWindowPlacedByHandScrollsToo)
{
    const QRect free = freeArea();
    KForm w;
    auto* near = new QPushButton(QStringLiteral("Near"), &w);
    near->setGeometry(10, 10, 80, 24);
    auto* far = new QPushButton(QStringLiteral("Far"), &w);
    far->setGeometry(free.width() + 200, free.height() + 100, 80, 24);
    Forms::showForm(&w);
    ASSERT_TRUE(layout::placed(&w));
    EXPECT_TRUE(free.contains(w.frameGeometry())) << w.width() << "x" << w.height();
    EXPECT_EQ(far->window(), &w);
    const QStringList unreachable = unreachableButtons(&w);
    EXPECT_TRUE(unreachable.isEmpty()) << unreachable.join(QLatin1Char(' ')).toStdString();
    Forms::unloadForm(&w);
}

// The yoke windows keep the screen's width on every page: a row of tabs wider than the window
// scrolls by its own arrows, and the tab the keys or a click went to shows whole, its caption
// never shortened. Where the screen has room the whole row shows.
TEST_F(SmallScreens, YokeTabsKeepTheWindowWithinTheScreenOnEveryPage)
{
    const QRect free = freeArea();
    int yokes = 0;
    for (const Window& c : windows()) {
        if (!c.name.startsWith(QLatin1String("frmConfigY")))
            continue;
        ++yokes;
        SCOPED_TRACE(c.name.toStdString());
        ScriptedBoxes boxes;
        KForm* w = c.open(*this);
        ASSERT_TRUE(layout::placed(w));
        auto* tabs = findControl<QTabWidget>(w, "SSTab1");
        ASSERT_NE(tabs, nullptr);
        QTabBar* bar = tabs->tabBar();
        ASSERT_GE(bar->count(), 9);
        QScrollArea* area = windowArea(w);
        ASSERT_NE(area, nullptr);
        const auto rowShowsWhole = [bar] {
            for (int i = 0; i < bar->count(); ++i)
                if (!bar->rect().contains(bar->tabRect(i)))
                    return false;
            return true;
        };
        if (free.width() >= 1366) {
            EXPECT_TRUE(rowShowsWhole()) << w->width();
        }
        // The current tab, whole and clear of the row's arrows.
        const auto currentShown = [bar](const std::string& how) {
            const QRect tab = bar->tabRect(bar->currentIndex());
            EXPECT_TRUE(bar->rect().contains(tab)) << how << " at " << tab.x() << " in " << bar->width();
            for (QAbstractButton* arrow : bar->findChildren<QAbstractButton*>())
                if (arrow->isVisible()) {
                    EXPECT_FALSE(arrow->geometry().intersects(tab)) << how << " under an arrow";
                }
            EXPECT_GT(tab.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(bar->currentIndex())))
                << how << " " << bar->tabText(bar->currentIndex()).toStdString();
        };
        const auto withinScreen = [&](const std::string& how) {
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
                << how << ": scrolls " << area->horizontalScrollBar()->maximum();
            EXPECT_LE(area->widget()->width(), area->viewport()->width()) << how;
            EXPECT_TRUE(free.contains(w->geometry().marginsAdded(w->windowHandle()->frameMargins())))
                << how << " " << w->width();
        };
        bar->setFocus();
        for (int i = 0; i < bar->count(); ++i) {
            const std::string page = bar->tabText(bar->currentIndex()).toStdString();
            layout::settle(w);
            withinScreen(page);
            currentShown(page);
            QTest::keyClick(bar, Qt::Key_Right);
        }
        for (int i = bar->count() - 1; i >= 0; --i) {
            QTest::keyClick(bar, Qt::Key_Left);
            currentShown("Left to " + bar->tabText(bar->currentIndex()).toStdString());
        }
        // The page the issue met scrolled: a click on the last tab, shown by its arrows.
        tabs->setCurrentIndex(bar->count() - 1);
        layout::settle(w);
        withinScreen("last page");
        currentShown("last page");
        EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
        layout::saveScreenshot(w, shot(QStringLiteral("tabs-") + c.name));
        Forms::destroyAll();
    }
    EXPECT_EQ(yokes, 2);
}

// The calibration window fits a screen 1024 pixels wide: it opens without a sideways scroll
// bar, every caption, button and frame across its width in view, and the focused plate list
// shows without scrolling the captions on the left away.
TEST_F(SmallScreens, CalibrationWindowOpensWithEveryCaptionWholeAcross)
{
    if (freeArea().width() < 1024)
        GTEST_SKIP() << "a narrower screen scrolls to the plate list";
    ScriptedBoxes boxes;
    auto* w = showActive<frmCalibrate>(QStringLiteral("frmCalibrate-opened"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->focusWidget(), findControl<QListWidget>(w, "ListPlates"));
    EXPECT_EQ(focusOutOfView(w).toStdString(), "");
    EXPECT_EQ(cutAcross(w).toStdString(), "");
}

// The force profile fits a screen 1024 pixels wide: it opens without a sideways scroll bar,
// the frames, boxes, buttons and note beside the plot in view and every text whole.
TEST_F(SmallScreens, ForceProfileOpensWithEveryTextWholeAcross)
{
    if (freeArea().width() < 1024)
        GTEST_SKIP() << "a narrower screen scrolls to the panel beside the plot";
    ScriptedBoxes boxes;
    auto* w = showActive<frmForceCurve>(QStringLiteral("frmForceCurve-across"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(cutAcross(w).toStdString(), "");
    const QStringList clipped = layout::clippedTexts(w);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
}

// The force profile opens unscrolled on every screen, its force and airspeed labels, the
// surface's name and the axis caption in view and clear of the frame.
TEST_F(SmallScreens, ForceProfileOpensUnscrolledWithItsAxisWhole)
{
    ScriptedBoxes boxes;
    auto* w = showActive<frmForceCurve>(QStringLiteral("frmForceCurve-opened"));
    ASSERT_NE(w, nullptr);
    QScrollArea* area = windowArea(w);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
    const QRect view(area->viewport()->mapTo(w, QPoint(0, 0)), area->viewport()->size());
    static const QRegularExpression force(QStringLiteral("^\\d+%$"));
    QList<QLabel*> axis;
    for (QLabel* l : area->widget()->findChildren<QLabel*>())
        if (force.match(l->text()).hasMatch() || l->text().contains(QLatin1String("Airspeed (Knots)")))
            axis << l;
    ASSERT_EQ(axis.size(), 12);
    axis << w->LabelForceSelection << w->Labelspeed[0];
    for (QLabel* l : axis) {
        const QRect text = textOf(l);
        SCOPED_TRACE(l->text().toStdString());
        EXPECT_TRUE(view.contains(text)) << text.x() << "," << text.y() << " in " << view.x() << "," << view.y() << " "
                                         << view.width() << "x" << view.height();
        EXPECT_GE(text.left(), MinimumRoom);
        EXPECT_GE(text.top(), MinimumRoom);
    }
}

// "List available functions" gives its list the room: ten functions and more in view,
// each on one line, a two-dataref function too.
TEST_F(SmallScreens, FunctionListShowsTenFunctionsAtLeast)
{
    for (int f = 51; f < 81; ++f)
        defineGaugeFunction(f, 1, 4, QStringLiteral("Function %1").arg(f));
    T.FunctionTable[52].FunctionFullName = QStringLiteral("#1:sim/cockpit2/fuel/fuel_quantity[0]\r\n#2:sim/cockpit2/fuel/fuel_quantity[1]\r\n");
    auto* w = Forms::show<frmListFunctions>();
    ASSERT_TRUE(layout::placed(w));
    auto* list = findControl<QListWidget>(w, "Configlist");
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->count(), 30);
    const int line = list->sizeHintForRow(1);
    int inView = 0;
    for (int r = 0; r < list->count(); ++r) {
        const QRect rect = list->visualItemRect(list->item(r));
        EXPECT_EQ(rect.height(), line) << list->item(r)->text().toStdString();
        if (rect.top() >= 0 && rect.bottom() < list->viewport()->height())
            ++inView;
    }
    EXPECT_GE(inView, 10);
    layout::saveScreenshot(w, shot(QStringLiteral("frmListFunctions-30")));
}

// The dual-needle dialog opens wide enough for its dataref, closing "]" included.
TEST_F(SmallScreens, DualNeedleDialogShowsItsDatarefWhole)
{
    const QString dataref = QStringLiteral("#1:sim/cockpit2/fuel/fuel_quantity[0]");
    defineGaugeFunction(61, 1, 4, QStringLiteral("Fuel left"));
    T.FunctionTable[61].FunctionFullName = dataref + QStringLiteral("\r\n");
    install(12, uint8_t(UnitType::SmallDualNeedle));
    GaugeEntry& g = T.GaugeRecord[12];
    g.GaugeClass1 = 1;
    g.GaugeFunction1 = 61;
    g.GaugeSeqNr1 = 1;
    ScriptedBoxes boxes;
    KForm* d = open(12, UnitDialog::ConfigGaugeDN);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(layout::placed(d));
    auto* box = findControl<QLineEdit>(d, "FunctionFullName");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->text().startsWith(dataref));
    EXPECT_LE(box->fontMetrics().horizontalAdvance(dataref) + 8, box->contentsRect().width()) << box->width();
    layout::saveScreenshot(d, shot(QStringLiteral("ConfigGaugeDN-fuel")));
}

}  // namespace
