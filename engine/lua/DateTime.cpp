/*
 * Turns calendar dates into a single tick count and back, and registers the result for Lua. The
 * constructor validates its parts, converts the date to a day number and folds in the time of day;
 * the getters split the count again with a division and a remainder by one day. Clock and
 * Unix-time factories shift from the 1970 epoch to year 1 and set the kind. Arithmetic and
 * differences work on ticks alone, without looking at the kind.
 */
#include "engine/lua/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <string>

#include "engine/lua/Class.h"

namespace engine::lua {

namespace {

// Written as a product with the 64-bit tick constant, because 864,000,000,000 does not fit in 32
// bits.
constexpr std::int64_t kTicksPerDay = 86400 * DateTime::kTicksPerSecond;
// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochDays = 719162;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years start in March here, so the leap day falls at the end of a year; January and February
    // count to the year before.
    y -= m <= 2;
    // Subtracting 399 first makes the division round down for negative years, which keeps yoe
    // within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: 1 January gives (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves the origin from 0000-03-01 to
    // 1970-01-01. For 1970-01-01, 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t y;
    unsigned m, d;
};

// Inverse of DaysFromCivil. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, so 1
// January, and the year moves from 1969 to 1970.
Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365, so the last day of a leap year stays in its
    // own year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

// Day 0 is 0001-01-01, not the Unix epoch; callers subtract kUnixEpochDays before using
// CivilFromDays.
std::int64_t DayNumber(std::int64_t ticks) {
    return ticks / kTicksPerDay;
}
std::int64_t TimeOfDay(std::int64_t ticks) {
    return ticks % kTicksPerDay;
}

}  // namespace

bool DateTime::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Must run before the table lookup, which would otherwise read outside the array.
    if (month < 1 || month > 12) throw std::out_of_range("month " + std::to_string(month) + " out of range");
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    if (year < 1 || year > 9999) throw std::out_of_range("year " + std::to_string(year) + " out of range");
    // DaysInMonth also rejects a bad month by throwing, so the month is known to be good before
    // the unsigned casts below.
    if (day < 1 || day > DaysInMonth(year, month))
        throw std::out_of_range("day " + std::to_string(day) + " out of range");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw std::out_of_range("time of day out of range");
    std::int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochDays;
    ticks = days * kTicksPerDay + ((hour * 60 + minute) * 60 + second) * kTicksPerSecond +
            static_cast<std::int64_t>(millisecond) * 10000;
}

DateTime DateTime::FromUnixSeconds(double seconds) {
    DateTime out;
    // Rounds to the nearest tick instead of truncating; negative seconds give dates before 1970.
    out.ticks =
        kUnixEpochDays * kTicksPerDay + static_cast<std::int64_t>(std::llround(seconds * kTicksPerSecond));
    out.kind = Utc;
    return out;
}

DateTime DateTime::UtcNow() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    DateTime out;
    // One microsecond is 10 ticks.
    out.ticks = kUnixEpochDays * kTicksPerDay +
                std::chrono::duration_cast<std::chrono::microseconds>(now).count() * 10;
    out.kind = Utc;
    return out;
}

DateTime DateTime::Now() {
    DateTime out = UtcNow();
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is the offset east of UTC in seconds, daylight saving included. The ticks then
    // hold the local clock reading, not the UTC instant.
    out.ticks += static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond;
    out.kind = Local;
    return out;
}

int DateTime::Year() const {
    return static_cast<int>(CivilFromDays(DayNumber(ticks) - kUnixEpochDays).y);
}
int DateTime::Month() const {
    return static_cast<int>(CivilFromDays(DayNumber(ticks) - kUnixEpochDays).m);
}
int DateTime::Day() const {
    return static_cast<int>(CivilFromDays(DayNumber(ticks) - kUnixEpochDays).d);
}
int DateTime::Hour() const {
    return static_cast<int>(TimeOfDay(ticks) / (3600 * kTicksPerSecond));
}
// The remainder drops whole hours: 13:45 is minute 825 of the day, and 825 % 60 = 45.
int DateTime::Minute() const {
    return static_cast<int>(TimeOfDay(ticks) / (60 * kTicksPerSecond) % 60);
}
int DateTime::Second() const {
    return static_cast<int>(TimeOfDay(ticks) / kTicksPerSecond % 60);
}
int DateTime::Millisecond() const {
    return static_cast<int>(TimeOfDay(ticks) / 10000 % 1000);
}
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const {
    // Day 0 yields 1, Monday, so Sunday comes out as 0.
    return static_cast<int>((DayNumber(ticks) + 1) % 7);
}

int DateTime::DayOfYear() const {
    std::int64_t days = DayNumber(ticks) - kUnixEpochDays;
    // Subtracts 1 January of the same year; 1 February gives 31 + 1 = 32.
    return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).y, 1, 1)) + 1;
}

double DateTime::ToUnixSeconds() const {
    return static_cast<double>(ticks - kUnixEpochDays * kTicksPerDay) / kTicksPerSecond;
}

DateTime DateTime::AddSeconds(double s) const {
    // Copying first carries the kind over to the result.
    DateTime out = *this;
    out.ticks += static_cast<std::int64_t>(std::llround(s * kTicksPerSecond));
    return out;
}

DateTime DateTime::AddMilliseconds(double ms) const {
    return AddSeconds(ms / 1000.0);
}

double DateTime::SecondsSince(const DateTime& other) const {
    // Negative when other is later. Both values need the same clock basis, since a local and a UTC
    // reading differ by the offset.
    return static_cast<double>(ticks - other.ticks) / kTicksPerSecond;
}

// The script side: a record under "DateTime".
void BindDateTime(lua_State* L) {
    // The constructor's default arguments do not carry over to the binding, so each accepted
    // argument count is listed: none, 3, 6 or 7.
    Class<DateTime>(L, "DateTime")
        .record()
        .ctor<Args<>, Args<int, int, int>, Args<int, int, int, int, int, int>,
              Args<int, int, int, int, int, int, int>>()
        .staticProperty<&DateTime::Now>("Now")
        .staticProperty<&DateTime::UtcNow>("UtcNow")
        .staticMethod<&DateTime::FromUnixSeconds>("FromUnixSeconds")
        .staticMethod<&DateTime::IsLeapYear>("IsLeapYear")
        .staticMethod<&DateTime::DaysInMonth>("DaysInMonth")
        .property<&DateTime::Year>("Year")
        .property<&DateTime::Month>("Month")
        .property<&DateTime::Day>("Day")
        .property<&DateTime::Hour>("Hour")
        .property<&DateTime::Minute>("Minute")
        .property<&DateTime::Second>("Second")
        .property<&DateTime::Millisecond>("Millisecond")
        .property<&DateTime::DayOfWeek>("DayOfWeek")
        .property<&DateTime::DayOfYear>("DayOfYear")
        .property<&DateTime::Ticks>("Ticks")
        .field<&DateTime::kind>("Kind")
        .method<&DateTime::ToUnixSeconds>("ToUnixSeconds")
        .method<&DateTime::AddSeconds>("AddSeconds")
        .method<&DateTime::AddMilliseconds>("AddMilliseconds")
        .method<&DateTime::AddMinutes>("AddMinutes")
        .method<&DateTime::AddHours>("AddHours")
        .method<&DateTime::AddDays>("AddDays")
        .method<&DateTime::SecondsSince>("SecondsSince")
        .finish();
}

}  // namespace engine::lua
