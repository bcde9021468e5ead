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
    // The program ends whatever windows are shown: a quit would first ask every window to
    // close, and a device window answers by hiding, which calls the quit off.
    programEnd = [] { QCoreApplication::exit(0); };
    // A "No" to a simulator link's "Continue?" leaves the program the way Exit does.
    simlinkHooks.endProgram = [] {
        if (auto* start = Forms::existing<frmMain>())
            start->Exit_Click();
        else
            QCoreApplication::exit(0);
    };
    // The last window closed ends the program without Exit: the yokes still get their safe frames.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { sendYokesSafeState(); });
    quitOnTerminationRequests([] { stopYokes(); });
    Main();
    const int rc = app.exec();
    Forms::destroyAll();
    return rc;
}
