#include "catalog/CatalogFiles.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "catalog/BufferedFile.h"
#include "platform/Charset.h"
#include "platform/UnpublishedFile.h"

namespace {

// A name with its ASCII letters mapped to lower case with kLower and every other byte as stored,
// a block at a time: whole blocks are read from in and written to out, the last one filled up
// with zeros (only the first `length` bytes count). Returns whether every byte of the name is
// ASCII. There is no test per byte, so names of differing lengths and cases cost the same and
// leave the branch predictor little to miss.
using TBytes = unsigned char __attribute__((vector_size(16)));
using TSignedBytes = signed char __attribute__((vector_size(16)));
constexpr std::size_t kBlock = sizeof(TBytes);

// The bytes MapAsciiBlocks reads and writes for a name of `length` bytes.
constexpr std::size_t AsciiBlockBytes(std::size_t length) {
    return (length + kBlock - 1) / kBlock * kBlock;
}

template <bool kLower> bool MapAsciiBlocks(const char* in, std::size_t length, char* out) {
    // kFirst[kBlock - n ..] marks the first n bytes of a block (1 <= n <= kBlock).
    static constexpr std::array<unsigned char, 2 * kBlock> kFirst = [] {
        std::array<unsigned char, 2 * kBlock> first{};
        for (std::size_t i = 0; i < kBlock; ++i)
            first[i] = 0xFF;
        return first;
    }();
    const std::size_t last = (length - 1) / kBlock * kBlock; // where the last block starts
    TBytes inName;
    std::memcpy(&inName, kFirst.data() + kBlock - (length - last), kBlock);
    TBytes beyondAscii{};
    for (std::size_t at = 0;; at += kBlock) {
        TBytes bytes;
        std::memcpy(&bytes, in + at, kBlock);
        if (at == last) bytes &= inName;
        beyondAscii |= bytes;
        if constexpr (kLower) {
            // A byte between A and Z lands in the lowest 26 values of a signed byte.
            const auto shifted =
                reinterpret_cast<TSignedBytes>(bytes + static_cast<unsigned char>(0x80 - 'A'));
            bytes +=
                reinterpret_cast<TBytes>(shifted < static_cast<signed char>(-0x80 + 26)) & 0x20;
        }
        std::memcpy(out + at, &bytes, kBlock);
        if (at == last) break;
    }
    std::uint64_t words[2];
    std::memcpy(words, &beyondAscii, sizeof words);
    return ((words[0] | words[1]) & 0x8080808080808080) == 0;
}

// The name of an entry as shown: lower case (Unicode-aware) or as stored, and read as code page
// 850 when it is not valid UTF-8 (see platform::ShownNameInto). It is written straight into the
// list that keeps it, so showing a name allocates nothing.
struct TShownName {
    std::string_view Stored; // not empty
    bool Lower;
    bool AsStored = false;    // the stored bytes, neither converted nor lowered
    std::size_t Readable = 0; // bytes that may be read from Stored.data() on

    // The most bytes WriteTo writes.
    std::size_t Room() const {
        return std::max(AsciiBlockBytes(Stored.size()),
                        AsStored ? Stored.size() : platform::ShownNameRoom(Stored.size()));
    }
    // Writes the name to out, which has Room() bytes; returns its length.
    std::size_t WriteTo(char* out) const {
        if (AsStored) {
            std::memcpy(out, Stored.data(), Stored.size());
            return Stored.size();
        }
        if (Readable >= AsciiBlockBytes(Stored.size()) &&
            ((Lower ? MapAsciiBlocks<true>(Stored.data(), Stored.size(), out)
                    : MapAsciiBlocks<false>(Stored.data(), Stored.size(), out)) ||
             platform::MapTwoByteCharsInPlace(Stored, Lower, out)))
            return Stored.size();
        return platform::ShownNameInto(Stored, Lower, out);
    }
};

// Builds a TOutlineDirList from what ReadEntries delivers. The files of the directory being
// read gather in one buffer that is reused from directory to directory; each directory then keeps
// an exactly sized copy (see AppendDir).
class TDirListSink {
public:
    explicit TDirListSink(TOutlineDirList& dirList) : m_dirList(dirList) {}

    void Prepare(std::uint64_t, std::uint8_t) {}

    void Dir(std::uint8_t level, std::uint8_t attr, platform::DosStamp time,
             std::string_view name) {
        if (m_started) AppendDir();
        m_started = true;
        m_level = level;
        m_attr = attr;
        m_time = time;
        m_name.assign(name);
    }
    void File(const TShownName& name, const TEntryRecord& record) {
        m_files.AddWritten(name.Room(), record.Size, record.Time, record.Attr,
                           [&name](char* out) { return name.WriteTo(out); });
    }
    void End() { AppendDir(); }

private:
    // A directory whose files fill more than this keeps the gathering buffer itself (its spare
    // room is at most a third); copying it would double the memory for a moment.
    static constexpr std::size_t kCopiedBufferBytes = 1 << 20;

