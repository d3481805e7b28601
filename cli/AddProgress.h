#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "cli/Console.h"
#include "platform/Messages.h"

namespace cli {

// The main window's part in adding a medium: receives the run's messages, shows the progress
// as one line on the console's err when that is a terminal (directories read, then percent
// written or imported), warns of every directory that cannot be read, and answers the import
// question with the answer given beforehand.
class TAddProgress final : public platform::IMessageTarget {
public:
    TAddProgress(TConsole& console, bool importDescriptions);

    platform::LRESULT Perform(unsigned message, platform::WPARAM wParam,
                              platform::LPARAM lParam) override;
    // Ends the progress line (if one is shown).
    void Finish();

private:
    void Show(std::string text, bool force);

    TConsole& m_console;
    bool m_importDescriptions;
    bool m_terminal;
    bool m_shown = false;
    std::int32_t m_dirsRead = 1; // the root is read first
    std::chrono::steady_clock::time_point m_lastShown{};
};

} // namespace cli
