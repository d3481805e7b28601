#include "catalog/LongList.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

std::unique_ptr<void* []> AllocateItems(std::int32_t capacity) {
    return std::unique_ptr<void*[]>(new void*[static_cast<std::size_t>(capacity)]);
}

void DisposeDirItem(void* item) {
    delete static_cast<TDirItem*>(item);
}

// Keeps an update of the outline open for its lifetime.
class OutlineUpdate {
public:
    explicit OutlineUpdate(IOutline& outline) : m_outline(outline) { m_outline.BeginUpdate(); }
    ~OutlineUpdate() { m_outline.EndUpdate(); }
    OutlineUpdate(const OutlineUpdate&) = delete;
    OutlineUpdate& operator=(const OutlineUpdate&) = delete;

private:
    IOutline& m_outline;
};

} // namespace

// ---- TBigCollection ----

TBigCollection::TBigCollection(const TCollectionLimits& limits)
    : m_limits(limits), m_blockLimit(limits.FirstBlockLimit),
      m_blocks(std::make_unique<Block[]>(static_cast<std::size_t>(limits.FirstBlockLimit))) {
    m_blocks[0].Capacity = limits.FirstBlockCapacity;
    m_blocks[0].Items = AllocateItems(limits.FirstBlockCapacity);
}

TBigCollection::Location TBigCollection::FindBlock(std::int32_t index) const {
    std::int32_t block = m_cachedBlock;
    std::int32_t first = m_cachedFirstIndex;
    while (index < first) {
        --block;
        first -= m_blocks[block].Count;
    }
    while (index >= first + m_blocks[block].Count) {
        first += m_blocks[block].Count;
        ++block;
    }
    RememberBlock(block, first);
    return {block, index - first};
}

void* TBigCollection::ItemElsewhere(std::int32_t index) const {
    const Location at = FindBlock(index);
    return m_blocks[at.Block].Items[at.Offset];
}

void TBigCollection::PutItem(std::int32_t index, void* item) {
    const Location at = FindBlock(index);
    m_blocks[at.Block].Items[at.Offset] = item;
}

bool TBigCollection::InsertItem(std::int32_t index, void* item) {
    if (index < 0 || index > m_count) return false;
    const bool appending = index == m_count;
    Location at{};
    if (appending) {
        at = {m_blockCount - 1, m_blocks[m_blockCount - 1].Count};
    } else {
        at = FindBlock(index);
    }
    std::int32_t first = index - at.Offset;

    Block* target = &m_blocks[at.Block];
    if (target->Count == target->Capacity) {
        const bool tableCanGrow = m_blockLimit < m_limits.MaxBlockLimit;
        if (m_blockCount < m_blockLimit || tableCanGrow) {
            // Request every array first; nothing changes until all of them are there.
            std::unique_ptr<Block[]> newTable;
            std::int32_t newLimit = m_blockLimit;
            if (m_blockCount == m_blockLimit) {
                newLimit = std::min(m_blockLimit + m_limits.BlockLimitStep, m_limits.MaxBlockLimit);
                newTable = std::make_unique<Block[]>(static_cast<std::size_t>(newLimit));
            }
            std::unique_ptr<void*[]> items = AllocateItems(target->Capacity);
            if (newTable) {
                std::move(m_blocks.get(), m_blocks.get() + m_blockCount, newTable.get());
                m_blocks = std::move(newTable);
                m_blockLimit = newLimit;
                target = &m_blocks[at.Block];
            }
            if (appending) {
                Block& added = m_blocks[m_blockCount];
                added.Capacity = target->Capacity;
                added.Items = std::move(items);
                ++m_blockCount;
                at = {m_blockCount - 1, 0};
                first = m_count;
            } else {
                // Split the full block: its upper half moves into a new block right behind it.
                std::move_backward(m_blocks.get() + at.Block + 1, m_blocks.get() + m_blockCount,
                                   m_blocks.get() + m_blockCount + 1);
                ++m_blockCount;
                Block& upper = m_blocks[at.Block + 1];
                const std::int32_t moved = target->Capacity / 2;
                const std::int32_t kept = target->Count - moved;
                upper.Capacity = target->Capacity;
                upper.Items = std::move(items);
                std::memcpy(upper.Items.get(), target->Items.get() + kept,
                            static_cast<std::size_t>(moved) * sizeof(void*));
                upper.Count = moved;
                target->Count = kept;
                if (at.Offset > kept) {
                    first += kept;
                    at = {at.Block + 1, at.Offset - kept};
                }
            }
            target = &m_blocks[at.Block];
        } else if (target->Capacity < m_limits.MaxBlockCapacity) {
            const std::int32_t grown =
                std::min(target->Capacity + m_limits.BlockCapacityStep, m_limits.MaxBlockCapacity);
            std::unique_ptr<void*[]> items = AllocateItems(grown);
            std::memcpy(items.get(), target->Items.get(),
                        static_cast<std::size_t>(target->Count) * sizeof(void*));
            target->Items = std::move(items);
            target->Capacity = grown;
        } else {
            throw TListFull();
        }
    }

    void** slots = target->Items.get();
    std::memmove(slots + at.Offset + 1, slots + at.Offset,
                 static_cast<std::size_t>(target->Count - at.Offset) * sizeof(void*));
    slots[at.Offset] = item;
    ++target->Count;
    ++m_count;
    RememberBlock(at.Block, first);
    return true;
}

