#pragma once

#include <cstddef>

namespace platform {

// Room for a large array that is filled from its start and dropped as a whole: an anonymous
// mapping of whole 2 MiB units, aligned to them, its pages made when it is made. It is not
// offered for huge pages: where free memory goes back to a virtual machine's host, a fresh huge
// page costs several times what its small pages cost, and elsewhere the difference is small.
// The memory starts zeroed. Throws std::bad_alloc when there is no room.
class LargeBlock {
public:
    static constexpr std::size_t kUnit = std::size_t{2} << 20;

    LargeBlock() = default;
    explicit LargeBlock(std::size_t size); // rounded up to whole units, one at least
    ~LargeBlock();
    LargeBlock(LargeBlock&& other) noexcept;
    LargeBlock& operator=(LargeBlock&& other) noexcept;
    LargeBlock(const LargeBlock&) = delete;
    LargeBlock& operator=(const LargeBlock&) = delete;

    char* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace platform
