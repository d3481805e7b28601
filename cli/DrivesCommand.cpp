/*
 * Prints the current drive table to the console, one line per drive, and ends with kExitOk even
 * when the table is empty and nothing was printed.
 */
#include <string>
#include <string_view>

#include "cli/Commands.h"
#include "cli/TextFormat.h"
#include "platform/DriveTable.h"

namespace cli {

namespace {

std::string_view TypeName(platform::DriveType type) {
    switch (type) {
    case platform::DriveType::Removable:
        return "removable";
    case platform::DriveType::CdRom:
        return "cdrom";
    case platform::DriveType::Remote:
        return "remote";
    case platform::DriveType::Fixed:
    // None shares the way out with Fixed: both leave the switch and get the name below it, so the
    // type column is never blank.
    case platform::DriveType::None:
        break;
    }
    return "fixed";
}

} // namespace

// LETTER:, TYPE, LABEL, HOSTDIR for every letter of the drive table.
int RunDrives(TConsole& console, const CommandLine&) {
    for (const platform::Drive& drive : platform::CurrentDrives().Drives()) {
        const std::string letter = std::string(1, drive.Letter) + ":";
        console.Line({letter, TypeName(platform::DriveTypeOf(drive.Letter)),
                      CleanName(platform::VolumeLabel(drive.Letter)), CleanName(drive.HostDir)});
    }
    return kExitOk;
}

} // namespace cli
