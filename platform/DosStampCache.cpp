#include "platform/DosStampCache.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>

namespace platform {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int32_t kUnknown = -1;
constexpr std::int32_t kChanging = -2;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    std::int64_t Year;
    int Month, Day;
};

constexpr CivilDate CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    return {yearOfEra + era * 400 + (month <= 2), month, day};
}

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The UTC days whose local dates can fall into the DOS range 1980-01-01 .. 2107-12-31.
constexpr std::int64_t kFirstDay = DaysFromCivil(1979, 12, 30);
constexpr std::int64_t kLastDay = DaysFromCivil(2108, 1, 2);
constexpr std::size_t kDays = static_cast<std::size_t>(kLastDay - kFirstDay + 1);

// Local time minus UTC at t, leap seconds of the zone included; empty when t cannot be
// converted or is a leap second itself.
std::optional<std::int64_t> LocalOffset(std::time_t t) {
    std::tm local{};
    if (!localtime_r(&t, &local) || local.tm_sec > 59) return std::nullopt;
    const std::int64_t days =
        DaysFromCivil(std::int64_t{local.tm_year} + 1900, local.tm_mon + 1, local.tm_mday);
    return days * kSecondsPerDay + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec - t;
}

// The DOS date of a day counted from 1970-01-01; 0 outside the DOS range.
std::uint16_t DosDateOfDay(std::int64_t days) {
    const CivilDate date = CivilFromDays(days);
    if (date.Year < 1980 || date.Year > 2107) return 0;
    return static_cast<std::uint16_t>(((date.Year - 1980) << 9) | (date.Month << 5) | date.Day);
}

} // namespace

DosStampCache::Day DosStampCache::Keep(std::int64_t day) {
    const auto start = static_cast<std::time_t>(day * kSecondsPerDay);
    const std::optional<std::int64_t> first = LocalOffset(start);
    const std::optional<std::int64_t> last = LocalOffset(start + kSecondsPerDay - 1);
    Day kept;
    if (!first || first != last) {
        kept.StartSecond = kChanging;
        return kept;
    }
    const std::int64_t localStart = start + *first;
    const std::int64_t localDay = FloorDiv(localStart, kSecondsPerDay);
    kept.FirstDate = DosDateOfDay(localDay);
    kept.NextDate = DosDateOfDay(localDay + 1);
    kept.StartSecond = static_cast<std::int32_t>(localStart - localDay * kSecondsPerDay);
    return kept;
}

void DosStampCache::Revalidate() {
    const char* zone = std::getenv("TZ");
    const bool same = m_days && m_zoneSet == (zone != nullptr) && (!zone || m_zone == zone) &&
                      m_zoneNames[0] == tzname[0] && m_zoneNames[1] == tzname[1] &&
                      m_timezone == timezone && m_daylight == daylight;
    if (same) return;
    if (!m_days) m_days.reset(new (std::nothrow) Day[kDays]);
    if (!m_days) return; // converts every time without keeping anything
    try {
        m_zone = zone ? zone : "";
    } catch (const std::bad_alloc&) {
        m_days.reset();
        return;
    }
    m_zoneSet = zone != nullptr;
    m_zoneNames[0] = tzname[0];
    m_zoneNames[1] = tzname[1];
    m_timezone = timezone;
    m_daylight = daylight;
    std::fill_n(m_days.get(), kDays, Day{0, 0, kUnknown});
}

DosStamp DosStampCache::Convert(std::time_t t) {
    const std::int64_t day = FloorDiv(t, kSecondsPerDay);
    if (!m_days || day < kFirstDay || day > kLastDay) return DosStampFromUnix(t);
    Day& kept = m_days[static_cast<std::size_t>(day - kFirstDay)];
    if (kept.StartSecond == kUnknown) kept = Keep(day);
    if (kept.StartSecond == kChanging) return DosStampFromUnix(t);
    std::int64_t second = t - day * kSecondsPerDay + kept.StartSecond;
    std::uint16_t date = kept.FirstDate;
    if (second >= kSecondsPerDay) {
        second -= kSecondsPerDay;
        date = kept.NextDate;
    }
    if (date == 0) return 0;
    const auto time = static_cast<std::uint32_t>(second);
    return static_cast<DosStamp>(date) << 16 | (time / 3600) << 11 | (time / 60 % 60) << 5 |
           (time % 60) / 2;
}

} // namespace platform
