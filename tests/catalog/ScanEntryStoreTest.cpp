#include "catalog/ScanEntryStore.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A name of 100..299 bytes that tells its number.
std::string NameNumber(int number) {
    std::string name = std::to_string(number) + ".";
    name.append(100 + number % 200 - name.size(), static_cast<char>('a' + number % 26));
    return name;
}

} // namespace

// Names fill several blocks of text: each entry keeps its fields and its name, and the runs give
// every name of an entry with a parent once, in order, each with its zero byte and zero bytes
// behind each run.
TEST(ScanEntryStoreTest, NamesOverSeveralBlocksComeBackInRuns) {
    TScanEntryStore store;
    const TFileEntry* root = store.Add({"E:"});
    EXPECT_EQ(root->Name, "E:");
    constexpr int kNames = 30000; // about 6 MB of names
    std::string expected;
    for (int i = 0; i < kNames; ++i) {
        const std::string name = NameNumber(i);
        const TFileEntry* entry = store.Add({name, root, 1000u + i, 77u, 0x20, 1});
        ASSERT_EQ(entry->Name, name);
        EXPECT_NE(entry->Name.data(), name.data());
        EXPECT_EQ(entry->Parent, root);
        EXPECT_EQ(entry->Size, 1000u + i);
        EXPECT_EQ(entry->Time, 77u);
        EXPECT_EQ(entry->Attr, 0x20);
        EXPECT_EQ(entry->Level, 1);
        expected.append(name).push_back('\0');
    }
    EXPECT_EQ(store.LongestName(), 299u);

    std::string runs;
    int runCount = 0;
    store.ForEachNameRun([&](std::string_view run) {
        ++runCount;
        runs += run;
        for (std::size_t i = 0; i < TScanEntryStore::kNameSlack; ++i)
            ASSERT_EQ(run.data()[run.size() + i], '\0') << "run " << runCount;
    });
    EXPECT_GT(runCount, 2);
    EXPECT_TRUE(runs == expected);

    store.Clear();
    EXPECT_EQ(store.LongestName(), 0u);
    store.ForEachNameRun([](std::string_view) { ADD_FAILURE() << "a run after Clear"; });
}
