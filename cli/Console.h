#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "catalog/ResultCode.h"
#include "cli/CatalogMessages.h"

namespace cli {

// Exit status of the tool.
enum ExitStatus : int {
    kExitOk = 0,
    kExitNothingFound = 1, // a search found nothing
    kExitUsage = 2,        // the command line or an argument is wrong
    kExitCatalogError = 3, // a catalog operation failed
};

// The tool's two output streams: result lines on out, messages on err (one line each,
// prefixed with the program's name, message-box line breaks joined).
class TConsole {
public:
    TConsole(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}

    std::FILE* Err() const { return m_err; }

    // Writes fields joined by tabs and a line feed to out.
    void Line(std::initializer_list<std::string_view> fields);

    // "volutrak-cli: message" and the help hint; returns kExitUsage.
    int UsageError(std::string_view message);
    // The error report of a failing catalog operation; returns kExitCatalogError.
    int CatalogError(TCatalogOperation operation, ResultCode code, std::string_view path);
    // Any other message: "volutrak-cli: caption: text".
    void Message(std::string_view caption, std::string_view text);
    // A warning that needs no caption: "volutrak-cli: text".
    void Warning(std::string_view text);

    // True when err is a terminal (progress lines are shown only then).
    bool ErrIsTerminal() const;

private:
    std::FILE* m_out;
    std::FILE* m_err;
    std::string m_line; // the line being written, kept for its capacity
};

} // namespace cli
