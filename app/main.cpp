#include "app/General.h"
#include "app/ProgramState.h"
#include "app/ui/frmMain.h"
#include "platform/ProgramEnd.h"
#include "platform/QuitSignals.h"
#include "platform/ui/Forms.h"
#include "platform/ui/WidgetDialogs.h"
#include "simlink/SimlinkHooks.h"
#include "yokes/YokeStartup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    installWidgetDialogs();
    wireCore();
    // After the device links came to be: Qt ends the process through exit() when the display
    // goes away, and the yokes must get their safe frames before the links are gone.
    setSafeStop([] { stopYokes(); }, [] { sendYokesSafeStateAtOnce(); });
    programEnd = [] { endProgram(0); };
    // A "No" to a simulator link's "Continue?" leaves the program the way Exit does.
    simlinkHooks.endProgram = [] {
        if (auto* start = Forms::existing<frmMain>())
            start->Exit_Click();
        else
            endProgram(0);
    };
    // The last window closed ends the program without Exit: the yokes still get their safe frames.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { runSafeStop(); });
    quitOnTerminationRequests();
    Main();
    const int rc = app.exec();
    Forms::destroyAll();
    return rc;
}
