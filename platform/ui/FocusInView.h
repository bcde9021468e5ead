#pragma once
// The control with the keyboard focus stays in view in a scrolled window: Tab, Shift+Tab and
// a window's first focus bring the whole control into view, and keys that move within a
// control (a tab row's arrows, a list's current line) bring the part they moved to.

class QScrollArea;

namespace ui {

// From now on the area scrolls its content so that a focused control in it can be seen.
void keepFocusInView(QScrollArea* area);

}  // namespace ui
