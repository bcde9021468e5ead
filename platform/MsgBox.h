#pragma once

#include <QSet>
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
// The same question (default Yes), remembered under an AskOnce by its cause rather than
// by its text: one text can stand for several causes, or one cause take several texts.
bool MsgBoxYesNoOnce(const QString& text, const QString& cause);
// The default answer of the question open now; Yes when none is open.
DefaultAnswer openQuestionDefault();
QString InputBox(const QString& prompt);        // empty when cancelled

// "[kind] text" on stderr: what the user was asked or told stays in the session's log.
void logMsgBoxText(const char* kind, const QString& text);

// Number of boxes open right now (timers keep running while a modal box waits).
int openMsgBoxCount();

// While one lives, the first box about to open runs `before` first: a device loop's
// tick leaves its device safe before a modal box holds the tick up.
class BeforeModalBox {
public:
    explicit BeforeModalBox(std::function<void()> before);
    ~BeforeModalBox();
    BeforeModalBox(const BeforeModalBox&) = delete;
    BeforeModalBox& operator=(const BeforeModalBox&) = delete;

    // Runs what is still due; each box opening calls it.
    static void runDue();

private:
    std::function<void()> before_;
    BeforeModalBox* outer_ = nullptr;
};

// While one lives, a question answered Yes under the same memory before is not asked
// again (Yes without a box): a tick that meets the same fault every time asks once.
// Each device loop keeps its memory until its next Run and asks its ticks under it.
class AskOnce {
public:
    explicit AskOnce(QSet<QString>& answeredYes);
    ~AskOnce();
    AskOnce(const AskOnce&) = delete;
    AskOnce& operator=(const AskOnce&) = delete;

    // The memory of the innermost one living, or none.
    static QSet<QString>* memory();

private:
    QSet<QString>& answeredYes_;
    AskOnce* outer_ = nullptr;
};
