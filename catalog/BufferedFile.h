#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/DosFile.h"

// A file of the catalog (DOS path) read or written through one buffer of kCatalogBufferSize
// bytes. Writing: Write collects bytes and writes full buffers; the first failing write makes
// the file Failed() for good, and Close reports a failed write, flush or close as false.
// Reading: Fill keeps the bytes not yet consumed at the front of the buffer and reads behind
// them until the buffer is full or the file ends, so a record that crosses the end of one
// chunk is whole in the next. The destructor closes a file that is still open (unchecked).
class TBufferedFile {
public:
    static constexpr std::size_t kCatalogBufferSize = 32000;

    explicit TBufferedFile(std::size_t bufferSize = kCatalogBufferSize);
    ~TBufferedFile();
    TBufferedFile(const TBufferedFile&) = delete;
    TBufferedFile& operator=(const TBufferedFile&) = delete;

    // Opening; false when the platform refuses (platform::LastDosError tells why). A file that
    // is still open is closed first.
    bool OpenRead(std::string_view path);
    bool OpenReadWrite(std::string_view path);
    // Creates a new file; fails when anything exists under that name (no link is followed).
    bool CreateNew(std::string_view path);
    // Creates or truncates a file.
    bool Create(std::string_view path);
    // Creates a file in the directory dir that no other program can open or take; it gets its
    // name only from Publish or PublishReplacing, and closing it before discards it.
    bool CreateUnpublished(std::string_view dir);

    // Allocates the buffer now (otherwise done by the first Write or Fill); std::bad_alloc
    // passes to the caller, here and there.
    void AllocateBuffer();

    bool IsOpen() const { return m_file != platform::HFILE_ERROR; }
    platform::HFILE Handle() const { return m_file; }

    // Appends bytes to the buffer, writing it out whenever it is full; at least a buffer's worth
    // is written directly after what the buffer holds. False once any write has failed.
    bool Write(const void* data, std::size_t count);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Writes out what the buffer holds.
    bool Flush();
    bool Failed() const { return m_failed; }

    // Drops the first `consumed` buffered bytes, moves the rest to the front and reads until the
    // buffer is full or the file ends. Returns the number of bytes read, -1 on a read error.
    long Fill(std::size_t consumed);
    const char* Data() const { return m_buffer.get(); }
    std::size_t Size() const { return m_size; }
    std::size_t Capacity() const { return m_capacity; }

    // Writes out pending bytes and closes the file; false when a write, the flush or the close
    // failed. Closing a file that is not open gives true.
    bool Close();
    // Writes out pending bytes and gives a file made by CreateUnpublished the name path,
    // forcing its contents to the medium first, so a crash can never leave an empty file under
    // that name. Publish fails (platform::kDosFileExists) when the name is in use;
    // PublishReplacing puts the file in place of one of that name. The file stays open.
    bool Publish(std::string_view path);
    bool PublishReplacing(std::string_view path);

private:
    bool Adopt(platform::HFILE file);

    platform::HFILE m_file = platform::HFILE_ERROR;
    std::size_t m_capacity;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_size = 0; // bytes waiting to be written, or read and not yet consumed
    bool m_writing = false;
    bool m_failed = false;
};

// Writes out both files' pending bytes and puts them in place of the files of their names,
// both or neither, provided unchanged (when given) confirms that the old files are still those
// the new ones were made from (see platform::PublishFilesReplacing). Both files stay open.
bool PublishBothReplacing(TBufferedFile& first, std::string_view firstPath, TBufferedFile& second,
                          std::string_view secondPath, const std::function<bool()>& unchanged = {});
