#include "search/SearchWalks.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "catalog/CommentList.h"
#include "catalog/FileEntry.h"
#include "catalog/LongList.h"
#include "catalog/MediumIndex.h"
#include "search/TextMatcher.h"

namespace {

constexpr std::int32_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt32 = std::numeric_limits<std::int32_t>::min();

// The first index an "only below" walk may not enter; beyond every index without a stop.
std::int32_t StopOf(const TSearchParams& params) {
    return params.OnlyBelow && params.StopIndex >= 0 ? params.StopIndex : kMaxInt32;
}

// Files first .. end - 1 of one file list: the files of a directory; with Names, where their
// names lie (see TMediumIndex::FileNames), else that is asked of the list.
struct TFileRange {
    const TFileList* List = nullptr;
    std::int32_t First = 0;
    std::int32_t End = 0;
    std::string_view Names;
};

// The directories of a name walk: a directory source, or a medium index.
class TSourceDirs {
public:
    explicit TSourceDirs(const IDirSource& source) : m_source(source) {}
    std::int32_t Count() const { return m_source.ItemCount(); }
    bool NameMatches(const TMatchTerm& term, std::int32_t dir) const {
        const char* name = m_source.ItemName(dir);
        return name != nullptr && term.Match(name) >= 0;
    }
    TFileRange Files(std::int32_t dir) const {
        const TFileList* files = m_source.ItemFiles(dir);
        return {files, 0, files ? files->Count() : 0, {}};
    }

private:
    const IDirSource& m_source;
};

class TIndexDirs {
public:
    explicit TIndexDirs(const TMediumIndex& index) : m_index(index) {}
    std::int32_t Count() const { return m_index.DirCount(); }
    bool NameMatches(const TMatchTerm& term, std::int32_t dir) const {
        return term.Match(m_index.DirName(dir)) >= 0;
    }
    TFileRange Files(std::int32_t dir) const {
        return {&m_index.Files(), m_index.FirstFile(dir), m_index.FirstFile(dir + 1),
                m_index.FileNames(dir)};
    }

private:
    const TMediumIndex& m_index;
};

// The first file of files.First .. files.End - 1 from `from` on whose name matches, or -1.
// The names of consecutive entries lie in one buffer, each followed by its zero and the next
// entry's attribute byte, so the whole run is scanned for candidates at once and only a name
// that holds one is matched: a name without a candidate cannot match. The entries are looked at
// only once there is a candidate.
std::int32_t FindFile(const TMatchTerm& term, const TFileRange& files, std::int32_t from) {
    if (from >= files.End) return -1;
    const TFileList& list = *files.List;
    const char* scan = nullptr;
    const char* end = nullptr;
    if (from == files.First && !files.Names.empty()) {
        scan = files.Names.data();
        end = scan + files.Names.size();
    } else {
        const std::string_view lastName = list.Name(files.End - 1);
        scan = list.Name(from).data();
        end = lastName.data() + lastName.size();
    }
    const char* candidate = term.NextCandidate(scan, end);
    if (candidate == nullptr) return -1;
    std::int32_t k = from;
    std::string_view name = list.Name(k);
    do {
        while (candidate >= name.data() + name.size()) // behind name k: its zero or beyond
            name = list.Name(++k);
        if (candidate >= name.data()) { // inside name k
            if (term.Match(name) >= 0) return k;
            if (++k == files.End) return -1;
            name = list.Name(k);
        }
        scan = name.data();
    } while ((candidate = term.NextCandidate(scan, end)) != nullptr);
    return -1;
}

// The name walk of SearchDirSource over either kind of directories.
template <class Dirs>
bool WalkNames(const Dirs& dirs, const TSearchParams& params, std::int32_t& index,
               std::int32_t& subIndex) {
    // Names are always compared without case, whatever the user chose.
    const TMatchTerm term(params.SearchText.c_str(), params.WholeWord, false);
    const std::int32_t count = dirs.Count();
    const std::int32_t stop = StopOf(params);
    for (std::int32_t i = std::max(index, 1); i <= count && i < stop; ++i) {
        if (params.SearchDirs && subIndex == kDirName && dirs.NameMatches(term, i)) {
            index = i;
            subIndex = params.SearchFiles ? kDirNameThenFiles : kDirName;
            return true;
        }
        if (params.SearchFiles) {
            const TFileRange files = dirs.Files(i);
            const std::int64_t from = std::int64_t{files.First} + std::max(subIndex, 0);
            if (from < files.End) {
                const std::int32_t hit = FindFile(term, files, static_cast<std::int32_t>(from));
                if (hit >= 0) {
                    index = i;
                    subIndex = hit - files.First;
                    return true;
                }
            }
        }
        subIndex = kDirName;
    }
    return false;
}

} // namespace

bool SearchDirSource(const IDirSource& source, const TSearchParams& params, std::int32_t& index,
                     std::int32_t& subIndex) {
    return WalkNames(TSourceDirs(source), params, index, subIndex);
}

bool SearchDirList(const TOutlineDirList& dirList, const TSearchParams& params, std::int32_t& index,
                   std::int32_t& subIndex) {
    return SearchDirSource(TDirListSource(dirList), params, index, subIndex);
}

bool SearchMediumIndex(const TMediumIndex& mediumIndex, const TSearchParams& params,
                       std::int32_t& index, std::int32_t& subIndex) {
    return WalkNames(TIndexDirs(mediumIndex), params, index, subIndex);
}

bool SearchComments(const TFileCommentList& remarks, const TSearchParams& params,
                    std::int32_t& dirKey, std::int32_t& fileKey, std::int32_t& textPos) {
    const TMatchTerm term(params.SearchText.c_str(), params.WholeWord, params.MatchCase);
    const std::int32_t stop = StopOf(params);
    std::int32_t first = 0;
    remarks.FindComment(dirKey, fileKey, first);
    const std::int32_t count = remarks.Count();
    for (std::int32_t k = first; k < count; ++k) {
        const TCommentRecord* remark = remarks.Comment(k);
        if (remark->DirNo >= stop) return false;
        const std::int32_t pos = term.Match(remark->Text);
        if (pos >= 0) {
            dirKey = remark->DirNo;
            fileKey = remark->FileNo;
            textPos = pos;
            return true;
        }
    }
    return false;
}

bool AdvanceSearchPosition(const TSearchParams& params, std::int32_t& index,
                           std::int32_t& subIndex) {
    if (params.SearchRemarks) {
        if (subIndex < kMaxInt32) {
            ++subIndex;
            return true;
        }
        if (index == kMaxInt32) return false;
        ++index;
        subIndex = kMinInt32;
        return true;
    }
    if (subIndex == kDirNameThenFiles) {
        subIndex = 0;
        return true;
    }
    if (subIndex == kDirName || subIndex == kMaxInt32) {
        if (index == kMaxInt32) return false;
        ++index;
        subIndex = kDirName;
        return true;
    }
    ++subIndex;
    return true;
}

std::int32_t SubtreeStopIndex(const IDirSource& source, std::int32_t selected) {
    const std::int32_t count = source.ItemCount();
    if (selected < 1 || selected > count) return -1;
    const std::int32_t level = source.ItemLevel(selected);
    for (std::int32_t i = selected + 1; i <= count; ++i)
        if (source.ItemLevel(i) <= level) return i;
    return -1;
}
