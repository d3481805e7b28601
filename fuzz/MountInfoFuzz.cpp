// The mount table parser: any text parses without harm, every mount it yields comes back the
// same after being written out again as the kernel writes it, and a drive table built on it
// gives each letter once.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/DriveTable.h"
#include "tests/support/ScratchDir.h"

namespace {

// A field as the kernel writes it: blank, tab, line break and backslash as octal escapes.
std::string Escaped(const std::string& field) {
    std::string out;
    for (const char c : field) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned char>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out;
}

std::string LineOf(const platform::MountEntry& mount) {
    return "36 35 " + std::to_string(mount.Major) + ":" + std::to_string(mount.Minor) + " " +
           Escaped(mount.Root) + " " + Escaped(mount.MountPoint) + " rw,relatime shared:1 - " +
           mount.FsType + " " + Escaped(mount.Source) + " rw\n";
}

bool Same(const platform::MountEntry& a, const platform::MountEntry& b) {
    return a.Major == b.Major && a.Minor == b.Minor && a.Root == b.Root &&
           a.MountPoint == b.MountPoint && a.FsType == b.FsType && a.Source == b.Source;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testsupport::ScratchDir scratch;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<platform::MountEntry> mounts = platform::ParseMountInfo(text);
    std::string written;
    for (const platform::MountEntry& mount : mounts) {
        fuzzsupport::Require(!mount.MountPoint.empty() && mount.MountPoint[0] == '/',
                             "every mount point is absolute");
        written += LineOf(mount);
    }
    const std::vector<platform::MountEntry> again = platform::ParseMountInfo(written);
    fuzzsupport::Require(again.size() == mounts.size(), "every mount is read back");
    for (std::size_t i = 0; i < mounts.size(); ++i)
        fuzzsupport::Require(Same(mounts[i], again[i]), "a mount reads back as it was");

    platform::DriveSources sources;
    sources.MountInfoText = text.empty() ? std::string("\n") : text;
    sources.SysfsRoot = scratch.Path("sys");
    sources.EnvMappings = "";
    sources.DataDir = scratch.Path("data");
    const platform::DriveTable table = platform::DriveTable::Build(sources);
    char previous = 0;
    for (const platform::Drive& drive : table.Drives()) {
        fuzzsupport::Require(drive.Letter > previous && drive.Letter <= 'Z',
                             "each letter once, in order");
        previous = drive.Letter;
    }
    return 0;
}
