/*
 * Manages the memory of a directory's file list: slots first, name bytes behind them. Allocate and
 * PlaceArrays set up the arrays of an empty list, and CopyEntries fills them with plain memory
 * copies, which works because slots hold offsets into the names, not pointers. Grow picks larger
 * capacities and passes them to Reserve, which completes a new list before moving it in.
 */
#include "catalog/FileEntry.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace {

// Count() returns a signed 32-bit number and a slot keeps its name offset in 32 unsigned bits;
// these limits keep both from overflowing.
constexpr std::size_t kMaxEntries = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kMaxNamesBytes = std::numeric_limits<std::uint32_t>::max();

} // namespace

TFileList::TFileList(const TFileList& other) {
    Allocate(other.m_count, other.m_namesSize);
    CopyEntries(other);
}

TFileList::TFileList(TFileList&& other) {
    // Slots without a block lie inside other's own allocation, so taking the pointers would leave
    // them dangling once other is deleted.
    if (!other.m_block && other.m_slots) { // the arrays of a compact copy stay with it
        Allocate(other.m_count, other.m_namesSize);
        CopyEntries(other);
        other.Clear();
        return;
    }
    m_block = std::move(other.m_block);
    m_slots = std::exchange(other.m_slots, nullptr);
    m_names = std::exchange(other.m_names, nullptr);
    m_count = std::exchange(other.m_count, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_namesSize = std::exchange(other.m_namesSize, 0);
    m_namesCapacity = std::exchange(other.m_namesCapacity, 0);
}

TFileList& TFileList::operator=(TFileList&& other) {
    // Whatever may throw happens here, before this list changes; after the swaps, moved frees the
    // old block. Moving a list onto itself keeps its entries.
    TFileList moved(std::move(other));
    std::swap(m_block, moved.m_block);
    std::swap(m_slots, moved.m_slots);
    std::swap(m_names, moved.m_names);
    std::swap(m_count, moved.m_count);
    std::swap(m_capacity, moved.m_capacity);
    std::swap(m_namesSize, moved.m_namesSize);
    std::swap(m_namesCapacity, moved.m_namesCapacity);
    return *this;
}

std::unique_ptr<TFileList> TFileList::CompactCopy(const TFileList& other) {
    // The slots start right behind the list object, so its size must keep them aligned.
    static_assert(sizeof(TFileList) % alignof(Slot) == 0);
    void* memory =
        ::operator new(sizeof(TFileList) + other.m_count * sizeof(Slot) + other.m_namesSize);
    std::unique_ptr<TFileList> copy(::new (memory) TFileList());
    copy->PlaceArrays(reinterpret_cast<std::byte*>(copy.get() + 1), other.m_count,
                      other.m_namesSize);
    copy->CopyEntries(other);
    return copy;
}

void TFileList::Allocate(std::size_t entries, std::size_t nameBytes) {
    m_block = std::make_unique_for_overwrite<std::byte[]>(entries * sizeof(Slot) + nameBytes);
    PlaceArrays(m_block.get(), entries, nameBytes);
}

void TFileList::PlaceArrays(std::byte* memory, std::size_t entries, std::size_t nameBytes) {
    // Slots are 8-byte aligned and a multiple of 8 long, so the names follow them directly.
    static_assert(sizeof(Slot) % alignof(Slot) == 0);
    m_slots = reinterpret_cast<Slot*>(memory);
    m_names = reinterpret_cast<char*>(memory + entries * sizeof(Slot));
    m_capacity = entries;
    m_namesCapacity = nameBytes;
}

void TFileList::CopyEntries(const TFileList& other) {
    // A list without arrays has null pointers, which memcpy must not get even for zero bytes.
    if (other.m_count > 0) std::memcpy(m_slots, other.m_slots, other.m_count * sizeof(Slot));
    if (other.m_namesSize > 0) std::memcpy(m_names, other.m_names, other.m_namesSize);
    m_count = other.m_count;
    m_namesSize = other.m_namesSize;
}

void TFileList::Reserve(std::size_t entries, std::size_t nameBytes) {
    if (entries > kMaxEntries || nameBytes > kMaxNamesBytes) throw std::bad_alloc();
    if (entries <= m_capacity && nameBytes <= m_namesCapacity) return;
    TFileList grown;
    // The maxima keep one capacity from shrinking when only the other has to grow.
    grown.Allocate(std::max(entries, m_capacity), std::max(nameBytes, m_namesCapacity));
    grown.CopyEntries(*this);
    *this = std::move(grown);
}

void TFileList::Grow(std::size_t maxName) {
    // The 2 covers the attribute byte and the zero. On an empty list a 10-byte name needs 12,
    // giving 16 slots and 256 name bytes; the 17th entry raises the slots to 48.
    const std::size_t needed = m_namesSize + maxName + 2;
    if (needed > kMaxNamesBytes || m_count >= kMaxEntries) throw std::bad_alloc();
    // Doubling; all room is requested before anything changes.
    const std::size_t entries =
        m_count < m_capacity ? m_capacity : std::min(2 * m_count + 16, kMaxEntries);
    const std::size_t nameBytes =
        needed <= m_namesCapacity
            ? m_namesCapacity
            : std::min(std::max(needed, 2 * m_namesCapacity + 256), kMaxNamesBytes);
    Reserve(entries, nameBytes);
}

void TFileList::Clear() {
    m_count = 0;
    m_namesSize = 0;
}

std::size_t TFileList::CapacityBytes() const {
    // Counts room, not use, so Clear does not lower it.
    return m_capacity * sizeof(Slot) + m_namesCapacity;
}
