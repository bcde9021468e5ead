#pragma once

// Sends one key press and release (X keysym) to the window that has the input focus,
// holding Ctrl and/or Shift around it. False when there is no X display or the key
// has no key code in the current keyboard map.
bool sendKeyToFocusedWindow(unsigned keysym, bool ctrl, bool shift);
