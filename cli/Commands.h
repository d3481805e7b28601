/*
 * Declares the functions behind the subcommands, all with one signature so that the command table
 * can hold them as pointers and Run can call the one selected by name.
 */
#pragma once

#include "cli/CommandLine.h"
#include "cli/Console.h"

namespace cli {

// The subcommands. Each returns the tool's exit status.
int RunDrives(TConsole& console, const CommandLine& line);
int RunList(TConsole& console, const CommandLine& line);
int RunAdd(TConsole& console, const CommandLine& line);
int RunTree(TConsole& console, const CommandLine& line);
int RunRemarks(TConsole& console, const CommandLine& line);
int RunSearch(TConsole& console, const CommandLine& line);
int RunStats(TConsole& console, const CommandLine& line);
int RunExport(TConsole& console, const CommandLine& line);
int RunRemove(TConsole& console, const CommandLine& line);
int RunRename(TConsole& console, const CommandLine& line);
int RunSet(TConsole& console, const CommandLine& line);
// The number of arguments picks the mode: two read the remark, a third one, even an empty text,
// opens the catalog for a change.
int RunRemark(TConsole& console, const CommandLine& line);
int RunUpdate(TConsole& console, const CommandLine& line);

} // namespace cli
