/*
 * Copies the grid's cells first to learn the total size, then joins them under that limit. Having
 * the copies also means that the grid is read once per cell.
 */
#include "mainwin/GridTableText.h"

#include <algorithm>
#include <vector>

#include "platform/vcl/TStringGrid.h"

std::string GridTableText(const vcl::TStringGrid& grid, const vcl::TGridRect& rect) {
    std::vector<std::string> cells;
    // Room for every cell with its separator, a line feed per row and a little slack.
    std::size_t size = 20;
    for (std::int32_t row = rect.Top; row <= rect.Bottom; ++row) {
        size += 1;
        for (std::int32_t col = rect.Left; col <= rect.Right; ++col) {
            cells.push_back(grid.Cells(col, row).toStdString());
            size += cells.back().size() + 1;
        }
    }
    size = std::min(size, kMaxTableText);

    std::string text;
    text.reserve(size);
    std::size_t count = 0;
    auto cell = cells.cbegin();
    for (std::int32_t row = rect.Top; row <= rect.Bottom; ++row) {
        const bool lastRow = row == rect.Bottom;
        for (std::int32_t col = rect.Left; col <= rect.Right; ++col, ++cell) {
            // Counts the cell and its TAB or CR before appending, so a cell is added whole or not
            // at all. Four one-byte cells in two rows give size 30 and a final count of 10, well
            // below it; the check bites once size is capped.
            count += cell->size() + 1;
            if (count > size) return text;
            text += *cell;
            if (col != rect.Right)
                text += '\t';
            else if (!lastRow)
                text += '\r';
        }
        count += 1;
        if (count > size) return text;
        if (!lastRow) text += '\n';
    }
    return text;
}
