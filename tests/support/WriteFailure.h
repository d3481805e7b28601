#pragma once

#include <cstdint>

#include "platform/DosFile.h"

namespace testsupport {

// Lets the next `bytes` bytes of file writes succeed and every write after them fail as on a
// full disk, for the lifetime of the object; then writes succeed again.
class WriteFailureAfter {
public:
    explicit WriteFailureAfter(std::int64_t bytes) { platform::InjectWriteFailureAfter(bytes); }
    ~WriteFailureAfter() { platform::InjectWriteFailureAfter(-1); }
    WriteFailureAfter(const WriteFailureAfter&) = delete;
    WriteFailureAfter& operator=(const WriteFailureAfter&) = delete;
};

} // namespace testsupport
