/*
 * Builds the sorted media list from the data files of a catalog directory and hands out names for
 * new ones. ReadMediaList turns each file's header into a record and raises the file number in
 * TFileNumbering; NewDataFileName counts on from that number, so the directory is best read first
 * with the same object. The helpers at the end derive the paths of the files beside a data file
 * and test whether the directory can be written to.
 */
#include "catalog/MediaList.h"

#include <cstdio>
#include <limits>
#include <new>

#include "catalog/CatalogFiles.h"
#include "platform/AsciiCase.h"
#include "platform/DosError.h"
#include "platform/DosFile.h"
#include "platform/DosFind.h"
#include "platform/UnpublishedFile.h"

namespace {

// The pattern is wider than the names made here: "CDX.DAT" is found and listed as well, but its
// number counts as 0.
constexpr std::string_view kDataFilePattern = "CD*.DAT";

// An empty directory stays empty, so that names appended to it remain relative instead of pointing
// to the root.
std::string WithBackslash(std::string_view dir) {
    std::string result(dir);
    if (!result.empty() && result.back() != '\\') result += '\\';
    return result;
}

} // namespace

std::int32_t DataFileNumber(std::string_view name) {
    if (name.size() <= 6) return 0;
    // The parts around the digits are cut off by length alone: "CD000123.DAT" has 12 characters,
    // so 6 are taken from position 2, giving 123. The name must come without its directory.
    const std::string_view digits = name.substr(2, name.size() - 6);
    std::int64_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        // Capping at every step keeps the 64-bit value from overflowing however many digits
        // follow.
        number = std::min<std::int64_t>(number * 10 + (c - '0'),
                                        std::numeric_limits<std::int32_t>::max());
    }
    return static_cast<std::int32_t>(number);
}

namespace {

// Lists one data file: its header becomes a record of the media list.
ResultCode ListDataFile(const std::string& path, TMediaList& mediaList) {
    TMediumHeader header;
    const ResultCode code = ReadMediumHeader(path, header);
    if (code != ResultCode::Ok) return code;
    auto record = NewMediumRecord(header.Name, path, header.Comment, header.DirCount, header.Drive);
    if (!record) return ResultCode::NoMemory;
    try {
        // The position lies in front of records with an equal name, so of two media with the same
        // name the one read later comes first.
        const std::int32_t pos = MediumInsertPos(mediaList, *record);
        mediaList.insert(mediaList.begin() + pos, std::move(record));
    } catch (const std::bad_alloc&) {
        return ResultCode::NoMemory;
    }
    return ResultCode::Ok;
}

bool EntryExists(const std::string& path) {
    // An attribute value other than -1 counts as an entry, so a directory with that name also
    // blocks it.
    return platform::GetFileAttr(path) != -1;
}

} // namespace

