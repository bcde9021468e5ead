#pragma once
// Every window on a small screen: its controls lie in a scroll area that fills it, it opens
// at the size its controls want as far as the screen's free area allows, and what does not
// fit scrolls, so every control can be reached.

#include <QSize>

class QLayout;
class QWidget;

namespace ui {

// Pixels every window keeps between its frame and its controls, however small the screen:
// the empty margins around its content give way to a near-empty scroll bar down to this.
constexpr int KeptMargin = 4;

// Moves the window's controls (its layout with what it holds, and children placed by hand)
// into a scroll area filling it, once; the widget that now holds them.
QWidget* scrollingContent(QWidget* window);

// The layout a window's controls are added to: the one inside its scroll area once it has
// one, else its own.
QLayout* contentLayout(QWidget* window);

// The size a window opens at in a screen's free area: what its controls want, or what fits
// less a title bar and borders, never below its minimum.
QSize openingSize(QWidget* window, const QSize& free);

// A window about to show: its controls scroll and it takes its opening size on its screen,
// or keeps the size the user gave it as far as the screen's free area allows. A new window
// opens where the window system puts it; once shown there, with its frame known, it takes
// its size again and moves only if it lies beyond the free area.
void fitToScreen(QWidget* window);

// Whether the window system has shown the window where it placed it, its frame known.
bool placedOnScreen(const QWidget* window);

}  // namespace ui
