#include "catalog/MediumRescan.h"
#include "catalog/NameIndex.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "catalog/BufferedFile.h"
#include "catalog/CatalogFiles.h"
#include "catalog/CommentList.h"
#include "catalog/EntryRecord.h"
#include "catalog/FileEntry.h"
#include "catalog/LostRemarksFile.h"
#include "catalog/MediumIndex.h"
#include "catalog/MediumScan.h"
#include "platform/Charset.h"
#include "platform/DosFile.h"
#include "platform/DosFind.h"
#include "platform/EntryIdentity.h"

namespace {

// The entries of a walk as a data file written from them reads back.
void IndexScanList(const TLongList& scanList, TMediumIndex& index) {
    index.Clear();
    index.AddDir(0, "\\");
    const auto entryAt = [&scanList](std::int32_t i) {
        return static_cast<const TFileEntry*>(scanList.At(i));
    };
    // The files' room at once: growing it step by step copies the names again and again.
    std::size_t files = 0;
    std::size_t nameBytes = 0;
    for (std::int32_t i = 0; i < scanList.Count(); ++i)
        if (const TFileEntry* entry = entryAt(i); !(entry->Attr & platform::faDirectory)) {
            ++files;
            nameBytes += std::min(entry->Name.size(), kMaxRecordName) + 2;
        }
    index.ReserveFiles(files, nameBytes);
    for (std::int32_t i = 0; i < scanList.Count(); ++i) {
        const TFileEntry* entry = entryAt(i);
        const std::string_view name = platform::CutUtf8(entry->Name, kMaxRecordName);
        if (entry->Attr & platform::faDirectory) {
            index.AddDir(entry->Level, name);
            continue;
        }
        index.AddFile(name.size(), entry->Size, entry->Time, entry->Attr, [name](char* out) {
            std::memcpy(out, name.data(), name.size());
            return name.size();
        });
    }
}

// Whether the walk in scanList found the tree of index again: the same directories at the same
// numbers with the same names and levels, and the same files in the same places with the same
// names, as IndexScanList would give them. Then changes counts the files whose size or date and
// time differ, as CompareMediumTrees would.
bool FoundAgain(const TMediumIndex& index, const TLongList& scanList, TMediumChanges& changes) {
    if (index.DirCount() == 0) return false;
    const TFileList& files = index.Files();
    std::int32_t dir = 1;
    std::int32_t file = 0;
    std::int32_t filesEnd = index.FirstFile(2); // behind the files of dir
    for (std::int32_t i = 0; i < scanList.Count(); ++i) {
        const auto* entry = static_cast<const TFileEntry*>(scanList.At(i));
        const std::string_view name = platform::CutUtf8(entry->Name, kMaxRecordName);
        if (entry->Attr & platform::faDirectory) {
            if (file != filesEnd || dir == index.DirCount()) return false;
            ++dir;
            filesEnd = index.FirstFile(dir + 1);
            if (index.DirLevel(dir) != entry->Level || index.DirName(dir) != name) return false;
            continue;
        }
        if (file == filesEnd) return false;
        const TFileRef known = files.Get(file++);
        if (known.Name != name) return false;
        if (known.Size != entry->Size || known.Time != entry->Time) ++changes.FilesChanged;
    }
    return dir == index.DirCount() && file == files.Count();
}

// The carried remarks with the imported descriptions added where an entry has no remark.
ResultCode AddDescriptions(const TFileCommentList& carried, const TFileCommentList& imported,
                           TFileCommentList& merged) {
    std::int32_t i = 0;
    std::int32_t j = 0;
    while (i < carried.Count() || j < imported.Count()) {
        const TCommentRecord* a = carried.Comment(i);
        const TCommentRecord* b = imported.Comment(j);
        const bool takeCarried =
            a && (!b || a->DirNo < b->DirNo || (a->DirNo == b->DirNo && a->FileNo <= b->FileNo));
        const TCommentRecord& next = takeCarried ? *a : *b;
        if (takeCarried) {
            ++i;
            if (b && b->DirNo == a->DirNo && b->FileNo == a->FileNo) ++j; // the remark wins
        } else {
            ++j;
        }
        if (merged.SetComment(next.DirNo, next.FileNo, next.Text) < 0) return ResultCode::NoMemory;
    }
    return ResultCode::Ok;
}

// What a file of the catalog is at a moment: absent, or its host identity. A save of a remarks
// file always makes a new file, so a changed identity means another program saved it.
struct TFileState {
    bool Exists = false;
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const TFileState&) const = default;
};

TFileState StateOf(std::string_view path) {
    TFileState state;
    state.Exists =
        platform::FileExists(path) && platform::GetEntryIdentity(path, state.Device, state.Inode);
    return state;
}

// The medium's files as they were read: what must still be there when the new files replace
// them.
struct TMediumState {
    TMediumHeader Header;
    TFileState Data;
    TFileState Remarks;
    bool operator==(const TMediumState&) const = default;
};

