#pragma once

#include <cstddef>
#include <string_view>

// A stretch of a remark pane's text, in the editor's positions.
struct TEditorRange {
    int Start = 0;
    int Length = 0;
};

// The editor positions of the bytes [bytePos, bytePos + byteLength) of a stored remark as the
// pane shows it: a line break (CR LF) is one position, a character one position per UTF-16
// unit; a remark that is not valid UTF-8 is shown one character per byte. Positions beyond the
// text are cut to its end.
TEditorRange EditorRangeOf(std::string_view remark, std::size_t bytePos, std::size_t byteLength);
