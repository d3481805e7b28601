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

// a-z taken as A-Z, as media names are compared.
void Fold(std::string& path) {
    for (char& c : path)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::string Folded(std::string path) {
    Fold(path);
    return path;
}

// The remarks of the earlier reading by the path of their entry: a directory's path ends with
// a backslash ("\DOCS\"), a file's does not ("\DOCS\README.TXT"), so the two never meet.
// Remarks are found by the folded path; the exact path decides between them.
class TRemarksByPath {
public:
    struct TRemark {
        std::string Path;
        std::string_view Text;
        bool Carried = false;
    };

    void Add(std::string path, std::string_view text, bool isFile) {
        const std::size_t index = m_remarks.size();
        std::string folded = Folded(path);
        if (isFile) m_fileDirs.insert(folded.substr(0, folded.rfind('\\') + 1));
        m_byFolded[std::move(folded)].push_back(index);
        m_remarks.push_back({std::move(path), text});
    }

    // True when a remark of a file may lie in the directory of that folded path.
    bool MayHoldFiles(const std::string& foldedDir) const {
        return m_fileDirs.count(foldedDir) != 0;
    }

    // The remarks whose folded path is folded; nil when there are none.
    const std::vector<std::size_t>* Find(const std::string& folded) const {
        const auto found = m_byFolded.find(folded);
        return found == m_byFolded.end() ? nullptr : &found->second;
    }

    // The text of the first remark of candidates not yet carried whose path is path (any path
    // when exact is false); it counts as carried from now on. Nil when there is none.
    const std::string_view* Take(const std::vector<std::size_t>& candidates,
                                 const std::string& path, bool exact) {
        for (const std::size_t index : candidates) {
            TRemark& remark = m_remarks[index];
            if (remark.Carried || (exact && remark.Path != path)) continue;
            remark.Carried = true;
            return &remark.Text;
        }
        return nullptr;
    }

    const std::vector<TRemark>& Remarks() const { return m_remarks; }

private:
    std::vector<TRemark> m_remarks;
    std::unordered_map<std::string, std::vector<std::size_t>> m_byFolded;
    std::unordered_set<std::string> m_fileDirs; // folded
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
            const std::vector<std::size_t>* Remarks;
        };
        std::vector<TCandidate> candidates; // entries that may get a remark by the folded path
        std::string folded;
        const auto offer = [&](std::int32_t dirNo, std::int32_t fileNo, const std::string& path) {
            folded.assign(path);
            Fold(folded);
            const std::vector<std::size_t>* matching = byPath.Find(folded);
            if (!matching) return;
            if (const std::string_view* text = byPath.Take(*matching, path, true)) {
                if (carried.SetComment(dirNo, fileNo, *text) < 0) throw std::bad_alloc();
            } else {
                candidates.push_back({dirNo, fileNo, matching});
            }
        };
        TDirPathBuilder paths('\0');
        std::string filePath;
        std::string foldedDir;
        for (std::int32_t dir = 1; dir <= after.DirCount() && !byPath.Remarks().empty(); ++dir) {
            const std::string& dirPath = paths.Next(after.DirLevel(dir), after.DirName(dir));
            offer(dir, -1, dirPath);
            foldedDir.assign(dirPath);
            Fold(foldedDir);
            if (!byPath.MayHoldFiles(foldedDir)) continue;
            for (std::int32_t file = 0; file < FileCount(after, dir); ++file) {
                filePath.assign(dirPath).append(after.Files().Name(after.FirstFile(dir) + file));
                offer(dir, file, filePath);
            }
        }
        for (const TCandidate& candidate : candidates)
            if (const std::string_view* text = byPath.Take(*candidate.Remarks, {}, false))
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
