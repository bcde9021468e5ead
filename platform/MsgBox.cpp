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

void logText(const char* kind, const QString& text)
{
    std::fprintf(stderr, "[%s] %s\n", kind, text.toLocal8Bit().constData());
}

} // namespace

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

bool MsgBoxYesNo(const QString& text)
{
    OpenCount c;
    if (auto f = backend().yesNo)
        return f(text);
    logText("MsgBoxYesNo", text);
    return true;
}

QString InputBox(const QString& prompt)
{
    OpenCount c;
    if (auto f = backend().input)
        return f(prompt);
    logText("InputBox", prompt);
    return {};
}
