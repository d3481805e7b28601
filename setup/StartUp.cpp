/*
 * Brackets the application run with set-up and release of the 3D-control library. IsWin95 is set
 * first because the subclassing choice below reads it.
 */
#include "setup/StartUp.h"

#include "platform/Messages.h"
#include "platform/vcl/MessageBox.h"
#include "setup/Ctl3d.h"
#include "setup/SetupState.h"

void RunSetup(SetupState& state, Ctl3d& ctl3d, void* instance,
              const std::function<void()>& application) {
    state.IsWin95 = IsWin95Version(platform::GetVersion());
    if (ctl3d.LoadCtl3d()) {
        ctl3d.Register(instance);
        if (!state.IsWin95) ctl3d.AutoSubclass(instance);
    }
    if (IsBefore31(platform::GetVersion())) {
        platform::MessageBox(nullptr, state.Message(kMsgWindowsTooOld),
                             state.Message(kMsgInstallation),
                             platform::MB_OK | platform::MB_ICONSTOP);
    } else {
        application();
    }
    // Reached on both branches, so the library is also released after the version message.
    ctl3d.Unregister(instance);
    ctl3d.FreeCtl3d();
}
