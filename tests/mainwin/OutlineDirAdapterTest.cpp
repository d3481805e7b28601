#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "catalog/FileEntry.h"
#include "catalog/LongList.h"
#include "mainwin/OutlineDirAdapter.h"
#include "platform/vcl/TOutline.h"
#include "search/SearchWalks.h"

namespace {

struct FixtureDir {
    std::uint8_t Level;
    const char* Name;
    int Files; // number of files in the directory's list (0: no list)
};

// A directory list as a catalog reader leaves it: nil item 0, then the directories in tree order.
std::unique_ptr<TOutlineDirList> DirList(const std::vector<FixtureDir>& dirs) {
    auto list = std::make_unique<TOutlineDirList>();
    list->Add(nullptr);
    for (const FixtureDir& dir : dirs) {
        std::unique_ptr<TFileList> files;
        if (dir.Files > 0) {
            files = std::make_unique<TFileList>();
            for (int i = 0; i < dir.Files; ++i)
                files->Add(std::string(dir.Name) + "-" + std::to_string(i), 10, 0, 0x20);
        }
        list->AddDir(dir.Level, dir.Name, std::move(files));
    }
    return list;
}

// A medium's directories go into the window's tree with their file lists as item data, and come
// back out of it as the name walk sees them: levels from 0 for the root, the stored names.
TEST(OutlineDirAdapter, FillsTheTreeAndOffersItAsDirectorySource) {
    auto dirs = DirList({{0, "\\", 1},
                         {1, "dos", 2},
                         {2, "util", 0},
                         {3, "old", 1},
                         {1, "games", 0},
                         {2, "chess", 3},
                         {1, "tmp", 0}});
    TFileList* dosFiles = dirs->Dir(2)->Files.get();
    TFileList* chessFiles = dirs->Dir(6)->Files.get();
    vcl::TOutline outline;
    OutlineDirAdapter tree(outline);
    dirs->FillOutline(tree);

    ASSERT_EQ(tree.ItemCount(), 7);
    EXPECT_EQ(tree.ItemData(2), dosFiles);
    EXPECT_EQ(tree.ItemFiles(6), chessFiles);
    EXPECT_EQ(tree.ItemData(3), nullptr);
    const std::vector<std::pair<const char*, int>> expected = {
        {"\\", 0}, {"dos", 1}, {"util", 2}, {"old", 3}, {"games", 1}, {"chess", 2}, {"tmp", 1}};
    for (std::int32_t i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(tree.ItemName(i), expected[i - 1].first);
        EXPECT_EQ(tree.ItemLevel(i), expected[i - 1].second);
        EXPECT_EQ(outline.Level(i), expected[i - 1].second + 1);
    }
    EXPECT_EQ(tree.ItemName(8), nullptr);
    // The walk below "dos" stops at its next sibling "games".
    EXPECT_EQ(SubtreeStopIndex(tree, 2), 5);

    FreeOutlineFiles(tree);
    for (std::int32_t i = 1; i <= 7; ++i)
        EXPECT_EQ(outline.Data(i), nullptr) << i;
}

// A medium of 100 000 directories of mixed depth goes through the catalog's fill and comes
// out numbered in list order.
TEST(OutlineDirAdapter, HundredThousandDirectoriesKeepTheirNumbers) {
    constexpr int kDirs = 100000;
    std::mt19937 random(7);
    auto list = std::make_unique<TOutlineDirList>();
    list->Add(nullptr);
    list->AddDir(0, "1", nullptr);
    std::uint8_t level = 0;
    for (int i = 2; i <= kDirs; ++i) {
        // A level rises by one at most; most steps stay or go back up.
        const auto r = random() % 8;
        if (r < 3 && level < 40)
            ++level;
        else if (r >= 6 && level > 1)
            level = static_cast<std::uint8_t>(1 + random() % level);
        if (level == 0) level = 1;
        list->AddDir(level, std::to_string(i), nullptr);
    }
    vcl::TOutline outline;
    OutlineDirAdapter tree(outline);
    list->FillOutline(tree);
    ASSERT_EQ(outline.ItemCount(), kDirs);
    for (std::int32_t i = 1; i <= kDirs; ++i)
        ASSERT_EQ(outline.Text(i), std::to_string(i));
    // The view shows the whole tree expanded and jumps to the last item.
    outline.FullExpand();
    outline.SetSelectedItem(kDirs);
    EXPECT_EQ(outline.SelectedItem(), kDirs);
}

} // namespace
