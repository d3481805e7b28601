#include "platform/LargeBlock.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace platform {

LargeBlock::LargeBlock(std::size_t size) {
    if (size > SIZE_MAX - 2 * kUnit) throw std::bad_alloc();
    m_size = size == 0 ? kUnit : (size + kUnit - 1) / kUnit * kUnit;
    // One unit more than asked for, so that an aligned stretch lies inside; the rest goes back.
    void* mapped =
        ::mmap(nullptr, m_size + kUnit, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kUnit - 1) / kUnit * kUnit;
    if (aligned > start) ::munmap(mapped, aligned - start);
    ::munmap(reinterpret_cast<void*>(aligned + m_size), start + kUnit - aligned);
    m_data = reinterpret_cast<char*>(aligned);
#ifdef MADV_POPULATE_WRITE
    // Filled soon: its pages are made in one go rather than fault by fault, which would also
    // push what the walk's system calls need out of the processor's caches. Only a wish: where
    // the kernel does not know it, the pages come at the first touch.
    ::madvise(m_data, m_size, MADV_POPULATE_WRITE);
#endif
}

LargeBlock::~LargeBlock() {
    if (m_data) ::munmap(m_data, m_size);
}

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept {
    LargeBlock moved(std::move(other));
    std::swap(m_data, moved.m_data);
    std::swap(m_size, moved.m_size);
    return *this;
}

} // namespace platform
