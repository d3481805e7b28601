#include <string>

#include "catalog/CommentList.h"
#include "catalog/DirPathBuilder.h"
#include "catalog/EntryKey.h"
#include "catalog/LongList.h"
#include "cli/Catalog.h"
#include "cli/Commands.h"
#include "cli/TextFormat.h"

namespace cli {

// The medium's own remark as "e:<TAB>TEXT", then every remark in key order as PATH<TAB>TEXT.
// A remark whose key names no entry of the medium (a remarks file from another state of the
// medium) is listed with an empty path rather than dropped.
int RunRemarks(TConsole& console, const CommandLine& line) {
    TOpenedMedium opened;
    if (const int status = OpenNamedMedium(console, line, opened)) return status;
    const TMediumRecord* medium = opened.Medium;
    const TOutlineDirList& dirs = opened.Dirs;

    TFileCommentList remarks;
    const std::string remarksPath = RemarksPathOf(medium->Info->FileName);
    const ResultCode code = remarks.LoadMediumRemarks(remarksPath);
    if (code != ResultCode::Ok)
        return console.CatalogError(TCatalogOperation::ReadContents, code, remarksPath);

    const char drive = medium->Info->Drive;
    if (!medium->Info->Comment.empty())
        console.Record({{"path", std::string(1, drive) + ":", TFieldKind::Path},
                        {"remark", medium->Info->Comment, TFieldKind::Text}});

    TDirPathBuilder paths(drive);
    std::int32_t pathOf = 0; // the directory whose path `paths` holds
    for (std::int32_t i = 0; i < remarks.Count(); ++i) {
        const TCommentRecord* remark = remarks.Comment(i);
        const TKeyTarget target = TargetOfKey(dirs, remark->DirNo, remark->FileNo);
        std::string path;
        if (target != TKeyTarget::Nothing) {
            // Keys ascend, so the directories' paths are built in one forward pass.
            if (remark->DirNo < pathOf) {
                paths = TDirPathBuilder(drive);
                pathOf = 0;
            }
            while (pathOf < remark->DirNo) {
                ++pathOf;
                const TDirItem* dir = dirs.Dir(pathOf);
                paths.Next(pathOf == 1 ? 0 : dir->Level, dir->Name);
            }
            path = paths.Path();
            if (target == TKeyTarget::File)
                path += dirs.Dir(remark->DirNo)->Files->Name(remark->FileNo);
        }
        console.Record(
            {{"path", path, TFieldKind::Path}, {"remark", remark->Text, TFieldKind::Text}});
    }
    return kExitOk;
}

} // namespace cli
