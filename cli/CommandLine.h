#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// A parsed command line (getopt_long): the subcommand, its positional arguments in order, its
// options and the catalog directory named by -C or --catalog. -C, --help and --version may stand
// anywhere,
// the subcommand's own options anywhere behind it; "--" ends the options. Long options take
// their value as "--name VALUE" or "--name=VALUE" and may be abbreviated as long as that is
// unique, one-letter options as "-C DIR" or "-CDIR" and may be bundled ("-0c").
struct CommandLine {
    std::string Command;                // a name of the CommandTable, or "help"
    std::vector<std::string> Arguments; // positional arguments after the subcommand
    std::map<std::string, std::vector<std::string>> Options; // "--remark" -> values given
                                                             // (long names, also for -0 -c -q)
    std::optional<std::string> CatalogDir;                   // host path given with -C
    bool Help = false;                                       // --help, -h or the subcommand "help"
    bool Version = false;                                    // --version

    bool Has(const std::string& option) const { return Options.count(option) != 0; }
    // The value of an option given once; empty when it was not given.
    std::optional<std::string> Value(const std::string& option) const;
};

// Parses the arguments behind the program name. A usage error (unknown subcommand or option,
// missing value, wrong number of arguments, an option given twice) leaves its German message
// in error and gives false.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error);

} // namespace cli
