#pragma once
// The control with the keyboard focus stays in view in a scrolled window: Tab, Shift+Tab and
// a window's first focus bring the whole control into view, or for a control with a part in
// use its start and that part, and keys that move within a control (a tab row's arrows, a
// list's current line) bring the part they moved to.

#include <QRect>
#include <optional>

class QScrollArea;
class QWidget;

namespace ui {

// The part of a control the user works in (a list's current line, a tab row's current tab, a
// text's cursor, an option's mark and caption), in its own coordinates, empty while it has
// none; none for a control that is used whole (a button, a box to choose from).
std::optional<QRect> partInUse(QWidget* w);

// From now on the area scrolls its content so that a focused control in it can be seen.
void keepFocusInView(QScrollArea* area);

}  // namespace ui
