#include <string>

#include "cli/Catalog.h"
#include "cli/Commands.h"
#include "cli/TextFormat.h"

namespace cli {

// NAME, DRIVE:, DIRCOUNT, DATAFILE, REMARK per medium in the media list's order.
int RunList(TConsole& console, const CommandLine& line) {
    TCatalog catalog;
    bool complete = true;
    if (const int status = OpenCatalog(console, line.CatalogDir, catalog, complete)) return status;
    for (const auto& record : catalog.Media) {
        const std::string drive = CleanName(std::string(1, record->Info->Drive)) + ":";
        console.Line({CleanName(record->Name), drive, std::to_string(record->DirCount),
                      CleanName(DataFileName(record->Info->FileName)),
                      EscapeText(record->Info->Comment)});
    }
    // The listing is printed either way; a file that could not be listed makes it incomplete.
    return complete ? kExitOk : kExitCatalogError;
}

} // namespace cli
