#pragma once

#include <string_view>

#include "catalog/EntryRecord.h"
#include "catalog/LongList.h"
#include "catalog/MediumHeader.h"
#include "catalog/MediumIndex.h"
#include "catalog/ResultCode.h"
#include "platform/DosFile.h"
#include "platform/Messages.h"

// Writes the 256 header bytes. With an open handle (not HFILE_ERROR) at its current position,
// leaving it open; otherwise path is opened for reading and writing (-2 when that fails), the
// header at offset 0 is overwritten and the file closed. A short write or a failed close gives -4,
// lack of memory -5. The entries behind the header stay untouched.
ResultCode WriteHeader(std::string_view path, platform::HFILE handle, const TMediumHeader& header);

// Reads the header of a data file: -2 cannot open, -3 shorter than the header, -5 no memory,
// -6 no magic. This and the readers below first settle an update of the medium that a crash
// cut short (platform::SettleFilePair), so the data file read belongs to the remarks file
// beside it.
ResultCode ReadMediumHeader(std::string_view path, TMediumHeader& header);

// How ReadMedium delivers names: shown (read as code page 850 where they are not UTF-8) and
// lower-cased for display (Unicode-aware), shown in their stored case, or with Stored the bytes
// of the data file as they are.
struct TReadOptions {
    bool LowerFileNames = true;
    bool LowerDirNames = true;
    bool Stored = false;
};

// Reads a data file into dirList, which the caller has prepared with its nil item 0: the root
// becomes item 1, then every directory in file order with its own files. Sends WM_LOADPROGRESS
// to window (if any) every tenth directory and 100 at the end. Codes: -2 cannot open, -3 too
// short, read error, a file ending inside a record or no memory for an entry, -5 no memory
// before the first entry, -6 no magic, an unknown record size, an empty name or a directory
// level out of sequence. After -3 and -6 the directories read so far stay in the list.
ResultCode ReadMedium(std::string_view path, platform::IMessageTarget* window,
                      TOutlineDirList& dirList, const TReadOptions& options = {});

// ReadMedium into a flat index (emptied first, its room kept), without progress messages: the
// same entries, names and codes. After an error the index holds what was read so far.
ResultCode ReadMediumIndex(std::string_view path, TMediumIndex& index,
                           const TReadOptions& options = {});
