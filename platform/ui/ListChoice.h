#pragma once

#include <functional>

class QListWidget;

namespace ui {

// A list whose lines the keyboard chooses as a click does: Return, Enter and Space run
// `choose` for the current line, the arrow keys only move. The list's click already
// chooses, so a double-click, which begins with a click, chooses once. When the list
// takes the focus from the keyboard its current line is marked (the first line when none
// is), so the first arrow moves from the line the user sees.
void chooseByKeys(QListWidget* list, std::function<void()> choose);

} // namespace ui
