/*
 * Turns one argument list into an exit status: parse, drive warnings, then help, version or the
 * function the command table names. A parse error returns before the warnings are printed.
 */
#include "cli/Cli.h"

#include <string_view>

#include "cli/CommandLine.h"
#include "cli/CommandTable.h"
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
    // Both answers must come before the dispatch: with them Command may be empty or "help", for
    // which FindCommand gives null.
    if (line.Help) {
        const std::string_view help = HelpText();
        std::fwrite(help.data(), 1, help.size(), out);
        return kExitOk;
    }
    if (line.Version) {
        std::fputs("volutrak-cli " VOLUTRAK_VERSION "\n", out);
        return kExitOk;
    }
    // The parse accepts only the commands of the table.
    console.SetOutputForm(line);
    return FindCommand(line.Command)->Run(console, line);
}

} // namespace cli
