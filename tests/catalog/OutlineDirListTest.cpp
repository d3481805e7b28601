#include <gtest/gtest.h>

#include <new>
#include <random>
#include <string>
#include <vector>

#include "catalog/LongList.h"
#include "tests/support/SimpleOutline.h"

namespace {

using testsupport::SimpleOutline;

std::unique_ptr<TFileList> FilesNamed(const std::string& name) {
    auto files = std::make_unique<TFileList>();
    files->Add(name, 1, 0, 0x20);
    return files;
}

// nil item 0, root (level 0), A (1), B (2), C (1); root, A and C hold one file each.
class SmallDirList : public testing::Test {
protected:
    void SetUp() override {
        list.Add(nullptr);
        list.AddDir(0, "\\", FilesNamed("root.txt"));
        list.AddDir(1, "A", FilesNamed("a.txt"));
        list.AddDir(2, "B", nullptr);
        list.AddDir(1, "C", FilesNamed("c.txt"));
    }
    TOutlineDirList list;
};

TEST_F(SmallDirList, DirPathJoinsTheAncestors) {
    EXPECT_EQ(list.DirPath(3), "\\A\\B");
    EXPECT_EQ(list.DirPath(4), "\\C");
    EXPECT_EQ(list.DirPath(2), "\\A");
    for (const std::int32_t outside : {1, 0, -1, 5})
        EXPECT_EQ(list.DirPath(outside), "");
}

TEST_F(SmallDirList, FillOutlineBuildsTheTreeAndHandsOverTheFiles) {
    const TFileList* rootFiles = list.Dir(1)->Files.get();
    const TFileList* aFiles = list.Dir(2)->Files.get();
    const TFileList* cFiles = list.Dir(4)->Files.get();
    SimpleOutline outline;
    list.FillOutline(outline);

    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(outline.ItemCount(), 4);
    const std::vector<std::pair<std::string, std::int32_t>> expected = {
        {"\\", 0}, {"A", 1}, {"B", 2}, {"C", 1}};
    for (std::int32_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(outline.At(i).Text, expected[i - 1].first) << "item " << i;
        EXPECT_EQ(outline.At(i).Parent, expected[i - 1].second) << "item " << i;
    }
    EXPECT_EQ(outline.ItemData(1), rootFiles);
    EXPECT_EQ(outline.ItemData(2), aFiles);
    EXPECT_EQ(outline.ItemData(3), nullptr);
    EXPECT_EQ(outline.ItemData(4), cFiles);
    EXPECT_EQ(outline.OpenUpdates(), 0);

    FreeOutlineFiles(outline);
    for (std::int32_t i = 1; i <= 4; ++i)
        EXPECT_EQ(outline.ItemData(i), nullptr);
}

TEST(OutlineDirList, DirPathIsNotCutAt255Characters) {
    TOutlineDirList list;
    list.Add(nullptr);
    list.AddDir(0, "\\", nullptr);
    std::string expected;
    for (int level = 1; level <= 40; ++level) {
        const std::string name = "directory" + std::to_string(level % 10);
        list.AddDir(static_cast<std::uint8_t>(level), name, nullptr);
        expected += "\\" + name;
    }
    EXPECT_EQ(list.DirPath(41).size(), 440u);
    EXPECT_EQ(list.DirPath(41), expected);
}

TEST(OutlineDirList, FillOutlineOnAListWithoutRootOnlyClears) {
    TOutlineDirList list;
    list.Add(nullptr);
    SimpleOutline outline;
    list.FillOutline(outline);
    EXPECT_EQ(outline.ItemCount(), 0);
    EXPECT_EQ(list.Count(), 0);
}

// A generated tree whose levels rise by at most one: the outline numbers every directory
// exactly as the list did, under the nearest earlier directory one level up.
TEST(OutlineDirList, OutlineNumbersEqualListNumbersOnADeepTree) {
    std::mt19937 random(7);
    TOutlineDirList list;
    list.Add(nullptr);
    list.AddDir(0, "\\", nullptr);
    std::vector<int> levels = {-1, 0};
    std::vector<std::int32_t> parents = {0, 0};
    std::vector<std::string> paths = {"", ""};
    for (std::int32_t i = 2; i < 2500; ++i) {
        const int previous = levels.back();
        const int level = 1 + static_cast<int>(random() % static_cast<unsigned>(previous + 1));
        std::int32_t parent = i - 1;
        while (levels[parent] >= level)
            --parent;
        const std::string name = "d" + std::to_string(i);
        list.AddDir(static_cast<std::uint8_t>(level), name, i % 3 ? FilesNamed(name) : nullptr);
        levels.push_back(level);
        parents.push_back(parent);
        paths.push_back(paths[parent] + "\\" + name);
    }
    for (std::int32_t i = 1; i < list.Count(); ++i)
        ASSERT_EQ(list.DirPath(i), paths[i]) << "directory " << i;

    SimpleOutline outline;
    list.FillOutline(outline);
    ASSERT_EQ(outline.ItemCount(), 2499);
    for (std::int32_t i = 2; i <= outline.ItemCount(); ++i) {
        ASSERT_EQ(outline.At(i).Text, "d" + std::to_string(i)) << "item " << i;
        ASSERT_EQ(outline.At(i).Parent, parents[i]) << "item " << i;
        ASSERT_EQ(outline.ItemData(i) != nullptr, i % 3 != 0) << "item " << i;
    }
    EXPECT_EQ(outline.OpenUpdates(), 0);
    EXPECT_GT(outline.BeginUpdateCalls(), 0);
    FreeOutlineFiles(outline);
}

// A list built by hand may hold levels that do not rise by one (a reader rejects such a file):
// every directory still goes under the nearest earlier one of lower level, inside the root, and
// keeps its list number.
TEST(OutlineDirList, FillOutlinePlacesDirectoriesWhoseLevelsJump) {
    struct Case {
        std::uint8_t Level;
        std::int32_t Parent;
    };
    const std::vector<Case> dirs = {
        {3, 1}, // 2: deeper than a child of the root
        {1, 1}, // 3
        {4, 3}, // 4: three levels below its parent
        {2, 3}, // 5: back up; under 3, passing the deeper 4
        {0, 1}, // 6: level 0 again, still inside the root
        {0, 1}, // 7
        {2, 7}, // 8
        {1, 7}, // 9
    };
    TOutlineDirList list;
    list.Add(nullptr);
    list.AddDir(0, "\\", FilesNamed("root"));
    for (std::size_t i = 0; i < dirs.size(); ++i)
        list.AddDir(dirs[i].Level, "d" + std::to_string(i + 2), FilesNamed("f"));
    SimpleOutline outline;
    list.FillOutline(outline);

    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(outline.ItemCount(), 9);
    EXPECT_EQ(outline.At(1).Parent, 0);
    for (std::int32_t i = 2; i <= 9; ++i) {
        EXPECT_EQ(outline.At(i).Text, "d" + std::to_string(i)) << "item " << i;
        EXPECT_EQ(outline.At(i).Parent, dirs[static_cast<std::size_t>(i - 2)].Parent) << i;
        EXPECT_NE(outline.ItemData(i), nullptr) << "item " << i;
    }
    FreeOutlineFiles(outline);
}

// An outline that runs out of memory at its n-th child.
class FailingOutline : public SimpleOutline {
public:
    explicit FailingOutline(int failAt) : m_failAt(failAt) {}
    std::int32_t AddChildObject(std::int32_t parent, std::string_view text,
                                TFileList* data) override {
        if (++m_children == m_failAt) throw std::bad_alloc();
        return SimpleOutline::AddChildObject(parent, text, data);
    }

private:
    int m_failAt;
    int m_children = 0;
};

// The failure reaches the caller with the update closed and the list empty; the files handed
// over stay with the outline, the others are freed with their directories (no leak).
TEST_F(SmallDirList, FillOutlineThatFailsLeavesTheUpdateClosedAndTheListEmpty) {
    const TFileList* aFiles = list.Dir(2)->Files.get();
    FailingOutline outline(3); // the third child: C
    EXPECT_THROW(list.FillOutline(outline), std::bad_alloc);
    EXPECT_EQ(outline.OpenUpdates(), 0);
    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(outline.ItemCount(), 3);
    EXPECT_EQ(outline.At(3).Text, "B");
    EXPECT_EQ(outline.ItemData(2), aFiles);
    FreeOutlineFiles(outline);
}

} // namespace
