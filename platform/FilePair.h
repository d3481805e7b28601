#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Two new files of one directory that take the place of the files of their names as one step
// (a data file and the remarks file keyed to its entries). Before the first new file takes its
// place, a record of the pair is written, forced to the medium and published; it is removed
// once the old files are gone. Whoever finds a record that no live run holds settles the pair,
// so that after a crash at any moment the directory shows both new files or both old ones.
// Host paths; used only inside the platform layer (UnpublishedFile.cpp).

// A file's identity on its host.
struct HostFileId {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const HostFileId&) const = default;
};

// The identity of what path names, a link not followed; nothing when it names nothing.
std::optional<HostFileId> HostFileIdOf(const std::string& path);

struct PairMember {
    std::string Target;            // the name the new file takes, in the pair's directory
    std::string StandIn;           // the new file's stand-in name there
    HostFileId New;                // the new file
    std::optional<HostFileId> Old; // the file it replaces; nothing when there was none
    bool operator==(const PairMember&) const = default;
};

struct FilePair {
    std::string Dir; // the host directory of both files and of the record
    std::array<PairMember, 2> Members;
};

// The host path of the record of a pair whose first target is targetPath: its name with the
// extension ".JNL" ("CD000001.DAT" and "CD000001.CMT" both give "CD000001.JNL").
std::string PairRecordPathOf(std::string_view targetPath);
bool IsPairRecordName(std::string_view name);

// The record's bytes, and the pair they describe (nothing when they describe none: a file of
// that name that is not a record, or one naming anything but plain names of its directory).
std::string EncodePairRecord(const FilePair& pair);
std::optional<FilePair> DecodePairRecord(std::string_view bytes, std::string dir);

enum class PairOutcome {
    New,       // both new files are in place
    Old,       // both old files are (a new file that could not take its place is discarded)
    Unsettled, // neither could be reached: the record stays for the next one who finds it
};

// Settles the pair of the record at recordPath, which the caller holds: puts each new file
// that is still under its stand-in name in place of its old file, provided every target still
// holds its old file or its new one; then the old files and the record go. Where a target
// holds anything else (another program replaced or removed it) or a new file cannot take its
// place, the new files placed are taken back instead and discarded. Nothing but the pair's own
// old and new files is ever renamed or removed.
PairOutcome SettlePair(const FilePair& pair, const std::string& recordPath);

// Settles the pair whose record is at recordPath, unless there is none or a live run holds it
// (that run settles it itself). The stand-in names of a pair left unsettled are appended to
// keep, when given. std::bad_alloc passes to the caller (the record then stays).
void SettlePairRecord(const std::string& recordPath, std::vector<std::string>* keep);

} // namespace platform
