#include "catalog/ScanEntryStore.h"

#include <cstring>
#include <new>
#include <type_traits>

// Records are made in place and never destroyed one by one.
static_assert(std::is_trivially_destructible_v<TFileEntry>);

namespace {

constexpr std::size_t kEntriesPerBlock = platform::LargeBlock::kUnit / sizeof(TFileEntry);

} // namespace

std::string_view TScanEntryStore::Keep(std::string_view text) {
    if (m_textSpaceLeft < text.size() + kNameSlack || !m_textSpace) {
        m_textBlocks.reserve(m_textBlocks.size() + 1);
        m_textBlocks.emplace_back(text.size() + kNameSlack);
        m_textSpace = m_textBlocks.back().Data();
        m_textSpaceLeft = m_textBlocks.back().Size();
    }
    std::memcpy(m_textSpace, text.data(), text.size());
    const std::string_view kept(m_textSpace, text.size());
    m_textSpace += text.size();
    m_textSpaceLeft -= text.size();
    return kept;
}

TFileEntry* TScanEntryStore::Add(const TFileEntry* parent, std::string_view name) {
    // Room for the record first: a failing request changes nothing.
    if (m_entriesLeft == 0) {
        m_entryBlocks.reserve(m_entryBlocks.size() + 1);
        m_entryBlocks.emplace_back(kEntriesPerBlock * sizeof(TFileEntry));
        m_entriesLeft = kEntriesPerBlock;
    }
    const std::string_view kept = Keep(name);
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
    m_textSpace = nullptr;
    m_textSpaceLeft = 0;
}
