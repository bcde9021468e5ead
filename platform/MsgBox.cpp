#include "platform/MsgBox.h"

#include <cstdio>

namespace {

MsgBoxBackend& backend()
{
    static MsgBoxBackend b;
    return b;
}

int g_open = 0;
DefaultAnswer g_questionDefault = DefaultAnswer::Yes;

struct OpenCount {
    OpenCount() { ++g_open; }
    ~OpenCount() { --g_open; }
};

void logText(const char* kind, const QString& text)
{
    std::fprintf(stderr, "[%s] %s\n", kind, text.toLocal8Bit().constData());
}

} // namespace

const QString MsgBoxTitle = QStringLiteral("Kavix");

MsgBoxBackend setMsgBoxBackend(MsgBoxBackend b)
{
    MsgBoxBackend old = backend();
    backend() = std::move(b);
    return old;
}

int openMsgBoxCount() { return g_open; }

void MsgBox(const QString& text)
{
    OpenCount c;
    if (auto f = backend().ok)
        f(text);
    else
        logText("MsgBox", text);
}

DefaultAnswer openQuestionDefault() { return g_questionDefault; }

bool MsgBoxYesNo(const QString& text, DefaultAnswer defaultAnswer)
{
    OpenCount c;
    // A question asked while another is open (a timer's) gets its own default.
    const DefaultAnswer outer = g_questionDefault;
    g_questionDefault = defaultAnswer;
    struct Restore {
        DefaultAnswer v;
        ~Restore() { g_questionDefault = v; }
    } restore{outer};
    if (auto f = backend().yesNo)
        return f(text);
    logText("MsgBoxYesNo", text);
    return defaultAnswer == DefaultAnswer::Yes;
}

QString InputBox(const QString& prompt)
{
    OpenCount c;
    if (auto f = backend().input)
        return f(prompt);
    logText("InputBox", prompt);
    return {};
}
