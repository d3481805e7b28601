#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace cli {

// Runs the tool on the arguments behind the program name, with result lines on out and
// messages on err. Returns the exit status (see ExitStatus).
int Run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

} // namespace cli