    void AppendDir() {
        std::unique_ptr<TFileList> files;
        if (m_files.CapacityBytes() > kCopiedBufferBytes) {
            files = std::make_unique<TFileList>(std::move(m_files)); // leaves m_files empty
        } else if (m_files.Count() > 0) {
            files = TFileList::CompactCopy(m_files);
            m_files.Clear();
        }
        if (TDirItem* item = m_dirList.Dir(m_dirList.AddDir(m_level, m_name, std::move(files)))) {
            item->Attr = m_attr;
            item->Time = m_time;
        }
    }

    TOutlineDirList& m_dirList;
    bool m_started = false;
    std::uint8_t m_level = 0;
    std::uint8_t m_attr = 0;
    platform::DosStamp m_time = 0;
    std::string m_name;
    TFileList m_files;
};

// Fills a TMediumIndex from what ReadEntries delivers.
class TIndexSink {
public:
    explicit TIndexSink(TMediumIndex& index) : m_index(index) {}

    // Room at once for as many files as the entry bytes can hold and for their names, which with
    // attribute byte and zero take no more than their records (unless showing lengthens one),
    // so the index neither grows step by step nor copies itself while it is filled; the slack
    // holds the room the last name may ask for. A hint only: without the room the index grows
    // as it goes.
    void Prepare(std::uint64_t entryBytes, std::uint8_t fixedPart) {
        try {
            m_index.ReserveFiles(entryBytes / (fixedPart + 1u),
                                 entryBytes + platform::ShownNameRoom(kMaxRecordName));
        } catch (const std::bad_alloc&) {
        }
    }

    void Dir(std::uint8_t level, std::uint8_t, platform::DosStamp, std::string_view name) {
        m_index.AddDir(level, name);
    }
    void File(const TShownName& name, const TEntryRecord& record) {
        m_index.AddFile(name.Room(), record.Size, record.Time, record.Attr,
                        [&name](char* out) { return name.WriteTo(out); });
    }
    void End() {}

private:
    TMediumIndex& m_index;
};

// Parses the records of a data file into sink: Prepare with the size of the entries behind the
// header first, Dir for the root (it has no record of its own), then Dir and File for every
// directory and file in file order, and End at the regular end of the file, which gives Ok.
// kFixedPart is the header's record size, fixed at compile time for the decoding of each record.
template <std::uint8_t kFixedPart, class Sink>
ResultCode ReadEntries(TBufferedFile& file, const TMediumHeader& header,
                       platform::IMessageTarget* window, Sink& sink, const TReadOptions& options) {
    const std::int64_t fileSize = platform::FileSize(file.Handle());
    if (fileSize > std::int64_t{kMediumHeaderSize})
        sink.Prepare(static_cast<std::uint64_t>(fileSize) - kMediumHeaderSize, kFixedPart);
    char dirName[platform::ShownNameRoom(kMaxRecordName)];
    sink.Dir(0, kDirectoryAttr, 0, "\\");
    std::uint8_t level = 0; // of the directory whose files follow
    std::int32_t dirsRead = 0;
    std::size_t consumed = 0;
    for (;;) {
        const long got = file.Fill(consumed);
        if (got < 0) return ResultCode::CannotRead;
        const auto* data = reinterpret_cast<const std::uint8_t*>(file.Data());
        const std::size_t size = file.Size();
        if (got == 0) {
            // Bytes left that form no record: the file ends inside a record.
            if (size != 0) return ResultCode::CannotRead;
            break;
        }
        const auto readable = [end = data + size](std::string_view name) {
            return static_cast<std::size_t>(end -
                                            reinterpret_cast<const std::uint8_t*>(name.data()));
        };
        std::size_t p = 0;
        TEntryRecord record;
        while (std::size_t length = DecodeEntryRecord(data + p, size - p, kFixedPart, record)) {
            if (record.Name.empty()) return ResultCode::BadFormat;
            if (record.Attr & kDirectoryAttr) {
                // A directory lies at most one level below the one before it.
                if (record.Level < 1 || record.Level > level + 1) return ResultCode::BadFormat;
                const TShownName name{record.Name, options.LowerDirNames, options.Stored,
                                      readable(record.Name)};
                sink.Dir(record.Level, record.Attr, record.Time,
                         std::string_view(dirName, name.WriteTo(dirName)));
                level = record.Level;
                ++dirsRead;
                // A wrong count in the header never drives the gauge beyond 100.
                if (window && header.DirCount > 0 && dirsRead % 10 == 0)
                    platform::SendMessage(
                        window, platform::WM_LOADPROGRESS, 0,
                        static_cast<platform::LPARAM>(std::min<std::int64_t>(
                            std::int64_t{dirsRead} * 100 / header.DirCount, 100)));
            } else {
                sink.File(TShownName{record.Name, options.LowerFileNames, options.Stored,
                                     readable(record.Name)},
                          record);
            }
            p += length;
        }
        consumed = p;
    }
    sink.End();
    return ResultCode::Ok;
}

} // namespace

