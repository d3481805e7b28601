#include "catalog/FileEntry.h"

#include <algorithm>
#include <limits>
#include <new>

void DisposeFileEntry(void* item) { delete static_cast<TFileEntry*>(item); }

TFileRef TFileList::Get(std::int32_t index) const {
    const Slot& slot = m_entries[static_cast<std::size_t>(index)];
    return {std::string_view(m_names.data() + slot.NameOffset, slot.NameLength), slot.Size,
            slot.Time, slot.Attr};
}

void TFileList::Add(std::string_view name, std::uint64_t size, platform::DosStamp time,
                    std::uint8_t attr) {
    if (m_names.size() + name.size() + 1 > std::numeric_limits<std::uint32_t>::max() ||
        m_entries.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::bad_alloc();
    // All room first: a failing request leaves the list as it was.
    if (m_entries.size() == m_entries.capacity()) m_entries.reserve(m_entries.size() * 2 + 4);
    const std::size_t needed = m_names.size() + name.size() + 1;
    if (needed > m_names.capacity()) m_names.reserve(std::max(needed, m_names.capacity() * 2));
    const auto offset = static_cast<std::uint32_t>(m_names.size());
    m_names.append(name);
    m_names.push_back('\0');
    m_entries.push_back({size, time, offset, static_cast<std::uint32_t>(name.size()), attr});
}

void TFileList::ShrinkToFit() {
    m_entries.shrink_to_fit();
    m_names.shrink_to_fit();
}

std::size_t TFileList::CapacityBytes() const {
    return m_entries.capacity() * sizeof(Slot) + m_names.capacity();
}
