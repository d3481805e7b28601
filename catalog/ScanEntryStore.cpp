#include "catalog/ScanEntryStore.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

// Records are made in place and never destroyed one by one.
static_assert(std::is_trivially_destructible_v<TFileEntry>);

namespace {

constexpr std::size_t kEntriesPerBlock = platform::LargeBlock::kUnit / sizeof(TFileEntry);

} // namespace

std::string_view TScanEntryStore::Keep(std::string_view text) {
    const std::size_t room = text.size() + 1 + kNameSlack;
    if (m_textBlocks.empty() || m_textBlocks.back().Size() - m_textUsed.back() < room) {
        m_textBlocks.reserve(m_textBlocks.size() + 1);
        m_textUsed.reserve(m_textBlocks.size() + 1);
        m_textBlocks.emplace_back(room);
        m_textUsed.push_back(0);
    }
    // The block's bytes start zeroed: the zero behind the name is there already.
    char* const space = m_textBlocks.back().Data() + m_textUsed.back();
    std::memcpy(space, text.data(), text.size());
    m_textUsed.back() += text.size() + 1;
    m_longestName = std::max(m_longestName, text.size());
    return std::string_view(space, text.size());
}

TFileEntry* TScanEntryStore::Add(const TFileEntry* parent, std::string_view name) {
    // Room for the record first: a failing request changes nothing.
    if (m_entriesLeft == 0) {
        m_entryBlocks.reserve(m_entryBlocks.size() + 1);
        m_entryBlocks.emplace_back(kEntriesPerBlock * sizeof(TFileEntry));
        m_entriesLeft = kEntriesPerBlock;
    }
    const std::string_view kept =
        parent ? Keep(name) : std::string_view(m_walkedDirNames.emplace_back(name));
    void* slot =
        m_entryBlocks.back().Data() + (kEntriesPerBlock - m_entriesLeft--) * sizeof(TFileEntry);
    TFileEntry* entry = new (slot) TFileEntry;
    entry->Parent = parent;
    entry->Name = kept;
    return entry;
}

void TScanEntryStore::Clear() {
    m_entryBlocks.clear();
    m_entriesLeft = 0;
    m_textBlocks.clear();
    m_textUsed.clear();
    m_longestName = 0;
    m_walkedDirNames.clear();
}
