#include "search/EntryPath.h"

#include <gtest/gtest.h>

#include <memory>

#include "catalog/FileEntry.h"
#include "catalog/LongList.h"

namespace {

std::unique_ptr<TFileList> Files(std::initializer_list<const char*> names) {
    auto files = std::make_unique<TFileList>();
    for (const char* name : names)
        files->Add(name, 0, 0, 0x20);
    return files;
}

TEST(DirListEntryPath, GivesDriveDirectoryAndFile) {
    TOutlineDirList list;
    list.Add(nullptr);
    list.AddDir(0, "\\", nullptr);                      // 1
    list.AddDir(1, "dos", nullptr);                     // 2
    list.AddDir(2, "util", Files({"edit.com", "x.y"})); // 3
    list.AddDir(1, "games", Files({"doom.exe"}));       // 4

    EXPECT_EQ(DirListEntryPath('d', list, 1, -1), "d:\\");
    EXPECT_EQ(DirListEntryPath('d', list, 3, -1), "d:\\dos\\util\\");
    EXPECT_EQ(DirListEntryPath('d', list, 3, 0), "d:\\dos\\util\\edit.com");
    EXPECT_EQ(DirListEntryPath('e', list, 3, 1), "e:\\dos\\util\\x.y");
    // Keys that name no entry: beyond the file list, below -1 (foreign or damaged remarks).
    EXPECT_EQ(DirListEntryPath('d', list, 3, 2), "");
    EXPECT_EQ(DirListEntryPath('d', list, 1, 0), ""); // the root holds no files
    EXPECT_EQ(DirListEntryPath('d', list, 3, -2), "");
    EXPECT_EQ(DirListEntryPath('d', list, 1, -5), "");
    EXPECT_EQ(DirListEntryPath('d', list, 4, 0), "d:\\games\\doom.exe");
    EXPECT_EQ(DirListEntryPath('\0', list, 4, 0), "\\games\\doom.exe");
    // Not a directory of the list: the placeholder, below it, beyond the end.
    EXPECT_EQ(DirListEntryPath('d', list, 0, -1), "");
    EXPECT_EQ(DirListEntryPath('d', list, -1, -1), "");
    EXPECT_EQ(DirListEntryPath('d', list, 5, -1), "");
}

} // namespace
