#include "platform/DosStampCache.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace platform {

namespace {

constexpr std::int32_t kNotLookedUp = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kNoOffset = kNotLookedUp + 1;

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

// The DOS range 1980-01-01 .. 2107-12-31.
constexpr std::int64_t kFirstDosDay = DaysFromCivil(1980, 1, 1);
constexpr std::int64_t kLastDosDay = DaysFromCivil(2107, 12, 31);

// Local time minus UTC at t, leap seconds of the zone included; kNoOffset when t cannot be
// converted, is a leap second itself, or lies further off than 32 bits hold.
std::int32_t LocalOffset(std::time_t t) {
    std::tm local{};
    if (!localtime_r(&t, &local) || local.tm_sec > 59) return kNoOffset;
    const std::int64_t days =
        DaysFromCivil(std::int64_t{local.tm_year} + 1900, local.tm_mon + 1, local.tm_mday);
    const std::int64_t offset =
        days * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec - t;
    if (offset <= kNoOffset || offset > std::numeric_limits<std::int32_t>::max()) return kNoOffset;
    return static_cast<std::int32_t>(offset);
}

// The DOS date of a day within the DOS range, counted from 1970-01-01. The days after
// 0000-03-01 fit 32 bits, which keeps the divisions cheap.
std::uint16_t DosDateOfDay(std::int64_t days) {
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

std::int32_t DosStampCache::OffsetBefore(std::uint32_t day) {
    std::int32_t& offset = m_offsets[day];
    if (offset == kNotLookedUp)
        offset = LocalOffset(static_cast<std::time_t>((kFirstDay + day) * kSecondsPerDay - 1));
    return offset;
}

// Days are kept when the offset is the same at their last second and just before their first
// one (or at their first one, when the offset changes at midnight), is a whole number of
// minutes, and both local days they touch lie in the DOS range. Neighbouring days share the
// look-up at midnight between them.
std::uint32_t DosStampCache::Keep(std::uint32_t day) {
    // The kept days are those whose local dates can fall into the DOS range; their seconds fit
    // 32 bits.
    static_assert(kFirstDay == kFirstDosDay - 2 && kFirstDay + kDays - 1 == kLastDosDay + 2);
    static_assert(kSpan <= std::numeric_limits<std::uint32_t>::max());
    const std::int32_t offset = OffsetBefore(day + 1);
    if (offset == kNoOffset || offset % 60 != 0) return kDirect;
    const std::int64_t start = (kFirstDay + day) * kSecondsPerDay;
    if (OffsetBefore(day) != offset && LocalOffset(static_cast<std::time_t>(start)) != offset)
        return kDirect;
    const std::int64_t localStart = start + offset;
    const std::int64_t localDay = FloorDiv(localStart, kSecondsPerDay);
    if (localDay < kFirstDosDay || localDay >= kLastDosDay) return kDirect;
    const auto minute = static_cast<std::uint32_t>((localStart - localDay * kSecondsPerDay) / 60);
    return minute << 16 | DosDateOfDay(localDay);
}

void DosStampCache::Revalidate() {
    const char* zone = std::getenv("TZ");
    const bool same = m_days && m_zoneSet == (zone != nullptr) && (!zone || m_zone == zone) &&
                      m_zoneNames[0] == tzname[0] && m_zoneNames[1] == tzname[1] &&
                      m_timezone == timezone && m_daylight == daylight;
    if (same) return;
    if (!m_days) {
        m_days.reset(new (std::nothrow) std::uint32_t[kDays]);
        m_offsets.reset(new (std::nothrow) std::int32_t[kDays + 1]);
    }
    if (!m_offsets) m_days.reset();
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
    std::fill_n(m_offsets.get(), kDays + 1, kNotLookedUp);
}

DosStamp DosStampCache::ConvertAnew(std::time_t t) {
    const std::uint64_t since = static_cast<std::uint64_t>(t) - kFirstSecond;
    if (since >= kSpan || !m_days) return DosStampFromUnix(t);
    const auto second = static_cast<std::uint32_t>(since);
    const std::uint32_t day = second / kSecondsPerDay;
    std::uint32_t& kept = m_days[day];
    if (kept == kUnknown) kept = Keep(day);
    if (kept == kDirect) return DosStampFromUnix(t);
    const std::uint32_t secondOfDay = second - day * kSecondsPerDay;
    const std::uint32_t minute = secondOfDay / 60 + (kept >> 16);
    const auto date = static_cast<std::uint16_t>(kept);
    if (minute < kMinutesPerDay) return Packed(date, minute, secondOfDay % 60);
    return Packed(NextDosDate(date), minute - kMinutesPerDay, secondOfDay % 60);
}

} // namespace platform
