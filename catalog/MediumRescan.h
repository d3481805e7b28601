#pragma once

#include <cstdint>
#include <vector>

#include "catalog/MediaList.h"
#include "catalog/MediumDiff.h"
#include "catalog/MediumHeader.h"
#include "catalog/RemarkCarryOver.h"
#include "catalog/ResultCode.h"
#include "platform/Messages.h"

class TMediumScan;

// What reading a medium again did: the changes of its tree, the remarks carried over to the
// new tree and those whose entry is gone (also listed in the medium's .LOS file).
struct TRescanResult {
    TMediumHeader Header; // as written: DirCount and Drive of the new reading
    TMediumChanges Changes;
    std::int32_t RemarksCarried = 0;
    std::vector<TLostRemark> Lost;
};

// Reads a cataloged medium again from drive (the drive it was read from when 0), with the walk,
// records, progress messages and cancel of an add (run), and carries its remarks over to the
// entries of the same path (see CarryRemarksOver). Description files found are offered with
// WM_ASKIMPORT as in an add; their texts go to entries that carry no remark. The medium keeps
// its data file, name and remark; result.Header is the header written, from which the caller
// builds the medium's new record.
// The new data file and remarks file are written completely before they replace the old ones,
// both or neither, also across a crash (the next reader of the medium settles the pair); remarks
// that are lost are first appended to the .LOS file. Codes: those of
// reading the data file and the remarks file, of the walk (-5, -7) and of writing (-1, -4, -8 the
// drive holds nothing); -4 also when another program changed or removed the medium meanwhile. Every
// code but 0 leaves the medium's files as they were, but for -4 after both new files took their
// places and only forcing the directory to the disk failed.
ResultCode RescanMedium(TMediumScan& run, const TMediumRecord& medium, char drive,
                        platform::IMessageTarget* window, TRescanResult& result);
