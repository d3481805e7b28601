#include "catalog/ScanEntryStore.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kEntriesPerBlock = 4096;
constexpr std::size_t kNameBlockSize = 256 * 1024;

} // namespace

TFileEntry* TScanEntryStore::Add(std::string_view prefix, std::string_view name) {
    const std::size_t length = prefix.size() + name.size();
    // Room first, for the record and for the path: a failing request changes nothing.
    if (m_entriesLeft == 0) {
        m_entryBlocks.reserve(m_entryBlocks.size() + 1);
        m_entryBlocks.push_back(std::make_unique<TFileEntry[]>(kEntriesPerBlock));
        m_entriesLeft = kEntriesPerBlock;
    }
    if (m_nameSpaceLeft < length || !m_nameSpace) {
        const std::size_t size = std::max(kNameBlockSize, length);
        m_nameBlocks.reserve(m_nameBlocks.size() + 1);
        m_nameBlocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_nameSpace = m_nameBlocks.back().get();
        m_nameSpaceLeft = size;
    }
    TFileEntry* entry = &m_entryBlocks.back()[kEntriesPerBlock - m_entriesLeft--];
    std::memcpy(m_nameSpace, prefix.data(), prefix.size());
    std::memcpy(m_nameSpace + prefix.size(), name.data(), name.size());
    entry->Name = std::string_view(m_nameSpace, length);
    entry->NameOffset = static_cast<std::uint32_t>(prefix.size());
    m_nameSpace += length;
    m_nameSpaceLeft -= length;
    return entry;
}

void TScanEntryStore::Clear() {
    m_entryBlocks.clear();
    m_entriesLeft = 0;
    m_nameBlocks.clear();
    m_nameSpace = nullptr;
    m_nameSpaceLeft = 0;
}
