#pragma once

#include "setup/TDlg3D.h"

struct SetupState;

// The completion dialog ("Ready_Dlg"): asks whether the installed program shall be started.
// "&Ja" ends it with 6, "&Nein" with 7, Esc with 2; it is centred on the screen.
class TReadyDlg : public TDlg3D {
public:
    enum Result { kCancel = 2, kCancelNotice = 3, kYes = 6, kNo = 7 };

    TReadyDlg(QWidget* parent, const SetupState& state);
};

// FinishInstall: after a cancel the notice 1003 + 1004 (result 3), otherwise the completion
// dialog's result.
int FinishInstall(QWidget* installDialog, const SetupState& state, bool cancelled);
