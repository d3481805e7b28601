/*
 * Gives the fuzz targets a check that aborts the process and a cursor whose text pieces are views
 * into the input, which must outlive them.
 */
#include "fuzz/FuzzCheck.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace fuzzsupport {

void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: property broken: %s\n", property);
    std::abort();
}

std::uint8_t FuzzInput::Byte() {
    if (m_rest.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(m_rest.front());
    m_rest.remove_prefix(1);
    return byte;
}

std::string_view FuzzInput::UpTo(char separator) {
    const std::size_t end = m_rest.find(separator);
    const std::string_view piece = m_rest.substr(0, end);
    // npos + 1 would wrap to 0 and consume nothing, hence the separate case.
    m_rest = end == std::string_view::npos ? std::string_view() : m_rest.substr(end + 1);
    return piece;
}

} // namespace fuzzsupport
