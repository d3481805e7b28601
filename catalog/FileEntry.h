#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DosDateTime.h"

// One file or directory as a record of its own: the items of the scan list, where Name is the
// full path with the drive ("E:\TOOLS\README.TXT", directories without a trailing backslash).
// Level (number of backslashes in the path) and NameOffset (where the entry's own name starts
// in Name) are kept beside the path, so nothing has to split the path again.
struct TFileEntry {
    std::string Name;
    std::uint64_t Size = 0;      // bytes (0 for directories)
    platform::DosStamp Time = 0; // DOS packed date (high word) and time (low word)
    std::uint8_t Attr = 0;       // DOS attribute bits; 0x10 marks a directory
    std::uint32_t Level = 0;
    std::uint32_t NameOffset = 0;

    std::string_view OwnName() const { return std::string_view(Name).substr(NameOffset); }
};

// Disposer of TFileEntry items of a TLongList.
void DisposeFileEntry(void* item);

// A view of one entry of a TFileList. Name points into the list and stays valid as long as the
// list lives and nothing is added to it; Name.data() is zero-terminated.
struct TFileRef {
    std::string_view Name;
    std::uint64_t Size = 0;
    platform::DosStamp Time = 0;
    std::uint8_t Attr = 0;
};

// The files of one directory in data-file order, with a 32-bit count. Entries are stored
// compactly: size, time and the name's offset in one array, every attribute byte, name and
// terminating zero in one buffer, so a directory costs two arrays however many files it has.
// A copy holds exactly the room its entries need.
class TFileList {
public:
    TFileList() = default;
    TFileList(const TFileList& other);
    TFileList(TFileList&& other) noexcept;
    TFileList& operator=(TFileList&& other) noexcept;
    TFileList& operator=(const TFileList&) = delete;

    std::int32_t Count() const { return static_cast<std::int32_t>(m_entries.size()); }
    // The entry at index (0 <= index < Count(); not checked).
    TFileRef Get(std::int32_t index) const;
    // Appends an entry (std::bad_alloc leaves the list unchanged).
    void Add(std::string_view name, std::uint64_t size, platform::DosStamp time, std::uint8_t attr);
    // Removes every entry; the room stays for the next ones.
    void Clear();
    // Bytes held by the list's arrays (for memory measurements).
    std::size_t CapacityBytes() const;

private:
    struct Slot {
        std::uint64_t Size;
        platform::DosStamp Time;
        std::uint32_t NameOffset; // in m_names, behind the attribute byte
    };
    std::vector<Slot> m_entries;
    std::unique_ptr<char[]> m_names;
    std::size_t m_namesSize = 0;
    std::size_t m_namesCapacity = 0;
};

// One directory of a medium: Level 0 for the root ("\"), 1 for a directory in the root, and so
// on. Files is nil when the directory holds no files. Attr and Time come from the directory's
// own record (the root has none: just the directory bit and no valid stamp).
struct TDirItem {
    std::uint8_t Level = 0;
    std::uint8_t Attr = 0x10;
    platform::DosStamp Time = 0;
    std::string Name;
    std::unique_ptr<TFileList> Files;
};
