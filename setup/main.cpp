// The setup program: copies the catalog program from the distribution directory that holds
// this program into the configured default directory.

#include <QApplication>

#include "platform/Charset.h"
#include "platform/DosPath.h"
#include "platform/vcl/MessageBox.h"
#include "setup/Ctl3d.h"
#include "setup/FileList.h"
#include "setup/InstallFiles.h"
#include "setup/SetupState.h"
#include "setup/SetupStrings.h"
#include "setup/StartUp.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VT_Install"));
    SetupState state(LoadSetupStrings());
    Ctl3d ctl3d;
    RunSetup(state, ctl3d, &app, [&state] {
        state.SourceDir = SourceDirOf(platform::GetModuleFileName());
        std::string target = platform::AnsiUpper(state.Config(kConfigDefaultDir));
        if (target.ends_with('\\')) target.pop_back();
        state.TargetDir = target;
        if (InstallFiles(state, nullptr) == InstallFilesResult::Cancelled) {
            platform::MessageBox(nullptr,
                                 state.Message(kMsgInstallationCancelled1) +
                                     state.Message(kMsgInstallationCancelled2),
                                 state.Message(kMsgInformation),
                                 platform::MB_OK | platform::MB_ICONINFORMATION);
        }
    });
    return 0;
}
