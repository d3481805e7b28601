#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "catalog/LongList.h"

namespace {

// Distinct non-null item pointers that are never dereferenced.
void* Token(std::uintptr_t n) {
    return reinterpret_cast<void*>((n + 1) * 16);
}

// The list against a plain vector holding the same items, checked after every change.
class LongListModel {
public:
    explicit LongListModel(const TCollectionLimits& limits = {}) : m_list(limits) {}

    TLongList& List() { return m_list; }
    std::vector<void*>& Items() { return m_items; }

    void Append(std::uintptr_t token) {
        m_list.Add(Token(token));
        m_items.push_back(Token(token));
        Check();
    }
    // Appends tokens first .. first + n - 1 and checks once at the end.
    void AppendMany(std::uintptr_t first, std::uintptr_t n) {
        for (std::uintptr_t i = first; i < first + n; ++i) {
            m_list.Add(Token(i));
            m_items.push_back(Token(i));
        }
        Check();
    }
    // Appends tokens first .. first + n - 1 with Append, one by one.
    void AppendEach(std::uintptr_t first, std::uintptr_t n) {
        for (std::uintptr_t i = first; i < first + n; ++i) {
            m_list.Append(Token(i));
            m_items.push_back(Token(i));
        }
        Check();
    }
    // Appends tokens first .. first + n - 1 with one AddItems.
    void AddAtOnce(std::uintptr_t first, std::uintptr_t n) {
        std::vector<void*> tokens;
        for (std::uintptr_t i = first; i < first + n; ++i)
            tokens.push_back(Token(i));
        m_list.AddItems(tokens.data(), static_cast<std::int32_t>(n));
        m_items.insert(m_items.end(), tokens.begin(), tokens.end());
        Check();
    }
    void Insert(std::int32_t index, std::uintptr_t token) {
        m_list.Insert(index, Token(token));
        m_items.insert(m_items.begin() + index, Token(token));
        Check();
    }
    void Delete(std::int32_t index) {
        m_list.Delete(index);
        m_items.erase(m_items.begin() + index);
        Check();
    }

    // Deletes n items at index, checking the block structure after each and the items at the end.
    void DeleteMany(std::int32_t index, std::int32_t n) {
        for (std::int32_t i = 0; i < n; ++i) {
            m_list.Delete(index);
            m_items.erase(m_items.begin() + index);
            CheckStructure();
            if (testing::Test::HasFatalFailure()) return;
        }
        Check();
    }

    void Check() const {
        CheckStructure();
        std::int64_t mismatch = -1;
        for (std::size_t i = 0; i < m_items.size() && mismatch < 0; ++i)
            if (m_list.At(static_cast<std::int32_t>(i)) != m_items[i])
                mismatch = static_cast<std::int64_t>(i);
        ASSERT_EQ(mismatch, -1) << "first index holding a wrong item";
        std::vector<void*> visited;
        m_list.Collection().ForEachItem([&](void* item) { visited.push_back(item); });
        ASSERT_EQ(visited, m_items) << "the items visited in order";
    }

    void CheckStructure() const {
        const TBigCollection& c = m_list.Collection();
        ASSERT_EQ(c.Count(), static_cast<std::int32_t>(m_items.size()));
        ASSERT_GE(c.BlockCount(), 1);
        ASSERT_LE(c.BlockCount(), c.BlockLimit());
        std::int64_t total = 0;
        for (std::int32_t b = 0; b < c.BlockCount(); ++b) {
            ASSERT_LE(c.BlockItemCount(b), c.BlockCapacity(b)) << "block " << b;
            // Only a list's single block may be empty.
            if (c.BlockCount() > 1) {
                ASSERT_GT(c.BlockItemCount(b), 0) << "block " << b;
            }
            total += c.BlockItemCount(b);
        }
        ASSERT_EQ(total, c.Count());
    }

    std::vector<std::int32_t> BlockCounts() const {
        return PerBlock(&TBigCollection::BlockItemCount);
    }
    std::vector<std::int32_t> BlockCapacities() const {
        return PerBlock(&TBigCollection::BlockCapacity);
    }

private:
    std::vector<std::int32_t> PerBlock(std::int32_t (TBigCollection::*of)(std::int32_t)
                                           const) const {
        std::vector<std::int32_t> values;
        const TBigCollection& c = m_list.Collection();
        for (std::int32_t b = 0; b < c.BlockCount(); ++b)
            values.push_back((c.*of)(b));
        return values;
    }

