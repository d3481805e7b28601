#include "catalog/CatalogFiles.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "catalog/BufferedFile.h"
#include "platform/Charset.h"

namespace {

// Copies name lower-cased in ASCII into out, which has room for the name rounded up to eight
// bytes; false when the name holds a byte beyond ASCII, which needs the Unicode-aware mapping.
// Works on eight bytes at a time (a byte gets 0x20 added exactly when it lies in 'A'..'Z'),
// reading whole words of the source as long as they end before readable.
bool LowerAscii(std::string_view name, const char* readable, char* out) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < name.size(); i += 8) {
        const char* in = name.data() + i;
        const std::size_t left = name.size() - i;
        std::uint64_t word = 0;
        if (in + 8 <= readable) {
            std::memcpy(&word, in, 8);
            if (left < 8) word &= (std::uint64_t{1} << (8 * left)) - 1; // bytes behind the name
        } else {
            std::memcpy(&word, in, std::min<std::size_t>(left, 8));
        }
        seen |= word;
        const std::uint64_t low7 = word & ~kHigh;
        const std::uint64_t fromA = low7 + (0x80 - 'A') * kOnes;       // high bit: byte >= 'A'
        const std::uint64_t beyondZ = low7 + (0x80 - 'Z' - 1) * kOnes; // high bit: byte > 'Z'
        word |= ((fromA ^ beyondZ) & ~word & kHigh) >> 2;
        std::memcpy(out + i, &word, 8);
    }
    return (seen & kHigh) == 0;
}

// The name as shown: lower case (Unicode-aware), or as stored. ASCII names, by far the most
// common, are lowered into a fixed buffer without any allocation. readable is the end of the
// buffer that holds name.
class TDisplayName {
public:
    std::string_view Of(std::string_view name, const char* readable, bool lower) {
        if (!lower) return name;
        if (LowerAscii(name, readable, m_ascii)) return std::string_view(m_ascii, name.size());
        m_unicode = platform::AnsiLower(name);
        return m_unicode;
    }

private:
    char m_ascii[kMaxRecordName + 8];
    std::string m_unicode;
};

// The directory whose files are being read. Its files gather in one buffer that is reused from
// directory to directory; each directory then keeps an exactly sized copy (see AppendDir).
struct TCurrentDir {
    std::uint8_t Level = 0;
    std::uint8_t Attr = kDirectoryAttr;
    platform::DosStamp Time = 0;
    std::string Name = "\\";
    TFileList Files;
};

// A directory whose files fill more than this keeps the gathering buffer itself (its spare room
// is at most a third); copying it would double the memory for a moment.
constexpr std::size_t kCopiedBufferBytes = 1 << 20;

void AppendDir(TOutlineDirList& dirList, TCurrentDir& dir) {
    std::unique_ptr<TFileList> files;
    if (dir.Files.CapacityBytes() > kCopiedBufferBytes) {
        files = std::make_unique<TFileList>(std::move(dir.Files)); // leaves dir.Files empty
    } else if (dir.Files.Count() > 0) {
        files = std::make_unique<TFileList>(dir.Files);
        dir.Files.Clear();
    }
    if (TDirItem* item = dirList.Dir(dirList.AddDir(dir.Level, dir.Name, std::move(files)))) {
        item->Attr = dir.Attr;
        item->Time = dir.Time;
    }
}

// Parses the records of a data file into dirList. Returns Ok at the regular end of the file.
ResultCode ReadEntries(TBufferedFile& file, const TMediumHeader& header,
                       platform::IMessageTarget* window, TOutlineDirList& dirList,
                       const TReadOptions& options) {
    TCurrentDir current;
    TDisplayName display;
    std::int32_t dirsRead = 0;
    std::size_t consumed = 0;
    for (;;) {
        const long got = file.Fill(consumed);
        if (got < 0) return ResultCode::CannotRead;
        const auto* data = reinterpret_cast<const std::uint8_t*>(file.Data());
        const std::size_t size = file.Size();
        const char* end = file.Data() + size;
        if (got == 0) {
            // Bytes left that form no record: the file ends inside a record.
            if (size != 0) return ResultCode::CannotRead;
            break;
        }
        std::size_t p = 0;
        TEntryRecord record;
        while (std::size_t length =
                   DecodeEntryRecord(data + p, size - p, header.FixedPart, record)) {
            if (record.Name.empty()) return ResultCode::BadFormat;
            if (record.Attr & kDirectoryAttr) {
                // A directory lies at most one level below the one before it.
                if (record.Level < 1 || record.Level > current.Level + 1)
                    return ResultCode::BadFormat;
                const std::string_view name = display.Of(record.Name, end, options.LowerDirNames);
                AppendDir(dirList, current);
                current.Level = record.Level;
                current.Attr = record.Attr;
                current.Time = record.Time;
                current.Name.assign(name);
                ++dirsRead;
                if (window && header.DirCount > 0 && dirsRead % 10 == 0)
                    platform::SendMessage(window, platform::WM_LOADPROGRESS, 0,
                                          static_cast<platform::LPARAM>(std::int64_t{dirsRead} *
                                                                        100 / header.DirCount));
            } else {
                current.Files.Add(display.Of(record.Name, end, options.LowerFileNames), record.Size,
                                  record.Time, record.Attr);
            }
            p += length;
        }
        consumed = p;
    }
    AppendDir(dirList, current);
    return ResultCode::Ok;
}

} // namespace

ResultCode WriteHeader(std::string_view path, platform::HFILE handle, const TMediumHeader& header) {
    const THeaderBytes bytes = EncodeMediumHeader(header);
    const auto written = [&bytes](platform::HFILE file) {
        return platform::_lwrite(file, bytes.data(), bytes.size()) ==
               static_cast<long>(bytes.size());
    };
    if (handle > 0) return written(handle) ? ResultCode::Ok : ResultCode::CannotWrite;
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

} // namespace

ResultCode ReadMedium(std::string_view path, platform::IMessageTarget* window,
                      TOutlineDirList& dirList, const TReadOptions& options) {
    TBufferedFile file;
    TMediumHeader header;
    ResultCode result = ResultCode::Ok;
    try {
        result = OpenDataFile(path, file, header);
    } catch (const std::bad_alloc&) {
        return ResultCode::NoMemory;
    }
    if (result != ResultCode::Ok) return result;
    try {
        result = ReadEntries(file, header, window, dirList, options);
    } catch (const std::bad_alloc&) {
        result = ResultCode::CannotRead; // the directories read so far stay
    }
    file.Close();
    if (result == ResultCode::Ok && window)
        platform::SendMessage(window, platform::WM_LOADPROGRESS, 0, 100);
    return result;
}
