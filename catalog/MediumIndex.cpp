#include "catalog/MediumIndex.h"

#include <algorithm>
#include <limits>
#include <new>

void TMediumIndex::AddDir(std::uint8_t level, std::string_view name) {
    const std::size_t offset = m_dirNames.size();
    const std::size_t needed = offset + name.size() + 1;
    if (needed > std::numeric_limits<std::uint32_t>::max() ||
        m_dirs.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::bad_alloc();
    // All room first, doubling: a failing request leaves the index as it was.
    if (m_dirs.size() == m_dirs.capacity()) m_dirs.reserve(2 * m_dirs.size() + 16);
    if (needed > m_dirNames.capacity())
        m_dirNames.reserve(std::max(needed, 2 * m_dirNames.capacity()));
    m_dirNames.append(name);
    m_dirNames += '\0';
    m_dirs.push_back({static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(name.size()),
                      m_files.Count(), FirstFileNameBegin(), level});
}

std::uint32_t TMediumIndex::FileNamesEnd() const {
    // The offsets fit: a file list keeps its names within 32 bits.
    const std::int32_t files = m_files.Count();
    if (files == 0) return 0;
    const std::string_view last = m_files.Name(files - 1);
    return static_cast<std::uint32_t>(last.data() + last.size() - m_files.Name(0).data());
}

std::uint32_t TMediumIndex::FirstFileNameBegin() const {
    // Each name is followed by its zero and the next entry's attribute byte.
    return m_files.Count() == 0 ? 0 : FileNamesEnd() + 2;
}

std::string_view TMediumIndex::FileNames(std::int32_t dir) const {
    const TDirSlot& slot = Slot(dir);
    if (FirstFile(dir + 1) == slot.FirstFile) return {};
    const std::uint32_t end = dir < DirCount() ? Slot(dir + 1).FileNamesBegin - 2 : FileNamesEnd();
    return std::string_view(m_files.Name(0).data() + slot.FileNamesBegin,
                            end - slot.FileNamesBegin);
}

void TMediumIndex::Clear() {
    m_dirs.clear();
    m_dirNames.clear();
    m_files.Clear();
}
