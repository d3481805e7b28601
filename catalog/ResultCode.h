#pragma once

#include <cstdint>

// Result codes of catalog operations: 8-bit signed, 0 for success. The error report turns
// them into messages; the core never formats them for display.
enum class ResultCode : std::int8_t {
    Ok = 0,
    CannotCreate = -1,     // a file cannot be created (data file or remarks file)
    CannotOpen = -2,       // a file cannot be opened (missing, locked)
    CannotRead = -3,       // shorter than its header, read error, or no memory for the entries
    CannotWrite = -4,      // a file cannot be written or changed
    NoMemory = -5,         // not enough memory
    BadFormat = -6,        // no valid format
    Cancelled = -7,        // cancelled by the user
    NothingToStore = -8,   // the medium holds no files or directories
    RemarksInTheWay = -10, // the remarks file exists and can be neither overwritten nor deleted
};
