#include "platform/Forms.h"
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
    // No real boxes: an unscripted box is logged and answered with its default.
    MsgBoxBackend b;
    b.ok = [](const QString& t) { std::fprintf(stderr, "[unscripted MsgBox] %s\n", qPrintable(t)); };
    b.yesNo = [](const QString& t) {
        std::fprintf(stderr, "[unscripted MsgBoxYesNo] %s\n", qPrintable(t));
        return true;
    };
    b.input = [](const QString& t) {
        std::fprintf(stderr, "[unscripted InputBox] %s\n", qPrintable(t));
        return QString();
    };
    setMsgBoxBackend(std::move(b));
    const int rc = RUN_ALL_TESTS();
    Forms::destroyAll();
    return rc;
}
