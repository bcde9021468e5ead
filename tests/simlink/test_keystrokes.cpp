// Keystroke codes: their notation, the refusal while the run window is shown, and delivery
// to the focused X window (under an Xvfb of its own).
#include "simlink/Keystrokes.h"

#include "ScriptedBoxes.h"
#include "platform/Wait.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdlib>

namespace {

TEST(KeystrokesNotation, CodesAsTheyAreTyped)
{
    const struct {
        uint16_t code;
        const char* notation;
    } cases[] = {
        {0x0102, "\x02"},    {0x0141, "A"},        {0xC141, "^+A"},      {0x8141, "^A"},
        {0x4141, "+A"},      {0x012B, "{+}"},      {0x017E, "{~}"},      {0x0125, "{%}"},
        {0x017D, "{}}"},     {0x017B, "{{}"},      {0x015E, "{^}"},      {0x0129, "{)}"},
        {0x0128, "{(}"},     {0x015B, "{[}"},      {0x015D, "{]}"},      {0x0161, "a"},
        {0x0800, "{ENTER}"}, {0x8800, "^{ENTER}"}, {0x1600, "{F1}"},     {0x2500, "{F16}"},
        {0x0200, "{BACKSPACE}"}, {0x1300, "{SCROLLLOCK}"}, {0x4F00, "+{PGDN}"},
    };
    for (auto c : cases) {
        const auto n = keystrokeNotation(c.code);
        ASSERT_TRUE(n.has_value()) << std::hex << c.code;
        EXPECT_EQ(n->toLatin1(), QByteArray(c.notation)) << std::hex << c.code;
    }
}

TEST(KeystrokesNotation, NoKeyMeansNothing)
{
    for (uint16_t code : {uint16_t(0x0000), uint16_t(0x8000), uint16_t(0xC041), uint16_t(0x2600),
                          uint16_t(0x3F41), uint16_t(0xBF00)})
        EXPECT_FALSE(keystrokeNotation(code).has_value()) << std::hex << code;
}

TEST(KeystrokesSend, RefusedWithMessageWhileRunWindowIsShown)
{
    ScriptedBoxes boxes;
    RunWindowMinimized = [] { return false; };
    SendKeystroke(0x0141);
    SendKeystroke(0x8800);
    SendKeystroke(0x8000);   // no key: nothing at all
    SendKeystroke(0x2A00);   // index 42 has no name: nothing at all
    RunWindowMinimized = nullptr;
    SendKeystroke(0x0161);   // no run window: not minimized either
    EXPECT_EQ(boxes.texts(),
              (QStringList{"Keystroke received from IO module: A\r\nTo send to FS this window must be minimized",
                           "Keystroke received from IO module: ^{ENTER}\r\nTo send to FS this window must be minimized",
                           "Keystroke received from IO module: a\r\nTo send to FS this window must be minimized"}));
}

TEST(KeystrokesSend, MinimizedWithoutDisplayFailsQuietly)
{
    if (std::getenv("DISPLAY")) GTEST_SKIP() << "a display is present";
    ScriptedBoxes boxes;
    RunWindowMinimized = [] { return true; };
    SendKeystroke(0x0141);
    SendKeystroke(0x2500);
    RunWindowMinimized = nullptr;
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST(KeystrokesName, CaptionIsAlwaysKbStroke)
{
    for (uint16_t code : {uint16_t(0), uint16_t(0x0141), uint16_t(0x3F00)}) {
        KeyNameScratch.clear();
        ConvertKeytoName(code);
        EXPECT_EQ(KeyNameScratch, "KB Stroke");
    }
}

// A bare X window that takes the focus and records the keys it gets.
class FocusedXWindow {
public:
    FocusedXWindow()
    {
        // Xvfb resets when the previous test's last connection closes and refuses new
        // ones for a moment.
        waitUntil([&] { return (dpy_ = XOpenDisplay(nullptr)) != nullptr; }, 10000);
        if (!dpy_) return;
        win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 100, 100, 0, 0, 0);
        XSelectInput(dpy_, win_, KeyPressMask | StructureNotifyMask | FocusChangeMask);
        XMapRaised(dpy_, win_);
        XSync(dpy_, False);
        waitFor(MapNotify);
        XSetInputFocus(dpy_, win_, RevertToParent, CurrentTime);
        XSync(dpy_, False);
        waitFor(FocusIn);
    }
    ~FocusedXWindow()
    {
        if (!dpy_) return;
        XDestroyWindow(dpy_, win_);
        XCloseDisplay(dpy_);
    }
    bool valid() const { return dpy_ != nullptr; }

    // The next key press other than Ctrl or Shift: its keysym with the modifiers applied,
    // and the modifier state it came with.
    bool nextKey(KeySym& sym, unsigned& state)
    {
        for (;;) {
            XEvent ev;
            if (!waitFor(KeyPress, &ev)) return false;
            char buf[8];
            XLookupString(&ev.xkey, buf, sizeof buf, &sym, nullptr);
            state = ev.xkey.state;
            if (!IsModifierKey(sym)) return true;
        }
    }

private:
    bool waitFor(int type, XEvent* out = nullptr)
    {
        XEvent ev;
        const auto arrived = [&] { return XCheckTypedWindowEvent(dpy_, win_, type, &ev) != 0; };
        if (waitUntil(arrived, 10000) != WaitEnd::Flag) return false;
        if (out) *out = ev;
        return true;
    }

    Display* dpy_ = nullptr;
    Window win_ = 0;
};

TEST(KeystrokesXvfb, DeliveredToTheFocusedWindow)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under tests/scripts/with-xvfb.sh)";
    FocusedXWindow w;
    ASSERT_TRUE(w.valid());
    ScriptedBoxes boxes;
    RunWindowMinimized = [] { return true; };
    SendKeystroke(0x0141);   // "A"
    SendKeystroke(0x8800);   // Ctrl+Enter
    SendKeystroke(0x1600);   // F1
    SendKeystroke(0x0161);   // "a"
    RunWindowMinimized = nullptr;
    EXPECT_TRUE(boxes.texts().isEmpty());

    KeySym sym = 0;
    unsigned state = 0;
    ASSERT_TRUE(w.nextKey(sym, state));
    EXPECT_EQ(sym, KeySym(XK_A));
    EXPECT_TRUE(state & ShiftMask);
    ASSERT_TRUE(w.nextKey(sym, state));
    EXPECT_EQ(sym, KeySym(XK_Return));
    EXPECT_TRUE(state & ControlMask);
    ASSERT_TRUE(w.nextKey(sym, state));
    EXPECT_EQ(sym, KeySym(XK_F1));
    ASSERT_TRUE(w.nextKey(sym, state));
    EXPECT_EQ(sym, KeySym(XK_a));
    EXPECT_FALSE(state & (ShiftMask | ControlMask));
}

} // namespace
