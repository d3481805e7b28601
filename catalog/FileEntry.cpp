#include "catalog/FileEntry.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

void DisposeFileEntry(void* item) {
    delete static_cast<TFileEntry*>(item);
}

TFileList::TFileList(const TFileList& other)
    : m_entries(other.m_entries),
      m_names(std::make_unique_for_overwrite<char[]>(other.m_namesSize)),
      m_namesSize(other.m_namesSize), m_namesCapacity(other.m_namesSize) {
    if (m_namesSize > 0) std::memcpy(m_names.get(), other.m_names.get(), m_namesSize);
}

TFileList::TFileList(TFileList&& other) noexcept
    : m_entries(std::move(other.m_entries)), m_names(std::move(other.m_names)),
      m_namesSize(std::exchange(other.m_namesSize, 0)),
      m_namesCapacity(std::exchange(other.m_namesCapacity, 0)) {
    other.m_entries.clear();
}

TFileList& TFileList::operator=(TFileList&& other) noexcept {
    TFileList moved(std::move(other));
    std::swap(m_entries, moved.m_entries);
    std::swap(m_names, moved.m_names);
    std::swap(m_namesSize, moved.m_namesSize);
    std::swap(m_namesCapacity, moved.m_namesCapacity);
    return *this;
}

TFileRef TFileList::Get(std::int32_t index) const {
    const auto i = static_cast<std::size_t>(index);
    const Slot& slot = m_entries[i];
    // A name runs up to its zero, which lies before the next entry's attribute byte.
    const std::size_t end =
        i + 1 < m_entries.size() ? m_entries[i + 1].NameOffset - 2 : m_namesSize - 1;
    return {std::string_view(m_names.get() + slot.NameOffset, end - slot.NameOffset), slot.Size,
            slot.Time, static_cast<std::uint8_t>(m_names[slot.NameOffset - 1])};
}

void TFileList::Add(std::string_view name, std::uint64_t size, platform::DosStamp time,
                    std::uint8_t attr) {
    const std::size_t needed = m_namesSize + name.size() + 2;
    if (needed > std::numeric_limits<std::uint32_t>::max() ||
        m_entries.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::bad_alloc();
    // All room first, doubling: a failing request leaves the list as it was.
    if (m_entries.size() == m_entries.capacity()) m_entries.reserve(2 * m_entries.size() + 16);
    if (needed > m_namesCapacity) {
        const std::size_t capacity = std::max(needed, 2 * m_namesCapacity + 256);
        auto names = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_namesSize > 0) std::memcpy(names.get(), m_names.get(), m_namesSize);
        m_names = std::move(names);
        m_namesCapacity = capacity;
    }
    char* out = m_names.get() + m_namesSize;
    out[0] = static_cast<char>(attr);
    std::memcpy(out + 1, name.data(), name.size());
    out[1 + name.size()] = '\0';
    m_entries.push_back({size, time, static_cast<std::uint32_t>(m_namesSize + 1)});
    m_namesSize = needed;
}

void TFileList::Clear() {
    m_entries.clear();
    m_namesSize = 0;
}

std::size_t TFileList::CapacityBytes() const {
    return m_entries.capacity() * sizeof(Slot) + m_namesCapacity;
}
