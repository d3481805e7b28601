#include "cli/CommandTable.h"

#include "cli/Commands.h"

namespace cli {

namespace {

// -0 and --json give every command that lists entries its output form, --lower the
// window's lower-case names.
constexpr OptionRule kListOptions[] = {{"--null", '0'}, {"--json"}};
constexpr OptionRule kNamesOptions[] = {{"--null", '0'}, {"--json"}, {"--lower"}};
constexpr OptionRule kAddOptions[] = {{"--remark", 0, true}, {"--descriptions", 0, true}};
constexpr OptionRule kSearchOptions[] = {{"--null", '0'},
                                         {"--json"},
                                         {"--lower"},
                                         {"--files"},
                                         {"--dirs"},
                                         {"--both"},
                                         {"--remarks"},
                                         {"--word"},
                                         {"--case"},
                                         {"--glob"},
                                         {"--count", 'c'},
                                         {"--quiet", 'q'},
                                         {"--media", 0, true, true}};
// The commands that change the catalog run beside the window program only with --force.
constexpr OptionRule kForceOptions[] = {{"--force"}};
constexpr OptionRule kSetOptions[] = {{"--force"}, {"--drive", 0, true}, {"--remark", 0, true}};
constexpr OptionRule kExportOptions[] = {{"--format", 0, true}};
// Updating a medium rewrites the numbering of its remarks, so it never runs beside the window.
constexpr OptionRule kUpdateOptions[] = {{"--drive", 0, true}, {"--descriptions", 0, true}};

constexpr CommandRule kCommands[] = {
    {"drives", 0, 0, {}, RunDrives},
    {"list", 0, 0, kListOptions, RunList},
    {"add", 2, 2, kAddOptions, RunAdd},
    {"tree", 1, 1, kNamesOptions, RunTree},
    {"remarks", 1, 1, kNamesOptions, RunRemarks},
    {"search", 1, 1, kSearchOptions, RunSearch},
    {"stats", 0, 1, kListOptions, RunStats},
    {"export", 1, 1, kExportOptions, RunExport},
    {"remove", 1, 1, kForceOptions, RunRemove},
    {"rename", 2, 2, kForceOptions, RunRename},
    {"set", 1, 1, kSetOptions, RunSet},
    {"remark", 2, 3, kForceOptions, RunRemark},
    {"update", 1, 1, kUpdateOptions, RunUpdate},
};

} // namespace

std::span<const CommandRule> CommandTable() {
    return kCommands;
}

const CommandRule* FindCommand(std::string_view name) {
    for (const CommandRule& command : kCommands)
        if (command.Name == name) return &command;
    return nullptr;
}

} // namespace cli
