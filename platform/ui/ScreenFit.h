#pragma once
// Windows taller or wider than a small screen: their controls scroll, and they open within
// the screen's free area.

#include <QSize>

class QWidget;

namespace ui {

// A scroll area filling `window`, and the widget inside it to lay the window's controls
// out on. The window can then be made as small as a user likes; it still asks for the
// room its controls need.
QWidget* scrollingContent(QWidget* window);

// The size a window with scrolling controls opens at in a screen's free area: what its
// controls need, or what fits less a title bar and borders, never below its minimum.
QSize openingSize(QWidget* window, const QSize& free);

// A window with scrolling controls takes its opening size on its screen; a window without
// them is left as it is.
void fitToScreen(QWidget* window);

}  // namespace ui
