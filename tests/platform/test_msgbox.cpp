// The message, question and input boxes the program shows: the program's name as their
// title, and Enter on a question answers its default, which is No where Yes destroys work.
#include "LayoutChecks.h"
#include "ScriptedBoxes.h"

#include "platform/MsgBox.h"
#include "platform/ui/WidgetDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(MessageBoxes, CarryTheProgramNameAndEnterAnswersTheDefault)
{
    const MsgBoxBackend unscripted = setMsgBoxBackend({});
    installWidgetDialogs();
    QStringList titles;
    // Plays the user: notes the box's title, then presses Enter (an input box is cancelled).
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible()) return;
        titles << box->windowTitle();
        layout::saveScreenshot(box, QStringLiteral("message-box-%1").arg(titles.size()));
        if (auto* input = qobject_cast<QInputDialog*>(box))
            input->reject();
        else
            QTest::keyClick(box, Qt::Key_Return);
    });
    user.start();
    MsgBox(QStringLiteral("A message"));
    const bool yesDefault = MsgBoxYesNo(QStringLiteral("Continue?"));
    const bool noDefault = MsgBoxYesNo(QStringLiteral("This will clear everything. Continue?"), DefaultAnswer::No);
    const QString typed = InputBox(QStringLiteral("Name?"));
    user.stop();
    setMsgBoxBackend(unscripted);

    EXPECT_EQ(titles, QStringList(4, QStringLiteral("Kavix")));
    EXPECT_TRUE(yesDefault);
    EXPECT_FALSE(noDefault);
    EXPECT_TRUE(typed.isEmpty());
    EXPECT_EQ(openQuestionDefault(), DefaultAnswer::Yes);
}

// A timer's question may come up while another is open; each keeps its own default.
TEST(MessageBoxes, NestedQuestionsKeepTheirDefaults)
{
    ScriptedBoxes boxes;
    DefaultAnswer outerAfterInner = DefaultAnswer::Yes;
    boxes.onShow = [&](ScriptedBoxes::Kind k, const QString& t) {
        if (k != ScriptedBoxes::Kind::YesNo || t != QLatin1String("outer")) return;
        MsgBoxYesNo(QStringLiteral("inner"));
        outerAfterInner = openQuestionDefault();
    };
    MsgBoxYesNo(QStringLiteral("outer"), DefaultAnswer::No);
    MsgBox(QStringLiteral("after"));
    EXPECT_EQ(boxes.texts(), (QStringList{"outer", "inner", "after"}));
    EXPECT_EQ(boxes.defaults(), (QList<DefaultAnswer>{DefaultAnswer::No, DefaultAnswer::Yes, DefaultAnswer::Yes}));
    EXPECT_EQ(outerAfterInner, DefaultAnswer::No);
    EXPECT_EQ(openQuestionDefault(), DefaultAnswer::Yes);
}

} // namespace
