#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "catalog/FileEntry.h"

// The room of the scan list's entries: the records in blocks of fixed size, their names and the
// paths of their directories one after the other in blocks of characters, so that storing an
// entry allocates nothing most of the time. Everything stays in place until Clear.
class TScanEntryStore {
public:
    TScanEntryStore() = default;
    TScanEntryStore(const TScanEntryStore&) = delete;
    TScanEntryStore& operator=(const TScanEntryStore&) = delete;

    // A copy of text that stays valid until Clear (a directory's path for the entries in it).
    std::string_view Keep(std::string_view text);
    // A new entry in dir (from Keep) with a copy of name; the other fields are left at their
    // defaults. Both throw std::bad_alloc when there is no room.
    TFileEntry* Add(std::string_view dir, std::string_view name);
    // Drops everything.
    void Clear();

private:
    std::vector<std::unique_ptr<TFileEntry[]>> m_entryBlocks;
    std::size_t m_entriesLeft = 0; // unused records in the last block
    std::vector<std::unique_ptr<char[]>> m_textBlocks;
    char* m_textSpace = nullptr; // unused characters of the last block
    std::size_t m_textSpaceLeft = 0;
};