ResultCode ReadState(std::string_view dataPath, std::string_view remarksPath, TMediumState& state) {
    state.Data = StateOf(dataPath);
    state.Remarks = StateOf(remarksPath);
    return ReadMediumHeader(dataPath, state.Header);
}

class TRescan {
public:
    TRescan(TMediumScan& run, const TMediumRecord& medium, platform::IMessageTarget* window,
            TRescanResult& result)
        : m_run(run), m_window(window), m_result(result), m_dataPath(medium.Info->FileName),
          m_remarksPath(RemarksPathOf(m_dataPath)),
          m_dir(m_dataPath.substr(0, m_dataPath.find_last_of('\\') + 1)) {}

    ResultCode Run(char drive) {
        ResultCode code = ReadState(m_dataPath, m_remarksPath, m_before);
        if (code != ResultCode::Ok) return code;
        TMediumIndex before;
        code = ReadMediumIndex(m_dataPath, before, TReadOptions{false, false});
        if (code == ResultCode::Ok) code = m_remarks.LoadMediumRemarks(m_remarksPath);
        if (code != ResultCode::Ok) return code;

        TMediumHeader header = m_before.Header;
        if (drive)
            header.Drive = static_cast<char>(std::tolower(static_cast<unsigned char>(drive)));
        code = m_run.WalkDrive(header.Drive, m_window);
        if (code != ResultCode::Ok) return code;
        TFileCommentList carried;
        // A tree found again with every name in its place, the usual case, needs no second
        // index: each key names the same path as before.
        if (!FoundAgain(before, *m_run.ScanList(), m_result.Changes) ||
            !KeepRemarkKeys(before, m_remarks, carried, m_result.Lost)) {
            TMediumIndex after;
            IndexScanList(*m_run.ScanList(), after);
            m_result.Changes = CompareMediumTrees(before, after);
            code = CarryRemarksOver(before, m_remarks, after, header.Drive, carried, m_result.Lost);
            if (code != ResultCode::Ok) return code;
        }
        m_result.RemarksCarried = carried.Count();

        TFileCommentList imported;
        TFileCommentList merged;
        const bool withDescriptions = m_run.ImportDescriptionRemarks(m_window, imported);
        if (m_run.ImportResult() == ResultCode::Cancelled ||
            m_run.ImportResult() == ResultCode::NoMemory)
            return m_run.ImportResult();
        if (withDescriptions) {
            code = AddDescriptions(carried, imported, merged);
            if (code != ResultCode::Ok) return code;
        }
        return Store(header, withDescriptions ? merged : carried);
    }

private:
    // Writes both new files, keeps the lost remarks and puts the files in place of the old
    // ones, provided nobody changed the medium since it was read.
    ResultCode Store(TMediumHeader& header, const TFileCommentList& remarks) {
        TBufferedFile data;
        ResultCode code = m_run.WriteDataFile(header, m_window, m_dir, data);
        if (code != ResultCode::Ok) return code;
        TBufferedFile remarksFile;
        // Without remarks before and after there is no remarks file to write.
        if (remarks.Count() > 0 || m_before.Remarks.Exists) {
            if (!remarksFile.CreateUnpublished(m_dir)) return ResultCode::CannotCreate;
            if (!remarks.WriteTo(remarksFile)) return ResultCode::CannotWrite;
        }
        if (!m_result.Lost.empty() && !AppendLostRemarks(LostRemarksPathOf(m_dataPath),
                                                         LostRemarksTimestamp(), m_result.Lost))
            return ResultCode::CannotWrite;
        const auto unchanged = [this] {
            TMediumState now;
            return ReadState(m_dataPath, m_remarksPath, now) == ResultCode::Ok && now == m_before;
        };
        if (!unchanged()) return ResultCode::CannotWrite;
        // The pair checks again once its files are ready to take their places.
        const bool published =
            remarksFile.IsOpen()
                ? PublishBothReplacing(data, m_dataPath, remarksFile, m_remarksPath, unchanged)
                : data.PublishReplacing(m_dataPath);
        if (!published) return ResultCode::CannotWrite;
        m_run.SaveNameIndex(m_dataPath);
        m_result.Header = header;
        return ResultCode::Ok;
    }

    TMediumScan& m_run;
    platform::IMessageTarget* m_window;
    TRescanResult& m_result;
    const std::string m_dataPath;
    const std::string m_remarksPath;
    const std::string m_dir;
    TMediumState m_before;
    TFileCommentList m_remarks;
};

} // namespace

ResultCode RescanMedium(TMediumScan& run, const TMediumRecord& medium, char drive,
                        platform::IMessageTarget* window, TRescanResult& result) {
    result = TRescanResult{};
    ResultCode code = ResultCode::Ok;
    try {
        code = TRescan(run, medium, window, result).Run(drive);
    } catch (const std::bad_alloc&) {
        code = ResultCode::NoMemory;
    }
    run.FreeScanList();
    return code;
}
