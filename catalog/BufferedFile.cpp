/*
 * Moves bytes between one file handle and one buffer, in either direction. m_size counts the
 * buffered bytes, and m_writing tells whether they wait to be written or were read ahead. Every
 * open passes through Adopt, which resets that state; Write and Fill switch direction when needed.
 * A failed write sets m_failed, which makes later writes, flushes and publishing fail until
 * another file is adopted.
 */
#include "catalog/BufferedFile.h"

#include <algorithm>
#include <cstring>

#include "platform/UnpublishedFile.h"

TBufferedFile::TBufferedFile(std::size_t bufferSize) : m_capacity(bufferSize) {}

TBufferedFile::~TBufferedFile() {
    if (IsOpen()) platform::_lclose(m_file);
}

void TBufferedFile::AllocateBuffer() {
    if (!m_buffer) m_buffer = std::make_unique_for_overwrite<char[]>(m_capacity);
}

bool TBufferedFile::Adopt(platform::HFILE file) {
    // The new file was opened before this call, so a refused open still leaves the object closed.
    if (IsOpen()) Close();
    if (file == platform::HFILE_ERROR) return false;
    m_file = file;
    m_size = 0;
    m_writing = false;
    m_failed = false;
    return true;
}

bool TBufferedFile::OpenRead(std::string_view path) {
    return Adopt(platform::_lopen(path, platform::OF_READ));
}

bool TBufferedFile::OpenReadWrite(std::string_view path) {
    return Adopt(platform::_lopen(path, platform::OF_READWRITE));
}

bool TBufferedFile::CreateNew(std::string_view path) {
    return Adopt(platform::CreateExclusive(path));
}

bool TBufferedFile::Create(std::string_view path) {
    return Adopt(platform::_lcreat(path, 0));
}

bool TBufferedFile::CreateUnpublished(std::string_view dir) {
    return Adopt(platform::CreateUnpublishedFile(dir));
}

bool TBufferedFile::Write(const void* data, std::size_t count) {
    if (m_failed || !IsOpen()) return false;
    AllocateBuffer();
    if (!m_writing) {
        m_size = 0; // bytes read ahead are dropped
        m_writing = true;
    }
    const char* bytes = static_cast<const char*>(data);
    // What would fill the buffer once more goes to the file directly, behind what it holds.
    if (count >= m_capacity) {
        // The held bytes must go out first to keep the file in order.
        if (!Flush()) return false;
        if (platform::_lwrite(m_file, bytes, count) != static_cast<long>(count)) m_failed = true;
        return !m_failed;
    }
    while (count > 0) {
        // Between calls a writing buffer has room left, so each part is at least one byte. With
        // capacity 32000 and 31990 bytes held, 25 more are split into 10, a flush, then 15.
        const std::size_t part = std::min(count, m_capacity - m_size);
        std::memcpy(m_buffer.get() + m_size, bytes, part);
        m_size += part;
        bytes += part;
        count -= part;
        if (m_size == m_capacity && !Flush()) return false;
    }
    return true;
}

bool TBufferedFile::Flush() {
    if (m_writing && m_size > 0 && !m_failed) {
        if (platform::_lwrite(m_file, m_buffer.get(), m_size) != static_cast<long>(m_size))
            m_failed = true;
        // Reset after a failure too: the bytes are dropped, not retried.
        m_size = 0;
    }
    return !m_failed;
}

long TBufferedFile::Fill(std::size_t consumed) {
    if (!IsOpen()) return -1;
    AllocateBuffer();
    if (m_writing) {
        Flush();
        m_writing = false;
    }
    // After a switch from writing m_size is 0, so this clamp also makes consumed 0.
    consumed = std::min(consumed, m_size);
    std::memmove(m_buffer.get(), m_buffer.get() + consumed, m_size - consumed);
    m_size -= consumed;
    // A full buffer gives 0 just as the end of the file does; callers tell them apart by Size().
    if (m_size == m_capacity) return 0;
    const long got = platform::_lread(m_file, m_buffer.get() + m_size, m_capacity - m_size);
    if (got < 0) return -1;
    m_size += static_cast<std::size_t>(got);
    return got;
}

bool TBufferedFile::Publish(std::string_view path) {
    return Flush() && platform::PublishFile(m_file, path);
}

bool TBufferedFile::PublishReplacing(std::string_view path) {
    return Flush() && platform::PublishFileReplacing(m_file, path);
}

bool PublishBothReplacing(TBufferedFile& first, std::string_view firstPath, TBufferedFile& second,
                          std::string_view secondPath, const std::function<bool()>& unchanged) {
    // Both buffers are written out before either name is touched.
    return first.Flush() && second.Flush() &&
           platform::PublishFilesReplacing(first.Handle(), firstPath, second.Handle(), secondPath,
                                           unchanged);
}

bool TBufferedFile::Close() {
    if (!IsOpen()) return true;
    // Also false for a write that failed earlier; the handle is closed regardless.
    bool ok = Flush();
    if (platform::_lclose(m_file) != 0) ok = false;
    m_file = platform::HFILE_ERROR;
    m_size = 0;
    m_writing = false;
    return ok;
}
