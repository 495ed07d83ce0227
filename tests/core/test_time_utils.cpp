/*
 * Checks the conversions between calendar fields, milliseconds since the Unix epoch and formatted
 * text against fixed expected values. Most cases pass true as the last argument to work in UTC, so
 * their results do not depend on the machine. Cases that pass false first hold a ScopedTimeZone in
 * an inner block, which makes local results predictable and limits the change to that block. The
 * zone is process-wide state, so tests that rely on it must not run on parallel threads.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/text/TimeUtils.h"

using Utils::TimeUtils;

namespace {

// Puts the process in a fixed time zone for one test and back afterwards.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        // The value is copied into a string because the pointer from getenv may stop being valid
        // once setenv changes the variable.
        if (const char* old = std::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // An unset TZ is removed again rather than set to empty, since the two can select different
    // zones. The tzset call makes the C library reread the restored value.
    ~ScopedTimeZone() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

constexpr std::int64_t kJuly5th2024 = 1720191849000;  // 2024-07-05 15:04:09 UTC, a Friday

}  // namespace

TEST(TimeUtilsTest, DateTime2MsCountsFromTheEpochInUtc) {
    EXPECT_EQ(TimeUtils::DateTime2Ms(1970, 1, 1, 0, 0, 1), 1000.0);
    EXPECT_EQ(TimeUtils::DateTime2Ms(1970, 1, 1, 0, 0, 0), 0.0);
    EXPECT_EQ(TimeUtils::DateTime2Ms(2000, 2, 29, 12, 30, 15), 951827415000.0);
    // Times before the epoch are negative: one second earlier gives -1000.
    EXPECT_EQ(TimeUtils::DateTime2Ms(1969, 12, 31, 23, 59, 59), -1000.0);
    EXPECT_EQ(TimeUtils::DateTime2Ms(1, 1, 1, 0, 0, 0), -62135596800000.0);
    EXPECT_EQ(TimeUtils::DateTime2Ms(9999, 12, 31, 23, 59, 59), 253402300799000.0);
    // Each row breaks one field and leaves the others valid. 2001-02-29 fails because 2001 is not
    // a leap year, while 2000-02-29 above is accepted.
    const int invalid[][6] = {{2001, 2, 29, 0, 0, 0}, {1970, 13, 1, 0, 0, 0}, {1970, 0, 1, 0, 0, 0},
                              {1970, 1, 0, 0, 0, 0},  {1970, 1, 1, 24, 0, 0}, {1970, 1, 1, 0, 60, 0},
                              {1970, 1, 1, 0, 0, -1}, {0, 1, 1, 0, 0, 0},     {10000, 1, 1, 0, 0, 0}};
    for (const auto& d : invalid)
        EXPECT_THROW(TimeUtils::DateTime2Ms(d[0], d[1], d[2], d[3], d[4], d[5]), std::out_of_range)
            << d[0] << "-" << d[1] << "-" << d[2] << " " << d[3] << ":" << d[4] << ":" << d[5];
}

TEST(TimeUtilsTest, Ms2DateTimeInUtcAndLocalTime) {
    const Utils::DateTime epoch = TimeUtils::time19700101Utc;
    EXPECT_EQ(epoch.Year, 1970);
    EXPECT_TRUE(epoch.IsUtc);

    // The half millisecond is dropped, so 250.5 yields a Millisecond of 250.
    Utils::DateTime dt = TimeUtils::Ms2DateTime(static_cast<double>(kJuly5th2024) + 250.5, true);
    EXPECT_EQ((std::array{dt.Year, dt.Month, dt.Day, dt.Hour, dt.Minute, dt.Second, dt.Millisecond}),
              (std::array{2024, 7, 5, 15, 4, 9, 250}));
    EXPECT_EQ(dt.DayOfWeek, 5);
    EXPECT_TRUE(dt.IsUtc);

    // Negative input has to round down through every field; truncating toward zero would not reach
    // 23:59:59.999 of the previous day.
    dt = TimeUtils::Ms2DateTime(-1, true);  // one millisecond before the epoch
    EXPECT_EQ((std::array{dt.Year, dt.Month, dt.Day, dt.Hour, dt.Minute, dt.Second, dt.Millisecond}),
              (std::array{1969, 12, 31, 23, 59, 59, 999}));

    {
        // POSIX zone strings count hours west of Greenwich, so -8 means eight hours ahead of UTC:
        // 15:04 becomes 23:04 on the same day.
        ScopedTimeZone tz("<+08>-8");
        dt = TimeUtils::Ms2DateTime(static_cast<double>(kJuly5th2024), false);
        EXPECT_EQ((std::array{dt.Day, dt.Hour, dt.Minute}), (std::array{5, 23, 4}));
        EXPECT_FALSE(dt.IsUtc);
        // Nine hours later it is 00:04 UTC on the 6th, or 08:04 local time, and DayOfWeek moves on
        // to 6, Saturday.
        dt = TimeUtils::Ms2DateTime(static_cast<double>(kJuly5th2024) + 9 * 3600000.0, false);
        EXPECT_EQ((std::array{dt.Day, dt.Hour, dt.DayOfWeek}), (std::array{6, 8, 6}));
    }
    EXPECT_THROW(TimeUtils::Ms2DateTime(1e300, true), std::out_of_range);
    // NaN compares false with every bound, so a range check has to be written to reject it as
    // well.
    EXPECT_THROW(TimeUtils::Ms2DateTime(std::nan(""), true), std::out_of_range);
}

TEST(TimeUtilsTest, GetLocalTimeIsTheCurrentUtcTimeInMilliseconds) {
    // std::time may read a coarser clock that lags the system clock by a
    // tick, so the bounds allow a second on either side.
    const double before = static_cast<double>(std::time(nullptr) - 1) * 1000.0;
    const double now = TimeUtils::GetLocalTime();
    // std::time drops the fraction of a second, so the upper bound adds one second for that and
    // one for the clock lag.
    const double after = static_cast<double>(std::time(nullptr) + 2) * 1000.0;
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
}

TEST(TimeUtilsTest, FormatWithCustomPatterns) {
    const std::int64_t t = kJuly5th2024 + 123;  // 15:04:09.123
    // Repeat counts choose the width: yyy still prints all four digits, yyyyy pads to five, and
    // ffff pads 123 ms to 1230. Quoted or backslashed letters are copied literally, and non-ASCII
    // bytes pass through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2024-07-05 15:04:09"},
        {"yyyy/M/d H:m:s", "2024/7/5 15:4:9"},
        {"yy y yyy yyyyy", "24 24 2024 02024"},
        {"hh:mm tt|h t", "03:04 PM|3 P"},
        {"f ff fff ffff", "1 12 123 1230"},
        {"ddd dddd MMM MMMM", "Fri Friday Jul July"},
        {"'Date:' yyyy \"at\" HH", "Date: 2024 at 15"},
        {"\\y\\M yyyy", "yM 2024"},
        {"HH'h'mm", "15h04"},
        {"%d", "5"},
        {"", ""},
        {"\xe5\xb9\xb4 yyyy", "\xe5\xb9\xb4 2024"},
    };
    for (auto [format, expected] : cases)
        EXPECT_EQ(TimeUtils::Format(format, t, true), expected) << format;

    // Hour 0 is shown as 12 on the twelve-hour clock.
    EXPECT_EQ(TimeUtils::Format("hh tt", 0, true), "12 AM");
    EXPECT_EQ(TimeUtils::Format("yyyy-MM-dd HH:mm:ss.fff", -1, true), "1969-12-31 23:59:59.999");
    {
        // Five hours behind UTC, so 15:04 becomes 10:04.
        ScopedTimeZone tz("<-05>5");
        EXPECT_EQ(TimeUtils::Format("yyyy-MM-dd HH:mm", t, false), "2024-07-05 10:04");
    }
    EXPECT_THROW(TimeUtils::Format("'open", t, true), std::invalid_argument);
    EXPECT_THROW(TimeUtils::Format("ffffffff", t, true), std::invalid_argument);
    // The value lies past the end of year 9999, which is 253402300799999 ms.
    EXPECT_THROW(TimeUtils::Format("yyyy", 400000000000000LL, true), std::out_of_range);
}
