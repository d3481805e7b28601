#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/ResultCode.h"
#include "platform/Messages.h"

// The header data of a cataloged medium beside its name: the drive letter it was read from,
// the full DOS path of its data file and its remark.
struct TMediumInfo {
    char Drive = 0;
    std::string FileName;
    std::string Comment;
};

// One cataloged medium. The record owns its texts and its info; lists that merely refer to a
// medium (the search lists) hold pointers to the record owned by the media list.
struct TMediumRecord {
    std::string Name;
    std::int32_t DirCount = 0;
    std::unique_ptr<TMediumInfo> Info;
};

// The media list: every cataloged medium, in ascending order of Name.
using TMediaList = std::vector<std::unique_ptr<TMediumRecord>>;

// The highest data file number seen during the run (0 at start); the next number follows it.
struct TFileNumbering {
    std::int32_t LastFileNo = 0;
};

// The highest number a data file name can carry ("CD" + six digits).
inline constexpr std::int32_t kMaxDataFileNo = 999999;

// A new record with copies of the texts; nil when memory runs out.
std::unique_ptr<TMediumRecord> NewMediumRecord(std::string_view name, std::string_view fileName,
                                               std::string_view comment, std::int32_t dirCount,
                                               char drive);

// Media names compared byte by byte with a-z taken as A-Z: <0, 0, >0.
int CompareMediumNames(std::string_view a, std::string_view b);

// The index at which record keeps list in order: in front of every record with an equal name.
// List is any sequence of (smart) pointers to TMediumRecord.
template <typename List>
std::int32_t MediumInsertPos(const List& list, const TMediumRecord& record) {
    auto pos = static_cast<std::int32_t>(list.size());
    while (pos > 0 && CompareMediumNames(list[pos - 1]->Name, record.Name) >= 0)
        --pos;
    return pos;
}

// The index of the first record in list whose name equals record's name, or -1 (also when the
// list or the record is missing).
template <typename List>
std::int32_t FindMediumByName(const List* list, const TMediumRecord* record) {
    if (!list || !record) return -1;
    for (std::size_t i = 0; i < list->size(); ++i)
        if (CompareMediumNames((*list)[i]->Name, record->Name) == 0)
            return static_cast<std::int32_t>(i);
    return -1;
}

// Lists the data files CD*.DAT (ordinary files only) of catalogDir into mediaList and raises
// numbering.LastFileNo to the highest number met (a name whose part after "CD" is not all
// digits counts 0). Each file that cannot be listed is reported to window with
// WM_MEDIALISTERROR (wParam: the code's byte, see ResultCodeFromWParam; lParam: the file's full
// path as a zero-terminated text) and left out; a search that gives up for lack of memory is
// reported as -5 with the search pattern, a directory that cannot be read as -2 with it. True
// when every file could be listed.
bool ReadMediaList(platform::IMessageTarget* window, std::string_view catalogDir,
                   TMediaList& mediaList, TFileNumbering& numbering);

// The result code carried in a WM_MEDIALISTERROR wParam.
inline ResultCode ResultCodeFromWParam(platform::WPARAM wParam) {
    return static_cast<ResultCode>(static_cast<std::int8_t>(wParam & 0xFF));
}
inline platform::WPARAM WParamFromResultCode(ResultCode code) {
    return static_cast<std::uint8_t>(code);
}

// The number of a data file name "CD<digits>.DAT" from all its digits; 0 when the part between
// "CD" and ".DAT" is not a number. Numbers beyond the 32-bit range count as the largest one.
std::int32_t DataFileNumber(std::string_view name);

// The full path of the next data file: catalogDir + "CD" + six digits + ".DAT". Takes the next
// number after LastFileNo for which neither the .DAT nor the .CMT name is in use (numbers are
// consumed even if the medium is never stored). -1 when no number up to 999999 is left;
// dataPath then names the file that could not be made ("CD1000000.DAT").
ResultCode NewDataFileName(std::string_view catalogDir, TFileNumbering& numbering,
                           std::string& dataPath);

// Moves dataPath on to the next data file name after its own number that NewDataFileName would
// hand out; false when none is left (dataPath then names the file that could not be made) or
// memory runs out.
bool NextFreeDataFile(std::string& dataPath);

// The remarks file of a data file: the extension of the path's last component becomes ".CMT".
std::string RemarksPathOf(std::string_view dataPath);
// The same for the medium's name index (.IDX).
std::string NameIndexPathOf(std::string_view dataPath);

// True when nothing can be created in catalogDir, tested with a scratch file that no other
// program sees and that goes again (several programs may test one catalog at once).
bool IsWriteProtected(std::string_view catalogDir);
