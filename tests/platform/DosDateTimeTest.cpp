#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "platform/DosDateTime.h"
#include "platform/DosStampCache.h"
#include "tests/support/ScopedTimeZone.h"

using platform::DosDateTime;
using platform::DosStamp;
using testsupport::ScopedTimeZone;

namespace {

constexpr DosStamp Stamp(int year, int month, int day, int hour, int minute, int second) {
    return (static_cast<DosStamp>(((year - 1980) << 9) | (month << 5) | day) << 16) |
           static_cast<DosStamp>((hour << 11) | (minute << 5) | (second / 2));
}

TEST(DosDateTimeTest, PacksValidFieldsAndRejectsEveryFieldOutOfRange) {
    struct Case {
        DosDateTime Fields;
        DosStamp Expected;
    };
    const Case cases[] = {
        {{1980, 1, 1, 0, 0, 0}, 0x00210000},
        {{2107, 12, 31, 23, 59, 58}, 0xFF9FBF7D},
        {{2024, 2, 29, 12, 30, 15}, Stamp(2024, 2, 29, 12, 30, 14)}, // odd seconds round down
        {{2000, 2, 29, 0, 0, 0}, Stamp(2000, 2, 29, 0, 0, 0)},
        {{1979, 12, 31, 23, 59, 58}, 0},
        {{2108, 1, 1, 0, 0, 0}, 0},
        {{1990, 0, 1, 0, 0, 0}, 0},
        {{1990, 13, 1, 0, 0, 0}, 0},
        {{1990, 1, 0, 0, 0, 0}, 0},
        {{1990, 4, 31, 0, 0, 0}, 0},
        {{1981, 2, 29, 0, 0, 0}, 0},
        {{2100, 2, 29, 0, 0, 0}, 0}, // 2100 is no leap year
        {{1990, 1, 1, 24, 0, 0}, 0},
        {{1990, 1, 1, 0, 60, 0}, 0},
        {{1990, 1, 1, 0, 0, 60}, 0},
        {{1990, 1, 1, -1, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Fields.Year << "-" << c.Fields.Month << "-" << c.Fields.Day << " "
                     << c.Fields.Hour << ":" << c.Fields.Minute << ":" << c.Fields.Second);
        EXPECT_EQ(platform::PackDosDateTime(c.Fields), c.Expected);
    }
}

TEST(DosDateTimeTest, UnpacksStampsAndRejectsInvalidOnes) {
    EXPECT_EQ(platform::UnpackDosDateTime(0xFF9FBF7D), (DosDateTime{2107, 12, 31, 23, 59, 58}));
    EXPECT_EQ(platform::UnpackDosDateTime(0x00210000), (DosDateTime{1980, 1, 1, 0, 0, 0}));
    const DosStamp invalid[] = {
        0,                                          // no stamp
        Stamp(1990, 1, 1, 0, 0, 0) & ~(0xFu << 21), // month 0
        (Stamp(1990, 1, 1, 0, 0, 0) & ~(0xFu << 21)) | (13u << 21),
        Stamp(1990, 1, 1, 0, 0, 0) & ~(0x1Fu << 16), // day 0
        Stamp(1991, 2, 1, 0, 0, 0) | (29u << 16),    // 29 February 1991
        Stamp(1990, 1, 1, 0, 0, 0) | 30u,            // 60 seconds
        Stamp(1990, 1, 1, 0, 0, 0) | (24u << 11),    // hour 24
        Stamp(1990, 1, 1, 0, 0, 0) | (60u << 5),     // minute 60
    };
    for (DosStamp stamp : invalid) {
        SCOPED_TRACE(stamp);
        EXPECT_FALSE(platform::UnpackDosDateTime(stamp).has_value());
    }
}

TEST(DosDateTimeTest, ConvertsHostTimesInTheLocalTimeZone) {
    ScopedTimeZone berlin("Europe/Berlin");
    struct Case {
        std::time_t Unix;
        DosStamp Expected;
    };
    const Case cases[] = {
        {315529200, Stamp(1980, 1, 1, 0, 0, 0)},       // 1979-12-31 23:00 UTC
        {315529199, 0},                                // still 1979 in Berlin
        {1719835200, Stamp(2024, 7, 1, 14, 0, 0)},     // 12:00 UTC in summer time
        {1719835201, Stamp(2024, 7, 1, 14, 0, 0)},     // an odd second rounds down
        {1704110400, Stamp(2024, 1, 1, 13, 0, 0)},     // 12:00 UTC in winter time
        {0, 0},                                        // 1970
        {-86400, 0},                                   // before 1970
        {4354815599, Stamp(2107, 12, 31, 23, 59, 58)}, // last second of 2107 in Berlin
        {4354815600, 0},                               // 2108
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Unix);
        EXPECT_EQ(platform::DosStampFromUnix(c.Unix), c.Expected);
    }
    EXPECT_EQ(platform::UnixFromDosStamp(Stamp(2024, 7, 1, 14, 0, 0)), 1719835200);
    EXPECT_EQ(platform::UnixFromDosStamp(Stamp(2024, 1, 1, 13, 0, 0)), 1704110400);
    EXPECT_EQ(platform::UnixFromDosStamp(Stamp(1980, 1, 1, 0, 0, 0)), 315529200);
    EXPECT_FALSE(platform::UnixFromDosStamp(0).has_value());
}

TEST(DosDateTimeTest, ReadsTheTimeZoneSetByTheCaller) {
    const std::time_t noonUtc = 1719835200;
    {
        ScopedTimeZone utc("UTC");
        EXPECT_EQ(platform::DosStampFromUnix(noonUtc), Stamp(2024, 7, 1, 12, 0, 0));
    }
    {
        ScopedTimeZone tokyo("Asia/Tokyo");
        EXPECT_EQ(platform::DosStampFromUnix(noonUtc), Stamp(2024, 7, 1, 21, 0, 0));
        EXPECT_EQ(platform::UnixFromDosStamp(Stamp(2024, 7, 1, 21, 0, 0)), noonUtc);
    }
}

// The cached conversion against the direct one, in zones with summer time, a change at one
// minute past a quarter hour (St John's), changes of the standard offset (Kathmandu, Apia's
// skipped day), half-hour summer time (Lord Howe), extreme offsets at the ends of the DOS range,
// leap seconds, and rules given as TZ strings, one of them changing at midnight UTC. Every UTC
// day of the range is met, and the minutes around each change second by second; forwards and
// backwards, as days that look up their offsets share them with their neighbours.
TEST(DosStampCacheTest, AgreesWithTheDirectConversionAcrossOffsetChanges) {
    const char* const zones[] = {
        "Europe/Berlin",
        "America/St_Johns",
        "Asia/Kathmandu",
        "Pacific/Apia",
        "Australia/Lord_Howe",
        "Pacific/Kiritimati",
        "Etc/GMT+12",
        "UTC",
        "CET-1CEST,M3.5.0,M10.5.0/3",
        "<+0545>-5:45",
        "AAA0BBB-1,M3.5.0/0,M10.5.0/1",
        "right/Europe/Berlin",
    };
    const std::time_t changes[] = {
        1711846800, // 2024-03-31 01:00 UTC, Berlin into summer time
        1729990800, // 2024-10-27 01:00 UTC, and out again
        638940660,  // 1990-04-01 03:31 UTC, St John's at 00:01 local
        504901800,  // 1985-12-31 18:30 UTC, Kathmandu from +05:30 to +05:45
        1325239200, // 2011-12-30 10:00 UTC, Apia from -10 to +14
        1712415600, // 2024-04-06 15:00 UTC, Lord Howe from +11 to +10:30
        315529200,  // 1979-12-31 23:00 UTC, 1980 begins in Berlin
        315482400,  // 1979-12-31 10:00 UTC, 1980 begins in Kiritimati
        4354815600, // 2107-12-31 23:00 UTC, 2108 begins in Berlin
        1711843200, // 2024-03-31 00:00 UTC, into summer time at midnight UTC
        1729987200, // 2024-10-27 00:00 UTC, and out again
        1483228826, // the leap second at the end of 2016 counted in
    };
    std::vector<std::time_t> times;
    for (std::time_t t = 315230400; t < 4354992000; t += 86400 - 3607) // 1979-12-28 .. 2108-01-03
        times.push_back(t);
    for (const std::time_t change : changes) {
        for (std::time_t t = change - 2 * 86400; t < change + 2 * 86400; t += 1801)
            times.push_back(t);
        for (std::time_t t = change - 120; t <= change + 120; ++t)
            times.push_back(t);
    }
    const std::vector<std::time_t> backwards(times.rbegin(), times.rend());
    const std::vector<std::time_t>* const orders[] = {&times, &backwards};
    for (const char* zone : zones) {
        ScopedTimeZone scoped(zone);
        for (const std::vector<std::time_t>* order : orders) {
            SCOPED_TRACE(testing::Message() << zone << (order == &times ? "" : " backwards"));
            platform::DosStampCache cache;
            cache.Revalidate();
            int mismatches = 0;
            for (const std::time_t t : *order) {
                const DosStamp expected = platform::DosStampFromUnix(t);
                if (cache.Convert(t) == expected) continue;
                if (++mismatches <= 3) ADD_FAILURE() << "at " << t;
            }
            EXPECT_EQ(mismatches, 0);
        }
    }
}

// A zone set later must not be served from the offsets of the earlier one, even when only its
// rule differs (same names, same standard offset).
TEST(DosStampCacheTest, ForgetsTheOffsetsWhenTheZoneChanges) {
    const std::time_t noon = 1712145600; // 2024-04-03 12:00 UTC
    platform::DosStampCache cache;
    struct Case {
        const char* Zone;
        DosStamp Expected;
    };
    const Case cases[] = {
        {"AAA-1BBB,M3.5.0,M10.5.0/3", Stamp(2024, 4, 3, 14, 0, 0)}, // summer time since 31 March
        {"AAA-1BBB,M4.1.0,M10.5.0/3", Stamp(2024, 4, 3, 13, 0, 0)}, // from 7 April only
        {"Asia/Tokyo", Stamp(2024, 4, 3, 21, 0, 0)},
        {"AAA-1BBB,M3.5.0,M10.5.0/3", Stamp(2024, 4, 3, 14, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Zone);
        ScopedTimeZone scoped(c.Zone);
        cache.Revalidate();
        EXPECT_EQ(cache.Convert(noon), c.Expected);
        EXPECT_EQ(cache.Convert(noon + 3600), c.Expected + (1u << 11));
    }
}

} // namespace
