#include "catalog/ScanEntryStore.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kEntriesPerBlock = 4096;
constexpr std::size_t kTextBlockSize = 256 * 1024;

} // namespace

std::string_view TScanEntryStore::Keep(std::string_view text) {
    if (m_textSpaceLeft < text.size() || !m_textSpace) {
        const std::size_t size = std::max(kTextBlockSize, text.size());
        m_textBlocks.reserve(m_textBlocks.size() + 1);
        m_textBlocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_textSpace = m_textBlocks.back().get();
        m_textSpaceLeft = size;
    }
    std::memcpy(m_textSpace, text.data(), text.size());
    const std::string_view kept(m_textSpace, text.size());
    m_textSpace += text.size();
    m_textSpaceLeft -= text.size();
    return kept;
}

TFileEntry* TScanEntryStore::Add(std::string_view dir, std::string_view name) {
    // Room for the record first: a failing request changes nothing.
    if (m_entriesLeft == 0) {
        m_entryBlocks.reserve(m_entryBlocks.size() + 1);
        m_entryBlocks.push_back(std::make_unique<TFileEntry[]>(kEntriesPerBlock));
        m_entriesLeft = kEntriesPerBlock;
    }
    const std::string_view kept = Keep(name);
    TFileEntry* entry = &m_entryBlocks.back()[kEntriesPerBlock - m_entriesLeft--];
    entry->Dir = dir;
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
