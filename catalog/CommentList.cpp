#include "catalog/CommentList.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "catalog/BufferedFile.h"
#include "catalog/LittleEndian.h"
#include "catalog/TemporaryFile.h"
#include "platform/Charset.h"
#include "platform/DosFile.h"

namespace {

constexpr char kMagic[2] = {'V', 'T'};

void DisposeCommentRecord(void* item) {
    delete static_cast<TCommentRecord*>(item);
}

int CompareKeys(std::int32_t dirNoA, std::int32_t fileNoA, std::int32_t dirNoB,
                std::int32_t fileNoB) {
    if (dirNoA != dirNoB) return dirNoA < dirNoB ? -1 : 1;
    if (fileNoA != fileNoB) return fileNoA < fileNoB ? -1 : 1;
    return 0;
}

bool KeyLess(const std::unique_ptr<TCommentRecord>& a, const std::unique_ptr<TCommentRecord>& b) {
    return CompareKeys(a->DirNo, a->FileNo, b->DirNo, b->FileNo) < 0;
}

using TRecords = std::vector<std::unique_ptr<TCommentRecord>>;

// Parses the complete records in bytes[pos, size) into records; returns the offset of the first
// record that is not complete (size when every byte was used).
std::size_t ParseRecords(const char* bytes, std::size_t size, std::size_t pos, TRecords& records,
                         bool& ordered) {
    while (size - pos > kCommentRecordKeySize) {
        const char* text = bytes + pos + kCommentRecordKeySize;
        const auto* end = static_cast<const char*>(std::memchr(text, 0, bytes + size - text));
        if (!end) break;
        if (end != text) {
            auto record = std::make_unique<TCommentRecord>();
            record->DirNo = GetLE32Signed(bytes + pos);
            record->FileNo = GetLE32Signed(bytes + pos + 4);
            record->Text.assign(text, end);
            if (!records.empty() && !KeyLess(records.back(), record)) ordered = false;
            records.push_back(std::move(record));
        }
        pos = static_cast<std::size_t>(end - bytes) + 1;
    }
    return pos;
}

// Sorts by key; of records with equal keys the one read last stays.
void SortKeepingLast(TRecords& records) {
    std::stable_sort(records.begin(), records.end(), KeyLess);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i + 1 < records.size() && !KeyLess(records[i], records[i + 1])) continue;
        records[kept++] = std::move(records[i]);
    }
    records.resize(kept);
}

} // namespace

TFileCommentList::TFileCommentList() {
    SetOnFreeItem(DisposeCommentRecord);
}

bool TFileCommentList::FindComment(std::int32_t dirNo, std::int32_t fileNo,
                                   std::int32_t& index) const {
    std::int32_t lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        const TCommentRecord* record = Comment(mid);
        const int order = CompareKeys(record->DirNo, record->FileNo, dirNo, fileNo);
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
        std::unique_ptr<TCommentRecord> record;
        if (!text.empty()) record.reset(new TCommentRecord{dirNo, fileNo, std::string(text)});
        const bool found = FindComment(dirNo, fileNo, index);
        if (found && !record) {
            Delete(index);
        } else if (found) {
            const TCommentRecord* old = Comment(index);
            Put(index, record.release());
            delete old;
        } else if (record) {
            Insert(index, record.get());
            record.release();
        }
    } catch (const std::bad_alloc&) {
        SetStatus(kStatusCommentError);
        return -1;
    }
    return Status() == kStatusOk ? index : -1;
}

ResultCode TFileCommentList::LoadFromFile(std::string_view path) {
    Clear();
    m_modified = false;
    TRecords records;
    bool ordered = true;
    ResultCode result = ResultCode::Ok;
    try {
        TBufferedFile file;
        if (!file.OpenRead(path)) return ResultCode::CannotOpen;
        if (file.Fill(0) < 0 || file.Size() < kCommentFileHeaderSize) return ResultCode::CannotRead;
        if (std::memcmp(file.Data(), kMagic, sizeof kMagic) != 0) return ResultCode::BadFormat;
        std::size_t pos = kCommentFileHeaderSize;
        for (;;) {
            pos = ParseRecords(file.Data(), file.Size(), pos, records, ordered);
            // A buffer that is not full holds the end of the file: what is left there is a
            // record cut short, which is dropped.
            if (file.Size() < file.Capacity()) break;
            if (pos == 0) {
                result = ResultCode::CannotRead; // no end of record within a whole buffer
                break;
            }
            if (file.Fill(pos) < 0) {
                result = ResultCode::CannotRead;
                break;
            }
            pos = 0;
        }
        if (!ordered) SortKeepingLast(records);
        for (auto& record : records) {
            Add(record.get());
            record.release();
        }
    } catch (const std::bad_alloc&) {
        return ResultCode::NoMemory;
    }
    return result;
}

ResultCode TFileCommentList::SaveToFile(std::string_view path) {
    std::string temporary;
    ResultCode result = ResultCode::Ok;
    try {
        temporary = TemporaryPathOf(path);
        TBufferedFile file;
        if (!CreateTemporaryFile(file, path)) return ResultCode::CannotCreate;
        char header[kCommentFileHeaderSize] = {kMagic[0], kMagic[1]};
        file.Write(header, sizeof header);
        for (std::int32_t i = 0; i < Count() && !file.Failed(); ++i) {
            const TCommentRecord* record = Comment(i);
            char key[kCommentRecordKeySize];
            PutLE32Signed(key, record->DirNo);
            PutLE32Signed(key + 4, record->FileNo);
            file.Write(key, sizeof key);
            file.Write(platform::CutUtf8(record->Text, kMaxCommentText));
            file.Write("", 1);
        }
        if (!file.CloseDurably())
            result = ResultCode::CannotWrite;
        else if (!platform::RenameFile(temporary, path))
            result = ResultCode::CannotCreate;
    } catch (const std::bad_alloc&) {
        result = ResultCode::NoMemory;
    }
    if (result != ResultCode::Ok) {
        DiscardFile(temporary);
        return result;
    }
    m_modified = false;
    return ResultCode::Ok;
}
