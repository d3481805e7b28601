#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "catalog/FileEntry.h"
#include "catalog/Outline.h"

// Thrown by an insertion when the collection has reached its ceilings (8191 blocks, the target
// block at 16383 items): the item cannot be stored, which callers treat like lack of memory.
class TListFull : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "long list full"; }
};

// Sizes of a TBigCollection: the block table starts with FirstBlockLimit descriptors and grows
// by BlockLimitStep up to MaxBlockLimit; a block holds FirstBlockCapacity pointers and, once the
// table cannot grow, grows by BlockCapacityStep up to MaxBlockCapacity. The defaults keep every
// array below 64 KB; tests pass small values to reach the ceilings.
struct TCollectionLimits {
    std::int32_t FirstBlockLimit = 1024;
    std::int32_t BlockLimitStep = 1024;
    std::int32_t MaxBlockLimit = 8191;
    std::int32_t FirstBlockCapacity = 4096;
    std::int32_t BlockCapacityStep = 4096;
    std::int32_t MaxBlockCapacity = 16383;
};

// A table of blocks of item pointers addressed by one 32-bit position over all blocks. Every
// memory request of an operation is made before anything changes, so a failing insertion
// leaves the structure as it was.
class TBigCollection {
public:
    explicit TBigCollection(const TCollectionLimits& limits = {});
    TBigCollection(const TBigCollection&) = delete;
    TBigCollection& operator=(const TBigCollection&) = delete;

    std::int32_t Count() const { return m_count; }
    std::int32_t BlockCount() const { return m_blockCount; }
    std::int32_t BlockLimit() const { return m_blockLimit; }
    std::int32_t BlockItemCount(std::int32_t block) const { return m_blocks[block].Count; }
    std::int32_t BlockCapacity(std::int32_t block) const { return m_blocks[block].Capacity; }

    // The item at index, nil when the index is out of range. An index in the block found last
    // is looked up here, without a call.
    void* GetItem(std::int32_t index) const {
        if (index < 0 || index >= m_count) return nullptr;
        const Block& cached = m_blocks[m_cachedBlock];
        const std::int32_t offset = index - m_cachedFirstIndex;
        return offset >= 0 && offset < cached.Count ? cached.Items[offset] : ItemElsewhere(index);
    }
    // Calls visit(item) for every item from index 0 upward, block by block.
    template <class Visit> void ForEachItem(Visit&& visit) const {
        for (std::int32_t b = 0; b < m_blockCount; ++b)
            for (std::int32_t i = 0; i < m_blocks[b].Count; ++i)
                visit(m_blocks[b].Items[i]);
    }
    // Stores item at index without range check (the caller has just found the index).
    void PutItem(std::int32_t index, void* item);
    // InsertItem(Count, item), without a call while the last block has room.
    void AppendItem(void* item) {
        Block& last = m_blocks[m_blockCount - 1];
        if (last.Count == last.Capacity) {
            InsertItem(m_count, item);
            return;
        }
        last.Items[last.Count++] = item;
        ++m_count;
        RememberBlock(m_blockCount - 1, m_count - last.Count);
    }
    // Inserts item at index (index == Count appends). False when the index is out of range;
    // std::bad_alloc (TListFull at the ceilings) when it cannot be stored. Unchanged then.
    bool InsertItem(std::int32_t index, void* item);
    // InsertItem(Count, item) for each of count items in turn, with the blocks filled by copying:
    // the blocks come out as those appends make them. std::bad_alloc (TListFull at the ceilings)
    // passes to the caller with the items before the failing one appended.
    void AppendItems(void* const* items, std::int32_t count);
    // Removes the item at index; false when the index is out of range. An emptied block is
    // dropped unless it is the only one.
    bool RemoveItem(std::int32_t index) noexcept;
    // Drops all items and every block but block 0, which keeps its capacity.
    void RemoveAll() noexcept;

private:
    struct Block {
        std::int32_t Count = 0;
        std::int32_t Capacity = 0;
        std::unique_ptr<void*[]> Items;
    };
    struct Location {
        std::int32_t Block;
        std::int32_t Offset;
    };

    // Block and offset of 0 <= index < Count. Starts from the block found last, so walks over
    // consecutive indexes cost nothing per block.
    Location FindBlock(std::int32_t index) const;
    // GetItem for a valid index outside the block found last.
    void* ItemElsewhere(std::int32_t index) const;
    void RememberBlock(std::int32_t block, std::int32_t firstIndex) const {
        m_cachedBlock = block;
        m_cachedFirstIndex = firstIndex;
    }

