#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The host path of an absolute DOS path ("E:\DOS\EDIT.COM", "e:" or "e:\" for a root).
// Each component is taken as it is when it exists, else as the first name in its directory
// that equals it case-insensitively, else as given (so new files can be named). Empty when
// the path has no drive letter or the letter is not mapped.
std::optional<std::string> HostPathOf(std::string_view dosPath);

// The DOS form of an absolute host path, under the drive with the longest host prefix
// (Z: at worst). A backslash inside a host name comes out as a character that maps back
// to the backslash, so HostPathOf(DosPathOf(p)) == p for every real path p.
std::string DosPathOf(std::string_view hostPath);

// The DOS form of a name of a directory entry (a host name's backslash replaced as above).
std::string DosNameOf(std::string_view hostName);
// Whether hostName is its own DOS form and no other host name has that form.
bool IsOwnDosName(std::string_view hostName);

// The running program file in DOS form ("C:\...\VOLUTRAK"), from /proc/self/exe.
std::string GetModuleFileName();
// The directory of the running program file in DOS form, with its trailing backslash.
std::string ProgramDirectory();

// "C:\WINDOWS" and "C:\WINDOWS\SYSTEM" in the C: root; both are created on first use.
std::string GetWindowsDirectory();
std::string GetSystemDirectory();

} // namespace platform
