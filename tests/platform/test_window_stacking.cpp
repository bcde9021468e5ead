// How the window manager stacks the program's windows and which window it keeps each dialog
// with: only a real one can say (ctest runs this suite under Xvfb with openbox at three
// screen sizes; elsewhere it is skipped).
#include "../iomodules/IomDialogKit.h"
#include "LayoutChecks.h"

#include "app/ui/frmMain.h"
#include "config/ui/SaveConfig.h"
#include "configui/ui/frmCalibrate.h"
#include "iomodules/ui/ConfigSwitch.h"
#include "gaugebus/ui/frmStatus.h"
#include "iomodules/ui/frmStatusEC.h"
#include "iomodules/ui/frmStatusIOM.h"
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
#include <QTest>
#include <QWindow>
#include <array>
#include <functional>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

class WindowStacking : public IomDialogFixture {
protected:
    void SetUp() override
    {
        IomDialogFixture::SetUp();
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
    // A request about the window to the window manager, as a task bar sends it.
    static void askTheWindowManager(QWidget* w, const char* message, long first, long second)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = ::Window(w->winId());
        e.xclient.message_type = XInternAtom(x(), message, False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = first;
        e.xclient.data.l[1] = second;
        XSendEvent(x(), root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
        XFlush(x());
    }
    static constexpr long FromATaskBar = 2;
    // Activates the window as a task bar or Alt+Tab does, restoring it where it is minimised.
    static void activateAsTheUserDoes(QWidget* w) { askTheWindowManager(w, "_NET_ACTIVE_WINDOW", FromATaskBar, CurrentTime); }
    // Minimises the window as its title bar's button does, and waits until it is down.
    static bool minimiseAsTheUserDoes(QWidget* w)
    {
        askTheWindowManager(w, "WM_CHANGE_STATE", IconicState, 0);
        return waitFor([w] { return w->isMinimized() && !w->windowHandle()->isExposed(); });
    }
    // Closes the window from the task bar, and waits until it is gone.
    static bool closeAsTheUserDoes(QWidget* w)
    {
        askTheWindowManager(w, "_NET_CLOSE_WINDOW", CurrentTime, FromATaskBar);
        return waitFor([w] { return !w->isVisible(); });
    }
    // The window's type as the window manager reads it (_NET_WM_WINDOW_TYPE_DIALOG, ..._NORMAL).
    static QByteArray typeOf(QWidget* w)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        QByteArray out;
        const Atom property = XInternAtom(x(), "_NET_WM_WINDOW_TYPE", False);
        if (XGetWindowProperty(x(), ::Window(w->winId()), property, 0, 1, False, XA_ATOM, &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            if (count > 0) {
                char* name = XGetAtomName(x(), reinterpret_cast<Atom*>(data)[0]);
                out = name;
                XFree(name);
            }
            XFree(data);
        }
        return out;
    }
    // The window's state as the window manager keeps it: NormalState, IconicState (minimised)
    // or WithdrawnState (not shown).
    static long wmState(QWidget* w)
    {
        const Atom property = XInternAtom(x(), "WM_STATE", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long state = WithdrawnState;
        if (XGetWindowProperty(x(), ::Window(w->winId()), property, 0, 2, False, property, &type, &format, &count,
                               &after, &data) == Success &&
            data) {
            if (count > 0) state = reinterpret_cast<long*>(data)[0];
            XFree(data);
        }
        return state;
    }
    // Shown in its normal state: not minimised, on the screen.
    static bool shownNormally(QWidget* w)
    {
        return waitFor([w] {
            return w->isVisible() && !w->isMinimized() && w->windowHandle()->isExposed() && wmState(w) == NormalState;
        });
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
    // The run window, the yoke status window opened from it and yoke 1's window opened from
    // that, each placed and active; from the first that never was, none.
    struct YokeWindows {
        frmStatus* run = nullptr;
        frmStatusFFB* ffb = nullptr;
        frmConfigY1* yoke = nullptr;
    };
    static YokeWindows openYoke1()
    {
        YokeWindows w;
        w.run = showRunWindow();
        if (w.run) w.ffb = openedBy<frmStatusFFB>([&] { w.run->cmdShowYokes_Click(); });
        if (w.ffb) w.yoke = openedBy<frmConfigY1>([&] { w.ffb->cmdShowY1_Click(); });
        return w;
    }
    // Those and yoke 1's force profile and save/load dialog opened from its window, each placed
    // and active; from the first that never was, none.
    struct YokeDialogs {
        frmStatus* run = nullptr;
        frmStatusFFB* ffb = nullptr;
        frmConfigY1* yoke = nullptr;
        frmForceCurve* profile = nullptr;
        SaveConfig* saveLoad = nullptr;
    };
    static YokeDialogs openYoke1Dialogs()
    {
        const YokeWindows w = openYoke1();
        YokeDialogs d{w.run, w.ffb, w.yoke};
        if (d.yoke) d.profile = openedBy<frmForceCurve>([&] { d.yoke->CmdSetProfile_Click(); });
        if (d.profile) {
            activateAsTheUserDoes(d.yoke);
            if (active(d.yoke)) d.saveLoad = openedBy<SaveConfig>([&] { d.yoke->cmdSaveLoad_Click(); });
        }
        return d;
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

// The pilot has yoke 1's force profile and its save/load dialog open over the
// run window's Run and Stop, hides the run window with its Hide button, hides yoke 1 and
// closes the yoke status window with Escape. Neither dialog is handed to the other: both wait
// for the run window. Restored from the task bar, the run window comes to the front, active,
// and holds both dialogs, over it where the user left them.
TEST_F(WindowStacking, UnderAWindowManagerTheRunWindowRestoredFromTheTaskBarComesToTheFrontWithItsDialogs)
{
    ScriptedBoxes boxes;
    const auto [run, ffb, yoke, profile, saveLoad] = openYoke1Dialogs();
    ASSERT_NE(saveLoad, nullptr);
    const std::pair<const char*, KForm*> dialogs[] = {{"profile", profile}, {"save/load", saveLoad}};
    for (const auto& [name, d] : dialogs) ASSERT_EQ(transientFor(d), yoke->winId()) << name;

    auto* runButton = run->findChild<QPushButton*>(QStringLiteral("cmdRun"));
    auto* stop = run->findChild<QPushButton*>(QStringLiteral("cmdStop"));
    ASSERT_TRUE(runButton && stop);
    const QPoint runCentre = runButton->mapToGlobal(runButton->rect().center());
    const QPoint stopCentre = stop->mapToGlobal(stop->rect().center());
    dragOver(profile, runCentre);
    dragOver(saveLoad, stopCentre);
    auto underADialog = [&](QPoint p) {
        QWidget* top = QApplication::topLevelAt(p);
        return top == profile || top == saveLoad;
    };
    ASSERT_TRUE(waitFor([&] { return underADialog(runCentre) && underADialog(stopCentre); }))
        << "the dialogs lie over Run and Stop";

    run->CmdHide_Click();
    ASSERT_TRUE(waitFor([run] { return run->isMinimized() && !run->windowHandle()->isExposed(); }));
    yoke->cmdHide_Click();
    for (const auto& [name, d] : dialogs)
        EXPECT_TRUE(waitFor([&] { return transientFor(d) == ffb->winId(); })) << name << " passes to the status window";
    activateAsTheUserDoes(ffb);
    ASSERT_TRUE(active(ffb));
    QTest::keyClick(ffb->focusWidget() ? ffb->focusWidget() : ffb, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([ffb] { return !ffb->isVisible(); }));
    for (const auto& [name, d] : dialogs) {
        EXPECT_EQ(d->openedFrom(), run) << name;
        EXPECT_TRUE(waitFor([&] { return transientFor(d) == WId(0); })) << name << " belongs to no window meanwhile";
        EXPECT_TRUE(shownNormally(d)) << name;
    }
    layout::saveScreenshot(profile, shot(QStringLiteral("dialogs-while-the-run-window-is-down")));

    activateAsTheUserDoes(run);
    ASSERT_TRUE(shownNormally(run));
    EXPECT_TRUE(active(run));
    for (const auto& [name, d] : dialogs)
        EXPECT_TRUE(waitFor([&] { return transientFor(d) == run->winId(); })) << name << " belongs to the run window";
    // Its own dialogs again, they are over it, as the user left them over Run and Stop.
    auto overIt = [&] {
        const QList<WId> order = stacking();
        bool over = true;
        for (const auto& [name, d] : dialogs) over = over && order.indexOf(run->winId()) < order.indexOf(d->winId());
        return over;
    };
    EXPECT_TRUE(waitFor([&] { return overIt() && underADialog(runCentre) && underADialog(stopCentre); }))
        << "at Run: " << (QApplication::topLevelAt(runCentre) ? QApplication::topLevelAt(runCentre)->objectName().toStdString() : "nothing")
        << ", at Stop: " << (QApplication::topLevelAt(stopCentre) ? QApplication::topLevelAt(stopCentre)->objectName().toStdString() : "nothing")
        << (overIt() ? "" : ", the run window over a dialog");
    layout::saveScreenshot(run, shot(QStringLiteral("run-window-restored-with-its-dialogs")));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    Forms::destroyAll();
}

// Yoke 1's force profile and save/load dialog wait for the minimised run window, as ordinary
// windows: the port list, activated meanwhile, comes above them. However the pilot brings the
// run window back, they are its dialogs again: over it, transient for it, minimised with it;
// and the run window comes to the front with them, above the port list.
TEST_F(WindowStacking, UnderAWindowManagerDialogsHandedToAMinimisedWindowAreItsOwnOnceRestored)
{
    struct Way {
        const char* name;
        std::function<void(frmStatus* run, KForm* dialog)> restore;
    };
    const Way ways[] = {
        {"from the task bar", [](frmStatus* run, KForm*) { activateAsTheUserDoes(run); }},
        {"by Alt+Shift+Tab",
         [](frmStatus* run, KForm*) {
             // The window manager cycles back to the window minimised last. Keys typed faster
             // than it draws its cycle may end the cycle before it began: typed again, slower.
             Display* d = x();
             const KeyCode alt = XKeysymToKeycode(d, XK_Alt_L);
             const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
             const KeyCode tab = XKeysymToKeycode(d, XK_Tab);
             for (const int pace : {50, 200, 800}) {
                 for (const auto& [key, down] : {std::pair{alt, True}, {shift, True}, {tab, True}, {tab, False},
                                                 {shift, False}, {alt, False}}) {
                     XTestFakeKeyEvent(d, key, down, CurrentTime);
                     XSync(d, False);
                     settle(pace);
                 }
                 if (waitFor([run] { return !run->isMinimized(); }, 3000)) return;
             }
             FAIL() << "Alt+Shift+Tab never brought the run window back";
         }},
        {"by the program", [](frmStatus*, KForm*) { Forms::show<frmStatus>(); }},
        {"after activating a dialog first",
         [](frmStatus* run, KForm* dialog) {
             activateAsTheUserDoes(dialog);
             ASSERT_TRUE(active(dialog));
             activateAsTheUserDoes(run);
         }},
        {"then Show Yoke(s) pressed",
         [](frmStatus* run, KForm*) {
             activateAsTheUserDoes(run);
             ASSERT_TRUE(shownNormally(run) && active(run));
             run->cmdShowYokes_Click();
             ASSERT_TRUE(active(Forms::existing<frmStatusFFB>()));
             activateAsTheUserDoes(run);
         }},
        {"minimised and restored again",
         [](frmStatus* run, KForm*) {
             activateAsTheUserDoes(run);
             ASSERT_TRUE(shownNormally(run) && active(run));
             ASSERT_TRUE(minimiseAsTheUserDoes(run));
             activateAsTheUserDoes(run);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ScriptedBoxes boxes;
        const auto [run, ffb, yoke, profile, saveLoad] = openYoke1Dialogs();
        ASSERT_NE(saveLoad, nullptr);
        const std::pair<const char*, KForm*> dialogs[] = {{"profile", profile}, {"save/load", saveLoad}};
        activateAsTheUserDoes(run);
        ASSERT_TRUE(active(run));
        auto* ports = openedBy<SimCom>([run] { run->cmdShowPorts_Click(); });
        ASSERT_NE(ports, nullptr);

        ASSERT_TRUE(minimiseAsTheUserDoes(run));
        yoke->cmdHide_Click();
        ffb->cmdHide_Click();
        ASSERT_FALSE(ffb->isVisible());
        for (const auto& [name, d] : dialogs) {
            ASSERT_EQ(d->openedFrom(), run) << name;
            EXPECT_TRUE(waitFor([&] { return transientFor(d) == WId(0) && typeOf(d) == "_NET_WM_WINDOW_TYPE_NORMAL"; }))
                << name << " is an ordinary window meanwhile: " << typeOf(d).constData();
            EXPECT_TRUE(shownNormally(d)) << name;
        }
        activateAsTheUserDoes(ports);
        ASSERT_TRUE(active(ports));
        for (const auto& [name, d] : dialogs)
            EXPECT_TRUE(waitFor([&] { return stacking().indexOf(ports->winId()) > stacking().indexOf(d->winId()); }))
                << name << " is not kept above the program's other windows";

        way.restore(run, profile);
        ASSERT_TRUE(shownNormally(run));
        for (const auto& [name, d] : dialogs) {
            EXPECT_TRUE(waitFor([&] { return transientFor(d) == run->winId(); })) << name << " belongs to the run window";
            EXPECT_EQ(typeOf(d), "_NET_WM_WINDOW_TYPE_DIALOG") << name;
            EXPECT_TRUE(shownNormally(d)) << name;
        }
        auto front = [&] {
            const QList<WId> order = stacking();
            const qsizetype r = order.indexOf(run->winId());
            bool ok = r > order.indexOf(ports->winId()) && r > order.indexOf(ffb->winId());
            for (const auto& [name, d] : dialogs) ok = ok && order.indexOf(d->winId()) > r;
            return ok;
        };
        EXPECT_TRUE(waitFor(front)) << "the run window at the front, its dialogs over it";
        layout::saveScreenshot(run, shot(QStringLiteral("dialogs-taken-back-") + QString::fromLatin1(way.name).replace(' ', '-')));

        ASSERT_TRUE(minimiseAsTheUserDoes(run));
        for (const auto& [name, d] : dialogs)
            EXPECT_TRUE(waitFor([&] { return wmState(d) == IconicState; })) << name << " is minimised with it";
        activateAsTheUserDoes(run);
        ASSERT_TRUE(shownNormally(run));
        for (const auto& [name, d] : dialogs) EXPECT_TRUE(shownNormally(d)) << name << " comes back with it";
        EXPECT_TRUE(waitFor(front)) << "at the front again";
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
        Forms::destroyAll();
    }
}

// The pilot closes the engine-cluster or I/O module window from the task bar, open or
// minimised: it only hides, still loaded, and the run window's Show button brings it back in
// its normal state, active.
TEST_F(WindowStacking, UnderAWindowManagerADeviceWindowClosedFromTheTaskBarComesBackByItsShowButton)
{
    struct Case {
        const char* name;
        void (frmStatus::*show)();
        KForm* (*window)();
        bool minimisedFirst;
    };
    auto ec = [] { return static_cast<KForm*>(Forms::existing<frmStatusEC>()); };
    auto iom = [] { return static_cast<KForm*>(Forms::existing<frmStatusIOM>()); };
    const Case cases[] = {
        {"engine cluster", &frmStatus::cmdShowECStatus_Click, ec, false},
        {"engine cluster, minimised", &frmStatus::cmdShowECStatus_Click, ec, true},
        {"I/O module 1", &frmStatus::cmdShowIOM_Click, iom, false},
        {"I/O module 1, minimised", &frmStatus::cmdShowIOM_Click, iom, true},
    };
    ScriptedBoxes boxes;
    frmStatus* run = showRunWindow();
    ASSERT_NE(run, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (run->*c.show)();
        KForm* device = c.window();
        ASSERT_TRUE(device && layout::placed(device) && active(device));
        if (c.minimisedFirst) {
            ASSERT_TRUE(minimiseAsTheUserDoes(device));
        }
        ASSERT_TRUE(closeAsTheUserDoes(device));
        EXPECT_TRUE(device->isFormLoaded());
        EXPECT_TRUE(waitFor([device] { return wmState(device) == WithdrawnState; })) << "gone from the screen";

        activateAsTheUserDoes(run);
        ASSERT_TRUE(active(run));
        (run->*c.show)();
        EXPECT_EQ(c.window(), device);
        EXPECT_TRUE(shownNormally(device));
        EXPECT_TRUE(active(device));
        layout::saveScreenshot(device, shot(QStringLiteral("shown-again-") + device->objectName()));
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    Forms::destroyAll();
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
    const auto [run, ffb, yoke] = openYoke1();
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

// The user minimises a window, and it goes while minimised: closed from the task bar, or
// unloaded by the program with the window it belongs to. Asked for again, it comes in its
// normal state and active, a dialog over its window as the first time, and the window it is
// asked from stays on the screen, not minimised with it.
TEST_F(WindowStacking, UnderAWindowManagerAWindowThatWentWhileMinimisedComesBackNormally)
{
    struct Scene {
        KForm* minimised = nullptr;  // the window the user minimises
        KForm* gone = nullptr;       // the window that goes while minimised: that one or its dialog
        std::function<void()> goes = {};  // how it goes; without one, closed from the task bar
        KForm* restored = nullptr;   // restored by the user afterwards, if any
        std::function<KForm*()> askAgain = {};
        KForm* owner = nullptr;  // the window it is asked from
    };
    struct Case {
        const char* name;
        std::function<Scene()> open;
    };
    const Case cases[] = {
        {"a unit dialog closed while its configuration window is minimised, chosen again after a restore",
         [this]() -> Scene {
             install(3, 1);
             FrmMainConfigure* config = configWindow();
             if (!layout::placed(config) || !active(config)) return {};
             clickUnit(3);
             KForm* unit = existingUnitDialog(UnitDialog::ConfigGaugeSN);
             if (!unit || !layout::placed(unit) || !active(unit)) return {};
             return {.minimised = config,
                     .gone = unit,
                     .restored = config,
                     .askAgain =
                         [this] {
                             clickUnit(3);
                             return existingUnitDialog(UnitDialog::ConfigGaugeSN);
                         },
                     .owner = config};
         }},
        {"the configuration window closed while minimised, Configure pressed in the start window",
         []() -> Scene {
             frmMain* start = Forms::show<frmMain>();
             if (!layout::placed(start) || !active(start)) return {};
             auto* config = openedBy<FrmMainConfigure>([start] { start->CmdConfigure_Click(); });
             if (!config) return {};
             return {.minimised = config,
                     .gone = config,
                     .askAgain =
                         [start]() -> KForm* {
                             start->CmdConfigure_Click();
                             return Forms::existing<FrmMainConfigure>();
                         },
                     .owner = start};
         }},
        {"the force profile closed while minimised with yoke 1's window, Set Profile pressed after a restore",
         []() -> Scene {
             frmStatus* run = showRunWindow();
             auto* ffb = run ? openedBy<frmStatusFFB>([run] { run->cmdShowYokes_Click(); }) : nullptr;
             auto* yoke = ffb ? openedBy<frmConfigY1>([ffb] { ffb->cmdShowY1_Click(); }) : nullptr;
             auto* profile = yoke ? openedBy<frmForceCurve>([yoke] { yoke->CmdSetProfile_Click(); }) : nullptr;
             if (!profile) return {};
             return {.minimised = yoke,
                     .gone = profile,
                     .restored = yoke,
                     .askAgain =
                         [yoke]() -> KForm* {
                             yoke->CmdSetProfile_Click();
                             return Forms::existing<frmForceCurve>();
                         },
                     .owner = yoke};
         }},
        {"a switch editor unloaded with its module dialog closed while the configuration window is minimised, "
         "the next switch clicked after a restore",
         [this]() -> Scene {
             FrmMainConfigure* config = configWindow();
             if (!layout::placed(config) || !active(config)) return {};
             ConfigIOM* module = openBus();
             if (!module || !layout::placed(module) || !active(module)) return {};
             module->IOMSwitch_Click(0);
             auto* editor = Forms::existing<ConfigSwitch>();
             if (!editor || !layout::placed(editor) || !active(editor)) return {};
             return {.minimised = config,
                     .gone = editor,
                     .goes = [module] { ASSERT_TRUE(closeAsTheUserDoes(module)); },
                     .restored = config,
                     .askAgain =
                         [this, module]() -> KForm* {
                             clickUnit(12);
                             if (!layout::placed(module) || !active(module)) return nullptr;
                             module->IOMSwitch_Click(1);
                             return Forms::existing<ConfigSwitch>();
                         },
                     .owner = module};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedBoxes boxes;
        const Scene s = c.open();
        ASSERT_NE(s.gone, nullptr);
        const QPoint first = s.gone->frameGeometry().topLeft();
        ASSERT_TRUE(minimiseAsTheUserDoes(s.minimised));
        ASSERT_TRUE(waitFor([&] { return s.gone->isMinimized(); })) << "minimised with its window";
        if (s.goes) {
            s.goes();
            ASSERT_TRUE(waitFor([&] { return !s.gone->isVisible(); }));
        } else {
            ASSERT_TRUE(closeAsTheUserDoes(s.gone));
        }
        if (s.restored) {
            activateAsTheUserDoes(s.restored);
            ASSERT_TRUE(shownNormally(s.restored));
            ASSERT_TRUE(active(s.restored));
        }
        layout::saveScreenshot(s.minimised, shot(QStringLiteral("before-asking-again-for-") + s.gone->objectName()));

        KForm* again = s.askAgain();
        ASSERT_EQ(again, s.gone);
        EXPECT_TRUE(shownNormally(again));
        EXPECT_TRUE(active(again));
        EXPECT_TRUE(shownNormally(s.owner)) << "the window it is asked from stays on the screen";
        // A dialog comes over its window, where the window manager put it the first time.
        if (again->windowType() == Qt::Dialog) {
            EXPECT_TRUE(waitFor([&] { return (again->frameGeometry().topLeft() - first).manhattanLength() <= 4; }))
                << again->frameGeometry().x() << "," << again->frameGeometry().y() << " first at " << first.x()
                << "," << first.y();
        }
        layout::saveScreenshot(again, shot(QStringLiteral("asked-again-for-") + again->objectName()));
        Forms::destroyAll();
    }
}

// Set Profile on either yoke window shows the force profile, normal and active, while it is
// minimised with the other yoke's window, or after that window closed: then it passes on to
// the status window, or, with no window shown to take it, it is left without one. It comes
// over the yoke window it was asked from unless a shown window has it; the window it went
// down with stays minimised.
TEST_F(WindowStacking, UnderAWindowManagerSetProfileShowsAMinimisedProfile)
{
    enum class Then { Asked, HolderCloses, HolderClosesWithNothingShown };
    struct Case {
        const char* name;
        bool fromYoke1;  // the profile opened from yoke 1's window, else from yoke 2's
        Then then;
    };
    const Case cases[] = {
        {"minimised with yoke 1's window, asked from yoke 2", true, Then::Asked},
        {"minimised with yoke 2's window, asked from yoke 1", false, Then::Asked},
        {"yoke 1's window closed while minimised, asked from yoke 2", true, Then::HolderCloses},
        {"yoke 1's window closed while minimised with nothing shown, asked from yoke 2", true,
         Then::HolderClosesWithNothingShown},
    };
    auto setProfile = [](KForm* yoke) {
        auto* button = yoke->findChild<QPushButton*>(QStringLiteral("CmdSetProfile"));
        ASSERT_NE(button, nullptr);
        button->click();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedBoxes boxes;
        frmStatus* run = showRunWindow();
        ASSERT_NE(run, nullptr);
        auto* ffb = openedBy<frmStatusFFB>([run] { run->cmdShowYokes_Click(); });
        ASSERT_NE(ffb, nullptr);
        KForm* yoke1 = openedBy<frmConfigY1>([ffb] { ffb->cmdShowY1_Click(); });
        KForm* yoke2 = openedBy<frmConfigY2>([ffb] { ffb->CmdShowY2_Click(); });
        ASSERT_TRUE(yoke1 && yoke2);
        KForm* holder = c.fromYoke1 ? yoke1 : yoke2;
        KForm* asker = c.fromYoke1 ? yoke2 : yoke1;
        activateAsTheUserDoes(holder);
        ASSERT_TRUE(active(holder));
        auto* profile = openedBy<frmForceCurve>([&] { setProfile(holder); });
        ASSERT_NE(profile, nullptr);
        ASSERT_EQ(transientFor(profile), holder->winId());

        KForm* owner = asker;  // the window the profile belongs to in the end
        KForm* leftDown = holder;  // a window the user minimised, which stays so
        if (c.then == Then::HolderClosesWithNothingShown) {
            ffb->cmdHide_Click();
            ASSERT_TRUE(minimiseAsTheUserDoes(run));
            ASSERT_TRUE(minimiseAsTheUserDoes(asker));
            leftDown = run;
        }
        ASSERT_TRUE(minimiseAsTheUserDoes(holder));
        ASSERT_TRUE(waitFor([profile] { return profile->isMinimized(); })) << "minimised with its window";
        if (c.then != Then::Asked) {
            ASSERT_TRUE(closeAsTheUserDoes(holder));
            if (c.then == Then::HolderCloses) {
                owner = ffb;
                leftDown = nullptr;
            } else {
                ASSERT_EQ(transientFor(profile), WId(0)) << "no shown window took it";
            }
        }
        activateAsTheUserDoes(asker);
        ASSERT_TRUE(shownNormally(asker));
        ASSERT_TRUE(active(asker));
        layout::saveScreenshot(asker, shot(QStringLiteral("profile-before-set-profile-") + asker->objectName()));

        setProfile(asker);
        EXPECT_TRUE(shownNormally(profile));
        EXPECT_TRUE(active(profile));
        EXPECT_EQ(transientFor(profile), owner->winId());
        // The window manager restores a dialog's family, its window first: what it restored,
        // it has by the time the profile is shown.
        if (leftDown) {
            EXPECT_NE(wmState(leftDown), NormalState) << "stays where the user left it";
        }
        layout::saveScreenshot(profile, shot(QStringLiteral("profile-set-from-") + asker->objectName()));
        Forms::destroyAll();
    }
}

// The user minimises the configuration window with a unit's dialog and its calibration window
// open, then closes the unit dialog from the task bar: the calibration window passes to the
// start window and is shown with it, and the configuration window stays minimised.
TEST_F(WindowStacking, UnderAWindowManagerADialogHandedFromAMinimisedWindowIsShownWithItsNewWindow)
{
    ScriptedBoxes boxes;
    install(3, 1);
    frmMain* start = Forms::show<frmMain>();
    ASSERT_TRUE(layout::placed(start) && active(start));
    auto* config = openedBy<FrmMainConfigure>([start] { start->CmdConfigure_Click(); });
    ASSERT_NE(config, nullptr);
    clickUnit(3);
    KForm* unit = existingUnitDialog(UnitDialog::ConfigGaugeSN);
    ASSERT_TRUE(unit && layout::placed(unit) && active(unit));
    auto* calibration = openedBy<frmCalibrate>([] { Forms::show<frmCalibrate>(); });
    ASSERT_NE(calibration, nullptr);
    ASSERT_EQ(transientFor(calibration), unit->winId());

    ASSERT_TRUE(minimiseAsTheUserDoes(config));
    ASSERT_TRUE(waitFor([&] { return unit->isMinimized() && calibration->isMinimized(); })) << "minimised with it";
    ASSERT_TRUE(closeAsTheUserDoes(unit));
    EXPECT_EQ(transientFor(calibration), start->winId());
    EXPECT_TRUE(shownNormally(calibration));
    EXPECT_NE(wmState(config), NormalState) << "the configuration window stays minimised";
    layout::saveScreenshot(calibration, shot(QStringLiteral("calibration-passed-to-the-start-window")));

    activateAsTheUserDoes(config);
    EXPECT_TRUE(shownNormally(config));
    EXPECT_TRUE(shownNormally(calibration));
    layout::saveScreenshot(config, shot(QStringLiteral("configuration-window-restored")));
}

} // namespace
