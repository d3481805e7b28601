#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// The version values of a program file. The build embeds them in the program as the ELF
// section ".volutrak.version": the magic "VTVERS1" and a NUL, then NUL-terminated key and
// value texts in turn, keys in the form "StringFileInfo\040704E4\ProductName".
inline constexpr std::string_view kVersionSectionName = ".volutrak.version";
inline constexpr std::string_view kVersionMagic{"VTVERS1\0", 8};

// The size of the version values of a program file (DOS path); 0 when the file has none or
// cannot be read.
std::uint32_t GetFileVersionInfoSize(std::string_view fileName);
// Reads the first size bytes of the version values into buffer; false when the file has none
// or cannot be read.
bool GetFileVersionInfo(std::string_view fileName, std::uint32_t size, char* buffer);
// The value of key ("StringFileInfo\040704E4\ProductVersion") in the size bytes of a buffer
// filled by GetFileVersionInfo; nothing when the key is missing or the buffer is not sound.
std::optional<std::string_view> VerQueryValue(const char* buffer, std::uint32_t size,
                                              std::string_view key);

} // namespace platform