    TCollectionLimits m_limits;
    std::int32_t m_count = 0;
    std::int32_t m_blockCount = 1;
    std::int32_t m_blockLimit = 0;
    std::unique_ptr<Block[]> m_blocks;
    mutable std::int32_t m_cachedBlock = 0;      // block found last
    mutable std::int32_t m_cachedFirstIndex = 0; // its first item's index
};

// A list with a 32-bit index over a TBigCollection. The list does not own its items by itself:
// OnFreeItem, when set, disposes of each item that is removed. Status keeps the result of the
// last failing operation (a successful one does not reset it).
class TLongList {
public:
    using TFreeItemProc = void (*)(void* item);

    static constexpr std::int16_t kStatusOk = 0;
    static constexpr std::int16_t kStatusIndexError = -2;   // index out of range
    static constexpr std::int16_t kStatusRemoveError = -10; // a disposer failed in Delete/Clear
    static constexpr std::int16_t kStatusCommentError = -1; // SetComment of the remark store

    explicit TLongList(const TCollectionLimits& limits = {}) : m_collection(limits) {}
    virtual ~TLongList();
    TLongList(const TLongList&) = delete;
    TLongList& operator=(const TLongList&) = delete;

    std::int32_t Count() const { return m_collection.Count(); }
    // The item at index; nil when out of range (index >= Count also sets Status to -2).
    void* Get(std::int32_t index);
    // The item at index, nil when out of range; leaves Status alone.
    void* At(std::int32_t index) const { return m_collection.GetItem(index); }
    // Stores item at a valid index without disposing of the old one and without range check.
    void Put(std::int32_t index, void* item) { m_collection.PutItem(index, item); }

    // Insert(Count, item); the new index, or -1 when Status is not 0 afterwards.
    virtual std::int32_t Add(void* item);
    // Insert(Count, item) without the virtual call: std::bad_alloc (TListFull at the ceilings)
    // passes to the caller with the list unchanged.
    void Append(void* item) { m_collection.AppendItem(item); }
    // Adds count items in turn, without a call per item (see TBigCollection::AppendItems).
    void AddItems(void* const* items, std::int32_t count) {
        m_collection.AppendItems(items, count);
    }
    // index outside 0..Count: Status -2, nothing inserted. std::bad_alloc (TListFull at the
    // ceilings) passes to the caller with the list unchanged.
    virtual void Insert(std::int32_t index, void* item);
    // index outside 0..Count-1: Status -2. Otherwise disposes of the item and removes it.
    virtual void Delete(std::int32_t index);
    // Disposes of every item and empties the list.
    virtual void Clear();
    // Calls OnFreeItem for every item from index 0 upward; the items stay in the list.
    void FreeItems();

    std::int16_t Status() const { return m_status; }
    void SetStatus(std::int16_t status) { m_status = status; }
    void SetOnFreeItem(TFreeItemProc proc) { m_onFreeItem = proc; }
    const TBigCollection& Collection() const { return m_collection; }

private:
    TBigCollection m_collection;
    std::int16_t m_status = kStatusOk;
    TFreeItemProc m_onFreeItem = nullptr;
};

// The directories of one medium as TDirItem items, each owning its file list. Whoever reads a
// medium adds one nil item first, so the root is item 1 and every directory's index equals its
// number in the tree view.
class TOutlineDirList : public TLongList {
public:
    explicit TOutlineDirList(const TCollectionLimits& limits = {});

    // Appends a directory with a copy of name. Takes over files only when it succeeds;
    // std::bad_alloc passes to the caller, which then still owns files.
    std::int32_t AddDir(std::uint8_t level, std::string_view name,
                        std::unique_ptr<TFileList>&& files);
    // The directory at index (nil when out of range or for the nil item 0).
    TDirItem* Dir(std::int32_t index) const { return static_cast<TDirItem*>(At(index)); }

    // Builds the directory tree in outline, within one update, and empties the list: each
    // directory goes under the nearest earlier one of lower level (the root under none), so an
    // empty outline numbers them like the list. The outline's items take over the file lists.
    void FillOutline(IOutline& outline);
    // "\A\B\C" for directory C in B in A; empty for the root and for an index out of range.
    std::string DirPath(std::int32_t index) const;
};

// Frees the file lists that a filled outline holds as item data and clears the data.
void FreeOutlineFiles(IOutline& outline);