    TLongList m_list;
    std::vector<void*> m_items;
};

using Counts = std::vector<std::int32_t>;

TEST(LongList, StartsWithOneBlockAndATableOf1024) {
    TLongList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Status(), 0);
    EXPECT_EQ(list.Collection().BlockCount(), 1);
    EXPECT_EQ(list.Collection().BlockLimit(), 1024);
    EXPECT_EQ(list.Collection().BlockCapacity(0), 4096);
}

TEST(LongList, IndexesOutsideTheListChangeNothing) {
    LongListModel m;
    for (std::uintptr_t i = 0; i < 3; ++i)
        m.Append(i);
    TLongList& list = m.List();

    list.Insert(list.Count() + 1, Token(99));
    EXPECT_EQ(list.Status(), TLongList::kStatusIndexError);
    m.Check();

    list.SetStatus(0);
    list.Insert(-1, Token(99));
    EXPECT_EQ(list.Status(), TLongList::kStatusIndexError);
    m.Check();

    list.SetStatus(0);
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Status(), 0) << "a negative Get leaves Status alone";
    EXPECT_EQ(list.Get(3), nullptr);
    EXPECT_EQ(list.Status(), TLongList::kStatusIndexError);

    list.SetStatus(0);
    list.Delete(3);
    EXPECT_EQ(list.Status(), TLongList::kStatusIndexError);
    list.SetStatus(0);
    list.Delete(-1);
    EXPECT_EQ(list.Status(), TLongList::kStatusIndexError);
    m.Check();

    list.Insert(list.Count(), Token(7)); // Insert at Count appends
    m.Items().push_back(Token(7));
    m.Check();
}

TEST(LongList, StatusIsStickySoAddReportsMinusOneAfterAFailure) {
    TLongList list;
    EXPECT_EQ(list.Add(Token(1)), 0);
    EXPECT_EQ(list.Add(Token(2)), 1);
    list.Get(5);
    EXPECT_EQ(list.Add(Token(3)), -1);
    EXPECT_EQ(list.Count(), 3) << "the item is stored all the same";
    EXPECT_EQ(list.At(2), Token(3));
}

// A full block of 4096 split by an insertion into its middle: the upper 2048 items move into a
// new block behind it; the item lands where its index says.
struct SplitCase {
    std::int32_t Index;
    Counts Blocks;
};

class LongListSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(LongListSplit, SplitsAFullBlockInHalves) {
    LongListModel m;
    m.AppendMany(0, 4096);
    ASSERT_EQ(m.BlockCounts(), Counts({4096}));
    m.Insert(GetParam().Index, 10000);
    EXPECT_EQ(m.BlockCounts(), GetParam().Blocks);
}

INSTANTIATE_TEST_SUITE_P(Offsets, LongListSplit,
                         testing::Values(SplitCase{2048, {2049, 2048}}, // end of the lower block
                                         SplitCase{2049, {2048, 2049}}, // offset 1 of the new one
                                         SplitCase{0, {2049, 2048}},
                                         SplitCase{4095, {2048, 2049}}));

TEST(LongList, AppendingToAFullBlockStartsANewOneWithoutSplitting) {
    LongListModel m;
    m.AppendMany(0, 4097);
    EXPECT_EQ(m.BlockCounts(), Counts({4096, 1}));
    EXPECT_EQ(m.List().Collection().BlockCapacity(1), 4096);
}

TEST(LongList, DeletingTheOnlyItemKeepsOneEmptyBlock) {
    LongListModel m;
    m.Append(1);
    m.Delete(0);
    EXPECT_EQ(m.BlockCounts(), Counts({0}));
    EXPECT_EQ(m.List().Collection().BlockCapacity(0), 4096);
    m.Append(2);
}

