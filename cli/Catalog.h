#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/LongList.h"
#include "catalog/MediaList.h"
#include "cli/CommandLine.h"
#include "cli/Console.h"

namespace cli {

// The catalog the tool works on: its directory (a DOS path with its trailing backslash) and
// the media list read from the headers of its data files.
struct TCatalog {
    std::string Dir;
    TMediaList Media;
    TFileNumbering Numbering;
};

// The catalog directory: the host directory given with -C, else the tool's own program
// directory. Returns kExitOk, a usage error when the directory given does not exist, or a
// catalog error naming the directory when no drive letter covers it or it cannot be read.
int ResolveCatalogDir(TConsole& console, const std::optional<std::string>& hostDir,
                      std::string& dosDir);

// Reads the media list of catalog.Dir. Every data file that cannot be listed is reported on
// the console's err and left out; true when all could be listed.
bool ReadCatalog(TConsole& console, TCatalog& catalog);

// The catalog of a command line: its directory resolved (see ResolveCatalogDir) and its media
// list read. Returns kExitOk or the exit status of the error reported; complete tells whether
// every data file could be listed.
int OpenCatalog(TConsole& console, const std::optional<std::string>& hostDir, TCatalog& catalog,
                bool& complete);

// The media a name given on the command line stands for: the media of exactly that name,
// else those whose names equal it with a-z and A-Z taken as equal. More than one means the
// name is ambiguous; none that no medium has it.
std::vector<const TMediumRecord*> MediaNamed(const TMediaList& media, std::string_view name);

// The one medium a name stands for; nil after a usage error (unknown or ambiguous name, the
// ambiguous one listing the media it fits) written to the console.
const TMediumRecord* FindNamedMedium(TConsole& console, const TMediaList& media,
                                     std::string_view name);

// Reads a medium's data file into an empty dirList (the nil item 0 first, then the root and
// the directories with their files), names lower-cased as the window shows them. A failure is
// reported on the console as an error of reading the contents; false then.
bool ReadContents(TConsole& console, const TMediumRecord& medium, TOutlineDirList& dirList);

// A medium of the catalog with its contents read, for the commands that show one medium.
struct TOpenedMedium {
    TCatalog Catalog;
    const TMediumRecord* Medium = nullptr; // one of Catalog.Media
    TOutlineDirList Dirs;                  // filled by ReadContents
};

// Opens the catalog of a command line and reads the contents of the medium that its one
// argument names into an empty opened. Returns kExitOk, else the exit status of the error it
// reported (unknown or ambiguous name, unreadable data file).
int OpenNamedMedium(TConsole& console, const CommandLine& line, TOpenedMedium& opened);

// The name of a data file without its directory ("CD000007.DAT").
std::string_view DataFileName(std::string_view dataPath);

} // namespace cli
