#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/LongList.h"
#include "catalog/ResultCode.h"

class TBufferedFile;

// One remark of a medium. DirNo is the directory's tree number (root 1, then tree order);
// FileNo is -1 for the remark on the directory itself, else the file's index in its
// directory's file list. Text is never empty (UTF-8, line breaks as CR LF); in a list, its bytes
// belong to the list, live as long as the record does and are followed by a zero byte.
struct TCommentRecord {
    std::int32_t DirNo = 0;
    std::int32_t FileNo = -1;
    std::string_view Text;
    // True for a record that SetComment allocated together with its text, which disposing of
    // the record frees; the records of a load share the list's storage instead.
    bool OwnStorage = false;
};

// A text with every line feed that has no carriage return before it given one: the line breaks
// of a remark as the window's edit stores them (CR LF).
std::string WithCrLf(std::string_view text);

// A remarks file: "VT" and 30 zero bytes, then per record DirNo and FileNo (32-bit signed,
// little-endian) and the text with a terminating zero byte, in key order.
inline constexpr std::size_t kCommentFileHeaderSize = 32;
inline constexpr std::size_t kCommentRecordKeySize = 8;
// The longest record, key and terminating zero byte included; a load stops at a longer one.
inline constexpr std::size_t kMaxCommentRecord = 32000;
// The longest text a record stores, so that a record never exceeds kMaxCommentRecord bytes.
inline constexpr std::size_t kMaxCommentText = kMaxCommentRecord - kCommentRecordKeySize - 1;
// A load reads the file in blocks of this size (a smaller one for its end) and keeps the texts
// in them.
inline constexpr std::size_t kCommentLoadBlockSize = 16 << 20;

// The remarks of one medium, in ascending order of (DirNo, FileNo) with no key twice; the list
// owns its TCommentRecord items, which enter it only through SetComment and LoadFromFile.
// Modified is set by every SetComment and cleared by a load and by a successful save.
class TFileCommentList : public TLongList {
public:
    // loadBlockSize: the size of the blocks a load reads, at least kMaxCommentRecord (tests pass
    // small ones to reach the ends of blocks).
    explicit TFileCommentList(std::size_t loadBlockSize = kCommentLoadBlockSize);
    ~TFileCommentList() override;

    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // The record at index; nil when out of range.
    const TCommentRecord* Comment(std::int32_t index) const {
        return static_cast<const TCommentRecord*>(At(index));
    }

    // Binary search for a key. True when found; index is then the record's position, otherwise
    // the position at which the key would be inserted.
    bool FindComment(std::int32_t dirNo, std::int32_t fileNo, std::int32_t& index) const;

    // Sets or replaces the remark of a key; an empty text deletes it. The text ends at its first
    // zero byte. Sets Modified. Returns the key's index, or -1 when Status is not 0 afterwards
    // (no memory: the change is given up and Status becomes -1).
    std::int32_t SetComment(std::int32_t dirNo, std::int32_t fileNo, std::string_view text);

    // Disposes of every record and frees the storage of the last load.
    void Clear() override;

    // Replaces the list's contents with the records of a remarks file and clears Modified.
    // Codes: -2 cannot open, -3 header shorter than 32 bytes, a read error or a record longer
    // than kMaxCommentRecord, -5 no memory (the list is empty then), -6 no magic. A file that
    // ends inside its last record loads the complete records with 0. Records out of key order
    // are sorted (the last of a key wins).
    ResultCode LoadFromFile(std::string_view path);

    // LoadFromFile for the remarks file of a medium: a medium without a remarks file has no
    // remarks (0, the list is empty). A remarks file that is there but cannot be opened stays -2,
    // so that no one saves an empty list over remarks that could not be read.
    ResultCode LoadMediumRemarks(std::string_view remarksPath);

    // Writes the list as a remarks file: first into a file without a name in the same
    // directory, which is forced to the medium and then replaces the old file, so a failed save
    // leaves the old file as it was. Texts are cut to kMaxCommentText bytes on a character
    // boundary. Codes: -1 cannot create, -4 a write failed, -5 no memory. Clears Modified on
    // success.
    ResultCode SaveToFile(std::string_view path);
    // Writes the contents of a remarks file to file and writes out its buffer; false when a
    // write failed. std::bad_alloc passes to the caller.
    bool WriteTo(TBufferedFile& file) const;

private:
    // The last load's storage: the blocks read from the file, which hold the records' texts,
    // and the arrays of its records.
    std::vector<std::unique_ptr<char[]>> m_textBlocks;
    std::vector<std::vector<TCommentRecord>> m_recordBlocks;
    std::size_t m_loadBlockSize;
    bool m_holdsOwnRecords = false; // SetComment has stored a record since the last Clear
    bool m_modified = false;
};
