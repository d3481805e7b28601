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
        const std::string drive = std::string(1, record->Info->Drive) + ":";
        const std::string dirCount = std::to_string(record->DirCount);
        console.Record({{"name", record->Name, TFieldKind::Name},
                        {"drive", drive, TFieldKind::Name},
                        {"dirs", dirCount, TFieldKind::Number},
                        {"file", DataFileName(record->Info->FileName), TFieldKind::Name},
                        {"remark", record->Info->Comment, TFieldKind::Text}});
    }
    // The listing is printed either way; a file that could not be listed makes it incomplete.
    return complete ? kExitOk : kExitCatalogError;
}

} // namespace cli
