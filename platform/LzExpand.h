#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DosFile.h"
#include "platform/Szdd.h"

namespace platform {

// The two services of the platform's LZ expansion: the expanded name of a file and its expanded
// bytes read in blocks. Files that are not compressed pass through unchanged.

// The name a file expands to: a compressed file whose header records the missing character gets
// it as the last character of its name; other files keep their name. False (LastDosError) when
// the file cannot be read or its header is damaged.
bool GetExpandedName(std::string_view path, std::string& expanded);

// Reads a source through the expansion (LZInit … LZRead). Reads the handle from its start; the
// handle stays owned by the caller and must outlive the reader.
class LzReader {
public:
    // Nullptr when the source cannot be read or carries the magic with a damaged header.
    static std::unique_ptr<LzReader> Init(HFILE source);

    // Up to count expanded bytes; 0 at the end; -1 on a read error or when the compressed data
    // ends before the length its header records. Never more than that length in total.
    long Read(void* buffer, std::size_t count);
    bool Compressed() const { return m_decoder.has_value(); }

private:
    LzReader(HFILE source, std::optional<SzddHeader> header, std::vector<std::uint8_t> pending);
    bool Refill();

    HFILE m_source;
    std::optional<SzddDecoder> m_decoder;
    std::vector<std::uint8_t> m_input;
    std::size_t m_inputUsed = 0;
    bool m_inputEnded = false;
};

} // namespace platform
