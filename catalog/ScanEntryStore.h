#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/FileEntry.h"
#include "platform/LargeBlock.h"

// The room of the scan list's entries: the records one after the other in large blocks and their
// names likewise in blocks of characters, so that storing an entry allocates nothing most of the
// time and a large medium costs few page faults. Everything stays in place until Clear.
class TScanEntryStore {
public:
    // Every name kept ends with a zero byte followed by at least this many readable bytes, and
    // the names of a block lie one after the other with as many zero bytes behind the last:
    // names can be read a word at a time, and a block's names as one run of text.
    static constexpr std::size_t kNameSlack = 16;

    TScanEntryStore() = default;
    TScanEntryStore(const TScanEntryStore&) = delete;
    TScanEntryStore& operator=(const TScanEntryStore&) = delete;

    // A copy of entry with a copy of its name; entry.Parent is nil for the record of the walked
    // directory. Throws std::bad_alloc when there is no room.
    TFileEntry* Add(const TFileEntry& entry) {
        // Room for the record first: a failing request changes nothing.
        if (m_entriesLeft == 0) AddEntryBlock();
        TFileEntry* const stored = new (m_nextEntry) TFileEntry(entry);
        stored->Name = entry.Parent ? Keep(entry.Name) : KeepWalkedDirName(entry.Name);
        ++m_nextEntry;
        --m_entriesLeft;
        return stored;
    }
    // Drops everything.
    void Clear();

    // Calls visit(std::string_view) with the names of the entries that have a parent, in
    // runs: each name followed by its zero byte, kNameSlack zero bytes behind each run.
    template <class Visit> void ForEachNameRun(Visit&& visit) const {
        for (std::size_t block = 0; block < m_textBlocks.size(); ++block)
            visit(std::string_view(m_textBlocks[block].Data(), TextUsed(block)));
    }
    // The length of the longest of those names (0 when there is none).
    std::size_t LongestName() const { return m_longestName; }

private:
    std::string_view Keep(std::string_view text) {
        if (static_cast<std::size_t>(m_textEnd - m_textNext) < text.size() + 1 + kNameSlack)
            AddTextBlock(text.size() + 1 + kNameSlack);
        // The block's bytes start zeroed: the zero behind the name is there already.
        char* const space = m_textNext;
        std::memcpy(space, text.data(), text.size());
        m_textNext += text.size() + 1;
        m_longestName = std::max(m_longestName, text.size());
        return std::string_view(space, text.size());
    }
    std::string_view KeepWalkedDirName(std::string_view name);
    void AddEntryBlock();
    void AddTextBlock(std::size_t room);
    std::size_t TextUsed(std::size_t block) const {
        return block + 1 < m_textBlocks.size()
                   ? m_textUsed[block]
                   : static_cast<std::size_t>(m_textNext - m_textBlocks[block].Data());
    }

    std::vector<platform::LargeBlock> m_entryBlocks;
    TFileEntry* m_nextEntry = nullptr; // the next unused record in the last block
    std::size_t m_entriesLeft = 0;     // unused records in the last block
    std::vector<platform::LargeBlock> m_textBlocks;
    std::vector<std::size_t> m_textUsed; // bytes of each text block but the last that hold names
    char* m_textNext = nullptr;          // the unused bytes of the last text block
    char* m_textEnd = nullptr;
    std::size_t m_longestName = 0;
    std::deque<std::string> m_walkedDirNames; // the names of entries without a parent
};
