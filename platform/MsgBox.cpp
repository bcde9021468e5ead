#include "platform/MsgBox.h"

#include <cstdio>

namespace {

MsgBoxBackend& backend()
{
    static MsgBoxBackend b;
    return b;
}

int g_open = 0;

struct OpenCount {
    OpenCount() { ++g_open; }
    ~OpenCount() { --g_open; }
};

} // namespace

void logMsgBoxText(const char* kind, const QString& text)
{
    std::fprintf(stderr, "[%s] %s\n", kind, text.toLocal8Bit().constData());
}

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
        logMsgBoxText("MsgBox", text);
}

bool MsgBoxYesNo(const QString& text)
{
    OpenCount c;
    if (auto f = backend().yesNo)
        return f(text);
    logMsgBoxText("MsgBoxYesNo", text);
    return true;
}

QString InputBox(const QString& prompt)
{
    OpenCount c;
    if (auto f = backend().input)
        return f(prompt);
    logMsgBoxText("InputBox", prompt);
    return {};
}
