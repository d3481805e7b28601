#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "platform/FileCallFault.h"

namespace testsupport {

// Lets the next `bytes` bytes of file writes succeed and every write after them fail as on a
// full disk, for the lifetime of the object; then writes succeed again.
class WriteFailureAfter {
public:
    explicit WriteFailureAfter(std::int64_t bytes)
        : m_hook([budget = bytes](platform::FileCall call, std::size_t& count) mutable {
              if (call != platform::FileCall::Write) return 0;
              if (static_cast<std::uint64_t>(budget) >= count) {
                  budget -= static_cast<std::int64_t>(count);
                  return 0;
              }
              count = static_cast<std::size_t>(budget);
              budget = 0;
              return ENOSPC;
          }) {}

private:
    platform::ScopedFileCallHook m_hook;
};

} // namespace testsupport
