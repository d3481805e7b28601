#pragma once

#include <cstddef>
#include <string>

namespace vcl {
class TStringGrid;
struct TGridRect;
} // namespace vcl

// The longest table text, in bytes, its terminating zero included.
inline constexpr std::size_t kMaxTableText = 65000;

// The cells of rect as a table text in UTF-8: the cells of a row joined by TAB, rows by CR LF,
// no break after the last row, each cell exactly as the grid holds it. A text that would need
// more than kMaxTableText bytes ends before the first cell that no longer fits.
std::string GridTableText(const vcl::TStringGrid& grid, const vcl::TGridRect& rect);
