#include "platform/ui/WidgetDialogs.h"

#include "platform/MsgBox.h"
#include "platform/ui/Forms.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {

// A box opens over the window it speaks for, also when the program is not the active one
// (a timer's message while the simulator has the focus).
QWidget* boxOwner()
{
    if (QWidget* w = QApplication::activeWindow())
        return w;
    return Forms::opener();
}

} // namespace

void installWidgetDialogs()
{
    MsgBoxBackend b;
    b.ok = [](const QString& text) {
        logMsgBoxText("MsgBox", text);
        QMessageBox box(QMessageBox::NoIcon, MsgBoxTitle, text, QMessageBox::Ok, boxOwner());
        box.exec();
    };
    b.yesNo = [](const QString& text) {
        logMsgBoxText("MsgBoxYesNo", text);
        QMessageBox box(QMessageBox::Question, MsgBoxTitle, text, QMessageBox::Yes | QMessageBox::No,
                        boxOwner());
        box.setDefaultButton(openQuestionDefault() == DefaultAnswer::No ? QMessageBox::No : QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    };
    b.input = [](const QString& prompt) {
        logMsgBoxText("InputBox", prompt);
        bool ok = false;
        QString s = QInputDialog::getText(boxOwner(), MsgBoxTitle, prompt, QLineEdit::Normal,
                                          QString(), &ok);
        return ok ? s : QString();
    };
    setMsgBoxBackend(std::move(b));
}
