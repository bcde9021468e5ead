#include "platform/ui/TransientHint.h"

#include <QGuiApplication>
#include <QWindow>

// Xlib last: its macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

void ui::updateTransientHint(QWindow* w)
{
    if (!w || !w->handle() || !w->isVisible()) return;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display) return;
    const QWindow* parent = w->transientParent();
    if (parent && parent->handle())
        XSetTransientForHint(display, ::Window(w->winId()), ::Window(parent->winId()));
    else
        XDeleteProperty(display, ::Window(w->winId()), XA_WM_TRANSIENT_FOR);
    XFlush(display);
}
