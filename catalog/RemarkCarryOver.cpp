#include "catalog/RemarkCarryOver.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <new>
#include <span>
#include <string_view>
#include <unordered_map>

#include "catalog/CommentList.h"
#include "catalog/DirPathBuilder.h"
#include "catalog/EntryKey.h"
#include "catalog/MediumIndex.h"
#include "platform/NameCompare.h"

namespace {

// a-z taken as A-Z, as media names are compared.
char Fold(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void Fold(std::string& path) {
    for (char& c : path)
        c = Fold(c);
}

// How name folded orders against folded, as std::string compares them.
int CompareFolded(std::string_view name, std::string_view folded) {
    const std::size_t common = std::min(name.size(), folded.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto a = static_cast<unsigned char>(Fold(name[i]));
        const auto b = static_cast<unsigned char>(folded[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    return name.size() == folded.size() ? 0 : (name.size() < folded.size() ? -1 : 1);
}

std::string Folded(std::string_view path) {
    std::string folded(path);
    Fold(folded);
    return folded;
}

// The remarks of the earlier reading by the path of their entry, gathered by the folded path
// of the directory they lie in ("\DOCS\" for the directory \DOCS and its files), so that a
// walk of the new tree looks up each directory once and the files of only those directories
// that held remarked files. Every directory above a remarked entry is known as well: one that
// is not holds nothing in its whole subtree. The exact path decides between remarks of one
// folded path.
class TRemarksByPath {
public:
    struct TRemark {
        std::string Path;
        std::string_view Text;
        std::string FoldedName; // of a file; empty for a directory
        bool Carried = false;
    };

    // Remark indices of one folded path, in the order they were added.
    using TCandidates = std::span<const std::size_t>;

    // What lies in one folded directory: its remarks and those of its files, the latter in
    // the order of their folded names once Seal has run.
    struct TDir {
        std::vector<std::size_t> Remarks;
        std::vector<std::size_t> Files;
    };

    // dirPath is the path of the remark's directory, or that of the directory holding the
    // remarked file fileName.
    void Add(const std::string& dirPath, std::string_view fileName, std::string_view text) {
        const std::size_t index = m_remarks.size();
        TDir& dir = DirOf(dirPath);
        if (fileName.empty()) {
            m_remarks.push_back({dirPath, text, {}});
            dir.Remarks.push_back(index);
        } else {
            m_remarks.push_back({dirPath + std::string(fileName), text, Folded(fileName)});
            dir.Files.push_back(index);
        }
    }

    // Orders every directory's file remarks by folded name, keeping the order of addition
    // among equal ones; called once all are added.
    void Seal() {
        for (auto& [path, dir] : m_dirs)
            std::stable_sort(dir.Files.begin(), dir.Files.end(),
                             [this](std::size_t a, std::size_t b) {
                                 return m_remarks[a].FoldedName < m_remarks[b].FoldedName;
                             });
    }

    // The directory of that folded path; nil when no remark lies in it or below it.
    const TDir* FindDir(const std::string& foldedDir) const {
        const auto found = m_dirs.find(foldedDir);
        return found == m_dirs.end() ? nullptr : &found->second;
    }

    // The remarks of the files of dir whose folded name is that of name.
    TCandidates FindFile(const TDir& dir, std::string_view name) const {
        const auto [first, last] =
            std::equal_range(dir.Files.begin(), dir.Files.end(), name, TFileOrder{m_remarks});
        return {first, last};
    }

    // The text of the first remark of candidates not yet carried whose path is path (any path
    // when exact is false); it counts as carried from now on. Nil when there is none.
    const std::string_view* Take(TCandidates candidates, std::string_view path, bool exact) {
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
    // Remarks of files against a name not yet folded.
    struct TFileOrder {
        const std::vector<TRemark>& Remarks;
        bool operator()(std::size_t a, std::string_view name) const {
            return CompareFolded(name, Remarks[a].FoldedName) > 0;
        }
        bool operator()(std::string_view name, std::size_t b) const {
            return CompareFolded(name, Remarks[b].FoldedName) < 0;
        }
    };

    // The directory of dirPath, made with every directory above it that is not known yet.
    TDir& DirOf(const std::string& dirPath) {
        std::string folded = Folded(dirPath);
        const auto [found, made] = m_dirs.try_emplace(folded);
        if (made) {
            for (std::size_t end = folded.size() - 1; end > 0;) {
                end = folded.rfind('\\', end - 1);
                if (end == std::string::npos ||
                    !m_dirs.try_emplace(folded.substr(0, end + 1)).second)
                    break;
            }
        }
        return found->second;
    }

    std::vector<TRemark> m_remarks;
    std::unordered_map<std::string, TDir> m_dirs; // by folded path
};

std::int32_t FileCount(const TMediumIndex& index, std::int32_t dir) {
    return index.FirstFile(dir + 1) - index.FirstFile(dir);
}

TKeyTarget TargetIn(const TMediumIndex& index, const TCommentRecord& remark) {
    return TargetOfKey(remark.DirNo, remark.FileNo, index.DirCount(),
                       [&index](std::int32_t d) { return FileCount(index, d); });
}

// The remarks of remarks with the paths of their entries in before; those whose key names no
// entry go to lost at once, without a path.
void CollectRemarks(const TMediumIndex& before, const TFileCommentList& remarks,
                    TRemarksByPath& byPath, std::vector<TLostRemark>& lost) {
    TDirPathBuilder paths('\0');
    std::int32_t dir = 0;
    for (std::int32_t i = 0; i < remarks.Count(); ++i) {
        const TCommentRecord& remark = *remarks.Comment(i);
        const TKeyTarget target = TargetIn(before, remark);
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
            byPath.Add(paths.Path(), {}, remark.Text);
        else
            byPath.Add(paths.Path(), before.Files().Name(before.FirstFile(dir) + remark.FileNo),
                       remark.Text);
    }
    byPath.Seal();
}

// The full DOS path of a remark's entry: drive, colon and the path without the trailing
// backslash of a directory (the root keeps it).
std::string ShownPath(char drive, std::string_view path) {
    if (path.size() > 1 && path.back() == '\\') path.remove_suffix(1);
    std::string shown{static_cast<char>(std::toupper(static_cast<unsigned char>(drive))), ':'};
    return shown.append(path);
}

bool NamesAscend(const TFileList& files, std::int32_t first, std::int32_t end) {
    for (std::int32_t file = first + 1; file < end; ++file)
        if (platform::CompareDosNames(files.Name(file - 1), files.Name(file)) >= 0) return false;
    return true;
}

// Whether the subdirectories of every directory ascend strictly in name order, so that no two
// of them share a name.
bool SubdirNamesAscend(const TMediumIndex& index) {
    std::vector<std::string_view> lastAtLevel; // the directory seen last at each level
    for (std::int32_t dir = 1; dir <= index.DirCount(); ++dir) {
        const std::size_t level = index.DirLevel(dir);
        const std::string_view name = index.DirName(dir);
        if (level < lastAtLevel.size() && platform::CompareDosNames(lastAtLevel[level], name) >= 0)
            return false;
        lastAtLevel.resize(level + 1);
        lastAtLevel[level] = name;
    }
    return true;
}

// Whether the keys of remarks ascend strictly and the files of each directory holding a
// remarked file ascend strictly in name order, so that no two of them share a name.
bool RemarkedFilesUnique(const TMediumIndex& index, const TFileCommentList& remarks) {
    std::int32_t checkedDir = 0;
    for (std::int32_t i = 0; i < remarks.Count(); ++i) {
        const TCommentRecord& remark = *remarks.Comment(i);
        if (i > 0) {
            const TCommentRecord& previous = *remarks.Comment(i - 1);
            if (previous.DirNo > remark.DirNo ||
                (previous.DirNo == remark.DirNo && previous.FileNo >= remark.FileNo))
                return false;
        }
        if (remark.DirNo == checkedDir || TargetIn(index, remark) != TKeyTarget::File) continue;
        checkedDir = remark.DirNo;
        if (!NamesAscend(index.Files(), index.FirstFile(checkedDir),
                         index.FirstFile(checkedDir + 1)))
            return false;
    }
    return true;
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
            TRemarksByPath::TCandidates Remarks;
        };
        std::vector<TCandidate> candidates; // entries that may get a remark by the folded path
        const auto offer = [&](std::int32_t dirNo, std::int32_t fileNo,
                               TRemarksByPath::TCandidates matching, std::string_view path) {
            if (matching.empty()) return;
            if (const std::string_view* text = byPath.Take(matching, path, true)) {
                if (carried.SetComment(dirNo, fileNo, *text) < 0) throw std::bad_alloc();
            } else {
                candidates.push_back({dirNo, fileNo, matching});
            }
        };
        TDirPathBuilder paths('\0');
        TDirPathBuilder foldedPaths('\0'); // the same paths folded, a name at a time
        std::string foldedName;
        std::string filePath;
        std::size_t prunedLevel = SIZE_MAX; // the subtree below a directory without remarks
        for (std::int32_t dir = 1; dir <= after.DirCount() && !byPath.Remarks().empty(); ++dir) {
            const std::size_t level = after.DirLevel(dir);
            if (level > prunedLevel) continue;
            prunedLevel = SIZE_MAX;
            const std::string_view name = after.DirName(dir);
            const std::string& dirPath = paths.Next(level, name);
            foldedName.assign(name);
            Fold(foldedName);
            const TRemarksByPath::TDir* remarked =
                byPath.FindDir(foldedPaths.Next(level, foldedName));
            if (!remarked) {
                prunedLevel = level;
                continue;
            }
            offer(dir, -1, remarked->Remarks, dirPath);
            if (remarked->Files.empty()) continue;
            // The names lie in one run, each followed by its zero and the next one's attribute.
            const std::string_view names = after.FileNames(dir);
            std::size_t begin = 0;
            for (std::int32_t file = 0; file < FileCount(after, dir); ++file) {
                const std::size_t end = std::min(names.find('\0', begin), names.size());
                const std::string_view fileName = names.substr(begin, end - begin);
                begin = end + 2;
                const TRemarksByPath::TCandidates matching = byPath.FindFile(*remarked, fileName);
                if (matching.empty()) continue;
                filePath.assign(dirPath).append(fileName);
                offer(dir, file, matching, filePath);
            }
        }
        for (const TCandidate& candidate : candidates)
            if (const std::string_view* text = byPath.Take(candidate.Remarks, {}, false))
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

bool KeepRemarkKeys(const TMediumIndex& index, const TFileCommentList& remarks,
                    TFileCommentList& carried, std::vector<TLostRemark>& lost) {
    if (!SubdirNamesAscend(index) || !RemarkedFilesUnique(index, remarks)) return false;
    for (std::int32_t i = 0; i < remarks.Count(); ++i) {
        const TCommentRecord& remark = *remarks.Comment(i);
        if (TargetIn(index, remark) == TKeyTarget::Nothing)
            lost.push_back({std::string(), std::string(remark.Text)});
        else if (carried.SetComment(remark.DirNo, remark.FileNo, remark.Text) < 0)
            throw std::bad_alloc();
    }
    return true;
}
