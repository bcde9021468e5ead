#pragma once

#include "platform/MsgBox.h"

#include <QQueue>
#include <QStringList>

// Stands in for the message boxes while it lives: records every text shown and
// answers from queues (Yes and empty input when a queue is empty).
class ScriptedBoxes {
public:
    enum class Kind { Ok, YesNo, Input };

    ScriptedBoxes()
    {
        MsgBoxBackend b;
        b.ok = [this](const QString& t) { record(Kind::Ok, t); };
        b.yesNo = [this](const QString& t) {
            record(Kind::YesNo, t);
            return yesNo_.isEmpty() ? true : yesNo_.dequeue();
        };
        b.input = [this](const QString& t) {
            record(Kind::Input, t);
            return input_.isEmpty() ? QString() : input_.dequeue();
        };
        previous_ = setMsgBoxBackend(std::move(b));
    }
    ~ScriptedBoxes() { setMsgBoxBackend(std::move(previous_)); }
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    void queueYesNo(bool yes) { yesNo_.enqueue(yes); }
    void queueInput(const QString& text) { input_.enqueue(text); }

    // Every text shown, in order.
    const QStringList& texts() const { return texts_; }
    const QList<Kind>& kinds() const { return kinds_; }
    // The default button of each box: a question's own, Yes for the others.
    const QList<DefaultAnswer>& defaults() const { return defaults_; }
    int count() const { return int(texts_.size()); }
    void clear()
    {
        texts_.clear();
        kinds_.clear();
        defaults_.clear();
    }

    // Runs on every box after it is recorded (e.g. to check state while a question is open).
    std::function<void(Kind, const QString&)> onShow;

private:
    void record(Kind k, const QString& t)
    {
        texts_.append(t);
        kinds_.append(k);
        defaults_.append(k == Kind::YesNo ? openQuestionDefault() : DefaultAnswer::Yes);
        if (onShow)
            onShow(k, t);
    }

    MsgBoxBackend previous_;
    QStringList texts_;
    QList<Kind> kinds_;
    QList<DefaultAnswer> defaults_;
    QQueue<bool> yesNo_;
    QQueue<QString> input_;
};
