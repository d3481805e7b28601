/*
 * Converts byte offsets into editor positions by counting from the start of the remark. Whether it
 * is UTF-8 is decided once for the whole text, so both ends use the same counting.
 */
#include "mainwin/RemarkPosition.h"

#include <algorithm>

#include "platform/Charset.h"

namespace {

// The number of editor positions the bytes [0, end) of the remark take.
int EditorLength(std::string_view remark, std::size_t end, bool utf8) {
    int positions = 0;
    std::size_t pos = 0;
    while (pos < end) {
        if (remark[pos] == '\r' && pos + 1 < remark.size() && remark[pos + 1] == '\n') {
            // Skips the CR alone; the LF is counted in the next round.
            ++pos; // CR LF is one line break
            continue;
        }
        char32_t codePoint = 0;
        bool valid = false;
        const std::size_t length = utf8 ? platform::DecodeUtf8(remark, pos, codePoint, valid) : 1;
        positions += utf8 && codePoint > 0xFFFF ? 2 : 1;
        // Advances by at least one byte, so the loop ends.
        pos += std::max<std::size_t>(length, 1);
    }
    return positions;
}

} // namespace

TEditorRange EditorRangeOf(std::string_view remark, std::size_t bytePos, std::size_t byteLength) {
    const bool utf8 = platform::IsValidUtf8(remark);
    const std::size_t start = std::min(bytePos, remark.size());
    const std::size_t end = std::min(start + byteLength, remark.size());
    // For "ä\r\nb", byte 4 with length 1 gives positions 2 and 3, hence {2, 1}.
    const int first = EditorLength(remark, start, utf8);
    return {first, EditorLength(remark, end, utf8) - first};
}
