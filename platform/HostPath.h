#pragma once

#include <string>
#include <string_view>

namespace platform {

// Small helpers for absolute host paths ("/a/b"), used only inside the platform layer.

// Removes ".", ".." and repeated or trailing slashes without looking at the file system;
// ".." never rises above "/". A relative path is taken from "/".
std::string NormalizeHostPath(std::string_view path);

// The canonical form of an absolute path: realpath when it exists, else the realpath of its
// parent plus the last component, else the lexical normal form.
std::string CanonicalHostPath(std::string_view path);

// True when dir is path itself or one of its ancestors ("/" is everyone's).
bool IsHostPathPrefix(std::string_view dir, std::string_view path);

// dir + "/" + name, without doubling the slash of "/".
std::string JoinHostPath(std::string_view dir, std::string_view name);

// Creates the absolute directory path with its missing parents (mode 0755); true when it is
// there afterwards and the caller may enter it and write in it.
bool MakeHostDirectories(const std::string& path);

// Forces the directory's entries (names made, renamed or removed in it) to the medium; false
// with errno set when that fails.
bool SyncHostDirectory(const std::string& dir);

} // namespace platform
