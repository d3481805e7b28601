#include "catalog/FileEntry.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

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

namespace {

constexpr std::size_t kMaxEntries = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kMaxNamesBytes = std::numeric_limits<std::uint32_t>::max();

} // namespace

void TFileList::Reserve(std::size_t entries, std::size_t nameBytes) {
    if (entries > kMaxEntries || nameBytes > kMaxNamesBytes) throw std::bad_alloc();
    if (entries > m_entries.capacity()) m_entries.reserve(entries);
    if (nameBytes > m_namesCapacity) {
        auto names = std::make_unique_for_overwrite<char[]>(nameBytes);
        if (m_namesSize > 0) std::memcpy(names.get(), m_names.get(), m_namesSize);
        m_names = std::move(names);
        m_namesCapacity = nameBytes;
    }
}

void TFileList::Grow(std::size_t maxName) {
    const std::size_t needed = m_namesSize + maxName + 2;
    if (needed > kMaxNamesBytes || m_entries.size() >= kMaxEntries) throw std::bad_alloc();
    // Doubling; all room is requested before anything changes.
    const std::size_t entries = m_entries.size() < m_entries.capacity()
                                    ? m_entries.capacity()
                                    : std::min(2 * m_entries.size() + 16, kMaxEntries);
    const std::size_t nameBytes =
        needed <= m_namesCapacity
            ? m_namesCapacity
            : std::min(std::max(needed, 2 * m_namesCapacity + 256), kMaxNamesBytes);
    Reserve(entries, nameBytes);
}

void TFileList::Clear() {
    m_entries.clear();
    m_namesSize = 0;
}

std::size_t TFileList::CapacityBytes() const {
    return m_entries.capacity() * sizeof(Slot) + m_namesCapacity;
}
