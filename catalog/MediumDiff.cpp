/*
 * Counts how two states of a medium differ in directories and files. CompareMediumTrees wraps each
 * index in a TTree, which supplies subtree ends and name-sorted lists, and CompareDirs walks both
 * trees together from the root. Merge pairs the entries of two directories by name; paired
 * directories are compared recursively, while unpaired ones are counted with their whole subtree.
 * All steps add to one TMediumChanges.
 */
#include "catalog/MediumDiff.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "catalog/MediumIndex.h"
#include "platform/NameCompare.h"

namespace {

// A medium's tree as the merge walks it: for every directory the first directory behind its
// subtree, and lists of children and files in the walk's name order.
class TTree {
public:
    // Directories are numbered from 1 with each subtree directly behind its top, so a subtree ends
    // at the next directory of the same or a lower level. The stack holds the directories still
    // open. With levels 0, 1, 2, 1, directory 4 closes 3 and 2, whose end becomes 4; 1 and 4 keep
    // the preset end 5, one past the last.
    explicit TTree(const TMediumIndex& index) : m_index(index) {
        const std::int32_t count = index.DirCount();
        m_ends.assign(static_cast<std::size_t>(count) + 2, count + 1);
        std::vector<std::int32_t> open;
        for (std::int32_t dir = 1; dir <= count; ++dir) {
            while (!open.empty() && index.DirLevel(open.back()) >= index.DirLevel(dir)) {
                m_ends[static_cast<std::size_t>(open.back())] = dir;
                open.pop_back();
            }
            open.push_back(dir);
        }
    }

    const TMediumIndex& Index() const { return m_index; }
    std::int32_t End(std::int32_t dir) const { return m_ends[static_cast<std::size_t>(dir)]; }
    std::int32_t DirsBelow(std::int32_t dir) const { return End(dir) - dir - 1; }
    std::int32_t FilesInSubtree(std::int32_t dir) const {
        // Files are stored in directory order, so those of a subtree form one range. For a subtree
        // reaching the end of the medium this asks FirstFile for the number behind the last
        // directory.
        return m_index.FirstFile(End(dir)) - m_index.FirstFile(dir);
    }

    // The subdirectories of dir in name order.
    std::vector<std::int32_t> Children(std::int32_t dir) const {
        std::vector<std::int32_t> children;
        // Stepping from end to end skips deeper levels: in the example of the constructor the
        // children of 1 are 2 and 4, and 3 is passed over.
        for (std::int32_t child = dir + 1; child < End(dir); child = End(child))
            children.push_back(child);
        SortBy(children, [this](std::int32_t d) { return m_index.DirName(d); });
        return children;
    }

    // The positions in Files() of a directory's files in name order.
    class TFileOrder {
    public:
        std::size_t size() const { return m_count; }
        std::int32_t operator[](std::size_t k) const {
            // Files already in order need no vector, since their positions simply count up from
            // m_first.
            return m_order.empty() ? m_first + static_cast<std::int32_t>(k) : m_order[k];
        }

    private:
        friend class TTree;
        std::int32_t m_first = 0;
        std::size_t m_count = 0;
        std::vector<std::int32_t> m_order; // empty when the files are in order already
    };

    TFileOrder Files(std::int32_t dir) const {
        TFileOrder files;
        files.m_first = m_index.FirstFile(dir);
        files.m_count = static_cast<std::size_t>(m_index.FirstFile(dir + 1) - files.m_first);
        const TFileList& list = m_index.Files();
        for (std::size_t k = 1; k < files.m_count; ++k) {
            const auto i = files.m_first + static_cast<std::int32_t>(k);
            // The first neighbouring pair out of order is enough to have all positions of the
            // directory listed and sorted; then the search stops.
            if (platform::CompareDosNames(list.Name(i - 1), list.Name(i)) > 0) {
                for (std::size_t j = 0; j < files.m_count; ++j)
                    files.m_order.push_back(files.m_first + static_cast<std::int32_t>(j));
                SortBy(files.m_order, [&list](std::int32_t f) { return list.Name(f); });
                break;
            }
        }
        return files;
    }

private:
    // The walk delivers names sorted; data files written elsewhere may not be.
    template <class NameOf> static void SortBy(std::vector<std::int32_t>& items, NameOf nameOf) {
        // This must be the same comparison that Merge uses, or Merge would miss pairs and count
        // one name as both removed and added.
        const auto less = [&nameOf](std::int32_t a, std::int32_t b) {
            return platform::CompareDosNames(nameOf(a), nameOf(b)) < 0;
        };
        if (!std::is_sorted(items.begin(), items.end(), less))
            std::stable_sort(items.begin(), items.end(), less);
    }

