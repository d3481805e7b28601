// The group file readers: the setup program's title reader and the platform's group decoder
// agree on the title of any file the decoder accepts, and a decoded group written out again
// decodes to itself.
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/ProgmanGroups.h"
#include "setup/GroupList.h"
#include "tests/support/TempDrive.h"

namespace {

bool Same(const platform::ProgmanGroup& a, const platform::ProgmanGroup& b) {
    if (a.Title != b.Title || a.Items.size() != b.Items.size()) return false;
    for (std::size_t i = 0; i < a.Items.size(); ++i)
        if (a.Items[i].Command != b.Items[i].Command || a.Items[i].Title != b.Items[i].Title)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testsupport::TempDrive drive('F');
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    drive.WriteFile("TEST.GRP", bytes);
    const std::optional<std::string> title = ReadGroupName(drive.Dos("TEST.GRP"));
    if (title) fuzzsupport::Require(title->size() <= 50, "a title read has at most 50 bytes");

    const std::optional<platform::ProgmanGroup> group = platform::DecodeGroupFile(bytes);
    if (!group) return 0;
    fuzzsupport::Require(title && *title == group->Title.substr(0, 50),
                         "both readers see the same title");
    const std::optional<platform::ProgmanGroup> again =
        platform::DecodeGroupFile(platform::EncodeGroupFile(*group));
    fuzzsupport::Require(again && Same(*again, *group), "a group written out decodes to itself");
    return 0;
}
