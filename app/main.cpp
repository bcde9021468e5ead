#include "app/General.h"
#include "app/ProgramState.h"
#include "app/ui/frmMain.h"
#include "platform/ui/Forms.h"
#include "platform/QuitSignals.h"
#include "platform/ui/WidgetDialogs.h"
#include "simlink/SimlinkHooks.h"
#include "yokes/YokeStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    installWidgetDialogs();
    wireCore();
    programEnd = [] { QCoreApplication::quit(); };
    // A "No" to a simulator link's "Continue?" leaves the program the way Exit does.
    simlinkHooks.endProgram = [] {
        if (auto* start = Forms::existing<frmMain>())
            start->Exit_Click();
        else
            QCoreApplication::quit();
    };
    // The last window closed ends the program without Exit: the yokes still get their safe frames.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { sendYokesSafeState(); });
    quitOnTerminationRequests([] { stopYokes(); });
    Main();
    const int rc = app.exec();
    Forms::destroyAll();
    return rc;
}
