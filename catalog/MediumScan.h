#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/LongList.h"
#include "catalog/MediumHeader.h"
#include "catalog/NameIndex.h"
#include "catalog/ResultCode.h"
#include "catalog/ScanEntryStore.h"
#include "platform/DosFind.h"
#include "platform/Messages.h"

class TBufferedFile;
class TFileCommentList;

// One run of reading a medium into a new data file: the walk of the drive into the scan list,
// the entry records written from it, and the description step that may write the remarks file.
// Only one run may be active at a time. The progress dialog cancels it with SetScanAborted,
// which the walk and the description import test once per directory and per entry.
class TMediumScan {
public:
    TMediumScan();
    ~TMediumScan();
    TMediumScan(const TMediumScan&) = delete;
    TMediumScan& operator=(const TMediumScan&) = delete;

    // The whole run: walks the drive header.Drive, writes the data file with header.DirCount
    // set and runs the description step for the remarks file beside it. Both files are written
    // without a name and published when complete: the data file under dataPath, or under the
    // next free number when another run took it meanwhile (dataPath then names the file used;
    // after -1, the file that could not be made). Codes: -5 an entry cannot be stored, -7
    // cancelled during the walk, -1 the data file cannot be created (or no number is left),
    // -4 a write failed, -8 the drive holds nothing. Every code but 0 leaves no file behind.
    ResultCode CreateMediumFiles(TMediumHeader& header, platform::IMessageTarget* window,
                                 std::string& dataPath);

    // The walk of a run: resets the run's state and walks the drive (either case) into a new
    // scan list. Codes: -5 an entry cannot be stored, -7 cancelled.
    ResultCode WalkDrive(char drive, platform::IMessageTarget* window);

    // Writes the data file of the walk into data, a new file without a name in the directory
    // dir: header (its DirCount and record form set from the walk) and entry records, written
    // out of the buffer and on their way to the disk. Codes: -1 cannot create, -4 a write failed,
    // -8 the drive holds nothing.
    ResultCode WriteDataFile(TMediumHeader& header, platform::IMessageTarget* window,
                             std::string_view dir, TBufferedFile& data);

    // Writes the name index of the data file that WriteDataFile wrote, published since at
    // dataPath, from the names written (from the file when they were not kept).
    bool SaveNameIndex(std::string_view dataPath);

    // The description step's remarks: looks for description files in the scan list, asks the
    // window with WM_ASKIMPORT and imports them into remarks (emptied by the caller). True when
    // remarks were imported; ImportResult tells what went wrong otherwise (-7 cancelled, -5).
    bool ImportDescriptionRemarks(platform::IMessageTarget* window, TFileCommentList& remarks);

    // Walks one directory and everything below it into the scan list (created when there is
    // none). dirPath is a full DOS path without a trailing backslash ("E:" for the root). Sends
    // WM_DIRFOUND before each directory is walked. False when an entry could not be stored; a
    // cancelled walk returns true.
    bool ScanDir(platform::IMessageTarget* window, std::string_view dirPath);

    // Writes the scan list as entry records to file, sending WM_WRITEPROGRESS (0 first, then
    // every tenth entry, 100 at the end), and gathers their names for SaveNameIndex on a thread
    // beside it where threads may read ahead (else WriteDataFile gathers them). -8 when the list
    // is missing or empty, -4 when a write failed.
    ResultCode WriteEntries(platform::IMessageTarget* window, TBufferedFile& file);

    // The entries found, in walk order, each a TFileEntry with its path; nil outside a run.
    // The entries belong to the run, not to the list.
    TLongList* ScanList() const { return m_scanList.get(); }
    // Disposes of the scan list and its entries.
    void FreeScanList() {
        m_scanList.reset();
        m_entries.Clear();
        m_descriptionNameMet = false;
    }

    bool ScanAborted() const { return m_scanAborted; }
    void SetScanAborted(bool aborted) { m_scanAborted = aborted; }
    // True while the description import runs (the cancel question names that phase).
    bool ImportPhase() const { return m_importPhase; }
    // Directories found below the root.
    std::int32_t DirCounter() const { return m_dirCounter; }
    // Directories of the last walk that could not be listed (each reported with
    // WM_DIRUNREADABLE); they are stored as empty directories.
    std::int32_t UnreadableDirs() const { return m_unreadableDirs; }

