#include "platform/WidgetDialogs.h"

#include "platform/MsgBox.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

void installWidgetDialogs()
{
    MsgBoxBackend b;
    b.ok = [](const QString& text) {
        logMsgBoxText("MsgBox", text);
        QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, QApplication::activeWindow());
        box.exec();
    };
    b.yesNo = [](const QString& text) {
        logMsgBoxText("MsgBoxYesNo", text);
        QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    };
    b.input = [](const QString& prompt) {
        logMsgBoxText("InputBox", prompt);
        bool ok = false;
        QString s = QInputDialog::getText(QApplication::activeWindow(), QString(), prompt, QLineEdit::Normal,
                                          QString(), &ok);
        return ok ? s : QString();
    };
    setMsgBoxBackend(std::move(b));
}
