/*
 * Writes the results of the commands to one stream and messages under the program's name to the
 * other. A result is first built whole in m_line and then written with one call. SetOutputForm has
 * to run before the first Record, which otherwise writes plain lines without lowering; messages do
 * not depend on the form. UsageError and CatalogError also return the exit status, so a command
 * can report and leave in one statement.
 */
#include "cli/Console.h"

#include <unistd.h>

#include "cli/CommandLine.h"
#include "cli/HelpText.h"
#include "cli/TextFormat.h"

namespace cli {

namespace {
constexpr std::string_view kProgramName = "volutrak-cli";
}

void TConsole::Line(std::initializer_list<std::string_view> fields) {
    m_line.clear();
    bool first = true;
    for (const std::string_view field : fields) {
        if (!first) m_line += '\t';
        m_line += field;
        first = false;
    }
    m_line += '\n';
    std::fwrite(m_line.data(), 1, m_line.size(), m_out);
}

void TConsole::SetOutputForm(const CommandLine& line) {
    // --json wins when --null is given too, since the parse accepts both together.
    m_form = line.Has("--json")   ? TOutputForm::Json
             : line.Has("--null") ? TOutputForm::Null
                                  : TOutputForm::Lines;
    m_lower = line.Has("--lower");
}

void TConsole::Record(std::initializer_list<TField> fields) {
    m_line.clear();
    m_line += m_form == TOutputForm::Json ? "{" : "";
    bool first = true;
    for (const TField& field : fields) {
        if (!first) m_line += m_form == TOutputForm::Json ? "," : "\t";
        first = false;
        // Only paths follow --lower; names and remarks keep their case in every form.
        const bool lower = m_lower && field.Kind == TFieldKind::Path;
        switch (m_form) {
        case TOutputForm::Lines:
            if (field.Kind == TFieldKind::Text)
                m_line += EscapeText(ShownText(field.Value));
            else if (field.Kind == TFieldKind::Path || field.Kind == TFieldKind::Name)
                m_line += CleanName(ShownPath(field.Value, lower));
            else
                m_line += field.Value;
            break;
        case TOutputForm::Null:
            m_line += lower ? LowerPath(field.Value) : std::string(field.Value);
            break;
        case TOutputForm::Json:
            AppendJsonField(m_line, field.Key, field.Value, field.Kind, lower);
            break;
        }
    }
    m_line += m_form == TOutputForm::Json ? "}\n" : m_form == TOutputForm::Null ? "" : "\n";
    // The NUL is added as a single char, because appending it as a C string would add nothing.
    // Fields a and b become a, tab, b, NUL, with no line feed.
    if (m_form == TOutputForm::Null) m_line += '\0';
    std::fwrite(m_line.data(), 1, m_line.size(), m_out);
}

int TConsole::UsageError(std::string_view message) {
    // A string_view need not end in NUL, so each text is printed with its length as the precision.
    std::fprintf(m_err, "%.*s: %.*s\n%.*s\n", int(kProgramName.size()), kProgramName.data(),
                 int(message.size()), message.data(), int(kHelpHint.size()), kHelpHint.data());
    return kExitUsage;
}

int TConsole::CatalogError(TCatalogOperation operation, ResultCode code, std::string_view path) {
    const int value = static_cast<int>(code);
    Message(texts::CatalogErrorCaption(operation, value), texts::CatalogErrorText(path, value));
    return kExitCatalogError;
}

void TConsole::Message(std::string_view caption, std::string_view text) {
    // An error caption ends in ':' already ("Daten erzeugen - Fehler:").
    const bool hasColon = !caption.empty() && caption.back() == ':';
    const std::string line = OneLine(text);
    // The caption "Suchen" gets its colon here and prints as "Suchen: text"; one that already ends
    // in a colon is not given a second.
    std::fprintf(m_err, "%.*s: %.*s%s %s\n", int(kProgramName.size()), kProgramName.data(),
                 int(caption.size()), caption.data(), hasColon ? "" : ":", line.c_str());
}

void TConsole::Warning(std::string_view text) {
    std::fprintf(m_err, "%.*s: %.*s\n", int(kProgramName.size()), kProgramName.data(),
                 int(text.size()), text.data());
}

bool TConsole::ErrIsTerminal() const {
    return isatty(fileno(m_err)) == 1;
}

} // namespace cli
