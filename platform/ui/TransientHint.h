#pragma once

class QWindow;

namespace ui {

// Tells the window system which window a shown window is now transient for (none: an
// ordinary window): Qt writes that hint only when a window is shown. A dialog that belongs to
// no window is an ordinary window meanwhile, shown or not. Off X11 the window system asks Qt
// and needs no telling.
void updateTransientHint(QWindow* w);

} // namespace ui
