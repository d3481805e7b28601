#include "catalog/MediumScan.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "catalog/BufferedFile.h"
#include "catalog/CatalogFiles.h"
#include "catalog/DescriptionImport.h"
#include "catalog/EntryRecord.h"
#include "catalog/MediaList.h"
#include "catalog/TemporaryFile.h"
#include "platform/Charset.h"
#include "platform/DosError.h"
#include "platform/DosFile.h"
#include "platform/DosFind.h"
#include "platform/EntryIdentity.h"

namespace {

// Every file, hidden and system ones included, and every directory (names beginning with "."
// are hidden here); no volume label.
constexpr int kEntryMask = platform::faReadOnly | platform::faHidden | platform::faSysFile |
                           platform::faArchive | platform::faDirectory;

// A record's level byte: entries deeper than this are not stored, so such directories are
// cataloged but not descended into.
constexpr std::uint32_t kMaxLevel = 255;

bool IsDotEntry(std::string_view name) {
    return name == "." || name == "..";
}

platform::LPARAM Percent(std::int64_t part, std::int64_t whole) {
    return static_cast<platform::LPARAM>(part * 100 / whole);
}

} // namespace

TMediumScan::TMediumScan() = default;
TMediumScan::~TMediumScan() = default;

bool TMediumScan::EnsureScanList() {
    if (m_scanList) return true;
    try {
        m_scanList = std::make_unique<TLongList>();
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool TMediumScan::ScanDir(platform::IMessageTarget* window, std::string_view dirPath) {
    if (!EnsureScanList()) return false;
    try {
        TIdentity root;
        // A drive that cannot be read contributes nothing, like an empty one.
        if (!platform::GetEntryIdentity(dirPath, root.Device, root.Inode)) return true;
        std::string prefix(dirPath);
        prefix += '\\';
        const auto level =
            static_cast<std::uint32_t>(std::count(prefix.begin(), prefix.end(), '\\'));
        if (level > kMaxLevel) return true;
        m_rootDevice = root.Device;
        m_walkPath.assign(1, root);
        m_subdirs.clear();
        m_subdirNames.clear();
        return WalkDirectory(window, prefix, level, m_entries.Add(nullptr, dirPath));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Files first, then each subdirectory's entry followed at once by everything below it: the
// record order of the data file. prefix is the directory's path with a trailing backslash,
// level the level of the entries in it; prefix is restored before returning. The directory is
// listed once: its subdirectories wait on m_subdirs (above those of the directories being
// walked) until its files are stored.
bool TMediumScan::WalkDirectory(platform::IMessageTarget* window, std::string& prefix,
                                std::uint32_t level, const TFileEntry* dir) {
    const std::size_t prefixLength = prefix.size();
    const std::size_t firstSubdir = m_subdirs.size();
    const std::size_t subdirNamesLength = m_subdirNames.size();
    platform::TSearchRec& rec = m_search; // closed before any subdirectory is walked
    prefix += "*.*";
    int found = platform::FindFirst(prefix, kEntryMask, rec);
    prefix.resize(prefixLength);
    bool ok = found != platform::kDosNotEnoughMemory;
    for (; found == 0 && ok && !m_scanAborted; found = platform::FindNext(rec)) {
        if (!(rec.Attr & platform::faDirectory))
            ok = AddEntry(dir, rec.Name, rec.Size, rec.Time, rec.Attr, level) != nullptr;
        else if (!IsDotEntry(rec.Name))
            AddSubdir(rec);
    }
    platform::FindClose(rec);
    if (ok) platform::ProcessMessages();

    const std::size_t endSubdir = m_subdirs.size();
    for (std::size_t i = firstSubdir; i < endSubdir && ok && !m_scanAborted; ++i) {
        const TSubdir subdir = m_subdirs[i];
        const std::string_view name =
            std::string_view(m_subdirNames).substr(subdir.NameOffset, subdir.NameLength);
        platform::SendMessage(window, platform::WM_DIRFOUND, 0, 0);
        const TFileEntry* entry = AddEntry(dir, name, 0, subdir.Time, subdir.Attr, level);
        if (!entry) {
            ok = false;
            break;
        }
        ++m_dirCounter;
        if (!MayDescend(subdir.Identity, level)) continue;
        m_walkPath.push_back(subdir.Identity);
        prefix.append(name).push_back('\\');
        ok = WalkDirectory(window, prefix, level + 1, entry);
        prefix.resize(prefixLength);
        m_walkPath.pop_back();
    }
    m_subdirs.resize(firstSubdir);
    m_subdirNames.resize(subdirNamesLength);
    return ok;
}

void TMediumScan::AddSubdir(const platform::TSearchRec& rec) {
    m_subdirs.reserve(m_subdirs.size() + 1);
    const TSubdir subdir{{rec.Device, rec.Inode},
                         static_cast<std::uint32_t>(m_subdirNames.size()),
                         static_cast<std::uint32_t>(rec.Name.size()),
                         rec.Time,
                         rec.Attr};
    m_subdirNames += rec.Name;
    m_subdirs.push_back(subdir);
}

const TFileEntry* TMediumScan::AddEntry(const TFileEntry* dir, std::string_view name,
                                        std::uint64_t size, std::uint32_t time, std::uint8_t attr,
                                        std::uint32_t level) {
    try {
        TFileEntry* entry = m_entries.Add(dir, name);
        // Devices, pipes and sockets have no contents of their own.
        entry->Size = (attr & platform::faSysFile) ? 0 : size;
        entry->Time = time;
        entry->Attr = attr;
        entry->Level = static_cast<std::uint8_t>(level);
        m_largestSize = std::max(m_largestSize, entry->Size);
        m_scanList->Add(entry);
        return entry;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// A directory is walked when its entries still fit the level byte, it lies on the medium's
// own file system, and it is not one of the directories being walked (a bind mount of one).
bool TMediumScan::MayDescend(const TIdentity& directory, std::uint32_t level) const {
    return level < kMaxLevel && directory.Device == m_rootDevice &&
           std::find(m_walkPath.begin(), m_walkPath.end(), directory) == m_walkPath.end();
}

ResultCode TMediumScan::WriteEntries(platform::IMessageTarget* window, TBufferedFile& file) {
    if (!m_scanList || m_scanList->Count() == 0) return ResultCode::NothingToStore;
    platform::SendMessage(window, platform::WM_WRITEPROGRESS, 0, 0);
    const std::int32_t count = m_scanList->Count();
    const std::uint8_t fixedPart = FixedPartFor(m_largestSize);
    // Records are encoded one after the other into a block that goes to the file when full.
    std::uint8_t block[64 * kMaxEntryRecord];
    std::size_t used = 0;
    try {
        for (std::int32_t i = 0; i < count; ++i) {
            if (used + kMaxEntryRecord > sizeof block) {
                if (!file.Write(block, used)) return ResultCode::CannotWrite;
                used = 0;
            }
            const auto* entry = static_cast<const TFileEntry*>(m_scanList->At(i));
            const TEntryRecord fields{static_cast<std::uint8_t>(entry->Level),
                                      platform::CutUtf8(entry->Name, kMaxRecordName), entry->Size,
                                      entry->Time, entry->Attr};
            used += EncodeEntryRecord(fields, fixedPart, block + used);
            if (i % 10 == 0 && count > 1)
                platform::SendMessage(window, platform::WM_WRITEPROGRESS, 0, Percent(i, count - 1));
        }
        if (!file.Write(block, used)) return ResultCode::CannotWrite;
    } catch (const std::bad_alloc&) { // the file's buffer
        return ResultCode::NoMemory;
    }
    platform::SendMessage(window, platform::WM_WRITEPROGRESS, 0, 100);
    return ResultCode::Ok;
}

ResultCode TMediumScan::CreateMediumFiles(TMediumHeader& header, platform::IMessageTarget* window,
                                          std::string_view dataPath) {
    FreeScanList();
    m_scanAborted = false;
    m_importPhase = false;
    m_dirCounter = 0;
    m_importResult = ResultCode::Ok;
    m_largestSize = 0;
    if (!EnsureScanList()) return ResultCode::NoMemory;

    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(header.Drive)));
    const bool walked = ScanDir(window, std::string{drive, ':'});
    ResultCode result = !walked         ? ResultCode::NoMemory
                        : m_scanAborted ? ResultCode::Cancelled
                                        : StoreMedium(header, window, dataPath);
    FreeScanList();
    return result;
}

// Writes the data file under its temporary name, runs the description step and puts the file
// in place; on any failure the temporary file is removed again.
ResultCode TMediumScan::StoreMedium(TMediumHeader& header, platform::IMessageTarget* window,
                                    std::string_view dataPath) {
    std::string temporary;
    std::string remarksPath;
    bool remarksWritten = false;
    ResultCode result = ResultCode::Ok;
    try {
        if (platform::GetFileAttr(dataPath) != -1) return ResultCode::CannotCreate;
        temporary = TemporaryPathOf(dataPath);
        remarksPath = RemarksPathOf(dataPath);
        {
            TBufferedFile file;
            if (!CreateTemporaryFile(file, dataPath)) return ResultCode::CannotCreate;
            header.DirCount = m_dirCounter;
            header.FixedPart = FixedPartFor(m_largestSize);
            result = WriteHeader({}, file.Handle(), header);
            if (result == ResultCode::Ok) result = WriteEntries(window, file);
            if (!file.Close() && result == ResultCode::Ok) result = ResultCode::CannotWrite;
        }
        if (result == ResultCode::Ok) result = DescriptionStep(window, remarksPath, remarksWritten);
        if (result == ResultCode::Ok &&
            (platform::GetFileAttr(dataPath) != -1 || !platform::RenameFile(temporary, dataPath)))
            result = ResultCode::CannotCreate;
    } catch (const std::bad_alloc&) {
        result = ResultCode::NoMemory;
    }
    if (result != ResultCode::Ok) {
        if (remarksWritten) DiscardFile(remarksPath);
        DiscardFile(temporary);
    }
    return result;
}

// Asks whether found description files shall become remarks and imports them. Whenever no new
// remarks file is written, a file left under that name by an earlier medium is removed, so the
// new medium never shows foreign remarks; -10 when it cannot be removed.
ResultCode TMediumScan::DescriptionStep(platform::IMessageTarget* window,
                                        const std::string& remarksPath, bool& written) {
    written = false;
    const ResultCode probe = ImportDescriptions(*this, window, {});
    if (probe == ResultCode::NoMemory) m_importResult = probe;
    if (probe == ResultCode::Ok &&
        platform::SendMessage(window, platform::WM_ASKIMPORT, 0, 0) == 1) {
        m_importPhase = true;
        m_importResult = ImportDescriptions(*this, window, remarksPath);
        written = m_importResult == ResultCode::Ok;
    }
    if (written) return ResultCode::Ok;
    if (platform::GetFileAttr(remarksPath) != -1 && !platform::DeleteFile(remarksPath))
        return ResultCode::RemarksInTheWay;
    return ResultCode::Ok;
}
