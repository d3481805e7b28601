#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/DosDateTime.h"

// One file or directory as a record of its own: the items of the scan list. Name is the entry's
// own name ("README.TXT"), Parent the entry of the directory that holds it; the chain of parents
// ends at a record that names the walked directory ("E:") and has no parent. Names and records
// belong to the store of the list. Level is the number of backslashes in the full path.
struct TFileEntry {
    std::string_view Name;
    const TFileEntry* Parent = nullptr;
    std::uint64_t Size = 0;      // bytes (0 for directories)
    platform::DosStamp Time = 0; // DOS packed date (high word) and time (low word)
    std::uint8_t Attr = 0;       // DOS attribute bits; 0x10 marks a directory
    std::uint8_t Level = 0;

    // The full path ("E:\TOOLS\README.TXT", directories without a trailing backslash).
    std::string FullName() const {
        std::size_t length = Name.size();
        for (const TFileEntry* dir = Parent; dir; dir = dir->Parent)
            length += dir->Name.size() + 1;
        std::string path(length, '\\');
        for (const TFileEntry* entry = this; entry; entry = entry->Parent) {
            length -= entry->Name.size();
            path.replace(length, entry->Name.size(), entry->Name);
            --length; // the backslash before it
        }
        return path;
    }
};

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
// terminating zero in a second one, both in one block of memory, so a directory costs one
// allocation however many files it has.
// The names of consecutive entries thus lie in order in one run of bytes, each followed by its
// zero and the next entry's attribute byte. A copy holds exactly the room its entries need.
class TFileList {
public:
    TFileList() = default;
    TFileList(const TFileList& other);
    // Takes over other's arrays and leaves it empty. The arrays of a compact copy are part of its
    // own allocation and are copied instead, which may throw std::bad_alloc.
    TFileList(TFileList&& other);
    TFileList& operator=(TFileList&& other);
    TFileList& operator=(const TFileList&) = delete;

    // A copy of other in a single allocation: the list followed by exactly the room its entries
    // need. It takes further entries like any list, growing into arrays of its own.
    static std::unique_ptr<TFileList> CompactCopy(const TFileList& other);
    // A list goes with the whole allocation it came in, a compact copy with its arrays.
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* list) noexcept { ::operator delete(list); }

    std::int32_t Count() const { return static_cast<std::int32_t>(m_count); }
    // The entry at index (0 <= index < Count(); not checked).
    TFileRef Get(std::int32_t index) const {
        const Slot& slot = m_slots[static_cast<std::size_t>(index)];
        return {Name(index), slot.Size, slot.Time,
                static_cast<std::uint8_t>(m_names[slot.NameOffset - 1])};
    }
    // The name of the entry at index (0 <= index < Count(); not checked), zero-terminated.
    std::string_view Name(std::int32_t index) const {
        const auto i = static_cast<std::size_t>(index);
        const std::size_t start = m_slots[i].NameOffset;
        // A name runs up to its zero, which lies before the next entry's attribute byte.
        const std::size_t end = i + 1 < m_count ? m_slots[i + 1].NameOffset - 2 : m_namesSize - 1;
        return std::string_view(m_names + start, end - start);
    }
    // Appends an entry (std::bad_alloc leaves the list unchanged).
    void Add(std::string_view name, std::uint64_t size, platform::DosStamp time,
             std::uint8_t attr) {
        AddWritten(name.size(), size, time, attr, [name](char* out) {
            std::memcpy(out, name.data(), name.size());
            return name.size();
        });
    }
    // Appends an entry whose name write(char* out) puts at out, where maxName bytes are free,
    // and whose length (at most maxName) it returns; write must not throw. std::bad_alloc
    // leaves the list unchanged.
    template <class Write>
    void AddWritten(std::size_t maxName, std::uint64_t size, platform::DosStamp time,
                    std::uint8_t attr, Write&& write) {
        if (m_count == m_capacity || maxName + 2 > m_namesCapacity - m_namesSize) Grow(maxName);
        char* out = m_names + m_namesSize;
        out[0] = static_cast<char>(attr);
        const std::size_t length = write(out + 1);
        out[1 + length] = '\0';
        m_slots[m_count++] = {size, time, static_cast<std::uint32_t>(m_namesSize + 1)};
        m_namesSize += length + 2;
    }
    // Makes room for `entries` entries whose names take nameBytes bytes in all, each with its
    // attribute byte and zero, so that adding them asks for no memory; never gives room back.
    // std::bad_alloc (also beyond the 32-bit limits) leaves the entries as they are.
    void Reserve(std::size_t entries, std::size_t nameBytes);
    // Removes every entry; the room stays for the next ones.
    void Clear();
    // Bytes held by the list's arrays (for memory measurements).
    std::size_t CapacityBytes() const;

private:
    // Makes room for one more entry with a name of up to maxName bytes, doubling; throws
    // std::bad_alloc beyond the 32-bit limits.
    void Grow(std::size_t maxName);
    // Gives the empty list a block of its own for the given numbers of entries and name bytes.
    void Allocate(std::size_t entries, std::size_t nameBytes);
    // Points the empty list at arrays at memory for the given numbers of entries and name bytes.
    void PlaceArrays(std::byte* memory, std::size_t entries, std::size_t nameBytes);
    // Copies the entries of other into the empty list, which has room for them.
    void CopyEntries(const TFileList& other);

    struct Slot {
        std::uint64_t Size;
        platform::DosStamp Time;
        std::uint32_t NameOffset; // in m_names, behind the attribute byte
    };
    // One block holds both arrays: m_capacity slots, then m_namesCapacity bytes of names. It is
    // nil while the list has no arrays or those of a compact copy, behind the list itself.
    std::unique_ptr<std::byte[]> m_block;
    Slot* m_slots = nullptr;
    char* m_names = nullptr;
    std::size_t m_count = 0;
    std::size_t m_capacity = 0;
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
