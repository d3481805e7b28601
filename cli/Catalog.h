#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/DirPathBuilder.h"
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

// The catalog directory: the host directory given with -C, else C:\VOLUTRAK (where scripts/run,
// the setup and a package install keep the catalog). Returns kExitOk, a usage error when the
// directory given does not exist, or a catalog error naming the directory when no drive letter
// covers it or it cannot be read.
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
// the directories with their files), names as stored (the output shows them). A failure is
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

// One entry of a medium as ForEachEntry hands it over.
struct TEntryView {
    std::string_view Path; // "e:\dos\" for a directory, "e:\dos\edit.com" for a file
    std::int32_t DirNo;    // the directory's index (the file's directory)
    std::int32_t FileNo;   // the file's index in its directory, -1 for the directory itself
    std::uint64_t Size;
    platform::DosStamp Time; // 0 for the root
    std::uint8_t Attr;
    std::size_t Depth; // 0 for the root, one more per step down
};

// Hands every entry of a medium read by ReadContents to visit in data-file order: each
// directory before its files, the directories below it after them. visit returns false to stop.
template <class Visit> void ForEachEntry(const TOutlineDirList& dirs, char drive, Visit&& visit) {
    TDirPathBuilder paths(drive);
    std::string path;
    for (std::int32_t i = 1; i < dirs.Count(); ++i) {
        const TDirItem* dir = dirs.Dir(i);
        const std::size_t depth = i == 1 ? 0 : dir->Level;
        const std::string& dirPath = paths.Next(depth, dir->Name);
        const TEntryView view{
            dirPath, i, -1, 0, i == 1 ? 0 : dir->Time, i == 1 ? std::uint8_t{0x10} : dir->Attr,
            depth};
        if (!visit(view)) return;
        if (!dir->Files) continue;
        for (std::int32_t j = 0; j < dir->Files->Count(); ++j) {
            const TFileRef file = dir->Files->Get(j);
            path = dirPath;
            path += file.Name;
            if (!visit(TEntryView{path, i, j, file.Size, file.Time, file.Attr, depth + 1})) return;
        }
    }
}

// The name of a data file without its directory ("CD000007.DAT").
std::string_view DataFileName(std::string_view dataPath);

} // namespace cli