TEST(LongList, AnEmptiedBlockIsDropped) {
    LongListModel m;
    m.AppendMany(0, 4097);
    m.Delete(4096);
    EXPECT_EQ(m.BlockCounts(), Counts({4096}));
    m.AppendMany(5000, 4097);
    m.Delete(0); // blocks 4095, 4096, 1
    m.DeleteMany(0, 4095);
    EXPECT_EQ(m.BlockCounts(), Counts({4096, 1}));
}

// The disposer sees every removed item exactly once: on Delete, Clear and destruction.
std::vector<void*> g_disposed;
void RecordDisposal(void* item) {
    g_disposed.push_back(item);
}

TEST(LongList, DisposerRunsForEveryRemovedItem) {
    g_disposed.clear();
    {
        TLongList list;
        list.SetOnFreeItem(&RecordDisposal);
        for (std::uintptr_t i = 0; i < 5000; ++i)
            list.Add(Token(i));
        list.Delete(1);
        ASSERT_EQ(g_disposed, std::vector<void*>({Token(1)}));
        list.Clear();
        EXPECT_EQ(g_disposed.size(), 5000u);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.Collection().BlockCount(), 1);
        EXPECT_EQ(list.Collection().BlockCapacity(0), 4096);
        list.Add(Token(1));
        list.Add(Token(2));
        g_disposed.clear();
    }
    EXPECT_EQ(g_disposed, std::vector<void*>({Token(1), Token(2)}));
}

TEST(LongList, FreeItemsDisposesButKeepsTheItems) {
    g_disposed.clear();
    TLongList list;
    list.Add(Token(1));
    list.FreeItems(); // no disposer: nothing happens
    EXPECT_TRUE(g_disposed.empty());
    list.SetOnFreeItem(&RecordDisposal);
    list.FreeItems();
    EXPECT_EQ(g_disposed, std::vector<void*>({Token(1)}));
    EXPECT_EQ(list.Count(), 1);
    list.SetOnFreeItem(nullptr);
}

void ThrowingDisposal(void*) {
    throw std::runtime_error("cannot dispose");
}

TEST(LongList, AFailingDisposerSetsStatusMinus10) {
    TLongList list;
    list.SetOnFreeItem(&ThrowingDisposal);
    list.Add(Token(1));
    list.Add(Token(2));
    list.Delete(0);
    EXPECT_EQ(list.Status(), TLongList::kStatusRemoveError);
    EXPECT_EQ(list.Count(), 1);
    list.SetStatus(0);
    list.Clear();
    EXPECT_EQ(list.Status(), TLongList::kStatusRemoveError);
    EXPECT_EQ(list.Count(), 0);
    list.SetOnFreeItem(nullptr);
}

// Small limits show the growth steps and the ceilings: a table of 2 growing by 2 up to 5,
// blocks of 8 growing by 8 up to 20 (8, 16, 20: the last step is cut at the ceiling).
constexpr TCollectionLimits kSmall{2, 2, 5, 8, 8, 20};

TEST(LongList, TableGrowsFirstThenTheTargetBlockUpToTheCeiling) {
    LongListModel m(kSmall);
    for (std::uintptr_t i = 0; i < 40; ++i)
        m.Append(i);
    EXPECT_EQ(m.BlockCounts(), Counts({8, 8, 8, 8, 8}));
    EXPECT_EQ(m.List().Collection().BlockLimit(), 5);

    m.Append(40);
    EXPECT_EQ(m.BlockCounts(), Counts({8, 8, 8, 8, 9}));
    EXPECT_EQ(m.List().Collection().BlockCapacity(4), 16);

    m.Insert(3, 41); // full block in the middle with a full table: it grows instead of splitting
    EXPECT_EQ(m.BlockCounts(), Counts({9, 8, 8, 8, 9}));
    EXPECT_EQ(m.List().Collection().BlockCapacity(0), 16);

    for (std::uintptr_t i = 0; i < 11; ++i)
        m.Append(100 + i);
    EXPECT_EQ(m.List().Collection().BlockCapacity(4), 20);
    EXPECT_EQ(m.BlockCounts(), Counts({9, 8, 8, 8, 20}));
}

