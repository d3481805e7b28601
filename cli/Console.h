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

struct CommandLine;

// How result records are written: tab-separated lines with names made safe and texts escaped
// (the default), records ended by NUL with names and texts as stored (-0), or JSON Lines
// (--json).
enum class TOutputForm { Lines, Null, Json };

// What a field of a record holds, which decides how each form writes it.
enum class TFieldKind {
    Path,   // an entry's name or path as stored in a data file (lowered with --lower)
    Name,   // a medium's name or another name that keeps its case
    Text,   // a remark
    Number, // decimal digits (a JSON number)
    Word,   // a fixed word, a date, an attribute string
};

struct TField {
    std::string_view Key; // the JSON key
    std::string_view Value;
    TFieldKind Kind = TFieldKind::Word;
};

// The tool's two output streams: result lines on out, messages on err (one line each,
// prefixed with the program's name, message-box line breaks joined).
class TConsole {
public:
    TConsole(std::FILE* out, std::FILE* err) : m_out(out), m_err(err) {}

    std::FILE* Out() const { return m_out; }
    std::FILE* Err() const { return m_err; }

    // Writes fields joined by tabs and a line feed to out.
    void Line(std::initializer_list<std::string_view> fields);
    // Takes the output form and --lower of a command line.
    void SetOutputForm(const CommandLine& line);
    TOutputForm OutputForm() const { return m_form; }
    // Writes one result record in the output form:
    //   Lines: fields joined by tabs, a line feed at the end; paths and names shown as the
    //          window shows them (code page 850 read where they are not UTF-8) with control
    //          characters as '?', remarks escaped (see EscapeText).
    //   Null:  fields joined by tabs, a NUL at the end, every value as stored.
    //   Json:  {"key": value, ...} and a line feed; paths, names and remarks as UTF-8 (code
    //          page 850 or Windows-1252 read where they are not), and beside a value that is
    //          not UTF-8 "key_hex" with its stored bytes in hexadecimal.
    void Record(std::initializer_list<TField> fields);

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
    TOutputForm m_form = TOutputForm::Lines;
    bool m_lower = false; // --lower: paths in lower case as the window shows them
};

} // namespace cli