std::unique_ptr<TMediumRecord> NewMediumRecord(std::string_view name, std::string_view fileName,
                                               std::string_view comment, std::int32_t dirCount,
                                               char drive) {
    // If a later allocation fails, the unique_ptr frees the half-filled record, and the caller
    // sees only nil.
    try {
        auto record = std::make_unique<TMediumRecord>();
        record->Name = name;
        record->DirCount = dirCount;
        record->Info = std::make_unique<TMediumInfo>();
        record->Info->Drive = drive;
        record->Info->FileName = fileName;
        record->Info->Comment = comment;
        return record;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int CompareMediumNames(std::string_view a, std::string_view b) {
    // MediumInsertPos and FindMediumByName both rely on this comparison, so a change here affects
    // the order of the list as well as which names count as equal.
    return platform::CompareAsciiNoCase(a, b);
}

bool ReadMediaList(platform::IMessageTarget* window, std::string_view catalogDir,
                   TMediaList& mediaList, TFileNumbering& numbering) {
    const auto report = [window](ResultCode code, const std::string& path) {
        // lParam points into the caller's string, which SendMessage, returning only after the
        // message is handled, keeps valid just for the call; a receiver that needs the path longer
        // must copy it.
        platform::SendMessage(window, platform::WM_MEDIALISTERROR, WParamFromResultCode(code),
                              reinterpret_cast<platform::LPARAM>(path.c_str()));
    };
    bool complete = true;
    try {
        const std::string dir = WithBackslash(catalogDir);
        const std::string pattern = dir + std::string(kDataFilePattern);
        platform::TSearchRec found;
        int rc = platform::FindFirst(pattern, 0, found);
        for (; rc == 0; rc = platform::FindNext(found)) {
            const std::string path = dir + found.Name;
            const ResultCode code = ListDataFile(path, mediaList);
            // The number counts even when the file could not be listed, so that new names start
            // behind it.
            numbering.LastFileNo = std::max(numbering.LastFileNo, DataFileNumber(found.Name));
            if (code != ResultCode::Ok) {
                report(code, path);
                complete = false;
            }
        }
        platform::FindClose(found);
        // The search itself may give up for lack of memory, or the directory cannot be read:
        // the files behind are not listed.
        if (rc != platform::kDosNoMoreFiles) {
            report(rc == platform::kDosNotEnoughMemory ? ResultCode::NoMemory
                                                       : ResultCode::CannotOpen,
                   pattern);
            complete = false;
        }
    } catch (const std::bad_alloc&) {
        // Records inserted before memory ran out stay in mediaList; no message is sent for this
        // case.
        return false;
    }
    return complete;
}

ResultCode NewDataFileName(std::string_view catalogDir, TFileNumbering& numbering,
                           std::string& dataPath) {
    try {
        const std::string dir = WithBackslash(catalogDir);
        while (numbering.LastFileNo < kMaxDataFileNo) {
            // Counting up before the test uses up the number whatever comes of it. With LastFileNo
            // at 41 and a CD000042.CMT in the directory, 42 is skipped and the result is
            // CD000043.DAT.
            ++numbering.LastFileNo;
            char name[sizeof "CD-2147483648.DAT"]; // room for any int, so nothing is cut
            std::snprintf(name, sizeof name, "CD%06d.DAT", static_cast<int>(numbering.LastFileNo));
            std::string path = dir + name;
            // A remarks file left without its data file blocks the number too; otherwise the new
            // medium would share its path.
            if (!EntryExists(path) && !EntryExists(RemarksPathOf(path))) {
                dataPath = std::move(path);
                return ResultCode::Ok;
            }
        }
        dataPath = dir + "CD" + std::to_string(kMaxDataFileNo + 1) + ".DAT";
        return ResultCode::CannotCreate;
    } catch (const std::bad_alloc&) {
        return ResultCode::NoMemory;
    }
}

bool NextFreeDataFile(std::string& dataPath) {
    const std::size_t nameStart = dataPath.find_last_of('\\') + 1; // npos + 1 == 0
    // The numbering is local and starts at the path's own number, so "CD000007.DAT" is followed by
    // 8 at the earliest and the caller's TFileNumbering is not advanced.
    TFileNumbering numbering{DataFileNumber(std::string_view(dataPath).substr(nameStart))};
    const std::string dir = dataPath.substr(0, nameStart);
    return NewDataFileName(dir, numbering, dataPath) == ResultCode::Ok;
}

namespace {

// The path of the data file with its extension replaced (or added).
std::string SiblingPathOf(std::string_view dataPath, std::string_view extension) {
    const std::size_t nameStart = dataPath.find_last_of('\\') + 1; // npos + 1 == 0
    const std::size_t dot = dataPath.find_last_of('.');
    // A dot in a directory name is no extension: for "C:\CAT.1\CD000001" the dot lies before
    // nameStart, so the extension is added at the end.
    const std::size_t stem =
        dot != std::string_view::npos && dot >= nameStart ? dot : dataPath.size();
    return std::string(dataPath.substr(0, stem)).append(extension);
}

} // namespace

std::string RemarksPathOf(std::string_view dataPath) {
    return SiblingPathOf(dataPath, ".CMT");
}

std::string NameIndexPathOf(std::string_view dataPath) {
    return SiblingPathOf(dataPath, ".IDX");
}

bool IsWriteProtected(std::string_view catalogDir) {
    try {
        const platform::HFILE file = platform::CreateUnpublishedFile(WithBackslash(catalogDir));
        // Whatever the reason for the failure, it counts as write protection.
        if (file == platform::HFILE_ERROR) return true;
        platform::_lclose(file); // discards it
        return false;
    } catch (const std::bad_alloc&) {
        return true; // nothing could be tested, so nothing is to be stored
    }
}