TEST(LongList, AnInsertionAtTheCeilingFailsAndChangesNothing) {
    LongListModel m(kSmall);
    for (std::uintptr_t i = 0; i < 52; ++i)
        m.Append(i); // 8+8+8+8+20
    ASSERT_EQ(m.BlockCounts(), Counts({8, 8, 8, 8, 20}));
    EXPECT_THROW(m.List().Add(Token(999)), TListFull);
    m.Check();
    // A full middle block still grows; once it is at the ceiling too, the insertion fails.
    for (std::uintptr_t i = 0; i < 12; ++i)
        m.Insert(0, 200 + i);
    ASSERT_EQ(m.BlockCounts(), Counts({20, 8, 8, 8, 20}));
    EXPECT_THROW(m.List().Insert(5, Token(999)), TListFull);
    EXPECT_EQ(m.List().Status(), 0);
    m.Check();
    // A block below the ceiling still grows and takes the item.
    m.Insert(25, 300);
    EXPECT_EQ(m.BlockCounts(), Counts({20, 9, 8, 8, 20}));

    // Clear keeps block 0 with the capacity it had grown to.
    m.List().Clear();
    m.Items().clear();
    m.Check();
    EXPECT_EQ(m.List().Collection().BlockCapacity(0), 20);
}

// Adding items at once or appending them without the virtual call builds the blocks that adding
// them one by one builds: behind full, split and partly filled blocks, through the growth of the
// table and of the last block.
TEST(LongList, AddItemsAndAppendBuildTheBlocksOfSingleAdds) {
    for (const std::uintptr_t before : {0u, 3u, 8u, 13u, 40u}) {
        for (const std::uintptr_t added : {0u, 1u, 5u, 8u, 11u}) {
            SCOPED_TRACE(testing::Message() << before << " items, then " << added);
            LongListModel single(kSmall), atOnce(kSmall), appended(kSmall);
            for (LongListModel* m : {&single, &atOnce, &appended}) {
                m->AppendMany(0, before);
                if (before > 0) m->Insert(0, 500);
            }
            single.AppendMany(100, added);
            atOnce.AddAtOnce(100, added);
            appended.AppendEach(100, added);
            EXPECT_EQ(atOnce.BlockCounts(), single.BlockCounts());
            EXPECT_EQ(atOnce.BlockCapacities(), single.BlockCapacities());
            EXPECT_EQ(appended.BlockCounts(), single.BlockCounts());
            EXPECT_EQ(appended.BlockCapacities(), single.BlockCapacities());
        }
    }
}

TEST(LongList, AddItemsStopsAtTheCeilingWithTheItemsBeforeIt) {
    LongListModel m(kSmall);
    m.AppendMany(0, 30);
    std::vector<void*> tokens;
    for (std::uintptr_t i = 30; i < 60; ++i)
        tokens.push_back(Token(i));
    EXPECT_THROW(m.List().AddItems(tokens.data(), 30), TListFull);
    m.Items().insert(m.Items().end(), tokens.begin(), tokens.begin() + 22); // 52 fit
    m.Check();
    EXPECT_EQ(m.BlockCounts(), Counts({8, 8, 8, 8, 20}));
    EXPECT_THROW(m.List().Append(Token(99)), TListFull);
    m.Check();
}

TEST(LongList, RandomEditsKeepOrderAndStructure) {
    LongListModel m;
    m.AppendMany(0, 8192);
    std::mt19937 random(20240501);
    std::uintptr_t next = 100000;
    for (int step = 0; step < 800; ++step) {
        const auto count = static_cast<std::int32_t>(m.Items().size());
        const int action = static_cast<int>(random() % 10);
        if (action < 6 || count == 0) {
            m.Insert(static_cast<std::int32_t>(random() % (count + 1)), next++);
        } else {
            m.Delete(static_cast<std::int32_t>(random() % count));
        }
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(m.List().Collection().BlockCount(), 2);
}

TEST(LongList, WalksBackwardAndForwardFindTheRightItems) {
    LongListModel m;
    m.AppendMany(0, 20000);
    TLongList& list = m.List();
    for (std::int32_t i = list.Count() - 1; i >= 0; i -= 37)
        ASSERT_EQ(list.Get(i), Token(i));
    for (const std::int32_t i : {19999, 0, 12288, 4095, 4096, 8191, 16384})
        ASSERT_EQ(list.Get(i), Token(static_cast<std::uintptr_t>(i)));
}

} // namespace
