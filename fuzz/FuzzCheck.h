#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace fuzzsupport {

// Ends the run with the broken property on stderr when holds is false; libFuzzer then keeps
// the input that broke it, the regression driver names the corpus file.
void Require(bool holds, const char* property);

// The input of one run split into pieces: a byte, a text up to a separator byte, the rest.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : m_rest(reinterpret_cast<const char*>(data), size) {}

    bool Empty() const { return m_rest.empty(); }
    // The next byte, 0 when nothing is left.
    std::uint8_t Byte();
    // The bytes up to the next separator (which is consumed), or everything that is left.
    std::string_view UpTo(char separator);
    std::string_view Rest() { return std::exchange(m_rest, {}); }

private:
    std::string_view m_rest;
};

} // namespace fuzzsupport
