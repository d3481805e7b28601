#include <gtest/gtest.h>

#include "platform/DosDateTime.h"
#include "tests/platform/ScopedTimeZone.h"

using platform::DosDateTime;
using platform::DosStamp;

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

} // namespace
