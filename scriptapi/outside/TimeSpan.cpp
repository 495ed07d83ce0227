/*
 * Builds, combines and prints time intervals held as one signed 64-bit tick count. Whole parts go
 * through PartsToTicks and fractional amounts through FromUnits, and both end in a single tick
 * value. Arithmetic uses checked helpers that throw instead of wrapping. ToString splits the count
 * back into days, hours, minutes, seconds and a fraction.
 */
#include "scriptapi/outside/TimeSpan.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace scriptapi {

namespace {

[[noreturn]] void TooLong() {
    throw std::overflow_error("TimeSpan: the duration is too long");
}

// The compiler builtin reports overflow without performing a signed wrap, which would be undefined
// behaviour in C++.
std::int64_t Sum(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) TooLong();
    return out;
}

std::int64_t Product(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out)) TooLong();
    return out;
}

TimeSpan FromUnits(double value, std::int64_t ticksPerUnit, const char* op) {
    // NaN gets its own error naming the factory that was called. Infinities pass this test and
    // fail the range check below.
    if (std::isnan(value)) throw std::invalid_argument(std::string("TimeSpan.") + op + ": NaN is not a duration");
    // Halves round away from zero. For 1.5 seconds the product is 15,000,000 ticks.
    const double ticks = std::round(value * static_cast<double>(ticksPerUnit));
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!(ticks < 9223372036854775808.0 && ticks >= -9223372036854775808.0)) TooLong();
    return TimeSpan(static_cast<std::int64_t>(ticks));
}

std::int64_t PartsToTicks(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds,
                          std::int64_t milliseconds) {
    // Large day counts can pass the tick range: every step checks.
    return Sum(Sum(Sum(Sum(Product(days, TimeSpan::kTicksPerDay), Product(hours, TimeSpan::kTicksPerHour)),
                       Product(minutes, TimeSpan::kTicksPerMinute)),
                   Product(seconds, TimeSpan::kTicksPerSecond)),
               Product(milliseconds, TimeSpan::kTicksPerMillisecond));
}

}  // namespace

// Parts may exceed their usual range or be negative, since they are simply summed: 90 minutes
// become 54,000,000,000 ticks, which read back as 1 hour and 30 minutes.
TimeSpan::TimeSpan(int hours, int minutes, int seconds) : ticks_(PartsToTicks(0, hours, minutes, seconds, 0)) {}
TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds)
    : ticks_(PartsToTicks(days, hours, minutes, seconds, 0)) {}
TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : ticks_(PartsToTicks(days, hours, minutes, seconds, milliseconds)) {}

TimeSpan TimeSpan::FromDays(double days) {
    return FromUnits(days, kTicksPerDay, "FromDays");
}
TimeSpan TimeSpan::FromHours(double hours) {
    return FromUnits(hours, kTicksPerHour, "FromHours");
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return FromUnits(minutes, kTicksPerMinute, "FromMinutes");
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
    return FromUnits(seconds, kTicksPerSecond, "FromSeconds");
}
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
    return FromUnits(milliseconds, kTicksPerMillisecond, "FromMilliseconds");
}

TimeSpan TimeSpan::Add(const TimeSpan& other) const {
    return TimeSpan(Sum(ticks_, other.ticks_));
}

TimeSpan TimeSpan::Subtract(const TimeSpan& other) const {
    std::int64_t out = 0;
    if (__builtin_sub_overflow(ticks_, other.ticks_, &out)) TooLong();
    return TimeSpan(out);
}

TimeSpan TimeSpan::Negate() const {
    // Subtracting from zero reuses the overflow check: the most negative tick count has no
    // positive counterpart and throws, and Duration inherits that.
    return TimeSpan().Subtract(*this);
}

TimeSpan TimeSpan::Duration() const {
    return ticks_ < 0 ? Negate() : *this;
}

std::string TimeSpan::ToString() const {
    // Work on the magnitude in unsigned form: the most negative tick count has none in signed form.
    const bool negative = ticks_ < 0;
    const std::uint64_t t = negative ? 0 - static_cast<std::uint64_t>(ticks_) : static_cast<std::uint64_t>(ticks_);
    const std::uint64_t day = static_cast<std::uint64_t>(kTicksPerDay);
    // For 90,061.5 seconds this leaves 1 day and a rest of 01:01:01 plus 5,000,000 ticks, printed
    // as "1.01:01:01.5000000". The day part is left out when it is zero.
    const std::uint64_t days = t / day, rest = t % day;
    const unsigned h = static_cast<unsigned>(rest / kTicksPerHour);
    const unsigned m = static_cast<unsigned>(rest / kTicksPerMinute % 60);
    const unsigned s = static_cast<unsigned>(rest / kTicksPerSecond % 60);
    const unsigned f = static_cast<unsigned>(rest % kTicksPerSecond);
    char buf[64];
    int n = 0;
    if (days > 0)
        n = std::snprintf(buf, sizeof buf, "%s%llu.%02u:%02u:%02u", negative ? "-" : "",
                          static_cast<unsigned long long>(days), h, m, s);
    else
        n = std::snprintf(buf, sizeof buf, "%s%02u:%02u:%02u", negative ? "-" : "", h, m, s);
    std::string out(buf, static_cast<std::size_t>(n));
    // The remainder is below 10,000,000, so seven padded digits hold it exactly. The buffer can be
    // reused because out already has its own copy.
    if (f > 0) {
        std::snprintf(buf, sizeof buf, ".%07u", f);
        out += buf;
    }
    return out;
}

}  // namespace scriptapi
