// The remarks loader: any file loads without harm; a file that loads saves to bytes that load
// again into the same remarks and save to the very same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/CommentList.h"
#include "fuzz/FuzzCheck.h"
#include "tests/support/TempDrive.h"

namespace {

std::vector<std::string> Dump(const TFileCommentList& list) {
    std::vector<std::string> lines;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const TCommentRecord* record = list.Comment(i);
        lines.push_back(std::to_string(record->DirNo) + "/" + std::to_string(record->FileNo) + ":" +
                        std::string(record->Text));
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testsupport::TempDrive drive('F');
    drive.WriteFile("CD000001.CMT", std::string_view(reinterpret_cast<const char*>(data), size));

    // Blocks of the smallest size, so that records reach across the ends of blocks.
    TFileCommentList loaded(kMaxCommentRecord);
    if (loaded.LoadFromFile(drive.Dos("CD000001.CMT")) != ResultCode::Ok) return 0;
    for (std::int32_t i = 1; i < loaded.Count(); ++i) {
        const TCommentRecord& a = *loaded.Comment(i - 1);
        const TCommentRecord& b = *loaded.Comment(i);
        fuzzsupport::Require(a.DirNo < b.DirNo || (a.DirNo == b.DirNo && a.FileNo < b.FileNo),
                             "a loaded list is in key order without a key twice");
    }
    fuzzsupport::Require(loaded.SaveToFile(drive.Dos("FIRST.CMT")) == ResultCode::Ok,
                         "a loaded list saves");
    TFileCommentList reloaded(kMaxCommentRecord);
    fuzzsupport::Require(reloaded.LoadFromFile(drive.Dos("FIRST.CMT")) == ResultCode::Ok,
                         "a saved list loads");
    fuzzsupport::Require(Dump(reloaded) == Dump(loaded), "a saved list loads as it was");
    fuzzsupport::Require(reloaded.SaveToFile(drive.Dos("SECOND.CMT")) == ResultCode::Ok,
                         "a reloaded list saves");
    fuzzsupport::Require(drive.ReadFile("FIRST.CMT") == drive.ReadFile("SECOND.CMT"),
                         "load and save are byte-stable");
    return 0;
}
