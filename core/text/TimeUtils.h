#pragma once
// Time in milliseconds since 1970-01-01 00:00:00 UTC, conversions to and from
// calendar dates and date formatting with custom patterns.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Utils {

// A calendar date and time, either in UTC or in the device's local time.
struct DateTime {
    int Year = 1970;
    int Month = 1;                       // 1..12
    int Day = 1;                         // 1..31
    int Hour = 0;                        // 0..23
    int Minute = 0;                      // 0..59
    int Second = 0;                      // 0..59
    int Millisecond = 0;                 // 0..999
    int DayOfWeek = 4;                   // 0 = Sunday; 1970-01-01 was a Thursday
    bool IsUtc = true;                   // false: converted to the device's local time
    std::int64_t TicksWithinSecond = 0;  // 100-nanosecond units below the second
};

class TimeUtils {
public:
    static const DateTime time19700101Utc;

    static double GetLocalTime();  // milliseconds, with fraction, to the current UTC time
    // std::out_of_range for a date or time that does not exist.
    static double DateTime2Ms(int year, int month, int day, int hour, int minute, int second);
    static DateTime Ms2DateTime(double msSince1970, bool useUTC);
    // Custom date pattern letters y M d H h m s f t (runs of them), quoted
    // literals ('..' or ".."), a backslash escape, anything else as it is.
    static std::string Format(std::string_view format, std::int64_t msSince1970, bool useUTC);
};

}  // namespace Utils
