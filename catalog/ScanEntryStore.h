#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "catalog/FileEntry.h"

// The room of the scan list's entries: the records in blocks of fixed size and their full paths
// one after the other in blocks of characters, so that storing an entry allocates nothing most
// of the time. Entries keep their place until Clear, which frees everything at once.
class TScanEntryStore {
public:
    TScanEntryStore() = default;
    TScanEntryStore(const TScanEntryStore&) = delete;
    TScanEntryStore& operator=(const TScanEntryStore&) = delete;

    // A new entry whose Name is prefix + name (and NameOffset the length of prefix); the other
    // fields are left at their defaults. std::bad_alloc when there is no room.
    TFileEntry* Add(std::string_view prefix, std::string_view name);
    // Drops every entry.
    void Clear();

private:
    std::vector<std::unique_ptr<TFileEntry[]>> m_entryBlocks;
    std::size_t m_entriesLeft = 0; // unused records in the last block
    std::vector<std::unique_ptr<char[]>> m_nameBlocks;
    char* m_nameSpace = nullptr; // unused characters of the last block
    std::size_t m_nameSpaceLeft = 0;
};
