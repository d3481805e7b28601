#include "search/SearchWalks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "catalog/CommentList.h"
#include "catalog/FileEntry.h"
#include "catalog/LongList.h"
#include "catalog/MediumIndex.h"

namespace {

struct FixtureDir {
    int level;
    std::string name;
    std::vector<std::string> files;
};

std::unique_ptr<TFileList> MakeFiles(const std::vector<std::string>& names) {
    if (names.empty()) return nullptr;
    auto files = std::make_unique<TFileList>();
    for (const std::string& name : names)
        files->Add(name, 1, 0, 0x20);
    return files;
}

// A small tree as the tree view would offer it: items 1.. in tree order.
class TestTree final : public IDirSource {
public:
    explicit TestTree(const std::vector<FixtureDir>& dirs) {
        for (const FixtureDir& d : dirs)
            m_items.push_back({d.level, d.name, MakeFiles(d.files)});
    }
    std::int32_t ItemCount() const override { return std::int32_t(m_items.size()); }
    const char* ItemName(std::int32_t i) const override { return Item(i).name.c_str(); }
    const TFileList* ItemFiles(std::int32_t i) const override { return Item(i).files.get(); }
    std::int32_t ItemLevel(std::int32_t i) const override { return Item(i).level; }

private:
    struct Entry {
        int level;
        std::string name;
        std::unique_ptr<TFileList> files;
    };
    // Tests must never make the walk look at an item outside 1..ItemCount.
    const Entry& Item(std::int32_t i) const {
        EXPECT_TRUE(i >= 1 && i <= ItemCount()) << "item " << i;
        return m_items.at(std::size_t(i - 1));
    }
    std::vector<Entry> m_items;
};

void FillDirList(TOutlineDirList& list, const std::vector<FixtureDir>& dirs) {
    list.Add(nullptr);
    for (const FixtureDir& d : dirs)
        list.AddDir(std::uint8_t(d.level), d.name, MakeFiles(d.files));
}

void AddIndexFile(TMediumIndex& index, const std::string& name, std::uint8_t attr = 0x20) {
    index.AddFile(name.size(), 1, 0, attr, [&name](char* out) {
        std::memcpy(out, name.data(), name.size());
        return name.size();
    });
}

void FillIndex(TMediumIndex& index, const std::vector<FixtureDir>& dirs) {
    for (const FixtureDir& d : dirs) {
        index.AddDir(std::uint8_t(d.level), d.name);
        for (const std::string& file : d.files)
            AddIndexFile(index, file);
    }
}

// The tree of most tests: directory numbers on the left.
const std::vector<FixtureDir> kTree = {
    {0, "\\", {"readme.txt", "setup.exe"}}, // 1
    {1, "dos", {"edit.com", "readme.doc"}}, // 2
    {2, "util", {}},                        // 3
    {2, "utils", {"doom.exe"}},             // 4
    {1, "docs", {}},                        // 5
    {1, "tools", {"readme", "tools.txt"}},  // 6
    {2, "readme", {"a.txt"}},               // 7
    {1, "zz", {"Utility.Txt"}},             // 8
};

using Hit = std::pair<std::int32_t, std::int32_t>;
using Hits = std::vector<Hit>;

TSearchParams NameParams(std::string term, bool dirs, bool files) {
    TSearchParams params;
    params.SearchText = std::move(term);
    params.SearchDirs = dirs;
    params.SearchFiles = files;
    return params;
}

// Every hit that "search next" shows, one after the other, from a start position. Stops after
// 50 hits so that a walk that repeats itself fails instead of hanging.
template <typename Walk>
Hits CollectHits(Walk walk, const TSearchParams& params, std::int32_t index = 1) {
    Hits hits;
    std::int32_t subIndex = kDirName;
    while (hits.size() < 50 && walk(index, subIndex)) {
        hits.emplace_back(index, subIndex);
        if (!AdvanceSearchPosition(params, index, subIndex)) break;
    }
    return hits;
}

Hits TreeHits(const IDirSource& source, const TSearchParams& params, std::int32_t index = 1) {
    return CollectHits(
        [&](std::int32_t& i, std::int32_t& s) { return SearchDirSource(source, params, i, s); },
        params, index);
}

Hits IndexHits(const TMediumIndex& mediumIndex, const TSearchParams& params,
               std::int32_t index = 1) {
    return CollectHits(
        [&](std::int32_t& i, std::int32_t& s) {
            return SearchMediumIndex(mediumIndex, params, i, s);
        },
        params, index);
}

TEST(NameWalk, VisitsDirectoryNamesBeforeTheirFilesInTreeOrder) {
    const TestTree tree(kTree);
    struct Case {
        const char* term;
        bool dirs, files, wholeWord;
        Hits expected;
    } cases[] = {
        // A directory hit with files searched too continues with that directory's files, its
        // name is not matched again; with directory names only it goes on with the next one.
        {"tools", true, true, false, {{6, kDirNameThenFiles}, {6, 1}}},
        {"tools", true, false, false, {{6, kDirName}}},
        {"tools", false, true, false, {{6, 1}}},
        // A hit on the last file of a directory continues with the next directory's name.
        {"readme", true, true, false, {{1, 0}, {2, 1}, {6, 0}, {7, kDirNameThenFiles}}},
        {"readme", true, false, false, {{7, kDirName}}},
        // A hit on a directory without files goes on with the next directory's name.
        {"util", true, true, false, {{3, kDirNameThenFiles}, {4, kDirNameThenFiles}, {8, 0}}},
        {"util", true, true, true, {{3, kDirNameThenFiles}}},
        // Neither name flag: nothing is ever found.
        {"readme", false, false, false, {}},
        {"", true, true, false, {}},
    };
    for (const Case& c : cases) {
        TSearchParams params = NameParams(c.term, c.dirs, c.files);
        params.WholeWord = c.wholeWord;
        EXPECT_EQ(TreeHits(tree, params), c.expected)
            << "'" << c.term << "' dirs " << c.dirs << " files " << c.files;
    }
}

TEST(NameWalk, IgnoresTheCaseOptionForNames) {
    const TestTree tree(kTree);
    TSearchParams params = NameParams("README", true, true);
    const Hits withoutCase = TreeHits(tree, params);
    params.MatchCase = true;
    EXPECT_EQ(TreeHits(tree, params), withoutCase);
    EXPECT_EQ(withoutCase.size(), 4u);
}

TEST(NameWalk, DirectoryListWalkEqualsTheTreeWalk) {
    const TestTree tree(kTree);
    TOutlineDirList list;
    FillDirList(list, kTree);
    for (const char* term : {"readme", "util", "d", "o", "TXT"}) {
        const TSearchParams params = NameParams(term, true, true);
        const Hits listHits = CollectHits(
            [&](std::int32_t& i, std::int32_t& s) { return SearchDirList(list, params, i, s); },
            params);
        EXPECT_EQ(listHits, TreeHits(tree, params)) << term;
    }
}

TEST(NameWalk, MediumIndexWalkEqualsTheTreeWalk) {
    const TestTree tree(kTree);
    TMediumIndex index;
    FillIndex(index, kTree);
    for (const char* term : {"readme", "util", "d", "o", "TXT", "e", "utility.txt", "x"}) {
        for (const bool wholeWord : {false, true}) {
            for (const auto& [dirs, files] :
                 {std::pair{true, true}, {true, false}, {false, true}}) {
                TSearchParams params = NameParams(term, dirs, files);
                params.WholeWord = wholeWord;
                EXPECT_EQ(IndexHits(index, params), TreeHits(tree, params))
                    << "'" << term << "' dirs " << dirs << " files " << files << " whole word "
                    << wholeWord;
                params.OnlyBelow = true;
                params.StopIndex = SubtreeStopIndex(tree, 2);
                EXPECT_EQ(IndexHits(index, params, 2), TreeHits(tree, params, 2))
                    << "'" << term << "' only below dos";
            }
        }
    }
}

// A walk finds where a directory's file names lie from the directories alone: the run from
// the first name to the last, each name followed by its zero and the next attribute byte, for
// directories with and without files, first, in the middle and last.
TEST(NameWalk, AMediumIndexKnowsWhereTheNamesOfEachDirectoryLie) {
    const std::vector<std::vector<std::string>> cases[] = {
        {{"a", "bb", std::string(200, 'x')}, {}, {"c"}, {}, {"dd", "e"}},
        {{}, {"only"}, {}},
    };
    for (const auto& dirs : cases) {
        TMediumIndex index;
        for (const std::vector<std::string>& files : dirs) {
            index.AddDir(1, "D");
            for (const std::string& file : files)
                AddIndexFile(index, file, 0x21);
        }
        for (std::size_t d = 0; d < dirs.size(); ++d) {
            std::string names;
            for (const std::string& file : dirs[d])
                names += (names.empty() ? "" : std::string("\0\x21", 2)) + file;
            EXPECT_EQ(index.FileNames(std::int32_t(d) + 1), names) << d;
        }
    }
}

// A directory's file names are scanned as one run of bytes, in which each name stands behind
// its entry's attribute byte: an attribute byte that looks like the start of the term neither
// makes a hit of the name behind it nor hides a hit later in that name.
TEST(NameWalk, AttributeBytesBetweenTheNamesAreNoPartOfThem) {
    const std::vector<std::pair<std::uint8_t, std::string>> entries = {{'R', "eadme.1"},
                                                                       {' ', "readme"},
                                                                       {'X', "a readme"},
                                                                       {'r', "eadme"},
                                                                       {'R', "eadme readme"}};
    TMediumIndex index;
    index.AddDir(0, "\\");
    auto files = std::make_unique<TFileList>();
    for (const auto& [attr, name] : entries) {
        AddIndexFile(index, name, attr);
        files->Add(name, 1, 0, attr);
    }
    TOutlineDirList list;
    list.Add(nullptr);
    list.AddDir(0, "\\", std::move(files));
    for (const auto& [term, expected] :
         {std::pair<const char*, Hits>{"readme", {{1, 1}, {1, 2}, {1, 4}}},
          {" readme", {{1, 2}, {1, 4}}}}) {
        const TSearchParams params = NameParams(term, true, true);
        EXPECT_EQ(IndexHits(index, params), expected) << "'" << term << "'";
        EXPECT_EQ(CollectHits([&](std::int32_t& i,
                                  std::int32_t& s) { return SearchDirList(list, params, i, s); },
                              params),
                  expected)
            << "'" << term << "'";
    }
}

TEST(NameWalk, DirectoryListWithOnlyThePlaceholderHasNothingToFind) {
    TOutlineDirList list;
    list.Add(nullptr);
    const TSearchParams params = NameParams("x", true, true);
    std::int32_t index = 1;
    std::int32_t subIndex = kDirName;
    EXPECT_FALSE(SearchDirList(list, params, index, subIndex));
}

TEST(OnlyBelow, StopIndexIsTheFirstItemAfterTheSubtree) {
    const TestTree tree(kTree);
    EXPECT_EQ(SubtreeStopIndex(tree, 1), -1); // the root: the whole tree
    EXPECT_EQ(SubtreeStopIndex(tree, 2), 5);  // dos: its next sibling docs
    EXPECT_EQ(SubtreeStopIndex(tree, 3), 4);  // util: its sibling utils
    EXPECT_EQ(SubtreeStopIndex(tree, 4), 5);  // utils, last child of dos: dos's sibling docs
    EXPECT_EQ(SubtreeStopIndex(tree, 7), 8);  // readme, last child of tools: zz
    EXPECT_EQ(SubtreeStopIndex(tree, 8), -1); // zz, last child of the root
    EXPECT_EQ(SubtreeStopIndex(tree, 9), -1); // no such item
}

TEST(OnlyBelow, WalkCoversTheSubtreeAndNothingAfterIt) {
    const TestTree tree(kTree);
    struct Case {
        std::int32_t selected;
        Hits expected;
    } cases[] = {
        // With a following sibling: dos, its name included, and its subtree; docs not examined.
        {2, {{2, kDirNameThenFiles}, {2, 0}, {2, 1}, {4, 0}}},
        // As the last child of its parent: utils only, docs is not examined.
        {4, {{4, 0}}},
        // The root: the whole tree.
        {1,
         {{1, 0},
          {2, kDirNameThenFiles},
          {2, 0},
          {2, 1},
          {4, 0},
          {5, kDirNameThenFiles},
          {6, 0},
          {7, kDirNameThenFiles}}},
    };
    for (const Case& c : cases) {
        TSearchParams params = NameParams("d", true, true);
        params.OnlyBelow = true;
        params.StopIndex = SubtreeStopIndex(tree, c.selected);
        EXPECT_EQ(TreeHits(tree, params, c.selected), c.expected) << "selected " << c.selected;
    }
}

TEST(OnlyBelow, StopIndexIsIgnoredWithoutTheOption) {
    const TestTree tree(kTree);
    TSearchParams params = NameParams("docs", true, false);
    params.StopIndex = 3; // left over from an earlier search
    EXPECT_EQ(TreeHits(tree, params), (Hits{{5, kDirName}}));
}

// A directory with more files than a 16-bit index holds; "needle" at 65534, 65535 and 65537.
TEST(NameWalk, HitsBeyondSixteenBitFileIndexesNeitherRepeatNorSkip) {
    std::vector<std::string> names(65540, "hay.txt");
    for (std::size_t i : {65534u, 65535u, 65537u})
        names[i] = "needle.txt";
    const std::vector<FixtureDir> dirs = {{0, "\\", {}}, {1, "big", names}, {1, "needle", {}}};
    const TestTree tree(dirs);
    TMediumIndex index;
    FillIndex(index, dirs);
    const TSearchParams params = NameParams("needle", true, true);
    const Hits expected = {{2, 65534}, {2, 65535}, {2, 65537}, {3, kDirNameThenFiles}};
    EXPECT_EQ(TreeHits(tree, params), expected);
    EXPECT_EQ(IndexHits(index, params), expected);
}

class RemarkWalk : public testing::Test {
protected:
    void SetUp() override {
        Set(1, -1, "Wurzel");
        Set(2, -1, "Suchwort im Verzeichnis");
        Set(2, 0, "Editor\r\nzweite Zeile mit Suchwort");
        Set(2, 1, "Suchwort");
        Set(4, -1, "suchwort klein");
        Set(6, 0, "noch ein SUCHWORT");
        Set(6, 65534, "Suchwort weit hinten");
        Set(6, 65535, "Suchwort noch weiter");
        Set(7, 3, "kein Treffer");
    }
    void Set(std::int32_t dir, std::int32_t file, const char* text) {
        ASSERT_GE(m_remarks.SetComment(dir, file, text), 0);
    }

