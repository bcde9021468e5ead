// How the window manager stacks the program's windows and which window it keeps each dialog
// with: only a real one can say (ctest runs this suite under Xvfb with openbox at three
// screen sizes; elsewhere it is skipped).
#include "../dialogs/DialogTestKit.h"
#include "LayoutChecks.h"

#include "config/ui/SaveConfig.h"
#include "configui/ui/frmCalibrate.h"
#include "gaugebus/ui/frmStatus.h"
#include "platform/ui/ScreenFit.h"
#include "simlink/ui/SimCom.h"
#include "yokes/ui/frmConfigY1.h"
#include "yokes/ui/frmConfigY2.h"
#include "yokes/ui/frmForceCurve.h"
#include "yokes/ui/frmStatusFFB.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <array>
#include <functional>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

class WindowStacking : public UnitDialogFixture {
protected:
    void SetUp() override
    {
        UnitDialogFixture::SetUp();
        if (!underAWindowManager())
            GTEST_SKIP() << "needs an X server with a window manager";
    }

    static bool underAWindowManager() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    static Display* x() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display(); }
    static ::Window root() { return DefaultRootWindow(x()); }

    static bool active(QWidget* w)
    {
        return waitFor([w] { return QApplication::activeWindow() == w; });
    }
    static QString shot(const QString& what)
    {
        const QRect s = QGuiApplication::primaryScreen()->geometry();
        return QStringLiteral("%1x%2-%3").arg(s.width()).arg(s.height()).arg(what);
    }

    // The window the window manager reads `w` as transient for; 0 for none.
    static WId transientFor(QWidget* w)
    {
        ::Window owner = 0;
        return XGetTransientForHint(x(), ::Window(w->winId()), &owner) ? WId(owner) : 0;
    }
    // The program's windows as the window manager stacks them, bottom first.
    static QList<WId> stacking()
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        QList<WId> out;
        const Atom list = XInternAtom(x(), "_NET_CLIENT_LIST_STACKING", False);
        if (XGetWindowProperty(x(), root(), list, 0, 1024, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
                Success &&
            data) {
            for (unsigned long i = 0; i < count; ++i) out.append(WId(reinterpret_cast<unsigned long*>(data)[i]));
            XFree(data);
        }
        return out;
    }
    // Activates the window as a task bar or Alt+Tab does: a request from the user, through
    // the window manager.
    static void activateAsTheUserDoes(QWidget* w)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = ::Window(w->winId());
        e.xclient.message_type = XInternAtom(x(), "_NET_ACTIVE_WINDOW", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 2;  // from a pager or task bar
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(x(), root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(x());
    }
    // The run window shown, placed and active; none when it never was.
    static frmStatus* showRunWindow()
    {
        frmStatus* run = Forms::show<frmStatus>();
        return layout::placed(run) && active(run) ? run : nullptr;
    }
    // A window opened by a click on its button, as the pilot does, once placed and active;
    // none when it never was.
    template <class W>
    static W* openedBy(const std::function<void()>& click)
    {
        click();
        W* w = Forms::existing<W>();
        EXPECT_NE(w, nullptr);
        return w && layout::placed(w) && active(w) ? w : nullptr;
    }
    // Moves a window so that its middle lies over `p`, as the user drags it there.
    static void dragOver(QWidget* w, QPoint p)
    {
        const QMargins frame = w->windowHandle()->frameMargins();
        w->move(p - QPoint(w->width() / 2, w->height() / 2) - QPoint(frame.left(), frame.top()));
    }
};

// The pilot keeps the device status, yoke and port windows open for the whole flight, and
// may have them over the run window; the run window, brought to the front as a task bar
// does, comes above them all with its Stop button uncovered.
TEST_F(WindowStacking, UnderAWindowManagerTheActivatedRunWindowComesAboveItsToolWindows)
{
    ScriptedBoxes boxes;
    frmStatus* run = showRunWindow();
    ASSERT_NE(run, nullptr);
    auto* ffb = openedBy<frmStatusFFB>([run] { run->cmdShowYokes_Click(); });
    ASSERT_NE(ffb, nullptr);
    const QList<KForm*> tools = {
        ffb,
        openedBy<frmConfigY1>([ffb] { ffb->cmdShowY1_Click(); }),
        openedBy<frmConfigY2>([ffb] { ffb->CmdShowY2_Click(); }),
        openedBy<SimCom>([run] { run->cmdShowPorts_Click(); }),
    };
    ASSERT_FALSE(tools.contains(nullptr));
    layout::saveScreenshot(run, shot(QStringLiteral("run-window-tools-as-placed")));

    auto* stop = run->findChild<QPushButton*>(QStringLiteral("cmdStop"));
    ASSERT_NE(stop, nullptr);
    const QPoint stopCentre = stop->mapToGlobal(stop->rect().center());
    for (KForm* w : tools) dragOver(w, stopCentre);
    ASSERT_TRUE(waitFor([&] { return QApplication::topLevelAt(stopCentre) == tools.last(); }))
        << "the last tool window dragged lies over Stop";
    layout::saveScreenshot(run, shot(QStringLiteral("run-window-under-its-tools")));

    activateAsTheUserDoes(run);
    EXPECT_TRUE(active(run));
    // Which window the X server finds at Stop's centre.
    EXPECT_TRUE(waitFor([&] { return QApplication::topLevelAt(stopCentre) == run; }))
        << "at Stop: " << (QApplication::topLevelAt(stopCentre) ? QApplication::topLevelAt(stopCentre)->objectName().toStdString() : "nothing");
    const QList<WId> order = stacking();
    for (KForm* w : tools)
        EXPECT_GT(order.indexOf(run->winId()), order.indexOf(w->winId())) << w->objectName().toStdString();
    layout::saveScreenshot(run, shot(QStringLiteral("run-window-activated")));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
}

