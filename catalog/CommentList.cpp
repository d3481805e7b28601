#include "catalog/CommentList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "catalog/BufferedFile.h"
#include "platform/Charset.h"
#include "platform/DosError.h"
#include "platform/DosFile.h"
#include "platform/LittleEndian.h"

namespace {

constexpr char kMagic[2] = {'V', 'T'};
constexpr std::size_t kRecordsPerBlock = 4096;
constexpr std::size_t kSaveBufferSize = 256 * 1024;
constexpr std::size_t kReadPiece = 256 * 1024;

void DisposeCommentRecord(void* item) {
    auto* record = static_cast<TCommentRecord*>(item);
    if (!record || !record->OwnStorage) return;
    record->~TCommentRecord();
    ::operator delete(record);
}

struct RecordDisposer {
    void operator()(TCommentRecord* record) const { DisposeCommentRecord(record); }
};
using OwnRecord = std::unique_ptr<TCommentRecord, RecordDisposer>;

// A record allocated in one piece with a copy of its text and the zero byte behind it.
OwnRecord NewOwnRecord(std::int32_t dirNo, std::int32_t fileNo, std::string_view text) {
    void* storage = ::operator new(sizeof(TCommentRecord) + text.size() + 1);
    char* copy = static_cast<char*>(storage) + sizeof(TCommentRecord);
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return OwnRecord(::new (storage) TCommentRecord{dirNo, fileNo, {copy, text.size()}, true});
}

bool KeyLess(const TCommentRecord& a, const TCommentRecord& b) {
    return a.DirNo != b.DirNo ? a.DirNo < b.DirNo : a.FileNo < b.FileNo;
}

// A number that orders keys as KeyLess does.
std::int64_t OrderKey(std::int32_t dirNo, std::int32_t fileNo) {
    return static_cast<std::int64_t>(dirNo) * (std::int64_t{1} << 32) +
           (static_cast<std::int64_t>(fileNo) - INT32_MIN);
}

int CompareKeys(const TCommentRecord& record, std::int32_t dirNo, std::int32_t fileNo) {
    if (record.DirNo != dirNo) return record.DirNo < dirNo ? -1 : 1;
    if (record.FileNo != fileNo) return record.FileNo < fileNo ? -1 : 1;
    return 0;
}

using TRecordBlocks = std::vector<std::vector<TCommentRecord>>;
using TTextBlocks = std::vector<std::unique_ptr<char[]>>;

// Appends the records of a load to arrays of kRecordsPerBlock, which never move once
// reserved, and notes whether they arrive in key order. A text that is not valid UTF-8
// (written on the original platform) is read as Windows-1252 into a text block of its own.
class TRecordAppender {
public:
    TRecordAppender(TRecordBlocks& blocks, TTextBlocks& texts) : m_blocks(blocks), m_texts(texts) {}

    // A record of the file; valid tells whether its text is well-formed UTF-8.
    void Append(std::int32_t dirNo, std::int32_t fileNo, std::string_view text, bool valid) {
        if (!valid) text = Converted(dirNo, fileNo, text);
        if (m_count % kRecordsPerBlock == 0) {
            m_block = &m_blocks.emplace_back();
            m_block->reserve(kRecordsPerBlock);
        }
        const std::int64_t key = OrderKey(dirNo, fileNo);
        m_ordered = m_ordered && (m_count == 0 || key > m_lastKey);
        m_lastKey = key;
        m_block->push_back(TCommentRecord{dirNo, fileNo, text});
        ++m_count;
    }

    // The records as TCommentRecord pointers, in file order.
    std::vector<void*> Records() const {
        std::vector<void*> records;
        records.reserve(m_count);
        for (std::vector<TCommentRecord>& block : m_blocks)
            for (TCommentRecord& record : block)
                records.push_back(&record);
        return records;
    }
    bool Ordered() const { return m_ordered; }

private:
    // The converted text in a block laid out like a record of the file (key, text, zero and a
    // spare byte), so that a save writes it like every other record of the load.
    std::string_view Converted(std::int32_t dirNo, std::int32_t fileNo, std::string_view text) {
        const std::string converted = platform::WindowsToAnsi(text);
        const std::string_view cut = platform::CutUtf8(converted, kMaxCommentText);
        auto block = std::make_unique<char[]>(kCommentRecordKeySize + cut.size() + 2);
        PutLE32Signed(block.get(), dirNo);
        PutLE32Signed(block.get() + 4, fileNo);
        char* copy = block.get() + kCommentRecordKeySize;
        std::memcpy(copy, cut.data(), cut.size());
        m_texts.push_back(std::move(block));
        return {copy, cut.size()};
    }