    struct RemarkHit {
        std::int32_t dir, file, pos;
        bool operator==(const RemarkHit&) const = default;
        friend void PrintTo(const RemarkHit& h, std::ostream* os) {
            *os << "(" << h.dir << "," << h.file << " @" << h.pos << ")";
        }
    };
    std::vector<RemarkHit> Hits(const TSearchParams& params, std::int32_t dir = 1) {
        std::vector<RemarkHit> hits;
        std::int32_t file = -1;
        std::int32_t pos = -1;
        while (hits.size() < 50 && SearchComments(m_remarks, params, dir, file, pos)) {
            hits.push_back({dir, file, pos});
            if (!AdvanceSearchPosition(params, dir, file)) break;
        }
        return hits;
    }
    static TSearchParams RemarkParams(std::string term) {
        TSearchParams params;
        params.SearchText = std::move(term);
        params.SearchRemarks = true;
        return params;
    }

    TFileCommentList m_remarks;
};

TEST_F(RemarkWalk, FindsRemarksInKeyOrderWithBytePositions) {
    TSearchParams params = RemarkParams("Suchwort");
    // The directory's own remark is followed by those of its files; the position in the
    // second line counts the CR LF of the first.
    EXPECT_EQ(Hits(params), (std::vector<RemarkHit>{{2, -1, 0},
                                                    {2, 0, 25},
                                                    {2, 1, 0},
                                                    {4, -1, 0},
                                                    {6, 0, 9},
                                                    {6, 65534, 0},
                                                    {6, 65535, 0}}));
    params.MatchCase = true;
    EXPECT_EQ(Hits(params), (std::vector<RemarkHit>{
                                {2, -1, 0}, {2, 0, 25}, {2, 1, 0}, {6, 65534, 0}, {6, 65535, 0}}));
    params.WholeWord = true;
    params.SearchText = "Zeile";
    EXPECT_EQ(Hits(params), (std::vector<RemarkHit>{{2, 0, 15}}));
}

TEST_F(RemarkWalk, OnlyBelowStopsAtTheFirstRemarkAtOrBeyondTheStopIndex) {
    TSearchParams params = RemarkParams("suchwort");
    params.OnlyBelow = true;
    params.StopIndex = 5; // no remark of directory 5 itself: the walk must still stop there
    EXPECT_EQ(Hits(params, 2),
              (std::vector<RemarkHit>{{2, -1, 0}, {2, 0, 25}, {2, 1, 0}, {4, -1, 0}}));
    params.StopIndex = -1; // the last subtree: up to the end
    EXPECT_EQ(Hits(params, 6).size(), 3u);
}

TEST_F(RemarkWalk, StartsAtTheFirstKeyAtOrAfterThePosition) {
    const TSearchParams params = RemarkParams("Suchwort");
    std::int32_t dir = 2;
    std::int32_t file = 5; // no such remark: the next key is (4, -1)
    std::int32_t pos = -1;
    ASSERT_TRUE(SearchComments(m_remarks, params, dir, file, pos));
    EXPECT_EQ(dir, 4);
    EXPECT_EQ(file, -1);
    EXPECT_EQ(pos, 0);
    dir = 8;
    file = -1;
    EXPECT_FALSE(SearchComments(m_remarks, params, dir, file, pos));
}

TEST(AdvanceSearchPosition, ComparesFullValuesAndNeverWraps) {
    const TSearchParams names = NameParams("x", true, true);
    TSearchParams remarks;
    remarks.SearchRemarks = true;
    struct Case {
        const TSearchParams* params;
        std::int32_t index, subIndex;
        bool more;
        std::int32_t nextIndex, nextSubIndex;
    } cases[] = {
        {&names, 3, kDirName, true, 4, kDirName},
        {&names, 3, kDirNameThenFiles, true, 3, 0},
        {&names, 3, 0, true, 3, 1},
        {&names, 3, 65534, true, 3, 65535},
        {&names, 3, 65535, true, 3, 65536},
        {&names, 3, 131070, true, 3, 131071}, // low 16 bits are those of -2
        {&remarks, 3, -1, true, 3, 0},
        {&remarks, 3, 65535, true, 3, 65536},
        {&remarks, 3, INT32_MAX, true, 4, INT32_MIN},
        {&remarks, INT32_MAX, INT32_MAX, false, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        std::int32_t index = c.index;
        std::int32_t subIndex = c.subIndex;
        EXPECT_EQ(AdvanceSearchPosition(*c.params, index, subIndex), c.more)
            << c.index << "," << c.subIndex;
        if (c.more) {
            EXPECT_EQ(std::make_pair(index, subIndex), std::make_pair(c.nextIndex, c.nextSubIndex))
                << c.index << "," << c.subIndex;
        }
    }
}

} // namespace
