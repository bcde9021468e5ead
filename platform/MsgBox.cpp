#include "platform/MsgBox.h"

#include <cstdio>
#include <utility>

namespace {

MsgBoxBackend& backend()
{
    static MsgBoxBackend b;
    return b;
}

int g_open = 0;

BeforeModalBox* g_before = nullptr;

struct OpenCount {
    OpenCount()
    {
        BeforeModalBox::runDue();
        ++g_open;
    }
    ~OpenCount() { --g_open; }
};

void logText(const char* kind, const QString& text)
{
    std::fprintf(stderr, "[%s] %s\n", kind, text.toLocal8Bit().constData());
}

} // namespace

BeforeModalBox::BeforeModalBox(std::function<void()> before) : before_(std::move(before)), outer_(g_before)
{
    g_before = this;
}

BeforeModalBox::~BeforeModalBox() { g_before = outer_; }

void BeforeModalBox::runDue()
{
    for (BeforeModalBox* b = g_before; b; b = b->outer_)
        if (auto f = std::exchange(b->before_, nullptr))
            f();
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
