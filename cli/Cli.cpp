#include "cli/Cli.h"

#include <string_view>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/HelpText.h"
#include "platform/DriveTable.h"

namespace cli {

int Run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    TConsole console(out, err);
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(args, line, error)) return console.UsageError(error);
    for (const std::string& warning : platform::CurrentDrives().Warnings())
        console.Warning(warning);
    if (line.Help) {
        const std::string_view help = HelpText();
        std::fwrite(help.data(), 1, help.size(), out);
        return kExitOk;
    }
    struct Entry {
        std::string_view Name;
        int (*Run)(TConsole&, const CommandLine&);
    };
    static constexpr Entry kCommands[] = {
        {"drives", RunDrives}, {"list", RunList},       {"add", RunAdd},
        {"tree", RunTree},     {"remarks", RunRemarks}, {"search", RunSearch},
    };
    for (const Entry& entry : kCommands)
        if (entry.Name == line.Command) return entry.Run(console, line);
    return console.UsageError("Unbekannter Befehl \"" + line.Command + "\".");
}

} // namespace cli
