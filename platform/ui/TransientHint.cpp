#include "platform/ui/TransientHint.h"

#include <QGuiApplication>
#include <QWindow>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A dialog without a window to belong to is a dialog of the whole program to a window
// manager, kept above all of its windows; so while it has none it says it is an ordinary
// window, and its hint names no window: a hint taken away altogether leaves openbox reading
// it as the whole program's dialog until the hint changes again.
void setDialogType(Display* display, ::Window window, bool dialog)
{
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom value = XInternAtom(display, dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL", False);
    XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
}

} // namespace

void ui::updateTransientHint(QWindow* w)
{
    if (!w || !w->handle()) return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return;
    const ::Window window = ::Window(w->winId());
    const QWindow* parent = w->transientParent();
    const bool owned = parent && parent->handle();
    const bool dialog = w->type() == Qt::Dialog;
    // The type goes first: a window manager reads it again when the hint changes.
    if (dialog) setDialogType(display, window, owned);
    if (w->isVisible()) {
        if (owned)
            XSetTransientForHint(display, window, ::Window(parent->winId()));
        else if (dialog)
            XSetTransientForHint(display, window, None);
        else
            XDeleteProperty(display, window, XA_WM_TRANSIENT_FOR);
    }
    XFlush(display);
}
