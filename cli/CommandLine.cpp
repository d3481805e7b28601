#include "cli/CommandLine.h"

#include <getopt.h>

#include <string_view>

#include "cli/CommandTable.h"

namespace cli {

namespace {

// Values getopt_long returns for the options that have no one-letter form: kLongOnly + the
// option's index in its command's table; -C and --help return 'C' and 'h', --version kVersion.
constexpr int kLongOnly = 256;
constexpr int kVersion = kLongOnly - 1;

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string Expected(std::size_t count) {
    return count == 0 ? "keine" : count == 1 ? "ein" : std::to_string(count);
}

// "erwartet ein Argument", "erwartet 2 oder 3 Argumente", "erwartet keine oder ein Argument".
std::string ExpectedArguments(const CommandRule& command) {
    const std::size_t most = command.MaxArguments;
    std::string text = Expected(command.MinArguments);
    if (most != command.MinArguments) text += " oder " + Expected(most);
    return text + (most == 1 ? " Argument" : " Argumente");
}

// The arguments in the form getopt_long reads them: argv[0] a placeholder, the texts owned here.
class TArgv {
public:
    explicit TArgv(std::vector<std::string> args) : m_args(std::move(args)) {
        m_args.insert(m_args.begin(), "volutrak-cli");
        for (std::string& arg : m_args)
            m_argv.push_back(arg.data());
        m_argv.push_back(nullptr);
    }
    int Count() const { return static_cast<int>(m_args.size()); }
    char** Argv() { return m_argv.data(); }
    const char* At(int i) const { return m_argv[static_cast<std::size_t>(i)]; }

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
};

// The parse of one group of arguments: the global options, and the command's own when it is
// known.
class TOptionParser {
public:
    TOptionParser(const CommandRule* command, CommandLine& line, std::string& error)
        : m_command(command), m_line(line), m_error(error) {
        m_short = "+:hC:"; // '+': the command word ends the global options
        if (command) {
            m_short = ":hC:"; // the command's options may follow its arguments
            for (std::size_t i = 0; i < command->Options.size(); ++i) {
                const OptionRule& rule = command->Options[i];
                m_long.push_back({rule.Name.data() + 2,
                                  rule.TakesValue ? required_argument : no_argument, nullptr,
                                  ValueOf(rule, i)});
                if (rule.Short) {
                    m_short += rule.Short;
                    if (rule.TakesValue) m_short += ':';
                }
            }
        }
        m_long.push_back({"help", no_argument, nullptr, 'h'});
        m_long.push_back({"version", no_argument, nullptr, kVersion});
        m_long.push_back({"catalog", required_argument, nullptr, 'C'});
        m_long.push_back({nullptr, 0, nullptr, 0});
    }

    // Reads the options of argv; the index of the first argument that is not one, or -1 after
    // a usage error.
    int Parse(TArgv& argv) {
        optind = 0; // a full new start of getopt's scan
        opterr = 0;
        int result = 0;
        while ((result = getopt_long(argv.Count(), argv.Argv(), m_short.c_str(), m_long.data(),
                                     nullptr)) != -1) {
            const std::string_view current = argv.At(optind - 1);
            if (result == ':' || result == '?') {
                Fail(result, current);
                return -1;
            }
            if (!Take(result)) return -1;
        }
        return optind;
    }

private:
    static int ValueOf(const OptionRule& rule, std::size_t index) {
        return rule.Short ? rule.Short : kLongOnly + static_cast<int>(index);
    }

    const OptionRule* RuleOf(int value) const {
        if (!m_command) return nullptr;
        for (std::size_t i = 0; i < m_command->Options.size(); ++i)
            if (value == ValueOf(m_command->Options[i], i)) return &m_command->Options[i];
        return nullptr;
    }

    bool Take(int value) {
        if (value == 'h') {
            m_line.Help = true;
            return true;
        }
        if (value == kVersion) {
            m_line.Version = true;
            return true;
        }
        if (value == 'C') {
            if (m_line.CatalogDir) return Error("Die Option -C wurde mehrfach angegeben.");
            if (*optarg == '\0') return Error("Die Option -C erwartet ein Verzeichnis.");
            m_line.CatalogDir = optarg;
            return true;
        }
        const OptionRule* rule = RuleOf(value);
        const std::string name(rule->Name);
        std::vector<std::string>& values = m_line.Options[name];
        if (!values.empty() && !rule->Repeatable)
            return Error("Die Option " + Quoted(name) + " wurde mehrfach angegeben.");
        values.push_back(rule->TakesValue ? optarg : "");
        return true;
    }

    // The message of getopt_long's complaint about the argument current.
    void Fail(int result, std::string_view current) {
        const bool isLong = current.substr(0, 2) == "--";
        const OptionRule* rule = RuleOf(optopt);
        std::string name = isLong ? std::string(current.substr(0, current.find('=')))
                                  : std::string("-") + static_cast<char>(optopt);
        if (optopt == 'C') {
            Error("Die Option -C erwartet ein Verzeichnis.");
        } else if (rule && result == ':') {
            Error("Die Option " + Quoted(rule->Name) + " erwartet einen Wert.");
        } else if (rule && isLong) {
            Error("Die Option " + Quoted(rule->Name) + " erwartet keinen Wert.");
        } else if (!m_command) {
            Error("Die Option " + Quoted(name) + " gehört hinter einen Befehl.");
        } else {
            Error("Unbekannte Option " + Quoted(name) + " für den Befehl " +
                  Quoted(m_command->Name) + ".");
        }
    }

    bool Error(std::string message) {
        m_error = std::move(message);
        return false;
    }

    const CommandRule* m_command;
    CommandLine& m_line;
    std::string& m_error;
    std::string m_short;
    std::vector<option> m_long;
};

} // namespace

std::optional<std::string> CommandLine::Value(const std::string& option) const {
    const auto it = Options.find(option);
    if (it == Options.end() || it->second.empty()) return std::nullopt;
    return it->second.front();
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& line, std::string& error) {
    line = CommandLine{};
    error.clear();

    // The global options up to the command word.
    TArgv global(args);
    const int commandAt = TOptionParser(nullptr, line, error).Parse(global);
    if (commandAt < 0) return false;
    if (commandAt >= global.Count()) {
        if (line.Help || line.Version) return true;
        error = "Es wurde kein Befehl angegeben.";
        return false;
    }
    line.Command = global.At(commandAt);
    const CommandRule* command = FindCommand(line.Command);
    if (line.Command == "help") {
        line.Help = true;
        return true;
    }
    if (!command) {
        error = "Unbekannter Befehl " + Quoted(line.Command) + ".";
        return false;
    }

    // The command's arguments and options, in any order.
    TArgv rest(std::vector<std::string>(args.end() - (global.Count() - commandAt - 1), args.end()));
    const int argumentsAt = TOptionParser(command, line, error).Parse(rest);
    if (argumentsAt < 0) return false;
    for (int i = argumentsAt; i < rest.Count(); ++i)
        line.Arguments.emplace_back(rest.At(i));
    if (line.Help || line.Version) return true;
    if (line.Arguments.size() < command->MinArguments ||
        line.Arguments.size() > command->MaxArguments) {
        error = "Der Befehl " + Quoted(command->Name) + " erwartet " + ExpectedArguments(*command) +
                ".";
        return false;
    }
    return true;
}

} // namespace cli
