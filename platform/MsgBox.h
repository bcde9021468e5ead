#pragma once

#include <QString>
#include <functional>

// Modal message, question and input boxes. The program installs Qt boxes
// (installWidgetDialogs); tests install a scripted answerer. Without any backend the
// text goes to stderr and the default answer (the question's default, empty input) is
// given, so nothing ever blocks where no window can be shown.
struct MsgBoxBackend {
    std::function<void(const QString&)> ok;
    std::function<bool(const QString&)> yesNo;
    std::function<QString(const QString&)> input;
};

// Installs a backend and returns the previous one.
MsgBoxBackend setMsgBoxBackend(MsgBoxBackend backend);

// The title of every box: the program's name.
extern const QString MsgBoxTitle;

// The button Enter presses in a question. A question whose Yes destroys work takes No.
enum class DefaultAnswer { Yes, No };

void MsgBox(const QString& text);
bool MsgBoxYesNo(const QString& text, DefaultAnswer defaultAnswer = DefaultAnswer::Yes);   // true = Yes
// The default answer of the question open now; Yes when none is open.
DefaultAnswer openQuestionDefault();
QString InputBox(const QString& prompt);        // empty when cancelled

// Number of boxes open right now (timers keep running while a modal box waits).
int openMsgBoxCount();
