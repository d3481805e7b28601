/*
 * Exposes a directory list by index, leaving entry 0 out of the count and the lookups.
 */
#include "search/DirSource.h"

#include "catalog/LongList.h"

// Entry 0 is not counted: a list of 5 gives 4, and an empty list gives 0, not -1.
std::int32_t TDirListSource::ItemCount() const {
    return m_dirList.Count() > 0 ? m_dirList.Count() - 1 : 0;
}

const char* TDirListSource::ItemName(std::int32_t index) const {
    const TDirItem* dir = index >= 1 ? m_dirList.Dir(index) : nullptr;
    return dir ? dir->Name.c_str() : nullptr;
}

const TFileList* TDirListSource::ItemFiles(std::int32_t index) const {
    const TDirItem* dir = index >= 1 ? m_dirList.Dir(index) : nullptr;
    return dir ? dir->Files.get() : nullptr;
}

std::int32_t TDirListSource::ItemLevel(std::int32_t index) const {
    const TDirItem* dir = index >= 1 ? m_dirList.Dir(index) : nullptr;
    return dir ? dir->Level : 0;
}
