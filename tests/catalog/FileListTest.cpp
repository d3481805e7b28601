/*
 * Checks TFileList, which keeps 16 bytes for each entry and packs the names into one run of bytes,
 * each with its attribute in front and a zero behind. Entries go in by Add or AddWritten and are
 * read back by index, while addresses and CapacityBytes pin the memory layout. Copies are tested
 * by clearing and refilling their source, which must not change them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "catalog/FileEntry.h"

namespace {

TEST(FileList, KeepsEntriesInOrderWithZeroTerminatedNames) {
    TFileList files;
    files.Add("readme.txt", 1234, 0x2A4B6000, 0x20);
    files.Add("", 0, 0, 0);
    // 5 << 30 is 5 GiB and needs more than 32 bits; cut to 32 it would come back as 1 GiB.
    files.Add("big.iso", 5ull << 30, 0x12345678, 0x21);
    ASSERT_EQ(files.Count(), 3);

    const TFileRef first = files.Get(0);
    EXPECT_EQ(first.Name, "readme.txt");
    EXPECT_EQ(first.Size, 1234u);
    EXPECT_EQ(first.Time, 0x2A4B6000u);
    EXPECT_EQ(first.Attr, 0x20);
    // The byte behind the name may be read because the list stores a zero there, so data() also
    // serves as a C string.
    EXPECT_EQ(first.Name.data()[first.Name.size()], '\0');

    EXPECT_EQ(files.Get(1).Name, "");
    const TFileRef third = files.Get(2);
    EXPECT_EQ(third.Name, "big.iso");
    EXPECT_STREQ(third.Name.data(), "big.iso");
    EXPECT_EQ(third.Size, 5ull << 30);
    EXPECT_EQ(third.Attr, 0x21);
}

// A name written in place may come out shorter than the room asked for; the next entry
// follows right behind it, so the names lie in one run: each behind the zero of the one before
// and its own attribute byte.
TEST(FileList, NamesWrittenInPlaceLieInOneRun) {
    TFileList files;
    for (int i = 0; i < 300; ++i)
        files.AddWritten(40, i, 7, 0x21, [i](char* out) {
            // The callback writes the name without a zero and returns the length it used: for i =
            // 5 that is "n5", 2 of the 40 bytes asked for.
            const std::string name = "n" + std::to_string(i);
            std::memcpy(out, name.data(), name.size());
            return name.size();
        });
    files.Add("last", 1, 2, 0x20);
    ASSERT_EQ(files.Count(), 301);
    EXPECT_EQ(files.Get(299).Name, "n299");
    EXPECT_EQ(files.Get(299).Size, 299u);
    EXPECT_EQ(files.Get(299).Attr, 0x21);
    for (std::int32_t i = 1; i < files.Count(); ++i) {
        const std::string_view before = files.Name(i - 1);
        ASSERT_EQ(before.data()[before.size()], '\0');
        // The 2 covers the closing zero and the next attribute byte: with n0 at offset 0, its zero
        // is at 2, the attribute of n1 at 3 and the name n1 at 4.
        ASSERT_EQ(files.Name(i).data(), before.data() + before.size() + 2) << i;
        ASSERT_EQ(files.Name(i).data()[-1], static_cast<char>(files.Get(i).Attr)) << i;
    }
    EXPECT_EQ(files.Name(300), "last");
}

TEST(FileList, ReservedRoomTakesItsEntriesWithoutGrowing) {
    TFileList files;
    files.Add("first", 1, 2, 0x20);
    // Both amounts are totals that include the entry already there, which takes 5 + 2 = 7 bytes.
    // The names added below need 9 + 2 = 11 each, so 100 of them fit into the 1200 set aside.
    files.Reserve(101, 7 + 100 * 12);
    const std::size_t reserved = files.CapacityBytes();
    EXPECT_EQ(reserved, 101 * 16 + 7 + 100 * 12);
    for (int i = 0; i < 100; ++i)
        files.Add("name-" + std::to_string(1000 + i), i, 0, 0x20); // 10 bytes each
    EXPECT_EQ(files.CapacityBytes(), reserved);
    files.Reserve(1, 1); // never gives room back
    EXPECT_EQ(files.CapacityBytes(), reserved);
    // The failed request must leave the entries as they were, which the checks below confirm.
    EXPECT_THROW(files.Reserve(std::size_t{1} << 32, 0), std::bad_alloc);
    ASSERT_EQ(files.Count(), 101);
    EXPECT_EQ(files.Get(0).Name, "first");
    EXPECT_EQ(files.Get(100).Name, "name-1099");
}

TEST(FileList, HoldsMoreThan65535Files) {
    TFileList files;
    for (int i = 0; i < 70000; ++i)
        files.Add("f" + std::to_string(i), i, 0, 0x20);
    ASSERT_EQ(files.Count(), 70000);
    // An index cut to 16 bits would wrap to 0 here and give f0.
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
    // The names have 50 + 540 + 6300 = 6890 characters and 2 more bytes each, so the copy takes
    // 16000 + 8890 = 24890 bytes with none to spare.
    EXPECT_EQ(copy.CapacityBytes(), 1000 * 16 + nameBytes);
    EXPECT_LT(copy.CapacityBytes(), gathered.CapacityBytes());

    gathered.Clear();
    EXPECT_EQ(gathered.Count(), 0);
    // Refilling the source would show in the copy if the two shared memory.
    gathered.Add("again", 1, 2, 3);
    EXPECT_EQ(gathered.Get(0).Name, "again");
    EXPECT_EQ(copy.Get(0).Name, "name0");

    TFileList moved(std::move(gathered));
    EXPECT_EQ(moved.Get(0).Attr, 3);
    EXPECT_EQ(gathered.Count(), 0); // NOLINT(bugprone-use-after-move): moved-from is empty
    gathered = std::move(moved);
    EXPECT_EQ(gathered.Get(0).Name, "again");
}

// A compact copy shares one allocation with its arrays. It takes further entries like any list,
// and moving from it copies its entries, which stay with it until it goes.
TEST(FileList, CompactCopiesHoldTheirEntriesGrowAndAreCopiedWhenMovedFrom) {
    TFileList gathered;
    std::size_t nameBytes = 0;
    for (int i = 0; i < 100; ++i) {
        const std::string name = "name" + std::to_string(i);
        gathered.Add(name, i, 7, 0x21);
        nameBytes += name.size() + 2;
    }
    const std::unique_ptr<TFileList> copy = TFileList::CompactCopy(gathered);
    gathered.Clear();
    gathered.Add("other", 1, 2, 3);
    ASSERT_EQ(copy->Count(), 100);
    EXPECT_EQ(copy->CapacityBytes(), 100 * 16 + nameBytes);
    EXPECT_STREQ(copy->Get(99).Name.data(), "name99");
    EXPECT_EQ(copy->Get(99).Size, 99u);
    EXPECT_EQ(copy->Get(99).Attr, 0x21);

    // The copy was made without spare room, so this Add has to grow it and carry the old entries
    // over.
    copy->Add("grown", 5, 6, 0x20);
    ASSERT_EQ(copy->Count(), 101);
    EXPECT_EQ(copy->Get(0).Name, "name0");
    EXPECT_EQ(copy->Get(100).Name, "grown");

    const std::unique_ptr<TFileList> second = TFileList::CompactCopy(*copy);
    TFileList moved(std::move(*second));
    ASSERT_EQ(moved.Count(), 101);
    EXPECT_EQ(moved.Get(100).Name, "grown");
    EXPECT_EQ(second->Count(), 0); // NOLINT(bugprone-use-after-move): moved-from is empty
    // Although its entries were copied and not taken, the source counts as empty and accepts new
    // ones.
    second->Add("again", 1, 2, 3);
    EXPECT_EQ(second->Get(0).Name, "again");
    *second = std::move(moved);
    EXPECT_EQ(second->Count(), 101);
    EXPECT_EQ(second->Get(50).Name, "name50");

    const std::unique_ptr<TFileList> empty = TFileList::CompactCopy(TFileList());
    EXPECT_EQ(empty->Count(), 0);
    empty->Add("first", 1, 2, 3);
    EXPECT_EQ(empty->Get(0).Name, "first");
}

} // namespace
