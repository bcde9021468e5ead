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
AskOnce* g_askOnce = nullptr;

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

AskOnce::AskOnce(QSet<QString>& answeredYes) : answeredYes_(answeredYes), outer_(g_askOnce) { g_askOnce = this; }

AskOnce::~AskOnce() { g_askOnce = outer_; }

QSet<QString>* AskOnce::memory() { return g_askOnce ? &g_askOnce->answeredYes_ : nullptr; }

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
    QSet<QString>* once = AskOnce::memory();
    if (once && once->contains(text))
        return true;
    bool yes = true;
    {
        OpenCount c;
        if (auto f = backend().yesNo)
            yes = f(text);
        else
            logText("MsgBoxYesNo", text);
    }
    if (yes && once)
        once->insert(text);
    return yes;
}

QString InputBox(const QString& prompt)
{
    OpenCount c;
    if (auto f = backend().input)
        return f(prompt);
    logText("InputBox", prompt);
    return {};
}
