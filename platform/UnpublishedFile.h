#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/DosFile.h"

namespace platform {

// New files that several programs may write into one directory at once (the window, the
// command-line tool, another machine sharing the directory): each is written where no other
// program can open or take it and gets its final name only when it is complete.

// Creates a file in the directory dir that has no name yet: an unnamed file (O_TMPFILE) where
// the file system has them, else one under a name unique to this run, created exclusively.
// Closing the handle before the file is published discards it. std::bad_alloc passes to the
// caller, here and in the publishing functions.
HFILE CreateUnpublishedFile(std::string_view dir);

// Forces the file's contents to the medium, then gives it the name path exclusively: fails
// with kDosFileExists when the name is in use (nothing is replaced). The directory is forced to
// the medium afterwards. The handle stays open; path must lie in the file's directory.
bool PublishFile(HFILE file, std::string_view path);

// As PublishFile, but replaces a file of that name (a save of a file that holds user data).
bool PublishFileReplacing(HFILE file, std::string_view path);

// Puts two files of one directory in place of the files of their names, both or neither (the
// remarks file that belongs to a data file). Each is forced to the medium and named beside its
// target; unchanged, when given, is asked then whether the old files are still those the new
// ones were made from (false gives up with kDosAccessDenied). A record of the pair is then
// published exclusively beside them, named as the first file with the extension ".JNL"
// (kDosFileExists when another run holds it), and each new file is exchanged with its old one;
// when the second cannot be put in place, the first old file comes back. The old files and the
// record go once both new files are in place. A crash at any moment leaves the record, from
// which SettleFilePair or ClearDeadUnpublishedFiles later makes the pair whole, new or old. The
// handles stay open.
bool PublishFilesReplacing(HFILE first, std::string_view firstPath, HFILE second,
                           std::string_view secondPath,
                           const std::function<bool()>& unchanged = {});

// Settles a replacement of two files that a run began and did not finish (it crashed): both
// new files or both old ones take their names, never one of each. Given the path of either
// file of the pair (the record is found by the name before the extension); does nothing when
// there is no record or a live run holds it. Every reader of such a pair calls it first.
// std::bad_alloc passes to the caller; the record then stays for the next reader.
void SettleFilePair(std::string_view path);

// Writes a host file whole (one outside the DOS drives, as the desktop menu's files are) as
// ReplaceFile does: into an unpublished file in its directory, forced to the medium and put in
// place of the old file, the directory forced after. When any step fails the old file stays as
// it was and nothing is left behind.
bool ReplaceHostFile(const std::string& hostPath, std::string_view bytes);

// Closing an unpublished file removes its stand-in name (called by _lclose).
void ForgetUnpublishedFile(HFILE file) noexcept;

// Removes the stand-in names in dir that runs left behind when they ended without closing
// their unpublished files (a crash), where that is proven: the file was never published (an
// old file that a crash left under a stand-in name stays), nobody holds it open and it has not
// changed for a minute. Names of other programs and live files are never touched. The records
// of pairs that crashed runs left there are settled first (see SettleFilePair).
void ClearDeadUnpublishedFiles(std::string_view dir) noexcept;

// Test seam: false makes CreateUnpublishedFile take the named form even where unnamed files
// exist, so that both forms are tested.
void AllowUnnamedFiles(bool allowed);

} // namespace platform
