#pragma once
// The class library's time interval: a signed count of 100 ns ticks, the
// unit of DateTime. Whole parts (Days ... Milliseconds) truncate toward
// zero and carry the interval's sign; the Total values are fractional.
// Every operation that would leave the 64-bit tick range throws.

#include <cstdint>
#include <string>

namespace scriptapi {

class TimeSpan {
public:
    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kTicksPerSecond = 1000 * kTicksPerMillisecond;
    static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;

    TimeSpan() = default;
    explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds);

    // Rounded to the nearest tick; NaN and values out of range throw.
    static TimeSpan FromDays(double days);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);
    static TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }
    static TimeSpan Zero() { return TimeSpan(); }

    std::int64_t Ticks() const { return ticks_; }
    int Days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
    int Hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
    int Minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
    int Seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
    int Milliseconds() const { return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000); }
    double TotalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }
    double TotalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(ticks_) / kTicksPerMillisecond; }

    TimeSpan Add(const TimeSpan& other) const;
    TimeSpan Subtract(const TimeSpan& other) const;
    TimeSpan Negate() const;
    TimeSpan Duration() const;  // the absolute value
    int CompareTo(const TimeSpan& other) const { return ticks_ < other.ticks_ ? -1 : (ticks_ > other.ticks_ ? 1 : 0); }
    bool Equals(const TimeSpan& other) const { return ticks_ == other.ticks_; }
    // "[-][d.]hh:mm:ss[.fffffff]".
    std::string ToString() const;

    friend bool operator==(const TimeSpan&, const TimeSpan&) = default;

private:
    std::int64_t ticks_ = 0;  // 100 ns units.
};

}  // namespace scriptapi
