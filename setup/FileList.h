#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SetupState;

// The destination paths of the files to copy, in the order of the configuration.
using TPCharCollection = std::vector<std::string>;

// The source directory from the setup program's own file name: cut behind its last backslash,
// then a backslash at the end removed ("A:\INSTALL" gives "A:"); at most 159 characters.
std::string SourceDirOf(std::string_view moduleFileName);

// The distribution file of a destination: the source directory, a backslash (not doubled) and
// the destination's last component.
std::string SourcePathOf(std::string_view sourceDir, std::string_view destination);

// BuildFileList: resolves the configuration's file entries into list and adds up the stored
// sizes of their distribution files. Nothing when a distribution file is missing (the entries
// before it stay in the list) or when no file is configured; lastTried gets the source path tried
// last in upper case (the source directory when there was none) for the message.
std::optional<std::int64_t> BuildFileList(const SetupState& state, TPCharCollection& list,
                                          std::string& lastTried);
