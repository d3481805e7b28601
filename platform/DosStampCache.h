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
    // Starts loading what Convert(t) looks up, so that the conversions of a series overlap
    // their waits for memory.
    void Prefetch(std::time_t t) const;

private:
    // What is kept of the day counted from 1970-01-01, as in m_days.
    static std::uint32_t Keep(std::int64_t day);

    // Per UTC day: 0 not looked at yet, kDirect when each time is converted on its own, else the
    // DOS date of the local day in which the UTC day begins (low 16 bits) and the local minute of
    // that day at which it begins (the bits above).
    std::unique_ptr<std::uint32_t[]> m_days;
    std::string m_zone; // TZ as last seen
    bool m_zoneSet = false;
    const char* m_zoneNames[2] = {nullptr, nullptr};
    long m_timezone = 0;
    int m_daylight = 0;
};

} // namespace platform
