// Changes made in the configuration window and not saved: every way the program ends, and the
// configuration window's own way out, asks the window's question first; No keeps every window
// and change as it was. A close from the window system asks as the window's button does.

#include "StartTestKit.h"

#include <QApplication>
#include <QComboBox>
#include <QWindow>
#include <functional>

using namespace startkit;

namespace {

const QString UnsavedQuestion = QStringLiteral("Updates are not saved; Continue anyway?");

class UnsavedChanges : public StartFixture {
protected:
    // The start window waiting, with the configuration window opened from it.
    FrmMainConfigure* configureFromTheStartWindow()
    {
        baseConfiguration();
        writeFiles(QStringLiteral("Cockpit.cfg"), 30);
        frmMain* start = startProgram(10, 1000);
        start->CmdConfigure_Click();
        return Forms::existing<FrmMainConfigure>();
    }

    // What the pilot changes: the gauge lights' source, picked from its list.
    static void changeTheLights(FrmMainConfigure* w)
    {
        auto* lights = w->findChild<QComboBox*>(QStringLiteral("ComboLights"));
        ASSERT_NE(lights, nullptr);
        lights->setCurrentIndex(lights->currentIndex() == 3 ? 4 : 3);
        ASSERT_EQ(T.ConfigChanged, 1);
    }

    // The windows shown now, by their class names.
    static QString shownWindows()
    {
        QStringList out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<KForm*>(w); f && f->isFormLoaded() && f->isVisible())
                out << f->metaObject()->className();
        out.sort();
        return out.join(QLatin1Char(' '));
    }
};

// Each way out, with the configuration window beside the halted run window (Configure from the
// start window, then Continue) or beside the start window.
TEST_F(UnsavedChanges, EveryWayOutAsksTheConfigurationWindowsQuestionFirst)
{
    // A close from the window system: the title bar, the task bar, Alt+F4.
    auto closeFromTheWindowSystem = [](QWidget* w) { w->windowHandle()->close(); };
    struct Way {
        const char* name;
        bool besideTheRunWindow;
        std::function<void()> take;
        bool endsTheProgram;
    };
    const Way ways[] = {
        {"the run window closed from the window system", true,
         [&] { closeFromTheWindowSystem(Forms::existing<frmStatus>()); }, true},
        {"the run window's Exit", true, [] { Forms::existing<frmStatus>()->findChild<QPushButton*>("CmdExit")->click(); },
         true},
        {"the start window's Exit", false, [] { Forms::existing<frmMain>()->findChild<QPushButton*>("Exit")->click(); },
         true},
        {"the configuration window closed from the window system", true,
         [&] { closeFromTheWindowSystem(Forms::existing<FrmMainConfigure>()); }, false},
        {"the configuration window closed from the window system beside the start window", false,
         [&] { closeFromTheWindowSystem(Forms::existing<FrmMainConfigure>()); }, false},
        {"the configuration window's Close", true,
         [] { Forms::existing<FrmMainConfigure>()->findChild<QPushButton*>("CmdClose")->click(); }, false},
    };
    struct Answer {
        const char* name;
        bool changed;
        bool yes;
    };
    const Answer answers[] = {{"nothing changed", false, true}, {"changed, No", true, false}, {"changed, Yes", true, true}};
    for (const Way& way : ways) {
        for (const Answer& answer : answers) {
            SCOPED_TRACE(std::string(way.name) + ", " + answer.name);
            FrmMainConfigure* config = configureFromTheStartWindow();
            ASSERT_NE(config, nullptr);
            ASSERT_TRUE(config->isVisible());
            T.ConfigChanged = 0;
            if (answer.changed)
                changeTheLights(config);
            if (way.besideTheRunWindow) {
                Forms::existing<frmMain>()->butOK_Click();
                ASSERT_TRUE(Forms::isLoaded<frmStatus>());
            }
            const int16_t lights = T.LightsMask;
            const QString before = shownWindows();
            ASSERT_TRUE(before.contains(QStringLiteral("FrmMainConfigure"))) << before.toStdString();
            boxes.clear();
            if (answer.changed)
                boxes.queueYesNo(answer.yes);
            programEnds = 0;

            way.take();

            EXPECT_EQ(boxes.texts(), answer.changed ? QStringList{UnsavedQuestion} : QStringList{})
                << boxes.texts().join(" | ").toStdString();
            if (answer.changed && !answer.yes) {
                EXPECT_EQ(shownWindows().toStdString(), before.toStdString()) << "every window stays";
                EXPECT_EQ(programEnds, 0);
                EXPECT_EQ(T.ConfigChanged, 1);
                EXPECT_EQ(T.LightsMask, lights) << "the change stays";
            } else if (way.endsTheProgram) {
                EXPECT_EQ(programEnds, 1);
            } else {
                EXPECT_EQ(programEnds, 0);
                EXPECT_FALSE(Forms::isLoaded<FrmMainConfigure>());
                EXPECT_TRUE(Forms::existing<frmMain>()->isVisible()) << "back to the window it was opened from";
            }
            Forms::destroyAll();
            resetAll();
            programEnd = [this] { ++programEnds; };
        }
    }
}

} // namespace