// A dialog whose window goes, however it goes, passes to that window's own opener, and the
// window manager hears of it: the dialog's transient hint names its new window and the
// dialog is minimised with it.
TEST_F(WindowStacking, UnderAWindowManagerADialogPassesToTheOpenerOfAWindowThatGoes)
{
    struct Case {
        const char* name;
        // Opens the window that will go and a dialog of it; returns {window that stays, window
        // that goes, dialog}.
        std::function<std::array<KForm*, 3>()> open;
        std::function<void(KForm*)> go;
    };
    const Case cases[] = {
        {"a unit dialog closes with its calibration window open",
         [this]() -> std::array<KForm*, 3> {
             install(12, 1);
             FrmMainConfigure* config = configWindow();
             if (!layout::placed(config) || !active(config)) return {};
             clickUnit(12);
             KForm* unit = existingUnitDialog(UnitDialog::ConfigGaugeSN);
             if (!unit || !layout::placed(unit) || !active(unit)) return {};
             return {config, unit, Forms::show<frmCalibrate>()};
         },
         [](KForm* unit) { unit->close(); }},
        {"the yoke status window hides with its Load/Save dialog open",
         []() -> std::array<KForm*, 3> {
             frmStatus* run = showRunWindow();
             auto* ffb = run ? openedBy<frmStatusFFB>([run] { run->cmdShowYokes_Click(); }) : nullptr;
             if (!ffb) return {};
             ffb->cmdSaveLoad_Click();
             return {run, ffb, Forms::existing<SaveConfig>()};
         },
         [](KForm* ffb) { static_cast<frmStatusFFB*>(ffb)->cmdHide_Click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedBoxes boxes;
        const auto [stays, goes, dialog] = c.open();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(layout::placed(dialog));
        ASSERT_EQ(transientFor(dialog), goes->winId());

        c.go(goes);
        EXPECT_FALSE(goes->isVisible());
        EXPECT_TRUE(waitFor([&] { return transientFor(dialog) == stays->winId(); }))
            << std::hex << transientFor(dialog) << " instead of " << stays->winId();
        layout::saveScreenshot(dialog, shot(QStringLiteral("dialog-passed-on-") + dialog->objectName()));

        stays->showMinimized();
        EXPECT_TRUE(waitFor([&] { return dialog->isMinimized(); })) << "minimised with its window";
        stays->showNormal();
        EXPECT_TRUE(waitFor([&] { return !dialog->isMinimized() && dialog->windowHandle()->isExposed(); }));
        Forms::destroyAll();
    }
}

// The pilot has minimised the run window and closes a yoke window with the force profile
// still open from it: the window manager never hears of the profile as a dialog of the
// minimised window, which some (mutter) hide with it.
TEST_F(WindowStacking, UnderAWindowManagerADialogIsNeverHandedToAMinimisedWindow)
{
    ScriptedBoxes boxes;
    frmStatus* run = showRunWindow();
    ASSERT_NE(run, nullptr);
    auto* ffb = openedBy<frmStatusFFB>([run] { run->cmdShowYokes_Click(); });
    ASSERT_NE(ffb, nullptr);
    auto* yoke = openedBy<frmConfigY1>([ffb] { ffb->cmdShowY1_Click(); });
    ASSERT_NE(yoke, nullptr);
    // The status window hidden, the yoke window passes to the run window.
    ffb->cmdHide_Click();
    ASSERT_EQ(yoke->openedFrom(), run);
    activateAsTheUserDoes(yoke);
    ASSERT_TRUE(active(yoke));
    yoke->CmdSetProfile_Click();
    auto* profile = Forms::existing<frmForceCurve>();
    ASSERT_TRUE(profile && layout::placed(profile));
    ASSERT_EQ(transientFor(profile), yoke->winId());

    run->showMinimized();
    ASSERT_TRUE(waitFor([run] { return !run->windowHandle()->isExposed(); }));
    yoke->close();
    EXPECT_TRUE(waitFor([&] { return transientFor(profile) != yoke->winId(); }));
    EXPECT_NE(transientFor(profile), run->winId());
    EXPECT_TRUE(profile->isVisible());
    EXPECT_FALSE(profile->isMinimized());
    layout::saveScreenshot(profile, shot(QStringLiteral("profile-without-its-yoke-window")));
    Forms::destroyAll();
}

} // namespace
