#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalog/FileEntry.h"

// The directories and files of one medium in flat arrays, for a walk over the whole medium (the
// search across media): directory k (1 is the root) has a level (0 for the root, one more per
// step down), a name and the files FirstFile(k) .. FirstFile(k + 1) - 1 of one file list that
// holds the medium's files directory by directory. Clear keeps the room, so medium after medium
// is read into the same memory.
class TMediumIndex {
public:
    std::int32_t DirCount() const { return static_cast<std::int32_t>(m_dirs.size()); }
    // 1 <= dir <= DirCount(), not checked.
    std::uint8_t DirLevel(std::int32_t dir) const { return Slot(dir).Level; }
    // Zero-terminated; 1 <= dir <= DirCount(), not checked.
    std::string_view DirName(std::int32_t dir) const {
        const TDirSlot& slot = Slot(dir);
        return std::string_view(m_dirNames.data() + slot.NameOffset, slot.NameLength);
    }
    // 1 <= dir <= DirCount() + 1, not checked; DirCount() + 1 gives Files().Count().
    std::int32_t FirstFile(std::int32_t dir) const {
        return dir <= DirCount() ? Slot(dir).FirstFile : m_files.Count();
    }
    const TFileList& Files() const { return m_files; }
    // The names of the files of directory dir as they lie in Files(): from the first byte of
    // the first name to the last byte of the last one, with each name's zero and the next one's
    // attribute byte between them; empty for a directory without files. Found from the
    // directories alone, so a scan over the names touches no file entry until it finds
    // something. 1 <= dir <= DirCount(), not checked.
    std::string_view FileNames(std::int32_t dir) const;

    // Appends a directory; the files added after it are its own. std::bad_alloc leaves the
    // index unchanged.
    void AddDir(std::uint8_t level, std::string_view name);
    // Appends a file to the last directory added (see TFileList::AddWritten).
    template <class Write>
    void AddFile(std::size_t maxName, std::uint64_t size, platform::DosStamp time,
                 std::uint8_t attr, Write&& write) {
        m_files.AddWritten(maxName, size, time, attr, std::forward<Write>(write));
    }
    // Makes room for files whose names take nameBytes in all (see TFileList::Reserve).
    void ReserveFiles(std::size_t files, std::size_t nameBytes) {
        m_files.Reserve(files, nameBytes);
    }
    // Removes every directory and file; the room stays for the next medium.
    void Clear();

private:
    struct TDirSlot {
        std::uint32_t NameOffset; // in m_dirNames
        std::uint32_t NameLength;
        std::int32_t FirstFile;
        std::uint32_t FileNamesBegin; // where the name of FirstFile begins, from that of file 0
        std::uint8_t Level;
    };
    // From the first byte of the first file's name: the end of the last file's name, and where
    // the name of a file added next would begin.
    std::uint32_t FileNamesEnd() const;
    std::uint32_t FirstFileNameBegin() const;
    const TDirSlot& Slot(std::int32_t dir) const {
        return m_dirs[static_cast<std::size_t>(dir - 1)];
    }

    std::vector<TDirSlot> m_dirs;
    std::string m_dirNames; // every name followed by its zero
    TFileList m_files;
};
