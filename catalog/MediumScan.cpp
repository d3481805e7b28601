#include "catalog/MediumScan.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <new>
#include <thread>

#include "catalog/BufferedFile.h"
#include "catalog/CatalogFiles.h"
#include "catalog/CommentList.h"
#include "catalog/DescriptionImport.h"
#include "catalog/EntryRecord.h"
#include "catalog/MediaList.h"
#include "catalog/NameIndex.h"
#include "platform/Charset.h"
#include "platform/DosError.h"
#include "platform/DosFile.h"
#include "platform/DosFind.h"
#include "platform/EntryIdentity.h"
#include "platform/ReadAheadThreads.h"
#include "platform/UnpublishedFile.h"

namespace {

static_assert(TScanEntryStore::kNameSlack >= TNameIndexBuilder::kStoredNameSlack);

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
        return WalkDirectory(window, prefix, level, m_entries.Add({dirPath}));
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
    if (ok && found != 0 && found != platform::kDosNoMoreFiles) {
        // Stored as an empty directory; whoever runs the walk hears of it.
        ++m_unreadableDirs;
        platform::SendMessage(window, platform::WM_DIRUNREADABLE,
                              static_cast<platform::WPARAM>(found),
                              reinterpret_cast<platform::LPARAM>(prefix.c_str()));
    }
    // The directory's files go on the scan list at once.
    m_files.clear();
    try {
        for (; found == 0 && ok && !m_scanAborted; found = platform::FindNext(rec)) {
            if (!(rec.Attr & platform::faDirectory))
                m_files.push_back(StoreEntry(dir, rec.Name, rec.Size, rec.Time, rec.Attr, level));
            else if (!IsDotEntry(rec.Name))
                AddSubdir(rec);
        }
        if (ok) m_scanList->AddItems(m_files.data(), static_cast<std::int32_t>(m_files.size()));
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // Its subdirectories are opened in it.
    const std::shared_ptr<const void> keepOpen = platform::KeepSearchDirectory(rec);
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

// Inline in the walk's loop over a directory's files, once per entry.
[[gnu::always_inline]] inline TFileEntry*
TMediumScan::StoreEntry(const TFileEntry* dir, std::string_view name, std::uint64_t size,
                        std::uint32_t time, std::uint8_t attr, std::uint32_t level) {
    // Devices, pipes and sockets have no contents of their own.
    const std::uint64_t contents = (attr & platform::faSysFile) ? 0 : size;
    TFileEntry* entry =
        m_entries.Add({name, dir, contents, time, attr, static_cast<std::uint8_t>(level)});
    m_largestSize = std::max(m_largestSize, contents);
    if (!(attr & platform::faDirectory) && !m_descriptionNameMet &&
        DescriptionKindOf(name) != TDescriptionKind::None)
        m_descriptionNameMet = true;
    return entry;
}

const TFileEntry* TMediumScan::AddEntry(const TFileEntry* dir, std::string_view name,
                                        std::uint64_t size, std::uint32_t time, std::uint8_t attr,
                                        std::uint32_t level) {
    try {
        void* entry = StoreEntry(dir, name, size, time, attr, level);
        m_scanList->AddItems(&entry, 1);
        return static_cast<const TFileEntry*>(entry);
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
    const std::uint8_t fixedPart = FixedPartFor(m_largestSize);
    try {
        m_names = std::make_unique<TNameIndexBuilder>();
    } catch (const std::bad_alloc&) {
        m_names.reset(); // the index is made from the file instead
    }
    // Where threads may read ahead, the names' trigrams are gathered beside the encoding, else
    // by WriteDataFile while the file goes to the disk.
    m_namesGathered = false;
    bool gathered = false;
    std::jthread gathering;
    if (m_names && platform::ReadAheadThreads() > 1) {
        try {
            gathering = std::jthread([this, &gathered] { gathered = GatherNames(); });
        } catch (const std::exception&) { // no thread: gathered here
        }
    }
    // Names longer than a record holds are rare: they are cut only where there are any.
    const bool cut = m_entries.LongestName() > kMaxRecordName;
    const bool wide = fixedPart == kWideFixedPart;
    const ResultCode written = wide ? (cut ? WriteRecords<kWideFixedPart, true>(window, file)
                                           : WriteRecords<kWideFixedPart, false>(window, file))
                                    : (cut ? WriteRecords<kClassicFixedPart, true>(window, file)
                                           : WriteRecords<kClassicFixedPart, false>(window, file));
    if (written != ResultCode::Ok) return written;
    if (gathering.joinable()) {
        gathering.join();
        m_namesGathered = true;
        if (!gathered) m_names.reset(); // the index is made from the file instead
    }
    platform::SendMessage(window, platform::WM_WRITEPROGRESS, 0, 100);
    return ResultCode::Ok;
}

// Records are encoded one after the other into a block that goes to the file when full, in one
// write without passing through the file's buffer. The names come from the store, which keeps
// readable bytes behind each. Once a write failed, the rest is encoded but no longer written.
template <std::uint8_t kFixedPart, bool kCutNames>
ResultCode TMediumScan::WriteRecords(platform::IMessageTarget* window, TBufferedFile& file) {
    static_assert(TScanEntryStore::kNameSlack >= kRecordWordSlack);
    constexpr std::size_t kBlockSize = 1024 * kMaxEntryRecord;
    const std::int32_t count = m_scanList->Count();
    try {
        const auto block = std::make_unique_for_overwrite<std::uint8_t[]>(kBlockSize);
        // The last place a record may begin, with room for the bytes written behind it.
        std::uint8_t* const last = block.get() + kBlockSize - kMaxEntryRecord - kRecordWordSlack;
        std::uint8_t* out = block.get();
        std::int32_t untilProgress = 1; // WM_WRITEPROGRESS for every tenth entry, from the first
        std::int32_t progressIndex = 0;
        m_scanList->Collection().ForEachItem([&](const void* item) {
            if (out > last) {
                file.Write(block.get(), static_cast<std::size_t>(out - block.get()));
                out = block.get();
            }
            const auto* entry = static_cast<const TFileEntry*>(item);
            const std::string_view name =
                kCutNames ? platform::CutUtf8(entry->Name, kMaxRecordName) : entry->Name;
            out += EncodeRecordInWords<kFixedPart>(
                {entry->Level, name, entry->Size, entry->Time, entry->Attr}, out);
            if (--untilProgress == 0) {
                untilProgress = 10;
                if (count > 1)
                    platform::SendMessage(window, platform::WM_WRITEPROGRESS, 0,
                                          Percent(progressIndex, count - 1));
                progressIndex += 10;
            }
        });
        // False also when an earlier write failed.
        if (!file.Write(block.get(), static_cast<std::size_t>(out - block.get())))
            return ResultCode::CannotWrite;
    } catch (const std::bad_alloc&) { // the block or the file's buffer
        return ResultCode::NoMemory;
    }
    return ResultCode::Ok;
}

bool TMediumScan::GatherNames() noexcept {
    try {
        // The store holds the names of the scan list's entries, one run of text per block.
        if (m_entries.LongestName() <= kMaxRecordName) {
            m_entries.ForEachNameRun(
                [this](std::string_view run) { m_names->AddStoredNames(run); });
        } else {
            m_scanList->Collection().ForEachItem([this](const void* item) {
                m_names->AddStoredName(
                    platform::CutUtf8(static_cast<const TFileEntry*>(item)->Name, kMaxRecordName));
            });
        }
        return true;
    } catch (const std::bad_alloc&) { // converting a name
        return false;
    }
}

ResultCode TMediumScan::WalkDrive(char drive, platform::IMessageTarget* window) {
    FreeScanList();
    m_scanAborted = false;
    m_importPhase = false;
    m_dirCounter = 0;
    m_unreadableDirs = 0;
    m_importResult = ResultCode::Ok;
    m_largestSize = 0;
    if (!EnsureScanList()) return ResultCode::NoMemory;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
    if (!ScanDir(window, std::string{letter, ':'})) return ResultCode::NoMemory;
    return m_scanAborted ? ResultCode::Cancelled : ResultCode::Ok;
}

ResultCode TMediumScan::CreateMediumFiles(TMediumHeader& header, platform::IMessageTarget* window,
                                          std::string& dataPath) {
    ResultCode result = WalkDrive(header.Drive, window);
    if (result == ResultCode::Ok) result = StoreMedium(header, window, dataPath);
    FreeScanList();
    return result;
}

ResultCode TMediumScan::WriteDataFile(TMediumHeader& header, platform::IMessageTarget* window,
                                      std::string_view dir, TBufferedFile& data) {
    if (!data.CreateUnpublished(dir)) return ResultCode::CannotCreate;
    header.DirCount = m_dirCounter;
    header.FixedPart = FixedPartFor(m_largestSize);
    ResultCode result = WriteHeader({}, data.Handle(), header);
    if (result == ResultCode::Ok) result = WriteEntries(window, data);
    if (result == ResultCode::Ok && !data.Flush()) result = ResultCode::CannotWrite;
    // No one else writes the file until it is published: this is the version it is published in.
    if (result == ResultCode::Ok && !platform::GetFileVersion(data.Handle(), m_dataVersion))
        m_names.reset();
    // The data file goes to the disk while the names' trigrams and the remarks are made.
    if (result == ResultCode::Ok) platform::StartFlushFile(data.Handle());
    if (result == ResultCode::Ok && m_names && !m_namesGathered && !GatherNames())
        m_names.reset(); // the index is made from the file instead
    if (result != ResultCode::Ok) m_names.reset();
    return result;
}

// Writes the data file into a file without a name, runs the description step and publishes
// both files under the first free number; whatever fails, nothing but the published files stays.
ResultCode TMediumScan::StoreMedium(TMediumHeader& header, platform::IMessageTarget* window,
                                    std::string& dataPath) {
    try {
        const std::string dir = dataPath.substr(0, dataPath.find_last_of('\\') + 1);
        platform::ClearDeadUnpublishedFiles(dir); // what crashed runs left in the catalog
        TBufferedFile data;
        if (const ResultCode result = WriteDataFile(header, window, dir, data);
            result != ResultCode::Ok)
            return result; // closing discards the file
        TBufferedFile remarks;
        DescriptionStep(window, dir, remarks);
        const ResultCode published =
            PublishMedium(data, remarks.IsOpen() ? &remarks : nullptr, dataPath);
        if (published == ResultCode::Ok && data.Close()) SaveNameIndex(dataPath);
        return published;
    } catch (const std::bad_alloc&) {
        return ResultCode::NoMemory;
    }
}

bool TMediumScan::SaveNameIndex(std::string_view dataPath) {
    if (!m_names) return RefreshNameIndex(dataPath);
    try {
        TNameIndex index;
        index.Build(*m_names);
        m_names.reset();
        return index.Save(dataPath, m_dataVersion);
    } catch (const std::bad_alloc&) {
        m_names.reset();
        return false;
    }
}

bool TMediumScan::ImportDescriptionRemarks(platform::IMessageTarget* window,
                                           TFileCommentList& remarks) {
    // Only a file named like one can be a description file: without one the probe is spared.
    const ResultCode probe = m_descriptionNameMet ? ImportDescriptions(*this, window, nullptr)
                                                  : ResultCode::NothingToStore;
    if (probe == ResultCode::NoMemory) m_importResult = probe;
    if (probe != ResultCode::Ok || platform::SendMessage(window, platform::WM_ASKIMPORT, 0, 0) != 1)
        return false;
    m_importPhase = true;
    m_importResult = ImportDescriptions(*this, window, &remarks);
    return m_importResult == ResultCode::Ok;
}

// Asks whether found description files shall become remarks, imports them and writes them
// into remarks, a file without a name in dir. What fails here is kept in ImportResult; the
// medium is stored all the same.
void TMediumScan::DescriptionStep(platform::IMessageTarget* window, const std::string& dir,
                                  TBufferedFile& remarks) {
    TFileCommentList list;
    if (!ImportDescriptionRemarks(window, list)) return;
    if (!remarks.CreateUnpublished(dir))
        m_importResult = ResultCode::CannotCreate;
    else if (!list.WriteTo(remarks))
        m_importResult = ResultCode::CannotWrite;
    if (m_importResult != ResultCode::Ok) remarks.Close(); // discards it
}

// Gives the data file the first number from dataPath's on whose .DAT and .CMT names are both
// free, exclusively, so that runs adding media at the same time never take each other's
// number; then the remarks file the .CMT name of that number. A remarks file is only ever made
// for a number whose data file exists, so that name is free; should it be taken all the same,
// the medium stays stored without the new remarks (ImportResult -1), and nothing is deleted.
ResultCode TMediumScan::PublishMedium(TBufferedFile& data, TBufferedFile* remarks,
                                      std::string& dataPath) {
    std::string remarksPath;
    for (;;) {
        remarksPath = RemarksPathOf(dataPath);
        if (platform::GetFileAttr(remarksPath) == -1) {
            if (data.Publish(dataPath)) break;
            if (platform::LastDosError() != platform::kDosFileExists)
                return ResultCode::CannotCreate;
        }
        if (!NextFreeDataFile(dataPath)) return ResultCode::CannotCreate;
    }
    // The medium is stored: what fails from here on concerns its remarks only.
    try {
        if (remarks && !remarks->Publish(remarksPath)) m_importResult = ResultCode::CannotCreate;
    } catch (const std::bad_alloc&) {
        m_importResult = ResultCode::NoMemory;
    }
    return ResultCode::Ok;
}
