#pragma once

#include <csignal>
#include <string_view>

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "platform/Messages.h"

class TMediumScan;

namespace cli {

// What the commands that walk a drive (add, update) share.

// Ctrl-C cancels the walk like the progress dialog's Cancel button, so that nothing is left
// behind; the previous handler comes back afterwards.
class TScanInterrupt {
public:
    explicit TScanInterrupt(TMediumScan& scan);
    ~TScanInterrupt();
    TScanInterrupt(const TScanInterrupt&) = delete;
    TScanInterrupt& operator=(const TScanInterrupt&) = delete;

private:
    void (*m_previous)(int);
    platform::ScopedProcessMessagesHook m_hook;
};

// The drive letter of an argument ("e:", "E:", "e:\" or "e") in upper case, which the drive
// table must know; 0 after the usage error was reported.
char DriveArgument(TConsole& console, std::string_view text);

// The value of --descriptions (no when not given): kExitOk with importing set, else the
// usage error's status.
int DescriptionsOption(TConsole& console, const CommandLine& line, bool& importing);

// Warns of the directories of the last walk that could not be read.
void WarnOfUnreadableDirs(TConsole& console, const TMediumScan& scan);

} // namespace cli
