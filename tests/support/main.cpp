#include "platform/ui/Forms.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    // No real boxes: a box that no test scripted fails the test that met it, with its text,
    // and gets its default answer so the test can finish.
    MsgBoxBackend b;
    b.ok = [](const QString& t) { ADD_FAILURE() << "unscripted message box: " << t.toStdString(); };
    b.yesNo = [](const QString& t) {
        ADD_FAILURE() << "unscripted question: " << t.toStdString();
        return true;
    };
    b.input = [](const QString& t) {
        ADD_FAILURE() << "unscripted input box: " << t.toStdString();
        return QString();
    };
    setMsgBoxBackend(std::move(b));
    const int rc = RUN_ALL_TESTS();
    Forms::destroyAll();
    return rc;
}
