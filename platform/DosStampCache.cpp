#include "platform/DosStampCache.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>

namespace platform {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::uint32_t kUnknown = 0;
constexpr std::uint32_t kDirect = 0xFFFFFFFF;

// Days since 1970-01-01 of a proleptic Gregorian date.
constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// The DOS range 1980-01-01 .. 2107-12-31, and the UTC days whose local dates can fall into it.
constexpr std::int64_t kFirstDosDay = DaysFromCivil(1980, 1, 1);
constexpr std::int64_t kLastDosDay = DaysFromCivil(2107, 12, 31);
constexpr std::int64_t kFirstDay = kFirstDosDay - 2;
constexpr std::int64_t kLastDay = kLastDosDay + 2;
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

// The DOS date of a day counted from 1970-01-01; 0 outside the DOS range. Within it the days
// after 0000-03-01 fit 32 bits, which keeps the divisions cheap.
std::uint16_t DosDateOfDay(std::int64_t days) {
    if (days < kFirstDosDay || days > kLastDosDay) return 0;
    const auto shifted = static_cast<std::uint32_t>(days + 719468);
    const std::uint32_t era = shifted / 146097;
    const std::uint32_t dayOfEra = shifted - era * 146097;
    const std::uint32_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::uint32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::uint32_t monthIndex = (5 * dayOfYear + 2) / 153;
    const std::uint32_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const std::uint32_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const std::uint32_t year = yearOfEra + era * 400 + (month <= 2);
    return static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

// The DOS date of the day after a date within the range (not its last day).
std::uint16_t NextDosDate(std::uint16_t date) {
    static constexpr unsigned kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const unsigned day = date & 0x1F;
    const unsigned month = (date >> 5) & 0x0F;
    const unsigned year = 1980 + (date >> 9);
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day < kMonthDays[month - 1] + (month == 2 && leap))
        return static_cast<std::uint16_t>(date + 1);
    if (month < 12) return static_cast<std::uint16_t>((date & 0xFE00) | (month + 1) << 5 | 1);
    return static_cast<std::uint16_t>(((date & 0xFE00) + 0x200) | 1 << 5 | 1);
}

} // namespace

// Days are kept when the offset is the same at their first and last second, is a whole number of
// minutes, and both local days they touch lie in the DOS range.
std::uint32_t DosStampCache::Keep(std::int64_t day) {
    const auto start = static_cast<std::time_t>(day * kSecondsPerDay);
    const std::optional<std::int64_t> first = LocalOffset(start);
    const std::optional<std::int64_t> last = LocalOffset(start + kSecondsPerDay - 1);
    if (!first || first != last || *first % 60 != 0) return kDirect;
    const std::int64_t localStart = start + *first;
    const std::int64_t localDay = FloorDiv(localStart, kSecondsPerDay);
    const std::uint16_t date = DosDateOfDay(localDay);
    if (date == 0 || DosDateOfDay(localDay + 1) == 0) return kDirect;
    const auto minute = static_cast<std::uint32_t>((localStart - localDay * kSecondsPerDay) / 60);
    return minute << 16 | date;
}

void DosStampCache::Revalidate() {
    const char* zone = std::getenv("TZ");
    const bool same = m_days && m_zoneSet == (zone != nullptr) && (!zone || m_zone == zone) &&
                      m_zoneNames[0] == tzname[0] && m_zoneNames[1] == tzname[1] &&
                      m_timezone == timezone && m_daylight == daylight;
    if (same) return;
    if (!m_days) m_days.reset(new (std::nothrow) std::uint32_t[kDays]);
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
    std::fill_n(m_days.get(), kDays, kUnknown);
}

void DosStampCache::Prefetch(std::time_t t) const {
    const std::int64_t day = FloorDiv(t, kSecondsPerDay);
    if (m_days && day >= kFirstDay && day <= kLastDay)
        __builtin_prefetch(&m_days[static_cast<std::size_t>(day - kFirstDay)]);
}

DosStamp DosStampCache::Convert(std::time_t t) {
    const std::int64_t day = FloorDiv(t, kSecondsPerDay);
    if (!m_days || day < kFirstDay || day > kLastDay) return DosStampFromUnix(t);
    std::uint32_t& kept = m_days[static_cast<std::size_t>(day - kFirstDay)];
    if (kept == kUnknown) kept = Keep(day);
    if (kept == kDirect) return DosStampFromUnix(t);
    auto second = static_cast<std::uint32_t>(t - day * kSecondsPerDay) + (kept >> 16) * 60;
    auto date = static_cast<std::uint16_t>(kept);
    if (second >= kSecondsPerDay) {
        second -= kSecondsPerDay;
        date = NextDosDate(date);
    }
    return static_cast<DosStamp>(date) << 16 | (second / 3600) << 11 | (second / 60 % 60) << 5 |
           (second % 60) / 2;
}

} // namespace platform
