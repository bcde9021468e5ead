#include "platform/ui/WidgetDialogs.h"

#include "platform/MsgBox.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

void installWidgetDialogs()
{
    MsgBoxBackend b;
    b.ok = [](const QString& text) {
        logMsgBoxText("MsgBox", text);
        QMessageBox box(QMessageBox::NoIcon, MsgBoxTitle, text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    };
    b.yesNo = [](const QString& text) {
        logMsgBoxText("MsgBoxYesNo", text);
        QMessageBox box(QMessageBox::Question, MsgBoxTitle, text, QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        box.setDefaultButton(openQuestionDefault() == DefaultAnswer::No ? QMessageBox::No : QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    };
    b.input = [](const QString& prompt) {
        logMsgBoxText("InputBox", prompt);
        bool ok = false;
        QString s = QInputDialog::getText(QApplication::activeWindow(), MsgBoxTitle, prompt, QLineEdit::Normal,
                                          QString(), &ok);
        return ok ? s : QString();
    };
    setMsgBoxBackend(std::move(b));
}
