#include "cli/Console.h"

#include <unistd.h>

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

int TConsole::UsageError(std::string_view message) {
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
