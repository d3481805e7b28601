#include "cli/AddProgress.h"

#include <cstdio>

#include "cli/CatalogMessages.h"
#include "cli/TextFormat.h"

namespace cli {

namespace {
// A terminal is redrawn at most this often while directories are counted.
constexpr std::chrono::milliseconds kRedrawInterval{100};
} // namespace

TAddProgress::TAddProgress(TConsole& console, bool importDescriptions)
    : m_console(console), m_importDescriptions(importDescriptions),
      m_terminal(console.ErrIsTerminal()) {}

platform::LRESULT TAddProgress::Perform(unsigned message, platform::WPARAM,
                                        platform::LPARAM lParam) {
    switch (message) {
    case platform::WM_DIRUNREADABLE: {
        Finish(); // the warning gets a line of its own
        std::string path = reinterpret_cast<const char*>(lParam);
        if (path.size() > 3 && path.back() == '\\') path.pop_back();
        m_console.Warning("Das Verzeichnis \"" + CleanName(ShownPath(path, false)) +
                          "\" kann nicht gelesen werden.");
        return 0;
    }
    case platform::WM_DIRFOUND:
        ++m_dirsRead;
        Show(std::string(kDirsReadLabel) + " " + std::to_string(m_dirsRead), false);
        return 0;
    case platform::WM_WRITEPROGRESS:
        Show(std::string(kWriteLabel) + " " + std::to_string(lParam) + " %",
             lParam == 0 || lParam == 100);
        return 0;
    case platform::WM_IMPORTPROGRESS:
        Show(std::string(kImportLabel) + ": " + std::to_string(lParam) + " %",
             lParam == 0 || lParam == 100);
        return 0;
    case platform::WM_ASKIMPORT:
        return m_importDescriptions ? 1 : 0;
    default:
        return 0;
    }
}

void TAddProgress::Show(std::string text, bool force) {
    if (!m_terminal) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && m_shown && now - m_lastShown < kRedrawInterval) return;
    m_lastShown = now;
    m_shown = true;
    // Back to the start of the line and erase it, then the new state.
    std::fprintf(m_console.Err(), "\r\033[K%s", text.c_str());
    std::fflush(m_console.Err());
}

void TAddProgress::Finish() {
    if (!m_shown) return;
    std::fputc('\n', m_console.Err());
    m_shown = false;
}

} // namespace cli
