/*
 * Looks at the first bytes of a handle to tell SZDD-compressed files from plain ones, and delivers
 * both through one reader. Init decides once: a header creates the decoder, and without one the
 * bytes already read become the first input. Read then works through m_input and calls Refill when
 * a pass makes no progress. The position of the handle is part of the reader's state, so nothing
 * else may seek or read it between calls to Read.
 */
#include "platform/LzExpand.h"

#include <cstring>
#include <span>

#include "platform/DosError.h"

namespace platform {

namespace {

constexpr std::size_t kInputBlock = 32768;

// The first bytes of a file, read from its start; nothing on a read error.
std::optional<std::vector<std::uint8_t>> ReadHead(HFILE file) {
    std::vector<std::uint8_t> head(kSzddHeaderSize);
    // The handle may have been read before. After the read below it stands right behind the head,
    // which is where Refill goes on.
    if (_llseek(file, 0, SEEK_BEGIN) != 0) return std::nullopt;
    const long got = _lread(file, head.data(), head.size());
    if (got < 0) return std::nullopt;
    // A file shorter than a header gives a shorter head and an empty file an empty one; neither is
    // an error here.
    head.resize(static_cast<std::size_t>(got));
    return head;
}

} // namespace

bool GetExpandedName(std::string_view path, std::string& expanded) {
    const HFILE file = OpenRegularForReading(path);
    if (file == HFILE_ERROR) return false;
    const std::optional<std::vector<std::uint8_t>> head = ReadHead(file);
    _lclose(file);
    if (!head) {
        SetLastDosError(kDosReadFault);
        return false;
    }
    bool damaged = false;
    const std::optional<SzddHeader> header = ParseSzddHeader(*head, &damaged);
    if (damaged) {
        SetLastDosError(kDosReadFault);
        return false;
    }
    expanded.assign(path);
    // With the missing character E, SETUP.EX_ becomes SETUP.EXE; a recorded 0 leaves the name as
    // it is.
    if (header && header->MissingChar != 0 && !expanded.empty())
        expanded.back() = header->MissingChar;
    return true;
}

std::unique_ptr<LzReader> LzReader::Init(HFILE source) {
    std::optional<std::vector<std::uint8_t>> head = ReadHead(source);
    if (!head) {
        SetLastDosError(kDosReadFault);
        return nullptr;
    }
    bool damaged = false;
    std::optional<SzddHeader> header = ParseSzddHeader(*head, &damaged);
    if (damaged) {
        SetLastDosError(kDosReadFault);
        return nullptr;
    }
    // A plain file delivers its first bytes from the head already read.
    if (header) head->clear();
    return std::unique_ptr<LzReader>(new LzReader(source, header, std::move(*head)));
}

LzReader::LzReader(HFILE source, std::optional<SzddHeader> header,
                   std::vector<std::uint8_t> pending)
    : m_source(source), m_input(std::move(pending)) {
    if (header) m_decoder.emplace(header->Length);
}

// Replaces the whole block, so input still unread would be lost; Read calls it only after a pass
// that neither consumed nor produced a byte.
bool LzReader::Refill() {
    m_input.resize(kInputBlock);
    m_inputUsed = 0;
    const long got = _lread(m_source, m_input.data(), m_input.size());
    if (got < 0) {
        m_input.clear();
        return false;
    }
    m_input.resize(static_cast<std::size_t>(got));
    // The end of the source still counts as success; Read makes one more pass before it stops.
    if (got == 0) m_inputEnded = true;
    return true;
}

long LzReader::Read(void* buffer, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        if (m_decoder && m_decoder->Finished()) break;
        std::span<const std::uint8_t> input(m_input.data() + m_inputUsed,
                                            m_input.size() - m_inputUsed);
        const std::size_t before = input.size();
        std::size_t produced = 0;
        if (m_decoder) {
            // Called with no input too: the rest of a match needs none.
            produced = m_decoder->Decode(input, {out + done, count - done});
        } else {
            produced = std::min(input.size(), count - done);
            std::memcpy(out + done, input.data(), produced);
            input = input.subspan(produced);
        }
        // Both branches shorten input from the front, so the difference is what this pass used.
        m_inputUsed += before - input.size();
        done += produced;
        if (produced == 0 && before == input.size()) {
            if (m_inputEnded) break;
            if (!Refill()) return -1;
        }
    }
    // Compressed data that ends before its recorded length is damaged.
    if (m_decoder && done < count && !m_decoder->Finished()) {
        SetLastDosError(kDosReadFault);
        return -1;
    }
    return static_cast<long>(done);
}

} // namespace platform
