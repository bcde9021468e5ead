#include "platform/Keys.h"

#include "support/WaitFor.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <string>

// Xlib's macros (None, Bool, Status) clash with other headers: it comes last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

TEST(PlatformKeys, FailsCleanlyWithoutDisplay)
{
    const QByteArray before = qgetenv("DISPLAY");
    const bool had = qEnvironmentVariableIsSet("DISPLAY");
    qputenv("DISPLAY", ":4711");
    EXPECT_FALSE(sendKeyToFocusedWindow(XK_a, false, false));
    if (had)
        qputenv("DISPLAY", before);
    else
        qunsetenv("DISPLAY");
}

// A bare X window that takes the focus and collects its key presses.
class KeyWindow {
public:
    KeyWindow()
    {
        // Xvfb resets when the previous test's last connection closes and refuses new
        // ones for a moment.
        waitFor([&] { return (dpy = XOpenDisplay(nullptr)) != nullptr; });
        if (!dpy)
            return;
        win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 120, 60, 0, 0, 0);
        XSelectInput(dpy, win, KeyPressMask | StructureNotifyMask | FocusChangeMask);
        XMapWindow(dpy, win);
        XSync(dpy, False);
    }
    ~KeyWindow()
    {
        if (dpy) {
            XDestroyWindow(dpy, win);
            XCloseDisplay(dpy);
        }
    }

    // Waits (bounded) for an event of the given type and returns it.
    bool next(int type, XEvent& out, int ms = 5000)
    {
        return waitUntil(
                   [&] {
                       while (XPending(dpy)) {
                           XNextEvent(dpy, &out);
                           if (out.type == type)
                               return true;
                       }
                       return false;
                   },
                   ms) == WaitEnd::Flag;
    }

    // The next key press that isn't Ctrl or Shift itself.
    bool nextKey(XEvent& out)
    {
        while (next(KeyPress, out))
            if (!IsModifierKey(XLookupKeysym(&out.xkey, 0)))
                return true;
        return false;
    }

    Display* dpy = nullptr;
    Window win = 0;
};

TEST(PlatformKeysXvfb, KeystrokesReachTheFocusedWindow)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under tests/scripts/with-xvfb.sh)";
    KeyWindow w;
    ASSERT_NE(w.dpy, nullptr);
    XEvent ev;
    ASSERT_TRUE(w.next(MapNotify, ev));
    XSetInputFocus(w.dpy, w.win, RevertToParent, CurrentTime);
    ASSERT_TRUE(w.next(FocusIn, ev));

    struct Case {
        unsigned keysym;
        bool ctrl, shift;
        const char* text;   // what the window reads from the key press
    };
    const Case cases[] = {
        {XK_a, false, false, "a"},
        {XK_a, false, true, "A"},
        {XK_7, false, false, "7"},
        {XK_c, true, false, "\x03"},
        {XK_F5, false, false, ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sendKeyToFocusedWindow(c.keysym, c.ctrl, c.shift)) << c.keysym;
        ASSERT_TRUE(w.nextKey(ev)) << c.keysym;
        EXPECT_EQ(bool(ev.xkey.state & ControlMask), c.ctrl) << c.keysym;
        EXPECT_EQ(bool(ev.xkey.state & ShiftMask), c.shift) << c.keysym;
        EXPECT_EQ(XLookupKeysym(&ev.xkey, 0), KeySym(c.keysym));
        char buf[8] = {};
        KeySym sym = 0;
        const int n = XLookupString(&ev.xkey, buf, sizeof buf - 1, &sym, nullptr);
        EXPECT_EQ(std::string(buf, size_t(n)), std::string(c.text)) << c.keysym;
    }
}

} // namespace
