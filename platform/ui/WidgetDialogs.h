#pragma once

// Puts Qt's modal message and input boxes behind MsgBox, MsgBoxYesNo and InputBox.
void installWidgetDialogs();