    // The result of the description import of the last CreateMediumFiles: Ok when none ran, -5
    // also when memory ran out while looking for description files, -1 and -4 when the
    // remarks file could not be made or written. The medium is stored whatever it is; the
    // caller reports -1, -4 and -5 as a failed save of the remarks.
    ResultCode ImportResult() const { return m_importResult; }
    // True when the description import of the last run could not save its remarks file (-1,
    // -4, -5): the medium is stored without them, and the caller reports it.
    bool RemarksNotSaved() const {
        return m_importResult == ResultCode::CannotCreate ||
               m_importResult == ResultCode::CannotWrite || m_importResult == ResultCode::NoMemory;
    }

private:
    // A directory on the current walk path, to keep a bind mount from repeating its ancestors.
    struct TIdentity {
        std::uint64_t Device = 0;
        std::uint64_t Inode = 0;
        bool operator==(const TIdentity&) const = default;
    };
    // A subdirectory of a directory being walked, waiting until the directory's files are stored.
    struct TSubdir {
        TIdentity Identity;
        std::uint32_t NameOffset = 0; // in m_subdirNames
        std::uint32_t NameLength = 0;
        std::uint32_t Time = 0;
        std::uint8_t Attr = 0;
    };

    bool EnsureScanList();
    bool WalkDirectory(platform::IMessageTarget* window, std::string& prefix, std::uint32_t level,
                       const TFileEntry* dir);
    // The new entry, stored but on no list yet. Throws std::bad_alloc when there is no room.
    TFileEntry* StoreEntry(const TFileEntry* dir, std::string_view name, std::uint64_t size,
                           std::uint32_t time, std::uint8_t attr, std::uint32_t level);
    // The new entry put on the scan list; nil when it cannot be stored.
    const TFileEntry* AddEntry(const TFileEntry* dir, std::string_view name, std::uint64_t size,
                               std::uint32_t time, std::uint8_t attr, std::uint32_t level);
    void AddSubdir(const platform::TSearchRec& rec);
    bool MayDescend(const TIdentity& directory, std::uint32_t level) const;
    // The trigrams of the scan list's names into m_names (WriteEntries, on a thread of its
    // own where threads may read ahead); false when memory ran out.
    bool GatherNames() noexcept;
    // The records of WriteEntries, in the form of the fixed part given, with the names cut to
    // what a record holds or known to fit.
    template <std::uint8_t kFixedPart, bool kCutNames>
    ResultCode WriteRecords(platform::IMessageTarget* window, TBufferedFile& file);
    ResultCode StoreMedium(TMediumHeader& header, platform::IMessageTarget* window,
                           std::string& dataPath);
    void DescriptionStep(platform::IMessageTarget* window, const std::string& dir,
                         TBufferedFile& remarks);
    ResultCode PublishMedium(TBufferedFile& data, TBufferedFile* remarks, std::string& dataPath);

    TScanEntryStore m_entries; // what the items of m_scanList point to
    std::unique_ptr<TLongList> m_scanList;
    bool m_scanAborted = false;
    bool m_importPhase = false;
    std::int32_t m_dirCounter = 0;
    std::int32_t m_unreadableDirs = 0;
    ResultCode m_importResult = ResultCode::Ok;
    std::uint64_t m_largestSize = 0;   // decides the record form of the data file
    bool m_descriptionNameMet = false; // a file of the scan list is named like a description file
    std::uint64_t m_rootDevice = 0;
    std::vector<TIdentity> m_walkPath;
    std::vector<TSubdir> m_subdirs;
    std::string m_subdirNames;
    std::vector<void*> m_files;    // the entries of the files of the directory being listed
    platform::TSearchRec m_search; // the search of the directory being listed
    std::unique_ptr<TNameIndexBuilder> m_names; // the names WriteEntries wrote
    bool m_namesGathered = false;               // by WriteEntries, beside the records
    platform::FileVersion m_dataVersion;        // of the file WriteDataFile wrote
};
