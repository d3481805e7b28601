#include "cli/CommandLine.h"

#include <string_view>

namespace cli {

namespace {

struct OptionRule {
    std::string_view Name;
    bool TakesValue;
    bool Repeatable;
};

struct CommandRule {
    std::string_view Name;
    std::size_t Arguments;
    std::vector<OptionRule> Options;
};

const std::vector<CommandRule>& Commands() {
    static const std::vector<CommandRule> commands = {
        {"drives", 0, {}},
        {"list", 0, {}},
        {"add", 2, {{"--remark", true, false}, {"--descriptions", true, false}}},
        {"tree", 1, {}},
        {"remarks", 1, {}},
        {"search",
         1,
         {{"--files", false, false},
          {"--dirs", false, false},
          {"--both", false, false},
          {"--remarks", false, false},
          {"--word", false, false},
          {"--case", false, false},
          {"--media", true, true}}},
    };
    return commands;
}

const CommandRule* FindCommand(std::string_view name) {
    for (const CommandRule& command : Commands())
        if (command.Name == name) return &command;
    return nullptr;
}

const OptionRule* FindOption(const CommandRule& command, std::string_view name) {
    for (const OptionRule& option : command.Options)
        if (option.Name == name) return &option;
    return nullptr;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

} // namespace

std::optional<std::string> CommandLine::Value(const std::string& option) const {
    const auto it = Options.find(option);
    if (it == Options.end() || it->second.empty()) return std::nullopt;
    return it->second.front();
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
    line = CommandLine{};
    error.clear();
    const CommandRule* command = nullptr;
    bool optionsEnded = false;
    auto fail = [&error](std::string message) {
        error = std::move(message);
        return false;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool isOption = !optionsEnded && arg.size() >= 2 && arg[0] == '-';
        if (!isOption) {
            if (command || line.Command == "help") {
                line.Arguments.push_back(arg);
            } else if (arg == "help") {
                line.Command = arg;
                line.Help = true;
            } else if ((command = FindCommand(arg))) {
                line.Command = arg;
            } else {
                return fail("Unbekannter Befehl " + Quoted(arg) + ".");
            }
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            line.Help = true;
        } else if (arg == "--version") {
            line.Version = true;
        } else if (arg.rfind("-C", 0) == 0) {
            if (line.CatalogDir) return fail("Die Option -C wurde mehrfach angegeben.");
            std::string dir = arg.substr(2);
            if (dir.empty() && i + 1 < args.size()) dir = args[++i];
            if (dir.empty()) return fail("Die Option -C erwartet ein Verzeichnis.");
            line.CatalogDir = dir;
        } else {
            const std::size_t eq = arg.find('=');
            const std::string name = arg.substr(0, eq);
            const OptionRule* option = command ? FindOption(*command, name) : nullptr;
            if (!option) {
                if (!command)
                    return fail("Die Option " + Quoted(name) + " gehört hinter einen Befehl.");
                return fail("Unbekannte Option " + Quoted(name) + " für den Befehl " +
                            Quoted(command->Name) + ".");
            }
            std::vector<std::string>& values = line.Options[name];
            if (!values.empty() && !option->Repeatable)
                return fail("Die Option " + Quoted(name) + " wurde mehrfach angegeben.");
            if (!option->TakesValue) {
                if (eq != std::string::npos)
                    return fail("Die Option " + Quoted(name) + " erwartet keinen Wert.");
                values.emplace_back();
            } else if (eq != std::string::npos) {
                values.push_back(arg.substr(eq + 1));
            } else if (i + 1 < args.size()) {
                values.push_back(args[++i]);
            } else {
                return fail("Die Option " + Quoted(name) + " erwartet einen Wert.");
            }
        }
    }

    if (line.Help || line.Version) return true;
    if (!command) return fail("Es wurde kein Befehl angegeben.");
    if (line.Arguments.size() != command->Arguments) {
        const std::size_t count = command->Arguments;
        const std::string expected = count == 0   ? "keine Argumente"
                                     : count == 1 ? "ein Argument"
                                                  : std::to_string(count) + " Argumente";
        return fail("Der Befehl " + Quoted(command->Name) + " erwartet " + expected + ".");
    }
    return true;
}

} // namespace cli
