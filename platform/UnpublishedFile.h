#pragma once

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

// Puts two files in place of the files of their names, both or neither (the remarks file that
// belongs to a data file): each is forced to the medium and named beside its target first, then
// each is exchanged with the old file of its name; when the second cannot be put in place, the
// first old file comes back. The old files go once both new ones are in place. Where the file
// system cannot exchange names, each replaces its old file at once. A crash between the two
// steps leaves the first old file under a stand-in name. The handles stay open.
bool PublishFilesReplacing(HFILE first, std::string_view firstPath, HFILE second,
                           std::string_view secondPath);

// Closing an unpublished file removes its stand-in name (called by _lclose).
void ForgetUnpublishedFile(HFILE file) noexcept;

// Removes the stand-in names in dir that runs left behind when they ended without closing
// their unpublished files (a crash), where that is proven: the file was never published (an
// old file that a crash left under a stand-in name stays), nobody holds it open and it has not
// changed for a minute. Names of other programs and live files are never touched.
void ClearDeadUnpublishedFiles(std::string_view dir) noexcept;

// Test seam: false makes CreateUnpublishedFile take the named form even where unnamed files
// exist, so that both forms are tested.
void AllowUnnamedFiles(bool allowed);

} // namespace platform
