#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// How a check in the name of an unprivileged user ended.
enum class UnprivilegedOutcome { Passed, Failed, Impossible };

// Runs check (GoogleTest assertions) in a forked child where permissions apply: under root the
// child first makes dir traversable for others and becomes user and group 65534 without
// supplementary groups. The child reports through its exit status; Impossible when it cannot
// give up root or cannot reach dir afterwards.
inline UnprivilegedOutcome RunUnprivileged(const std::string& dir,
                                           const std::function<void()>& check) {
    constexpr int kImpossible = 77;
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0) return UnprivilegedOutcome::Impossible;
    if (child == 0) {
        if (::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            if (::chmod(dir.c_str(), 0755) != 0 || ::setgroups(0, nullptr) != 0 ||
                ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 || ::geteuid() == 0)
                ::_exit(kImpossible);
        }
        if (::access(dir.c_str(), X_OK) != 0) ::_exit(kImpossible);
        check();
        std::fflush(stdout);
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return UnprivilegedOutcome::Failed;
    if (WEXITSTATUS(status) == kImpossible) return UnprivilegedOutcome::Impossible;
    return WEXITSTATUS(status) == 0 ? UnprivilegedOutcome::Passed : UnprivilegedOutcome::Failed;
}

} // namespace testsupport
