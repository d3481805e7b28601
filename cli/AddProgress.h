#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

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
    // "label separator number unit", unless a line was shown within the redraw interval and
    // force is false.
    void Show(std::string_view label, std::string_view separator, std::int64_t number,
              std::string_view unit, bool force);

    TConsole& m_console;
    bool m_importDescriptions;
    bool m_terminal;
    bool m_shown = false;
    std::int32_t m_dirsRead = 1; // the root is read first
    std::chrono::steady_clock::time_point m_lastShown{};
    std::string_view m_shownLabel; // what the line shows while m_shown
    std::int64_t m_shownNumber = 0;
};

} // namespace cli