    TRecordBlocks& m_blocks;
    TTextBlocks& m_texts;
    std::vector<TCommentRecord>* m_block = nullptr; // the last of m_blocks
    std::size_t m_count = 0;
    std::int64_t m_lastKey = 0; // OrderKey of the last record
    bool m_ordered = true;
};

// Parses the complete records in bytes[pos, size); returns the offset of the first record that
// is not complete (size when every byte was used). A record ends at the first zero byte after
// its key, within kMaxCommentRecord bytes; records with an empty text are skipped. Finding the
// end of a text and checking its encoding take one pass over it.
std::size_t ParseRecords(const char* bytes, std::size_t size, std::size_t pos,
                         TRecordAppender& records) {
    while (size - pos > kCommentRecordKeySize) {
        const char* text = bytes + pos + kCommentRecordKeySize;
        const std::size_t room = std::min(size - pos, kMaxCommentRecord) - kCommentRecordKeySize;
        bool valid = true;
        const std::size_t length = platform::Utf8TextLength({text, room}, valid);
        if (length == room) break;
        if (length > 0)
            records.Append(GetLE32Signed(bytes + pos), GetLE32Signed(bytes + pos + 4),
                           {text, length}, valid);
        pos += kCommentRecordKeySize + length + 1;
    }
    return pos;
}

// Reads a remarks file into blocks of at most blockSize bytes, kept in texts, and parses its
// records. The record that is not complete at the end of a block is copied to the front of the
// next block.
ResultCode ReadRecords(platform::HFILE file, std::size_t blockSize, TTextBlocks& texts,
                       TRecordAppender& records) {
    // The file's size only chooses the block sizes; the reads alone decide where it ends.
    std::uint64_t unread =
        static_cast<std::uint64_t>(std::max<std::int64_t>(0, platform::FileSize(file)));
    const char* carried = nullptr;
    std::size_t carriedSize = 0;
    bool header = true;
    for (;;) {
        std::size_t capacity = blockSize;
        if (unread > 0 && unread < blockSize - carriedSize)
            capacity = carriedSize + static_cast<std::size_t>(unread) + 1; // + 1 to meet the end
        // A spare byte behind the data keeps the end of every record inside its block, so that
        // records of different blocks never look like neighbours to the save.
        texts.push_back(std::make_unique_for_overwrite<char[]>(capacity + 1));
        char* block = texts.back().get();
        if (carriedSize > 0) std::memcpy(block, carried, carriedSize);
        std::size_t size = carriedSize;
        std::size_t pos = 0;
        bool ended = false; // a read short of its piece met the end of the file
        while (size < capacity && !ended) {
            const std::size_t piece = std::min(kReadPiece, capacity - size);
            const long got = platform::_lread(file, block + size, piece);
            if (got < 0) return ResultCode::CannotRead;
            unread -= std::min(unread, static_cast<std::uint64_t>(got));
            size += static_cast<std::size_t>(got);
            ended = static_cast<std::size_t>(got) < piece;
            if (header) {
                if (size < kCommentFileHeaderSize) return ResultCode::CannotRead;
                if (std::memcmp(block, kMagic, sizeof kMagic) != 0) return ResultCode::BadFormat;
                pos = kCommentFileHeaderSize;
                header = false;
            }
            pos = ParseRecords(block, size, pos, records);
            // No end of record within the longest record's length.
            if (size - pos >= kMaxCommentRecord) return ResultCode::CannotRead;
        }
        // What is left at the end of the file is a record cut short, which is dropped.
        if (ended) return ResultCode::Ok;
        carried = block + pos;
        carriedSize = size - pos;
    }
}

void WriteRecord(TBufferedFile& file, const TCommentRecord& record) {
    char key[kCommentRecordKeySize];
    PutLE32Signed(key, record.DirNo);
    PutLE32Signed(key + 4, record.FileNo);
    file.Write(key, sizeof key);
    file.Write(platform::CutUtf8(record.Text, kMaxCommentText));
    file.Write("", 1);
}

// Sorts by key; of records with equal keys the one read last stays.
void SortKeepingLast(std::vector<void*>& records) {
    const auto less = [](const void* a, const void* b) {
        return KeyLess(*static_cast<const TCommentRecord*>(a),
                       *static_cast<const TCommentRecord*>(b));
    };
    std::stable_sort(records.begin(), records.end(), less);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i + 1 < records.size() && !less(records[i], records[i + 1])) continue;
        records[kept++] = records[i];
    }
    records.resize(kept);
}

} // namespace

TFileCommentList::TFileCommentList(std::size_t loadBlockSize)
    : m_loadBlockSize(std::max(loadBlockSize, kMaxCommentRecord)) {
    SetOnFreeItem(DisposeCommentRecord);
}

// The records of a load point into the storage, which must outlive them.
TFileCommentList::~TFileCommentList() {
    Clear();
}

