#include "catalog/CatalogFiles.h"

#include <cstring>
#include <new>
#include <string>

#include "catalog/BufferedFile.h"
#include "platform/Charset.h"

namespace {

// Copies name lower-cased in ASCII into out (room for kMaxRecordName + 8 bytes); false when
// the name holds a byte beyond ASCII, which needs the Unicode-aware mapping. Works on eight
// bytes at a time: each byte of a word gets 0x20 added exactly when it lies in 'A'..'Z'.
bool LowerAscii(std::string_view name, char* out) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHigh = 0x8080808080808080;
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, name.data() + i, 8);
        seen |= word;
        const std::uint64_t low7 = word & ~kHigh;
        const std::uint64_t fromA = low7 + (0x80 - 'A') * kOnes;     // high bit: byte >= 'A'
        const std::uint64_t beyondZ = low7 + (0x80 - 'Z' - 1) * kOnes; // high bit: byte > 'Z'
        const std::uint64_t upper = (fromA ^ beyondZ) & ~word & kHigh;
        word |= upper >> 2;
        std::memcpy(out + i, &word, 8);
    }
    for (; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        seen |= c;
        out[i] = static_cast<char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 32 : 0));
    }
    return (seen & kHigh) == 0;
}

// The name as shown: lower case (Unicode-aware), or as stored. ASCII names, by far the most
// common, are lowered into a fixed buffer without any allocation.
class TDisplayName {
public:
    std::string_view Of(std::string_view name, bool lower) {
        if (!lower) return name;
        if (LowerAscii(name, m_ascii)) return std::string_view(m_ascii, name.size());
        m_unicode = platform::AnsiLower(name);
        return m_unicode;
    }

private:
    char m_ascii[kMaxRecordName + 8];
    std::string m_unicode;
};

// The directory whose files are being read.
struct TCurrentDir {
    std::uint8_t Level = 0;
    std::uint8_t Attr = kDirectoryAttr;
    platform::DosStamp Time = 0;
    std::string Name = "\\";
    std::unique_ptr<TFileList> Files;
};

void AppendDir(TOutlineDirList& dirList, TCurrentDir& dir) {
    if (dir.Files) dir.Files->ShrinkToFit();
    if (TDirItem* item = dirList.Dir(dirList.AddDir(dir.Level, dir.Name, std::move(dir.Files)))) {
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
        if (got == 0) {
            // Bytes left that form no record: the file ends inside a record.
            if (size != 0) return ResultCode::CannotRead;
            break;
        }
        std::size_t p = 0;
        TEntryRecord record;
        while (std::size_t length = DecodeEntryRecord(data + p, size - p, header.FixedPart,
                                                      record)) {
            if (record.Name.empty()) return ResultCode::BadFormat;
            if (record.Attr & kDirectoryAttr) {
                // A directory lies at most one level below the one before it.
                if (record.Level < 1 || record.Level > current.Level + 1)
                    return ResultCode::BadFormat;
                const std::string_view name = display.Of(record.Name, options.LowerDirNames);
                AppendDir(dirList, current);
                current.Level = record.Level;
                current.Attr = record.Attr;
                current.Time = record.Time;
                current.Name.assign(name);
                ++dirsRead;
                if (window && header.DirCount > 0 && dirsRead % 10 == 0)
                    platform::SendMessage(
                        window, platform::WM_LOADPROGRESS, 0,
                        static_cast<platform::LPARAM>(std::int64_t{dirsRead} * 100 /
                                                      header.DirCount));
            } else {
                if (!current.Files) current.Files = std::make_unique<TFileList>();
                current.Files->Add(display.Of(record.Name, options.LowerFileNames), record.Size,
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

ResultCode WriteHeader(std::string_view path, platform::HFILE handle,
                       const TMediumHeader& header) {
    const THeaderBytes bytes = EncodeMediumHeader(header);
    if (handle > 0)
        return platform::_lwrite(handle, bytes.data(), bytes.size()) ==
                       static_cast<long>(bytes.size())
                   ? ResultCode::Ok
                   : ResultCode::CannotWrite;
    const platform::HFILE file = platform::_lopen(path, platform::OF_READWRITE);
    if (file == platform::HFILE_ERROR) return ResultCode::CannotOpen;
    bool ok = platform::_llseek(file, 0, platform::SEEK_BEGIN) == 0 &&
              platform::_lwrite(file, bytes.data(), bytes.size()) ==
                  static_cast<long>(bytes.size());
    if (platform::_lclose(file) != 0) ok = false;
    return ok ? ResultCode::Ok : ResultCode::CannotWrite;
}

ResultCode ReadMediumHeader(std::string_view path, TMediumHeader& header) {
    const platform::HFILE file = platform::_lopen(path, platform::OF_READ);
    if (file == platform::HFILE_ERROR) return ResultCode::CannotOpen;
    THeaderBytes bytes{};
    const long got = platform::_lread(file, bytes.data(), bytes.size());
    platform::_lclose(file);
    if (got != static_cast<long>(bytes.size())) return ResultCode::CannotRead;
    return DecodeMediumHeader(bytes.data(), header) ? ResultCode::Ok : ResultCode::BadFormat;
}

ResultCode ReadMedium(std::string_view path, platform::IMessageTarget* window,
                      TOutlineDirList& dirList, const TReadOptions& options) {
    TBufferedFile file;
    if (!file.OpenRead(path)) return ResultCode::CannotOpen;
    THeaderBytes bytes{};
    if (platform::_lread(file.Handle(), bytes.data(), bytes.size()) !=
        static_cast<long>(bytes.size()))
        return ResultCode::CannotRead;
    TMediumHeader header;
    if (!DecodeMediumHeader(bytes.data(), header)) return ResultCode::BadFormat;
    if (header.FixedPart != kClassicFixedPart && header.FixedPart != kWideFixedPart)
        return ResultCode::BadFormat;
    try {
        file.AllocateBuffer();
    } catch (const std::bad_alloc&) {
        return ResultCode::NoMemory;
    }
    ResultCode result = ResultCode::Ok;
    try {
        result = ReadEntries(file, header, window, dirList, options);
    } catch (const std::bad_alloc&) {
        result = ResultCode::CannotRead;
    }
    file.Close();
    if (result == ResultCode::Ok && window)
        platform::SendMessage(window, platform::WM_LOADPROGRESS, 0, 100);
    return result;
}
