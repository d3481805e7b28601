#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "platform/DosDateTime.h"

namespace platform {

// DosStampFromUnix for many host times: the local UTC offset is looked up once per UTC day and
// kept for the day when the day's first and last second have the same one. The result equals
// DosStampFromUnix unless the zone changes its offset and back within one UTC day, which no
// zone of the tz database does from 1979 to 2108 (the closest two changes lie a week apart).
class DosStampCache {
public:
    // Forgets the offsets unless TZ and what tzset derived from it are the same as last time;
    // call it before a series of conversions.
    void Revalidate();
    DosStamp Convert(std::time_t t);

private:
    // What is kept of one UTC day: the DOS dates of the local day in which it begins and of the
    // next one (0 outside the DOS range), and the local second of the day at which it begins.
    struct Day {
        std::uint16_t FirstDate = 0;
        std::uint16_t NextDate = 0;
        std::int32_t StartSecond = 0; // or kUnknown, kChanging
    };
    // The day counted from 1970-01-01 as kept; StartSecond is kChanging when the offsets at its
    // first and last second differ (or cannot be found).
    static Day Keep(std::int64_t day);

    std::unique_ptr<Day[]> m_days;
    std::string m_zone; // TZ as last seen
    bool m_zoneSet = false;
    const char* m_zoneNames[2] = {nullptr, nullptr};
    long m_timezone = 0;
    int m_daylight = 0;
};

} // namespace platform
