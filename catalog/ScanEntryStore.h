#pragma once

#include <cstddef>
#include <deque>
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
    static constexpr std::size_t kNameSlack = 8;

    TScanEntryStore() = default;
    TScanEntryStore(const TScanEntryStore&) = delete;
    TScanEntryStore& operator=(const TScanEntryStore&) = delete;

    // A new entry in parent (nil for the record of the walked directory) with a copy of name;
    // the other fields are left at their defaults. Throws std::bad_alloc when there is no room.
    TFileEntry* Add(const TFileEntry* parent, std::string_view name);
    // Drops everything.
    void Clear();

    // Calls visit(std::string_view) with the names of the entries that have a parent, in
    // runs: each name followed by its zero byte, kNameSlack zero bytes behind each run.
    template <class Visit> void ForEachNameRun(Visit&& visit) const {
        for (std::size_t block = 0; block < m_textBlocks.size(); ++block)
            visit(std::string_view(m_textBlocks[block].Data(), m_textUsed[block]));
    }
    // The length of the longest of those names (0 when there is none).
    std::size_t LongestName() const { return m_longestName; }

private:
    std::string_view Keep(std::string_view text);

    std::vector<platform::LargeBlock> m_entryBlocks;
    std::size_t m_entriesLeft = 0; // unused records in the last block
    std::vector<platform::LargeBlock> m_textBlocks;
    std::vector<std::size_t> m_textUsed; // bytes of each text block that hold names
    std::size_t m_longestName = 0;
    std::deque<std::string> m_walkedDirNames; // the names of entries without a parent
};