bool TFileCommentList::FindComment(std::int32_t dirNo, std::int32_t fileNo,
                                   std::int32_t& index) const {
    std::int32_t lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        const int order = CompareKeys(*Comment(mid), dirNo, fileNo);
        if (order < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (order == 0) {
                found = true;
                lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

std::int32_t TFileCommentList::SetComment(std::int32_t dirNo, std::int32_t fileNo,
                                          std::string_view text) {
    text = text.substr(0, text.find('\0'));
    m_modified = true;
    std::int32_t index = 0;
    try {
        OwnRecord record;
        if (!text.empty()) record = NewOwnRecord(dirNo, fileNo, text);
        const bool found = FindComment(dirNo, fileNo, index);
        if (found && !record) {
            Delete(index);
        } else if (found) {
            void* old = At(index);
            Put(index, record.release());
            DisposeCommentRecord(old);
            m_holdsOwnRecords = true;
        } else if (record) {
            Insert(index, record.get());
            record.release();
            m_holdsOwnRecords = true;
        }
    } catch (const std::bad_alloc&) {
        SetStatus(kStatusCommentError);
        return -1;
    }
    return Status() == kStatusOk ? index : -1;
}

void TFileCommentList::Clear() {
    // Records of a load need no disposing one by one: their storage goes as a whole.
    if (!m_holdsOwnRecords) SetOnFreeItem(nullptr);
    TLongList::Clear();
    SetOnFreeItem(DisposeCommentRecord);
    m_holdsOwnRecords = false;
    m_recordBlocks.clear();
    m_textBlocks.clear();
}

std::string WithCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

ResultCode TFileCommentList::LoadMediumRemarks(std::string_view remarksPath) {
    const ResultCode result = LoadFromFile(remarksPath);
    return result == ResultCode::CannotOpen && !platform::FileExists(remarksPath) ? ResultCode::Ok
                                                                                  : result;
}

ResultCode TFileCommentList::LoadFromFile(std::string_view path) {
    Clear();
    m_modified = false;
    try {
        TBufferedFile file; // for opening and closing; the blocks are read directly
        if (!file.OpenRead(path)) return ResultCode::CannotOpen;
        TRecordAppender records(m_recordBlocks, m_textBlocks);
        const ResultCode result =
            ReadRecords(file.Handle(), m_loadBlockSize, m_textBlocks, records);
        std::vector<void*> items = records.Records();
        if (!records.Ordered()) SortKeepingLast(items);
        AddItems(items.data(), static_cast<std::int32_t>(items.size()));
        return result;
    } catch (const std::bad_alloc&) {
        Clear();
        return ResultCode::NoMemory;
    }
}

bool TFileCommentList::WriteTo(TBufferedFile& file) const {
    char header[kCommentFileHeaderSize] = {kMagic[0], kMagic[1]};
    file.Write(header, sizeof header);
    // The records of a load still lie in their blocks as the file had them (no text longer
    // than kMaxCommentText): neighbours there are written as one span.
    const char* spanBegin = nullptr;
    const char* spanEnd = nullptr;
    const auto writeSpan = [&] {
        if (spanBegin != spanEnd) file.Write(spanBegin, spanEnd - spanBegin);
        spanBegin = spanEnd = nullptr;
    };
    Collection().ForEachItem([&](const void* item) {
        const auto& record = *static_cast<const TCommentRecord*>(item);
        if (record.OwnStorage) {
            writeSpan();
            WriteRecord(file, record);
            return;
        }
        const char* bytes = record.Text.data() - kCommentRecordKeySize;
        if (bytes != spanEnd) {
            writeSpan();
            spanBegin = bytes;
        }
        spanEnd = record.Text.data() + record.Text.size() + 1;
    });
    writeSpan();
    return file.Flush();
}

ResultCode TFileCommentList::SaveToFile(std::string_view path) {
    ResultCode result = ResultCode::Ok;
    try {
        TBufferedFile file(kSaveBufferSize);
        const std::size_t nameStart = path.find_last_of('\\') + 1; // npos + 1 == 0
        if (!file.CreateUnpublished(path.substr(0, nameStart))) return ResultCode::CannotCreate;
        if (!WriteTo(file))
            result = ResultCode::CannotWrite;
        else if (!file.PublishReplacing(path))
            result = platform::LastDosError() == platform::kDosWriteFault ||
                             platform::LastDosError() == platform::kDosDiskFull
                         ? ResultCode::CannotWrite
                         : ResultCode::CannotCreate;
        // An unpublished file is discarded by closing it.
        if (!file.Close() && result == ResultCode::Ok) result = ResultCode::CannotWrite;
    } catch (const std::bad_alloc&) {
        result = ResultCode::NoMemory;
    }
    if (result == ResultCode::Ok) m_modified = false;
    return result;
}
