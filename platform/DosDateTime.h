#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

namespace platform {

// A DOS packed stamp: date in the high word (day 0-4, month 5-8, year-1980 9-15),
// time in the low word (seconds/2 0-4, minute 5-10, hour 11-15). 0 means "no valid stamp".
using DosStamp = std::uint32_t;

struct DosDateTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    bool operator==(const DosDateTime&) const = default;
};

// Packs the fields; 0 when a field is out of range or the date lies outside 1980-01-01..2107-12-31.
DosStamp PackDosDateTime(const DosDateTime& dt);
// The fields of a stamp; empty when the stamp is 0 or a field is out of range.
std::optional<DosDateTime> UnpackDosDateTime(DosStamp stamp);

// A host time in the local time zone as a DOS stamp (seconds rounded down to even); 0 out of range.
DosStamp DosStampFromUnix(std::time_t t);
// The host time of a stamp read as local time; empty when the stamp is invalid.
std::optional<std::time_t> UnixFromDosStamp(DosStamp stamp);

} // namespace platform
