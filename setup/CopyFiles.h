#pragma once

#include <QPointer>

#include <string>

#include "setup/FileList.h"

class QWidget;
class TPercentDlg;
struct SetupState;

// Results of CopyOneFile.
enum CopyResult : int { kCopied = 0, kSourceUnreadable = 1, kDestinationUnwritable = 2 };

// CopyAll: copies the listed files from the source directory in order, while each succeeds
// and no cancel was requested. True when all were copied or left alone, or after a cancel;
// false after the error message (owned by owner). The progress dialog may close itself meanwhile.
bool CopyAll(const TPCharCollection& list, SetupState& state, QPointer<TPercentDlg> progress,
             QWidget* owner);

// CopyOneFile: copies source to destination, expanding a compressed source (name ending in
// "_") and giving the destination the expanded name's last character. An existing destination
// is left alone when it is the source itself or a 3D-control library, else replaced only after
// question 1009. The copy is written unnamed beside the destination (see UnpublishedFile.h)
// and put in its place when complete, with the source's date, time and permission bits; a
// failed, cancelled or interrupted copy leaves the destination as it was and nothing else.
CopyResult CopyOneFile(const std::string& source, std::string destination, SetupState& state,
                       const QPointer<TPercentDlg>& progress);
