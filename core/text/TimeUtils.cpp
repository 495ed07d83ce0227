/*
 * Turns milliseconds since 1970 into calendar fields and back, and prints moments through date
 * patterns. Ms2DateTime and Format both scale their input to 100 ns ticks and pass it to
 * FromTicks, which splits off the fraction of a second, adds the local offset if asked, and leaves
 * the calendar work to FromUtcSeconds. Rounding is downward throughout, so moments before 1970
 * keep non-negative time fields. Results outside years 1 to 9999 raise std::out_of_range. The
 * functions share only constant tables and bounds.
 */
#include "core/text/TimeUtils.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <ctime>

namespace Utils {

namespace {

using namespace std::chrono;

constexpr std::int64_t kMsPerDay = 86400000;
// The representable calendar: years 1 to 9999.
const std::int64_t kMinDays = sys_days{year{1} / January / 1}.time_since_epoch().count();
const std::int64_t kMaxDays = sys_days{year{9999} / December / 31}.time_since_epoch().count();

// C++ division truncates toward zero, so one is subtracted when there is a remainder and the signs
// differ. FloorDiv(-1, 86400) starts from 0 and gives -1, which puts the second before the epoch
// in the previous day.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Splits whole UTC seconds since the epoch into calendar fields.
DateTime FromUtcSeconds(std::int64_t seconds) {
    const std::int64_t days = FloorDiv(seconds, 86400);
    // Tested before the chrono conversion, whose year type holds only a small range. For local
    // time the offset is already included, so a moment close to either end can fail in one zone
    // and pass in another.
    if (days < kMinDays || days > kMaxDays)
        throw std::out_of_range("The date is outside the calendar's range.");
    // Lies in 0..86399 because days was rounded down: for seconds = -1, days is -1 and this is
    // 86399, which reads as 1969-12-31 23:59:59.
    const std::int64_t secOfDay = seconds - days * 86400;
    const year_month_day ymd{sys_days{std::chrono::days{days}}};
    DateTime dt;
    dt.Year = static_cast<int>(ymd.year());
    dt.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    dt.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    dt.Hour = static_cast<int>(secOfDay / 3600);
    dt.Minute = static_cast<int>(secOfDay / 60 % 60);
    dt.Second = static_cast<int>(secOfDay % 60);
    dt.DayOfWeek = static_cast<int>(weekday{sys_days{std::chrono::days{days}}}.c_encoding());
    return dt;
}

// Moves UTC seconds to the device's local time zone.
std::int64_t LocalOffsetSeconds(std::int64_t utcSeconds) {
    // Returns only the offset, in seconds east of UTC; the caller adds it. It is looked up for the
    // given moment, so daylight saving follows that date and not today's. If the conversion fails
    // the offset is 0 and the fields come out as UTC.
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

// The moment `ticks` (100 ns since the epoch) as calendar fields.
DateTime FromTicks(std::int64_t ticks, bool useUTC) {
    std::int64_t seconds = FloorDiv(ticks, 10000000);
    // Taken before the offset is added, and always 0..9999999. With ticks = -1, seconds becomes -1
    // and this is 9999999, giving 999 milliseconds.
    const std::int64_t below = ticks - seconds * 10000000;
    if (!useUTC) seconds += LocalOffsetSeconds(seconds);
    DateTime dt = FromUtcSeconds(seconds);
    dt.IsUtc = useUTC;
    dt.Millisecond = static_cast<int>(below / 10000);
    dt.TicksWithinSecond = below;
    return dt;
}

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

// The digits are a minimum width filled with zeros, never a limit: 7 with two digits gives "07",
// while 2024 with three stays "2024".
std::string Padded(long long value, std::size_t digits) {
    return fmt::format("{:0{}}", value, digits);
}

}  // namespace

// The default member values of DateTime already describe the epoch, so nothing has to be set.
const DateTime TimeUtils::time19700101Utc{};

// Despite its name it applies no time zone: the value counts from the UTC epoch, with the clock's
// finer resolution kept as a fraction.
double TimeUtils::GetLocalTime() {
    const auto now = system_clock::now().time_since_epoch();
    return duration<double, std::milli>(now).count();
}

double TimeUtils::DateTime2Ms(int yearValue, int monthValue, int dayValue, int hour, int minute, int second) {
    const year_month_day ymd{year{yearValue}, month{static_cast<unsigned>(monthValue)},
                             day{static_cast<unsigned>(dayValue)}};
    // The plain integers are tested as well as ymd because the chrono month type keeps only a
    // small unsigned value, so a large month could wrap into a valid one. ok() knows month lengths
    // and leap years: 30 February fails.
    if (yearValue < 1 || yearValue > 9999 || monthValue < 1 || monthValue > 12 || dayValue < 1 || !ymd.ok())
        throw std::out_of_range("Year, Month, and Day parameters describe an un-representable DateTime.");
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw std::out_of_range("Hour, Minute, and Second parameters describe an un-representable DateTime.");
    const std::int64_t days = sys_days{ymd}.time_since_epoch().count();
    // Computed in 64-bit integers and converted last. 1970-01-02 01:00:00 gives 1 * 86400000 +
    // 3600 * 1000 = 90000000. Even year 9999 stays far below 2^53, so the double is exact.
    return static_cast<double>(days * kMsPerDay + (hour * 3600LL + minute * 60LL + second) * 1000LL);
}

DateTime TimeUtils::Ms2DateTime(double msSince1970, bool useUTC) {
    // Whole ticks, as the platform's date arithmetic rounds a millisecond
    // value to the nearest tick.
    const double ticks = std::round(msSince1970 * 10000.0);
    // Rejects NaN and infinities, and keeps the cast below within the 64-bit range, since casting
    // a larger double is undefined. The exact calendar limits are checked later in FromUtcSeconds.
    if (!std::isfinite(ticks) || std::fabs(ticks) > 3.2e18)
        throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
    return FromTicks(static_cast<std::int64_t>(ticks), useUTC);
}

std::string TimeUtils::Format(std::string_view format, std::int64_t msSince1970, bool useUTC) {
    // Bounds the multiplication by 10000 that follows: 3e14 becomes 3e18, which still fits in 64
    // bits.
    if (msSince1970 > 300000000000000LL || msSince1970 < -300000000000000LL)
        throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
    const DateTime dt = FromTicks(msSince1970 * 10000, useUTC);
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        // Text between quotes is copied untouched, backslashes and pattern letters included. The
        // closing quote must be the same character as the opening one, so "o'clock" can stand
        // inside double quotes.
        if (c == '\'' || c == '"') {
            const std::size_t close = format.find(c, i + 1);
            if (close == std::string_view::npos)
                throw std::invalid_argument("Cannot find a matching quote character in the date format.");
            out += format.substr(i + 1, close - i - 1);
            i = close + 1;
            continue;
        }
        if (c == '\\') {
            if (i + 1 >= format.size()) throw std::invalid_argument("The date format ends in an escape.");
            out += format[i + 1];
            i += 2;
            continue;
        }
        if (c == '%') {  // forces a lone letter to be read as a pattern; nothing to show
            ++i;
            continue;
        }
        // A pattern is a run of one repeated character, and its length selects the form. The whole
        // run is consumed at the bottom of the loop, even where fewer digits are printed.
        std::size_t run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        switch (c) {
            // For 2005, "y" gives 5, "yy" gives 05, "yyyy" gives 2005 and "yyyyy" gives 02005.
            case 'y':
                if (run <= 2)
                    out += Padded(dt.Year % 100, run);
                else
                    out += Padded(dt.Year, run);
                break;
            case 'M':
                if (run <= 2)
                    out += Padded(dt.Month, run);
                else if (run == 3)
                    out += std::string(kMonthNames[dt.Month - 1]).substr(0, 3);
                else
                    out += kMonthNames[dt.Month - 1];
                break;
            case 'd':
                if (run <= 2)
                    out += Padded(dt.Day, run);
                else if (run == 3)
                    out += std::string(kDayNames[dt.DayOfWeek]).substr(0, 3);
                else
                    out += kDayNames[dt.DayOfWeek];
                break;
            case 'H':
                // Runs longer than two print like two; the same holds for h, m and s.
                out += Padded(dt.Hour, std::min<std::size_t>(run, 2));
                break;
            case 'h':
                // Twelve-hour clock: hours 0 and 12 both show as 12, and 13 shows as 1.
                out += Padded(dt.Hour % 12 == 0 ? 12 : dt.Hour % 12, std::min<std::size_t>(run, 2));
                break;
            case 'm':
                out += Padded(dt.Minute, std::min<std::size_t>(run, 2));
                break;
            case 's':
                out += Padded(dt.Second, std::min<std::size_t>(run, 2));
                break;
            case 'f': {
                if (run > 7) throw std::invalid_argument("Too many fraction digits in the date format.");
                // Digits are cut off, not rounded, and leading zeros are restored by the padding.
                // For 5 ms the field holds 50000 ticks; "fff" divides by ten four times, leaving
                // 5, and prints 005.
                long long fraction = dt.TicksWithinSecond;
                for (std::size_t k = run; k < 7; ++k)
                    fraction /= 10;
                out += Padded(fraction, run);
                break;
            }
            case 't': {
                const char* designator = dt.Hour < 12 ? "AM" : "PM";
                out += run == 1 ? std::string(designator, 1) : std::string(designator);
                break;
            }
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

}  // namespace Utils
