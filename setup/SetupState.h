#pragma once

#include <QString>

#include <cstddef>
#include <string>

#include "platform/StringTable.h"

// Numbers of the setup program's configuration entries and messages (its string table).
enum SetupString : unsigned {
    kConfigTitle = 201,
    kConfigDefaultDir = 202,
    kConfigDefaultGroup = 203,
    kConfigItemCount = 300,
    kConfigFirstItem = 301,
    kConfigFileCount = 400,
    kConfigFirstFile = 401,
    kConfigProgram = 500,
    kConfigProgramArgument = 501,

    kMsgInstallation = 1001,
    kMsgInformation = 1002,
    kMsgInstallationCancelled1 = 1003,
    kMsgInstallationCancelled2 = 1004,
    kMsgConfirmation = 1008,
    kMsgOverwrite = 1009,
    kMsgError = 1010,
    kMsgTheFile = 1011,
    kMsgCannotCopy = 1012,
    kMsgCannotWrite = 1013,
    kMsgMissingOnDisk = 1014,
    kMsgGroupError1 = 1015,
    kMsgGroupError2 = 1016,
    kMsgHelpTitle = 1017,
    kMsgNoProgramManager = 1018,
    kMsgWindowsTooOld = 1019,
};

// The shared state of one run of the setup program: its string table and what the dialogs
// hand on to each other. One instance, alive for the whole run, passed to whoever needs it.
struct SetupState {
    explicit SetupState(platform::StringTable strings) : Strings(std::move(strings)) {}

    // Configuration entry n, read with the limit that belongs to its number.
    std::string Config(unsigned n) const;
    // A count entry (300, 400): a decimal number, else 0.
    int ConfigCount(unsigned n) const;
    // Message n as shown (UTF-8 into QString).
    QString Message(unsigned n) const;

    platform::StringTable Strings;
    std::string SourceDir; // directory of the setup program's own file
    std::string TargetDir; // installation directory: upper case, no trailing backslash
    bool CancelRequested = false;
    bool IsWin95 = false;
};

// The buffer size in which entry n is read (its limit plus the terminating character).
std::size_t ConfigBufferSize(unsigned n);

// True for Windows 3.95 and later, from a version word of GetVersion.
bool IsWin95Version(unsigned version);
// True for Windows older than 3.1.
bool IsBefore31(unsigned version);
