#include "cli/Cli.h"

#include <string_view>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Console.h"
#include "cli/HelpText.h"

namespace cli {

int Run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    TConsole console(out, err);
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(args, line, error)) return console.UsageError(error);
    if (line.Help) {
        const std::string_view help = HelpText();
        std::fwrite(help.data(), 1, help.size(), out);
        return kExitOk;
    }
    if (line.Version) {
        std::fputs("volutrak-cli " VOLUTRAK_VERSION "\n", out);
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
