#pragma once

#include <string>
#include <string_view>

namespace platform {

// The names that unpublished files carry where they cannot stay unnamed, beside the name they
// are published under: "~VT", 16 hexadecimal digits and ".TMP". Used only inside the platform
// layer.

// A name no other run picks: random bytes, so that also runs on other machines sharing the
// directory differ. It matches no catalog file pattern.
std::string StandInName();

// True for a name that StandInName makes.
bool IsStandInName(std::string_view name);

// The extended attribute that marks a file as never published yet, so that a stand-in can be
// told from an old file that an exchange of names left under a stand-in name (which only a
// person may remove). Where the file system keeps no such marks, no stand-in can be proven a
// leftover.
inline constexpr const char* kUnpublishedMark = "user.volutrak.unpublished";

} // namespace platform
