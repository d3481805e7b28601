#include <string>

#include "catalog/DirPathBuilder.h"
#include "catalog/LongList.h"
#include "cli/Catalog.h"
#include "cli/Commands.h"
#include "cli/TextFormat.h"
#include "platform/DosFind.h"

namespace cli {

// Every entry of a medium in data-file order: PATH, SIZE, DATE, TIME, ATTR. The root has no
// record of its own; every directory's line comes before its files and subdirectories.
int RunTree(TConsole& console, const CommandLine& line) {
    TOpenedMedium opened;
    if (const int status = OpenNamedMedium(console, line, opened)) return status;
    const TOutlineDirList& dirs = opened.Dirs;

    TDirPathBuilder paths(opened.Medium->Info->Drive);
    std::string path;
    for (std::int32_t i = 1; i < dirs.Count(); ++i) {
        const TDirItem* dir = dirs.Dir(i);
        const std::string dirPath = CleanName(paths.Next(i == 1 ? 0 : dir->Level, dir->Name));
        if (i == 1)
            console.Line({dirPath, "0", "", "", FormatAttributes(platform::faDirectory)});
        else
            console.Line({dirPath, "0", FormatDate(dir->Time), FormatTime(dir->Time),
                          FormatAttributes(dir->Attr)});
        if (!dir->Files) continue;
        for (std::int32_t j = 0; j < dir->Files->Count(); ++j) {
            const TFileRef file = dir->Files->Get(j);
            path = dirPath;
            path += CleanName(file.Name);
            console.Line({path, std::to_string(file.Size), FormatDate(file.Time),
                          FormatTime(file.Time), FormatAttributes(file.Attr)});
        }
    }
    return kExitOk;
}

} // namespace cli
