// The setup program: installs the catalog program from the distribution directory that holds
// this program.

#include <QApplication>

#include "platform/vcl/ProgramManager.h"
#include "setup/Ctl3d.h"
#include "setup/SetupResources.h"
#include "setup/SetupState.h"
#include "setup/StartUp.h"
#include "setup/TLogoWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VT_Install"));
    SetupState state(LoadSetupStrings());
    Ctl3d ctl3d;
    // Program Manager, the peer that takes the program item into the desktop menu.
    platform::ProgramManager progman;
    RunSetup(state, ctl3d, &app, [&state] {
        TLogoWindow window(state);
        window.show();
        QApplication::exec();
    });
    return 0;
}
