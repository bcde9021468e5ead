#include "platform/ui/Forms.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Windows are shown on the screen they are made for: 1366x768, all of it free, unless
    // KAVIX_TEST_SCREEN names another ("1024x768").
    QTemporaryFile screen(QDir::tempPath() + QStringLiteral("/kavix-screen-XXXXXX.json"));
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && screen.open()) {
        int width = 1366, height = 768;
        if (const QList<QByteArray> size = qgetenv("KAVIX_TEST_SCREEN").split('x'); size.size() == 2) {
            width = size[0].toInt();
            height = size[1].toInt();
        }
        screen.write(QStringLiteral(R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": %1, "height": %2}]})")
                         .arg(width)
                         .arg(height)
                         .toLatin1());
        screen.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName().toLocal8Bit());
    }
    // Windows are measured with the fonts the project installs, not the desktop's choice:
    // DejaVu Sans for texts and DejaVu Sans Mono for fixed-width lists, or the fixed-width
    // font KAVIX_TEST_MONOSPACE names ("Noto Sans Mono").
    const QString mono = qEnvironmentVariableIsEmpty("KAVIX_TEST_MONOSPACE") ? QStringLiteral("DejaVu Sans Mono")
                                                                            : qEnvironmentVariable("KAVIX_TEST_MONOSPACE");
    QTemporaryFile fonts(QDir::tempPath() + QStringLiteral("/kavix-fonts-XXXXXX.conf"));
    if (fonts.open()) {
        fonts.write(QStringLiteral(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <test name="family"><string>monospace</string></test>
    <edit name="family" mode="prepend_first" binding="strong"><string>%1</string></edit>
  </match>
  <match target="pattern">
    <test name="family"><string>sans-serif</string></test>
    <edit name="family" mode="prepend_first" binding="strong"><string>DejaVu Sans</string></edit>
  </match>
</fontconfig>
)")
                        .arg(mono.toHtmlEscaped())
                        .toUtf8());
        fonts.flush();
        qputenv("FONTCONFIG_FILE", fonts.fileName().toLocal8Bit());
    }
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // A run for a named fixed-width font is skipped where that font is not installed.
    if (const QString used = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
        qEnvironmentVariableIsSet("KAVIX_TEST_MONOSPACE") && used != mono) {
        std::fprintf(stderr, "SKIPPED: %s is not installed (fixed-width font: %s)\n", qPrintable(mono), qPrintable(used));
        return 77;
    }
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
