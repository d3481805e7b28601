/*
 * Starts a program through two forks, with a pipe reporting back to the caller. The last child
 * changes directory and calls execv, and writes errno to the pipe if either step fails. The caller
 * reaps the middle child, then reads the pipe: end of file counts as started, an error number as
 * failure.
 */
#include "platform/Exec.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/DosPath.h"

namespace platform {

bool WinExec(std::string_view program, const std::vector<std::string>& arguments) {
    const std::optional<std::string> host = HostPathOf(program);
    if (!host || ::access(host->c_str(), X_OK) != 0) return false;
    // Keeps the slash: "/opt/app/run" gives "/opt/app/".
    const std::string dir = host->substr(0, host->rfind('/') + 1);

    // Filled before the fork, because allocating in the child of a multithreaded process can
    // deadlock. The pointers borrow from host and arguments.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(host->c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // A pipe closed on exec tells whether the program started; the middle child exits at once,
    // so the program is not this process's child.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (middle == 0) {
        ::close(report[0]);
        ::setsid();
        if (::fork() != 0) ::_exit(0);
        if (::chdir(dir.empty() ? "/" : dir.c_str()) == 0) ::execv(argv[0], argv.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    // Blocks until data arrives or the last write end closes, so the parent has to close its own
    // copy first.
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return got == 0;
}

} // namespace platform
