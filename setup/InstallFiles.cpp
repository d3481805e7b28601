/*
 * Runs the copying phase as a chain of steps, each ending it early with its own result. Measuring
 * comes first, so a missing source file is reported before the target directory is created, and
 * the total is known when the progress dialog is built.
 */
#include "setup/InstallFiles.h"

#include <QPointer>

#include "platform/DosFile.h"
#include "platform/vcl/MessageBox.h"
#include "setup/CopyFiles.h"
#include "setup/FileList.h"
#include "setup/SetupState.h"
#include "setup/TPercentDlg.h"

InstallFilesResult InstallFiles(SetupState& state, QWidget* owner) {
    TPCharCollection list;
    std::string lastTried;
    const std::optional<std::int64_t> total = BuildFileList(state, list, lastTried);
    if (!total) {
        platform::MessageBox(owner,
                             state.Message(kMsgTheFile) + QString::fromStdString(lastTried) +
                                 state.Message(kMsgMissingOnDisk),
                             state.Message(kMsgError), platform::MB_OK | platform::MB_ICONSTOP);
        return InstallFilesResult::FileMissing;
    }
    if (!platform::DirectoryExists(state.TargetDir) && !platform::CreateDirectory(state.TargetDir))
        return InstallFilesResult::TargetUnusable;

    // The QPointer turns null if the dialog is destroyed during CopyAll, which the test before
    // close() relies on.
    QPointer<TPercentDlg> progress = new TPercentDlg(owner, state, *total);
    progress->show();
    const bool copied = CopyAll(list, state, progress, owner);
    // Tested before the copy result, so a cancelled run never counts as CopyFailed.
    if (state.CancelRequested) return InstallFilesResult::Cancelled;
    if (progress) progress->close();
    return copied ? InstallFilesResult::Copied : InstallFilesResult::CopyFailed;
}
