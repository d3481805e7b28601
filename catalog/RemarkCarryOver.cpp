#include "catalog/RemarkCarryOver.h"

#include <cctype>
#include <new>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "catalog/CommentList.h"
#include "catalog/DirPathBuilder.h"
#include "catalog/EntryKey.h"
#include "catalog/MediumIndex.h"

namespace {

// A path with a-z taken as A-Z, as media names are compared.
std::string Folded(std::string_view path) {
    std::string folded(path);
    for (char& c : folded)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

// The remarks of the earlier reading by the path of their entry: a directory's path ends with
// a backslash ("\DOCS\"), a file's does not ("\DOCS\README.TXT"), so the two never meet.
class TRemarksByPath {
public:
    struct TRemark {
        std::string Path;
        std::string_view Text;
        bool Carried = false;
    };

    void Add(std::string path, std::string_view text, bool isFile) {
        const std::size_t index = m_remarks.size();
        m_remarks.push_back({path, text});
        m_exact[path].push_back(index);
        if (isFile) {
            const std::string dir = path.substr(0, path.rfind('\\') + 1);
            m_fileDirs.insert(dir);
            m_fileDirs.insert(Folded(dir));
        }
        m_folded[Folded(path)].push_back(index);
    }

    // True when a remark of a file may lie in the directory of that path.
    bool MayHoldFiles(const std::string& dirPath) const {
        return m_fileDirs.count(dirPath) || m_fileDirs.count(Folded(dirPath));
    }

    // The text of the first remark not yet carried whose path equals path (exactly, or with
    // a-z taken as A-Z); it counts as carried from now on. Nil when there is none.
    const std::string_view* Take(const std::string& path, bool folded) {
        const auto& map = folded ? m_folded : m_exact;
        const auto found = map.find(folded ? Folded(path) : path);
        if (found == map.end()) return nullptr;
        for (const std::size_t index : found->second) {
            TRemark& remark = m_remarks[index];
            if (remark.Carried) continue;
            remark.Carried = true;
            return &remark.Text;
        }
        return nullptr;
    }

    // True when a remark's path equals path with a-z taken as A-Z.
    bool HasFolded(const std::string& path) const { return m_folded.count(Folded(path)) != 0; }

    const std::vector<TRemark>& Remarks() const { return m_remarks; }

private:
    std::vector<TRemark> m_remarks;
    std::unordered_map<std::string, std::vector<std::size_t>> m_exact;
    std::unordered_map<std::string, std::vector<std::size_t>> m_folded;
    std::unordered_set<std::string> m_fileDirs; // exact and folded
};

std::int32_t FileCount(const TMediumIndex& index, std::int32_t dir) {
    return index.FirstFile(dir + 1) - index.FirstFile(dir);
}

// The remarks of remarks with the paths of their entries in before; those whose key names no
// entry go to lost at once, without a path.
void CollectRemarks(const TMediumIndex& before, const TFileCommentList& remarks,
                    TRemarksByPath& byPath, std::vector<TLostRemark>& lost) {
    TDirPathBuilder paths('\0');
    std::int32_t dir = 0;
    for (std::int32_t i = 0; i < remarks.Count(); ++i) {
        const TCommentRecord& remark = *remarks.Comment(i);
        const TKeyTarget target =
            TargetOfKey(remark.DirNo, remark.FileNo, before.DirCount(),
                        [&before](std::int32_t d) { return FileCount(before, d); });
        if (target == TKeyTarget::Nothing) {
            lost.push_back({std::string(), std::string(remark.Text)});
            continue;
        }
        // Keys come in ascending order, so the directories' paths are built in one pass.
        while (dir < remark.DirNo) {
            ++dir;
            paths.Next(before.DirLevel(dir), before.DirName(dir));
        }
        if (target == TKeyTarget::Directory)
            byPath.Add(paths.Path(), remark.Text, false);
        else
            byPath.Add(paths.Path() +
                           std::string(before.Files().Name(before.FirstFile(dir) + remark.FileNo)),
                       remark.Text, true);
    }
}

// The full DOS path of a remark's entry: drive, colon and the path without the trailing
// backslash of a directory (the root keeps it).
std::string ShownPath(char drive, std::string_view path) {
    if (path.size() > 1 && path.back() == '\\') path.remove_suffix(1);
    std::string shown{static_cast<char>(std::toupper(static_cast<unsigned char>(drive))), ':'};
    return shown.append(path);
}

} // namespace

ResultCode CarryRemarksOver(const TMediumIndex& before, const TFileCommentList& remarks,
                            const TMediumIndex& after, char drive, TFileCommentList& carried,
                            std::vector<TLostRemark>& lost) {
    try {
        TRemarksByPath byPath;
        CollectRemarks(before, remarks, byPath, lost);
        struct TCandidate {
            std::int32_t DirNo;
            std::int32_t FileNo;
            std::string Path;
        };
        std::vector<TCandidate> candidates; // entries that may get a remark by the folded path
        const auto offer = [&](std::int32_t dirNo, std::int32_t fileNo, const std::string& path) {
            if (const std::string_view* text = byPath.Take(path, false)) {
                if (carried.SetComment(dirNo, fileNo, *text) < 0) throw std::bad_alloc();
            } else if (byPath.HasFolded(path)) {
                candidates.push_back({dirNo, fileNo, path});
            }
        };
        TDirPathBuilder paths('\0');
        std::string filePath;
        for (std::int32_t dir = 1; dir <= after.DirCount() && !byPath.Remarks().empty(); ++dir) {
            const std::string& dirPath = paths.Next(after.DirLevel(dir), after.DirName(dir));
            offer(dir, -1, dirPath);
            if (!byPath.MayHoldFiles(dirPath)) continue;
            for (std::int32_t file = 0; file < FileCount(after, dir); ++file) {
                filePath.assign(dirPath).append(after.Files().Name(after.FirstFile(dir) + file));
                offer(dir, file, filePath);
            }
        }
        for (const TCandidate& candidate : candidates)
            if (const std::string_view* text = byPath.Take(candidate.Path, true))
                if (carried.SetComment(candidate.DirNo, candidate.FileNo, *text) < 0)
                    return ResultCode::NoMemory;
        for (const TRemarksByPath::TRemark& remark : byPath.Remarks())
            if (!remark.Carried)
                lost.push_back({ShownPath(drive, remark.Path), std::string(remark.Text)});
        return ResultCode::Ok;
    } catch (const std::bad_alloc&) {
        return ResultCode::NoMemory;
    }
}
