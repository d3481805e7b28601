#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "catalog/FileEntry.h"
#include "platform/LargeBlock.h"

// The room of the scan list's entries: the records one after the other in large blocks and their
// names likewise in blocks of characters, so that storing an entry allocates nothing most of the
// time and a large medium costs few page faults. Everything stays in place until Clear.
class TScanEntryStore {
public:
    // The bytes that can be read behind every name kept, so that names can be read a word at a
    // time.
    static constexpr std::size_t kNameSlack = 8;

    TScanEntryStore() = default;
    TScanEntryStore(const TScanEntryStore&) = delete;
    TScanEntryStore& operator=(const TScanEntryStore&) = delete;

    // A new entry in parent (nil for the record of the walked directory) with a copy of name;
    // the other fields are left at their defaults. Throws std::bad_alloc when there is no room.
    TFileEntry* Add(const TFileEntry* parent, std::string_view name);
    // Drops everything.
    void Clear();

private:
    std::string_view Keep(std::string_view text);

    std::vector<platform::LargeBlock> m_entryBlocks;
    std::size_t m_entriesLeft = 0; // unused records in the last block
    std::vector<platform::LargeBlock> m_textBlocks;
    char* m_textSpace = nullptr; // unused characters of the last block
    std::size_t m_textSpaceLeft = 0;
};
