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
DefaultAnswer g_questionDefault = DefaultAnswer::Yes;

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

} // namespace

void logMsgBoxText(const char* kind, const QString& text)
{
    std::fprintf(stderr, "[%s] %s\n", kind, text.toLocal8Bit().constData());
}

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
        logMsgBoxText("MsgBox", text);
}

DefaultAnswer openQuestionDefault() { return g_questionDefault; }

namespace {

bool askYesNo(const QString& text, DefaultAnswer defaultAnswer, const QString& cause)
{
    QSet<QString>* once = AskOnce::memory();
    if (once && once->contains(cause))
        return true;
    bool yes = defaultAnswer == DefaultAnswer::Yes;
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
            yes = f(text);
        else
            logMsgBoxText("MsgBoxYesNo", text);
    }
    if (yes && once)
        once->insert(cause);
    return yes;
}

} // namespace

bool MsgBoxYesNo(const QString& text, DefaultAnswer defaultAnswer) { return askYesNo(text, defaultAnswer, text); }

bool MsgBoxYesNoOnce(const QString& text, const QString& cause) { return askYesNo(text, DefaultAnswer::Yes, cause); }

QString InputBox(const QString& prompt)
{
    OpenCount c;
    if (auto f = backend().input)
        return f(prompt);
    logMsgBoxText("InputBox", prompt);
    return {};
}
