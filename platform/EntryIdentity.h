#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// The host identity of what a DOS path names ("E:" or "E:\" for a drive's root), a link
// followed to its target: the Device and Inode values that the entries of its listing are
// compared with (TSearchRec). False when it cannot be examined.
bool GetEntryIdentity(std::string_view path, std::uint64_t& device, std::uint64_t& inode);

} // namespace platform
