#pragma once

#include <QString>
#include <functional>

// Modal message, question and input boxes. The program installs Qt boxes
// (installWidgetDialogs); tests install a scripted answerer. Without any
// backend the text goes to stderr and the default answer (Yes / empty) is given,
// so nothing ever blocks where no window can be shown.
struct MsgBoxBackend {
    std::function<void(const QString&)> ok;
    std::function<bool(const QString&)> yesNo;
    std::function<QString(const QString&)> input;
};

// Installs a backend and returns the previous one.
MsgBoxBackend setMsgBoxBackend(MsgBoxBackend backend);

void MsgBox(const QString& text);
bool MsgBoxYesNo(const QString& text);          // true = Yes
QString InputBox(const QString& prompt);        // empty when cancelled

// "[kind] text" on stderr: what the user was asked or told stays in the session's log.
void logMsgBoxText(const char* kind, const QString& text);

// Number of boxes open right now (timers keep running while a modal box waits).
int openMsgBoxCount();