ResultCode WriteHeader(std::string_view path, platform::HFILE handle, const TMediumHeader& header) {
    const THeaderBytes bytes = EncodeMediumHeader(header);
    const auto written = [&bytes](platform::HFILE file) {
        return platform::_lwrite(file, bytes.data(), bytes.size()) ==
               static_cast<long>(bytes.size());
    };
    if (handle != platform::HFILE_ERROR)
        return written(handle) ? ResultCode::Ok : ResultCode::CannotWrite;
    try {
        const platform::HFILE file = platform::_lopen(path, platform::OF_READWRITE);
        if (file == platform::HFILE_ERROR) return ResultCode::CannotOpen;
        bool ok = platform::_llseek(file, 0, platform::SEEK_BEGIN) == 0 && written(file);
        if (platform::_lclose(file) != 0) ok = false;
        return ok ? ResultCode::Ok : ResultCode::CannotWrite;
    } catch (const std::bad_alloc&) {
        return ResultCode::NoMemory;
    }
}

ResultCode ReadMediumHeader(std::string_view path, TMediumHeader& header) {
    try {
        platform::SettleFilePair(path);
        const platform::HFILE file = platform::_lopen(path, platform::OF_READ);
        if (file == platform::HFILE_ERROR) return ResultCode::CannotOpen;
        THeaderBytes bytes{};
        const long got = platform::_lread(file, bytes.data(), bytes.size());
        platform::_lclose(file);
        if (got != static_cast<long>(bytes.size())) return ResultCode::CannotRead;
        return DecodeMediumHeader(bytes.data(), header) ? ResultCode::Ok : ResultCode::BadFormat;
    } catch (const std::bad_alloc&) {
        return ResultCode::NoMemory;
    }
}

namespace {

// Opens the data file and checks its header; the entries follow at the file position.
ResultCode OpenDataFile(std::string_view path, TBufferedFile& file, TMediumHeader& header) {
    if (!file.OpenRead(path)) return ResultCode::CannotOpen;
    THeaderBytes bytes{};
    if (platform::_lread(file.Handle(), bytes.data(), bytes.size()) !=
        static_cast<long>(bytes.size()))
        return ResultCode::CannotRead;
    if (!DecodeMediumHeader(bytes.data(), header)) return ResultCode::BadFormat;
    if (header.FixedPart != kClassicFixedPart && header.FixedPart != kWideFixedPart)
        return ResultCode::BadFormat;
    file.AllocateBuffer();
    return ResultCode::Ok;
}

// Opens the data file and reads its entries into sink; see ReadMedium for the codes.
template <class Sink>
ResultCode ReadInto(std::string_view path, platform::IMessageTarget* window, Sink& sink,
                    const TReadOptions& options) {
    TBufferedFile file;
    TMediumHeader header;
    ResultCode result = ResultCode::Ok;
    try {
        platform::SettleFilePair(path);
        result = OpenDataFile(path, file, header);
    } catch (const std::bad_alloc&) {
        return ResultCode::NoMemory;
    }
    if (result != ResultCode::Ok) return result;
    try {
        result = header.FixedPart == kWideFixedPart
                     ? ReadEntries<kWideFixedPart>(file, header, window, sink, options)
                     : ReadEntries<kClassicFixedPart>(file, header, window, sink, options);
    } catch (const std::bad_alloc&) {
        result = ResultCode::CannotRead; // what was read so far stays
    }
    file.Close();
    if (result == ResultCode::Ok && window)
        platform::SendMessage(window, platform::WM_LOADPROGRESS, 0, 100);
    return result;
}

} // namespace

ResultCode ReadMedium(std::string_view path, platform::IMessageTarget* window,
                      TOutlineDirList& dirList, const TReadOptions& options) {
    TDirListSink sink(dirList);
    return ReadInto(path, window, sink, options);
}

ResultCode ReadMediumIndex(std::string_view path, TMediumIndex& index,
                           const TReadOptions& options) {
    index.Clear();
    TIndexSink sink(index);
    return ReadInto(path, nullptr, sink, options);
}