void TBigCollection::AppendItems(void* const* items, std::int32_t count) {
    while (count > 0) {
        Block& last = m_blocks[m_blockCount - 1];
        const std::int32_t room = std::min(count, last.Capacity - last.Count);
        if (room == 0) { // a full block: a new one, or a larger one, as an insertion makes it
            InsertItem(m_count, *items++);
            --count;
            continue;
        }
        std::memcpy(last.Items.get() + last.Count, items,
                    static_cast<std::size_t>(room) * sizeof(void*));
        last.Count += room;
        m_count += room;
        items += room;
        count -= room;
    }
}

bool TBigCollection::RemoveItem(std::int32_t index) noexcept {
    if (index < 0 || index >= m_count) return false;
    const Location at = FindBlock(index);
    const std::int32_t first = index - at.Offset;
    Block& block = m_blocks[at.Block];
    --m_count;
    --block.Count;
    if (block.Count == 0 && m_blockCount > 1) {
        block.Items.reset();
        std::move(m_blocks.get() + at.Block + 1, m_blocks.get() + m_blockCount,
                  m_blocks.get() + at.Block);
        --m_blockCount;
        m_blocks[m_blockCount] = Block{};
        // The next block now sits where the dropped one was and starts at the same index.
        if (at.Block < m_blockCount)
            RememberBlock(at.Block, first);
        else
            RememberBlock(0, 0);
    } else {
        void** slots = block.Items.get();
        std::memmove(slots + at.Offset, slots + at.Offset + 1,
                     static_cast<std::size_t>(block.Count - at.Offset) * sizeof(void*));
        RememberBlock(at.Block, first);
    }
    return true;
}

void TBigCollection::RemoveAll() noexcept {
    for (std::int32_t b = m_blockCount - 1; b >= 1; --b)
        m_blocks[b] = Block{};
    m_blockCount = 1;
    m_blocks[0].Count = 0;
    m_count = 0;
    RememberBlock(0, 0);
}

// ---- TLongList ----

TLongList::~TLongList() {
    FreeItems();
}

void* TLongList::Get(std::int32_t index) {
    if (index < 0) return nullptr;
    if (index >= Count()) {
        m_status = kStatusIndexError;
        return nullptr;
    }
    return m_collection.GetItem(index);
}

std::int32_t TLongList::Add(void* item) {
    Insert(Count(), item);
    return m_status != kStatusOk ? -1 : Count() - 1;
}

void TLongList::Insert(std::int32_t index, void* item) {
    if (!m_collection.InsertItem(index, item)) m_status = kStatusIndexError;
}

