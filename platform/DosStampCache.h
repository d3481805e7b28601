#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "platform/DosDateTime.h"

namespace platform {

// DosStampFromUnix for many host times: the local UTC offset is looked up once at the last
// second of each UTC day, and a day is kept with the offset at its end when the day before ended
// with the same one (or, failing that, when it begins with it). The result equals
// DosStampFromUnix unless the zone changes its offset and back within a day, which no zone of
// the tz database does from 1979 to 2108 (the closest two changes lie a week apart).
class DosStampCache {
public:
    // Forgets the offsets unless TZ and what tzset derived from it are the same as last time;
    // call it before a series of conversions.
    void Revalidate();

    // Inline, as a walk converts the time of every entry: a time of a day already kept takes a
    // table look-up and a few multiplications.
    DosStamp Convert(std::time_t t) {
        const std::uint64_t since = static_cast<std::uint64_t>(t) - kFirstSecond;
        if (since < kSpan && m_days) {
            const auto second = static_cast<std::uint32_t>(since);
            const std::uint32_t day = second / kSecondsPerDay;
            const std::uint32_t kept = m_days[day];
            const std::uint32_t secondOfDay = second - day * kSecondsPerDay;
            // Kept days only; past the local midnight only while the next date is this one's
            // plus one, as before the 28th of a month.
            if (kept - 1 < kDirect - 1) {
                const std::uint32_t minute = secondOfDay / 60 + (kept >> 16);
                if (minute < kMinutesPerDay) return Packed(kept & 0xFFFF, minute, secondOfDay % 60);
                if ((kept & 0x1F) < 28)
                    return Packed((kept & 0xFFFF) + 1, minute - kMinutesPerDay, secondOfDay % 60);
            }
        }
        return ConvertAnew(t);
    }

    // Starts loading what Convert(t) looks up, so that the conversions of a series overlap
    // their waits for memory.
    void Prefetch(std::time_t t) const {
        const std::uint64_t since = static_cast<std::uint64_t>(t) - kFirstSecond;
        if (since < kSpan && m_days)
            __builtin_prefetch(&m_days[static_cast<std::uint32_t>(since) / kSecondsPerDay]);
    }

private:
    static constexpr std::uint32_t kSecondsPerDay = 86400;
    static constexpr std::uint32_t kMinutesPerDay = 1440;
    // The UTC days kept: 1979-12-30 .. 2108-01-02, all whose local dates can fall into the DOS
    // range 1980-01-01 .. 2107-12-31.
    static constexpr std::int64_t kFirstDay = 3650;
    static constexpr std::uint32_t kDays = 46755;
    static constexpr std::uint64_t kFirstSecond = kFirstDay * kSecondsPerDay;
    static constexpr std::uint64_t kSpan = std::uint64_t{kDays} * kSecondsPerDay;
    static constexpr std::uint32_t kUnknown = 0;
    static constexpr std::uint32_t kDirect = 0xFFFFFFFF;

    // The hour and minute fields of each minute of a day.
    static constexpr std::array<std::uint16_t, kMinutesPerDay> kMinuteFields = [] {
        std::array<std::uint16_t, kMinutesPerDay> fields{};
        for (std::uint32_t minute = 0; minute < kMinutesPerDay; ++minute)
            fields[minute] = static_cast<std::uint16_t>((minute / 60) << 11 | (minute % 60) << 5);
        return fields;
    }();

    static DosStamp Packed(std::uint32_t date, std::uint32_t minuteOfDay, std::uint32_t second) {
        return date << 16 | kMinuteFields[minuteOfDay] | second >> 1;
    }

    // Convert for the times the inline part leaves: days not looked at yet or converted on
    // their own, times out of range, and days that run into a new month.
    DosStamp ConvertAnew(std::time_t t);
    // What is kept of the day counted from kFirstDay, as in m_days.
    std::uint32_t Keep(std::uint32_t day);
    // The local offset at the last second before the day counted from kFirstDay (kDays for
    // the end of the last day).
    std::int32_t OffsetBefore(std::uint32_t day);

    // Per UTC day from kFirstDay: kUnknown not looked at yet, kDirect when each time is
    // converted on its own, else the DOS date of the local day in which the UTC day begins (low
    // 16 bits) and the local minute of that day at which it begins (the bits above).
    std::unique_ptr<std::uint32_t[]> m_days;
    // Per day as in OffsetBefore, kDays + 1 of them: the offset once looked up.
    std::unique_ptr<std::int32_t[]> m_offsets;
    std::string m_zone; // TZ as last seen
    bool m_zoneSet = false;
    const char* m_zoneNames[2] = {nullptr, nullptr};
    long m_timezone = 0;
    int m_daylight = 0;
};

} // namespace platform
