#pragma once

#include <string>
#include <string_view>

#include "catalog/MediumHeader.h"
#include "catalog/ResultCode.h"

// The changes of a cataloged medium that the window and the command-line tool share.

// Rewrites the 256-byte header of a medium's data file in place with the name, drive letter,
// remark and directory count of header; the size of the entries' fixed part stays as the file
// says (it describes the entries, which stay untouched). The codes of ReadMediumHeader, except
// that a data file that cannot be opened gives -4 (the file is there, it cannot be changed),
// then those of WriteHeader.
ResultCode ChangeMediumHeader(std::string_view dataPath, const TMediumHeader& header);

// Removes a medium: its data file, then its remarks file when there is one (an update that a
// crash cut short is settled first). Empty when both
// are gone; otherwise the path of the file that stays (when that is the data file, nothing was
// removed).
std::string RemoveMediumFiles(std::string_view dataPath);
