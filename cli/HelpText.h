#pragma once

#include <string_view>

namespace cli {

// The tool's --help text (German), and the hint printed behind a usage error.
std::string_view HelpText();
inline constexpr std::string_view kHelpHint = "Hilfe: volutrak-cli --help";

} // namespace cli
