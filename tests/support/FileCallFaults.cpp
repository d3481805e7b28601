/*
 * Runs an operation under a hook on the platform's file calls to count the calls, make one fail or
 * end the process at one. The hook returns 0 to let a call proceed or an errno value to make it
 * fail. CountFileCalls supplies the number of calls that ForEachFailingFileCall then goes through
 * one by one.
 */
#include "tests/support/FileCallFaults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Two exit statuses of the child that tell whether it was stopped at the chosen call or ran to the
// end.
constexpr int kCrashed = 86;
constexpr int kFinished = 87;

} // namespace

int CountFileCalls(const std::function<void()>& operation) {
    int calls = 0;
    const platform::ScopedFileCallHook hook([&calls](platform::FileCall, std::size_t&) {
        ++calls;
        return 0;
    });
    operation();
    return calls;
}

FailingFileCall::FailingFileCall(int n, int error)
    : m_hook([this, n, error](platform::FileCall call, std::size_t&) {
          // Calls count from 1, and just the nth fails; later ones proceed. With n = 3, m_before
          // holds the second call; with n = 1 no call came before.
          if (++m_seen != n) {
              m_last = call;
              return 0;
          }
          m_failed = call;
          m_before = m_last;
          return error;
      }) {}

void ForEachFailingFileCall(int calls, const std::function<void()>& operation,
                            const std::function<void(const FileCallFailure&)>& check) {
    // The operation runs three times for each call, so it has to be repeatable.
    for (const int error : {ENOSPC, EIO, EACCES}) {
        for (int n = 1; n <= calls; ++n) {
            SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls) +
                         " failing with errno " + std::to_string(error));
            std::optional<platform::FileCall> failed, before;
            {
                // The hook ends with this block, so file calls made by check neither count nor
                // fail.
                const FailingFileCall failing(n, error);
                operation();
                failed = failing.Failed();
                before = failing.Before();
            }
            EXPECT_TRUE(failed.has_value()) << "the operation made fewer calls";
            if (failed) check({n, calls, error, *failed, before});
        }
    }
}

bool CrashAtFileCall(int n, const std::function<void()>& operation) {
    // Output still buffered would be copied into the child and could appear twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        int seen = 0;
        const platform::ScopedFileCallHook hook([&seen, n](platform::FileCall, std::size_t&) {
            // _exit runs no destructors and flushes no buffers, so the files stay as the earlier
            // calls left them.
            if (++seen == n) ::_exit(kCrashed);
            return 0;
        });
        operation();
        ::_exit(kFinished);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) &&
                (WEXITSTATUS(status) == kCrashed || WEXITSTATUS(status) == kFinished))
        << "the child ended otherwise: status " << status;
    // False also means that the operation finished with fewer than n calls, so a caller can raise
    // n until it gets false.
    return WIFEXITED(status) && WEXITSTATUS(status) == kCrashed;
}

} // namespace testsupport
