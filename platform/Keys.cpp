#include "platform/Keys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

bool sendKeyToFocusedWindow(unsigned keysym, bool ctrl, bool shift)
{
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    int ev = 0, err = 0, major = 0, minor = 0;
    bool ok = XTestQueryExtension(dpy, &ev, &err, &major, &minor);
    const KeyCode key = ok ? XKeysymToKeycode(dpy, KeySym(keysym)) : 0;
    const KeyCode ctrlKey = XKeysymToKeycode(dpy, XK_Control_L);
    const KeyCode shiftKey = XKeysymToKeycode(dpy, XK_Shift_L);
    if (key == 0 || (ctrl && ctrlKey == 0) || (shift && shiftKey == 0))
        ok = false;
    if (ok) {
        if (ctrl)
            XTestFakeKeyEvent(dpy, ctrlKey, True, CurrentTime);
        if (shift)
            XTestFakeKeyEvent(dpy, shiftKey, True, CurrentTime);
        XTestFakeKeyEvent(dpy, key, True, CurrentTime);
        XTestFakeKeyEvent(dpy, key, False, CurrentTime);
        if (shift)
            XTestFakeKeyEvent(dpy, shiftKey, False, CurrentTime);
        if (ctrl)
            XTestFakeKeyEvent(dpy, ctrlKey, False, CurrentTime);
        XSync(dpy, False);
    }
    XCloseDisplay(dpy);
    return ok;
}
