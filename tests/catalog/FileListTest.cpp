#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catalog/FileEntry.h"

namespace {

TEST(FileList, KeepsEntriesInOrderWithZeroTerminatedNames) {
    TFileList files;
    files.Add("readme.txt", 1234, 0x2A4B6000, 0x20);
    files.Add("", 0, 0, 0);
    files.Add("big.iso", 5ull << 30, 0x12345678, 0x21);
    ASSERT_EQ(files.Count(), 3);

    const TFileRef first = files.Get(0);
    EXPECT_EQ(first.Name, "readme.txt");
    EXPECT_EQ(first.Size, 1234u);
    EXPECT_EQ(first.Time, 0x2A4B6000u);
    EXPECT_EQ(first.Attr, 0x20);
    EXPECT_EQ(first.Name.data()[first.Name.size()], '\0');

    EXPECT_EQ(files.Get(1).Name, "");
    const TFileRef third = files.Get(2);
    EXPECT_EQ(third.Name, "big.iso");
    EXPECT_STREQ(third.Name.data(), "big.iso");
    EXPECT_EQ(third.Size, 5ull << 30);
    EXPECT_EQ(third.Attr, 0x21);
}

TEST(FileList, HoldsMoreThan65535Files) {
    TFileList files;
    for (int i = 0; i < 70000; ++i)
        files.Add("f" + std::to_string(i), i, 0, 0x20);
    ASSERT_EQ(files.Count(), 70000);
    EXPECT_EQ(files.Get(65536).Name, "f65536");
    EXPECT_EQ(files.Get(69999).Name, "f69999");
    EXPECT_EQ(files.Get(69999).Size, 69999u);
}

TEST(FileList, CopiesHoldExactlyTheirEntriesAndMovesLeaveAnEmptyList) {
    TFileList gathered;
    std::size_t nameBytes = 0; // each name with its attribute byte and terminating zero
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "name" + std::to_string(i);
        gathered.Add(name, i, 7, 0x20);
        nameBytes += name.size() + 2;
    }
    const TFileList copy(gathered);
    ASSERT_EQ(copy.Count(), 1000);
    EXPECT_EQ(copy.Get(999).Name, "name999");
    EXPECT_EQ(copy.CapacityBytes(), 1000 * 16 + nameBytes);
    EXPECT_LT(copy.CapacityBytes(), gathered.CapacityBytes());

    gathered.Clear();
    EXPECT_EQ(gathered.Count(), 0);
    gathered.Add("again", 1, 2, 3);
    EXPECT_EQ(gathered.Get(0).Name, "again");
    EXPECT_EQ(copy.Get(0).Name, "name0");

    TFileList moved(std::move(gathered));
    EXPECT_EQ(moved.Get(0).Attr, 3);
    EXPECT_EQ(gathered.Count(), 0); // NOLINT(bugprone-use-after-move): moved-from is empty
    gathered = std::move(moved);
    EXPECT_EQ(gathered.Get(0).Name, "again");
}

} // namespace
