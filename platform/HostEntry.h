#pragma once

#include <cstdint>
#include <string_view>
#include <sys/stat.h>

namespace platform {

// The DOS attributes of a host entry from its lstat data and name: directory 0x10; read-only
// 0x01 when the owner may not write; hidden 0x02 when the name begins with "." (not "." and
// ".."); system 0x04 for devices, pipes and sockets; archive 0x20 for files and links.
std::uint8_t DosAttributesOf(const struct stat& st, std::string_view name);

// The DOS size of an entry: the byte size of files and links, 0 for everything else.
std::uint64_t DosSizeOf(const struct stat& st);

} // namespace platform