void TLongList::Delete(std::int32_t index) {
    if (index < 0 || index >= Count()) {
        m_status = kStatusIndexError;
        return;
    }
    void* item = m_collection.GetItem(index);
    m_collection.RemoveItem(index);
    if (!m_onFreeItem) return;
    try {
        m_onFreeItem(item);
    } catch (...) {
        m_status = kStatusRemoveError;
    }
}

void TLongList::FreeItems() {
    if (!m_onFreeItem) return;
    const std::int32_t count = Count();
    for (std::int32_t i = 0; i < count; ++i)
        m_onFreeItem(m_collection.GetItem(i));
}

void TLongList::Clear() {
    try {
        FreeItems();
    } catch (...) {
        m_status = kStatusRemoveError;
    }
    m_collection.RemoveAll();
}

// ---- TOutlineDirList ----

TOutlineDirList::TOutlineDirList(const TCollectionLimits& limits) : TLongList(limits) {
    SetOnFreeItem(&DisposeDirItem);
}

std::int32_t TOutlineDirList::AddDir(std::uint8_t level, std::string_view name,
                                     std::unique_ptr<TFileList>&& files) {
    auto dir = std::make_unique<TDirItem>();
    dir->Level = level;
    dir->Name = name;
    Append(dir.get());
    dir->Files = std::move(files);
    dir.release(); // now owned by the list
    return Count() - 1;
}

void TOutlineDirList::FillOutline(IOutline& outline) {
    // However the filling ends, the list is empty afterwards: the file lists handed over belong
    // to the outline, the others go with their directory items.
    struct ClearAtEnd {
        TOutlineDirList& List;
        ~ClearAtEnd() { List.Clear(); }
    } clearAtEnd{*this};
    const std::int32_t count = Count();
    if (count < 2) return;
    const OutlineUpdate update(outline);
    // The directories are in tree order, so one pass places each under the nearest earlier
    // directory of lower level and appends it behind every item so far: in an empty outline,
    // item k is directory k. path holds that chain of ancestors with their item numbers; the
    // root counts as below every level, so every other directory lies in its subtree.
    struct TPathStep {
        int Level;
        std::int32_t Item;
    };
    std::vector<TPathStep> path;
    TDirItem* root = Dir(1);
    path.push_back({-1, outline.AddObject(root->Name, root->Files.get())});
    root->Files.release();
    for (std::int32_t i = 2; i < count; ++i) {
        // The directory items lie scattered over the heap: ask for the next ones early.
        if (i + 16 < count) __builtin_prefetch(Dir(i + 16));
        if (i + 8 < count) __builtin_prefetch(Dir(i + 8)->Name.data());
        TDirItem* dir = Dir(i);
        while (path.back().Level >= dir->Level)
            path.pop_back();
        const std::int32_t item =
            outline.AddChildObject(path.back().Item, dir->Name, dir->Files.get());
        dir->Files.release(); // the outline item holds the file list now
        path.push_back({dir->Level, item});
        // Disposed of at once, while it is still in the cache, rather than by the final Clear.
        delete dir;
        Put(i, nullptr);
    }
}

std::string TOutlineDirList::DirPath(std::int32_t index) const {
    if (index >= Count() || index <= 1) return {};
    std::vector<std::string_view> names; // from the directory itself up to its level-1 ancestor
    int smallestLevel = 256;
    for (std::int32_t i = index; i >= 2 && smallestLevel > 1; --i) {
        const TDirItem* dir = Dir(i);
        if (dir->Level < smallestLevel) {
            names.push_back(dir->Name);
            smallestLevel = dir->Level;
        }
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path += '\\';
        path += *it;
    }
    return path;
}

void FreeOutlineFiles(IOutline& outline) {
    const std::int32_t count = outline.ItemCount();
    for (std::int32_t i = 1; i <= count; ++i) {
        delete outline.ItemData(i);
        outline.SetItemData(i, nullptr);
    }
}
