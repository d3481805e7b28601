#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace cli {

class TConsole;
struct CommandLine;

// An option of a subcommand: its long name ("--remark"), its one-letter form (0 for none),
// whether it takes a value and whether it may be given more than once.
struct OptionRule {
    std::string_view Name;
    char Short = 0;
    bool TakesValue = false;
    bool Repeatable = false;
};

// A subcommand: its name, the number of positional arguments it takes, its options and the
// function that runs it (returning the exit status).
struct CommandRule {
    std::string_view Name;
    std::size_t MinArguments = 0;
    std::size_t MaxArguments = 0;
    std::span<const OptionRule> Options;
    int (*Run)(TConsole&, const CommandLine&) = nullptr;
};

// Every subcommand of the tool, in the order the help lists them.
std::span<const CommandRule> CommandTable();
// The subcommand of that name, or nil.
const CommandRule* FindCommand(std::string_view name);

} // namespace cli
