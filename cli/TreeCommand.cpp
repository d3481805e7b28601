#include <string>

#include "cli/Catalog.h"
#include "cli/Commands.h"
#include "cli/TextFormat.h"

namespace cli {

// Every entry of a medium in data-file order: PATH, SIZE, DATE, TIME, ATTR. Every directory's
// record comes before its files and subdirectories, the root's first.
int RunTree(TConsole& console, const CommandLine& line) {
    TOpenedMedium opened;
    if (const int status = OpenNamedMedium(console, line, opened)) return status;
    ForEachEntry(opened.Dirs, opened.Medium->Info->Drive, [&console](const TEntryView& entry) {
        const std::string size = std::to_string(entry.Size);
        const std::string date = FormatDate(entry.Time), time = FormatTime(entry.Time);
        const std::string attributes = FormatAttributes(entry.Attr);
        console.Record({{"path", entry.Path, TFieldKind::Path},
                        {"size", size, TFieldKind::Number},
                        {"date", date},
                        {"time", time},
                        {"attributes", attributes}});
        return true;
    });
    return kExitOk;
}

} // namespace cli
