/*
 * Converts between packed DOS stamps, calendar fields and host time. Both directions pass through
 * DosDateTime and share one range check, so a time that DOS can't express becomes 0 and a stamp
 * with impossible fields becomes empty. The host conversions only shift field bases and leave the
 * bit layout to packing and unpacking.
 */
#include "platform/DosDateTime.h"

namespace platform {

namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValid(const DosDateTime& dt) {
    // The month is tested before DaysInMonth runs, which indexes its table with month - 1.
    return dt.Year >= kFirstYear && dt.Year <= kLastYear && dt.Month >= 1 && dt.Month <= 12 &&
           dt.Day >= 1 && dt.Day <= DaysInMonth(dt.Year, dt.Month) && dt.Hour >= 0 &&
           dt.Hour <= 23 && dt.Minute >= 0 && dt.Minute <= 59 && dt.Second >= 0 && dt.Second <= 59;
}

} // namespace

DosStamp PackDosDateTime(const DosDateTime& dt) {
    if (!IsValid(dt)) return 0;
    const auto date =
        static_cast<DosStamp>(((dt.Year - kFirstYear) << 9) | (dt.Month << 5) | dt.Day);
    // 10:30:45 gives (10 << 11) | (30 << 5) | 22 = 0x53D6; the odd second is lost and unpacks as
    // 44.
    const auto time = static_cast<DosStamp>((dt.Hour << 11) | (dt.Minute << 5) | (dt.Second / 2));
    return (date << 16) | time;
}

std::optional<DosDateTime> UnpackDosDateTime(DosStamp stamp) {
    const DosStamp date = stamp >> 16;
    const DosStamp time = stamp & 0xFFFF;
    DosDateTime dt;
    dt.Year = kFirstYear + static_cast<int>(date >> 9);
    dt.Month = static_cast<int>((date >> 5) & 0x0F);
    dt.Day = static_cast<int>(date & 0x1F);
    dt.Hour = static_cast<int>(time >> 11);
    dt.Minute = static_cast<int>((time >> 5) & 0x3F);
    dt.Second = static_cast<int>(time & 0x1F) * 2;
    // The bit fields can hold month 15 or second 62, so they are checked; a stamp of 0 fails by
    // its month 0.
    if (!IsValid(dt)) return std::nullopt;
    return dt;
}

DosStamp DosStampFromUnix(std::time_t t) {
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    DosDateTime dt;
    dt.Year = local.tm_year + 1900;
    dt.Month = local.tm_mon + 1;
    dt.Day = local.tm_mday;
    dt.Hour = local.tm_hour;
    dt.Minute = local.tm_min;
    dt.Second = local.tm_sec > 59 ? 59 : local.tm_sec; // a leap second
    return PackDosDateTime(dt);
}

std::optional<std::time_t> UnixFromDosStamp(DosStamp stamp) {
    const std::optional<DosDateTime> dt = UnpackDosDateTime(stamp);
    if (!dt) return std::nullopt;
    std::tm local{};
    local.tm_year = dt->Year - 1900;
    local.tm_mon = dt->Month - 1;
    local.tm_mday = dt->Day;
    local.tm_hour = dt->Hour;
    local.tm_min = dt->Minute;
    local.tm_sec = dt->Second;
    // Lets mktime decide whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    // No valid stamp gives -1, a moment in 1969, so it can only mean failure.
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return t;
}

} // namespace platform
