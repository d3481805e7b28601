#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// WinExec without a shell: starts the program file (a DOS path) with the given arguments,
// passed unchanged, detached from this process and in the program's own directory. False when
// the program cannot be found or started.
bool WinExec(std::string_view program, const std::vector<std::string>& arguments);

} // namespace platform
