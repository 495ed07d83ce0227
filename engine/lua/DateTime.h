#pragma once
// A minimal date-time value for scripts: ticks of 100 ns since
// 0001-01-01 00:00:00 of the proleptic Gregorian calendar, with a kind
// (unspecified, UTC or local). Crosses as a record.

#include <cstdint>

struct lua_State;

namespace engine::lua {

struct DateTime {
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    enum Kind : std::int32_t { Unspecified = 0, Utc = 1, Local = 2 };

    std::int64_t ticks = 0;  // 100 ns units since 0001-01-01 00:00:00.
    int kind = Unspecified;  // One of Kind.

    DateTime() = default;
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

    static DateTime Now();                            // local wall-clock time
    static DateTime UtcNow();                         // UTC wall-clock time
    static DateTime FromUnixSeconds(double seconds);  // UTC

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfWeek() const;  // 0 = Sunday
    int DayOfYear() const;  // 1-based
    std::int64_t Ticks() const { return ticks; }
    double ToUnixSeconds() const;

    DateTime AddSeconds(double s) const;
    DateTime AddMilliseconds(double ms) const;
    DateTime AddMinutes(double m) const { return AddSeconds(m * 60); }
    DateTime AddHours(double h) const { return AddSeconds(h * 3600); }
    DateTime AddDays(double d) const { return AddSeconds(d * 86400); }
    // Seconds from `other` to this value.
    double SecondsSince(const DateTime& other) const;

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);
};

// Registers the record as "DateTime". Not part of the engine lists: it takes
// its place in the script interface registry; the loose-file runner
// registers it itself.
void BindDateTime(lua_State* L);

}  // namespace engine::lua
