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
        Show(kDirsReadLabel, " ", m_dirsRead, "", false);
        return 0;
    case platform::WM_WRITEPROGRESS:
        Show(kWriteLabel, " ", lParam, " %", lParam == 0 || lParam == 100);
        return 0;
    case platform::WM_IMPORTPROGRESS:
        Show(kImportLabel, ": ", lParam, " %", lParam == 0 || lParam == 100);
        return 0;
    case platform::WM_ASKIMPORT:
        return m_importDescriptions ? 1 : 0;
    default:
        return 0;
    }
}

void TAddProgress::Show(std::string_view label, std::string_view separator, std::int64_t number,
                        std::string_view unit, bool force) {
    if (!m_terminal) return;
    // The line as it stands is not drawn again (the first percent of a phase all send 0).
    if (m_shown && number == m_shownNumber && label == m_shownLabel) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && m_shown && now - m_lastShown < kRedrawInterval) return;
    m_lastShown = now;
    m_shown = true;
    m_shownLabel = label;
    m_shownNumber = number;
    // Back to the start of the line and erase it, then the new state.
    std::fprintf(m_console.Err(), "\r\033[K%.*s%.*s%lld%.*s", static_cast<int>(label.size()),
                 label.data(), static_cast<int>(separator.size()), separator.data(),
                 static_cast<long long>(number), static_cast<int>(unit.size()), unit.data());
    std::fflush(m_console.Err());
}

void TAddProgress::Finish() {
    if (!m_shown) return;
    std::fputc('\n', m_console.Err());
    m_shown = false;
}

} // namespace cli