    // Only a reference is kept, so the index must outlive the tree.
    const TMediumIndex& m_index;
    std::vector<std::int32_t> m_ends;
};

// Walks two sorted lists side by side: same(a, b) for names in both, gone(a) and added(b) for
// the others.
template <class ListA, class ListB, class NameA, class NameB, class Same, class Gone, class Added>
void Merge(const ListA& a, const ListB& b, NameA nameA, NameB nameB, Same same, Gone gone,
           Added added) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() || j < b.size()) {
        // Once one list is used up, the rest of the other goes to gone or added. From A, C and B,
        // C come gone(A), added(B) and same(C, C). Equal names within a list pair off one to one,
        // and the surplus counts as gone or added.
        const int order = i == a.size()   ? 1
                          : j == b.size() ? -1
                                          : platform::CompareDosNames(nameA(a[i]), nameB(b[j]));
        if (order < 0)
            gone(a[i++]);
        else if (order > 0)
            added(b[j++]);
        else
            same(a[i++], b[j++]);
    }
}

void CompareDirs(const TTree& before, std::int32_t old, const TTree& after, std::int32_t now,
                 TMediumChanges& changes) {
    const TFileList& oldFiles = before.Index().Files();
    const TFileList& newFiles = after.Index().Files();
    const auto compareFiles = [&](std::int32_t i, std::int32_t j) {
        const TFileRef a = oldFiles.Get(i);
        const TFileRef b = newFiles.Get(j);
        // Only size and time decide, and a file that differs in both counts once.
        if (a.Size != b.Size || a.Time != b.Time) ++changes.FilesChanged;
    };
    const std::int32_t oldFirst = before.Index().FirstFile(old);
    const std::int32_t newFirst = after.Index().FirstFile(now);
    const std::int32_t count = before.Index().FirstFile(old + 1) - oldFirst;
    // An unchanged directory, the usual case: the same names in the same order pair up one by
    // one, as the merge would pair them.
    if (count == after.Index().FirstFile(now + 1) - newFirst &&
        before.Index().FileNames(old) == after.Index().FileNames(now)) {
        for (std::int32_t k = 0; k < count; ++k)
            compareFiles(oldFirst + k, newFirst + k);
    } else {
        Merge(
            before.Files(old), after.Files(now), [&](std::int32_t i) { return oldFiles.Name(i); },
            [&](std::int32_t i) { return newFiles.Name(i); }, compareFiles,
            [&](std::int32_t) { ++changes.FilesRemoved; },
            [&](std::int32_t) { ++changes.FilesAdded; });
    }
    // Only directories with a partner are entered, so the recursion goes as deep as the nesting
    // the two trees share. A renamed directory has no partner and counts as removed and added,
    // with everything below it.
    Merge(
        before.Children(old), after.Children(now),
        [&](std::int32_t d) { return before.Index().DirName(d); },
        [&](std::int32_t d) { return after.Index().DirName(d); },
        [&](std::int32_t a, std::int32_t b) { CompareDirs(before, a, after, b, changes); },
        [&](std::int32_t d) {
            // The 1 is the directory itself, which DirsBelow leaves out, whereas FilesInSubtree
            // already includes its own files.
            changes.DirsRemoved += 1 + before.DirsBelow(d);
            changes.FilesRemoved += before.FilesInSubtree(d);
        },
        [&](std::int32_t d) {
            changes.DirsAdded += 1 + after.DirsBelow(d);
            changes.FilesAdded += after.FilesInSubtree(d);
        });
}

} // namespace

TMediumChanges CompareMediumTrees(const TMediumIndex& before, const TMediumIndex& after) {
    TMediumChanges changes;
    const TTree oldTree(before);
    const TTree newTree(after);
    // Directory 1 is the root on both sides, and the two are paired without comparing their names.
    // If either index has no directories, nothing is counted.
    if (before.DirCount() > 0 && after.DirCount() > 0) CompareDirs(oldTree, 1, newTree, 1, changes);
    return changes;
}
