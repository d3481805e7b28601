/*
 * Adds and drops the blocks behind the inline Add: one kind holds a fixed number of records, the
 * other holds names and is made for at least the name that did not fit. Name bytes left over in a
 * full block stay unused.
 */
#include "catalog/ScanEntryStore.h"

#include <type_traits>

// Records are made in place and never destroyed one by one.
static_assert(std::is_trivially_destructible_v<TFileEntry>);

namespace {

constexpr std::size_t kEntriesPerBlock = platform::LargeBlock::kUnit / sizeof(TFileEntry);

} // namespace

std::string_view TScanEntryStore::KeepWalkedDirName(std::string_view name) {
    // A deque does not move its elements when it grows at the end, so views handed out earlier
    // stay valid.
    return m_walkedDirNames.emplace_back(name);
}

void TScanEntryStore::AddEntryBlock() {
    m_entryBlocks.reserve(m_entryBlocks.size() + 1);
    m_entryBlocks.emplace_back(kEntriesPerBlock * sizeof(TFileEntry));
    m_nextEntry = reinterpret_cast<TFileEntry*>(m_entryBlocks.back().Data());
    m_entriesLeft = kEntriesPerBlock;
}

void TScanEntryStore::AddTextBlock(std::size_t room) {
    // Taken before the new block exists, because TextUsed works out the last block's length from
    // m_textNext, which moves below.
    const std::size_t lastUsed = m_textBlocks.empty() ? 0 : TextUsed(m_textBlocks.size() - 1);
    m_textBlocks.reserve(m_textBlocks.size() + 1);
    m_textUsed.reserve(m_textBlocks.size());
    platform::LargeBlock& added = m_textBlocks.emplace_back(room);
    if (m_textBlocks.size() > 1) m_textUsed.push_back(lastUsed); // reserved: cannot fail
    m_textNext = added.Data();
    m_textEnd = added.Data() + added.Size();
}

void TScanEntryStore::Clear() {
    m_entryBlocks.clear();
    m_nextEntry = nullptr;
    m_entriesLeft = 0;
    m_textBlocks.clear();
    m_textUsed.clear();
    m_textNext = m_textEnd = nullptr;
    m_longestName = 0;
    m_walkedDirNames.clear();
}
