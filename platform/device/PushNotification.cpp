/*
 * Builds the JSON requests for the Android shell and works out when a notification is next due.
 * NextFireTime takes the current time as an argument and reads no clock: it parses both date
 * texts, picks a first candidate moment and then shifts it by the repeat type. LocalNow supplies
 * that argument for NotificationMessage. Nothing is kept between calls.
 */
#include "platform/device/PushNotification.h"

#include <array>
#include <charconv>
#include <ctime>

#include "platform/android/AndroidHelper.h"
#include "platform/facade/Json.h"
#include "platform/facade/PlatformError.h"

namespace Platform {

namespace {

using namespace std::chrono;
using LocalTime = PushNotification::LocalTime;

// Cuts the text at dashes, so "2024-5-1-8-30-0" gives 2024, 5, 1, 8, 30, 0. A minus sign reads as
// a separator and leaves an empty part, which is refused, as are "5x" and numbers too large for
// int.
std::array<int, 6> ParseDate(const std::string& text) {
    std::array<int, 6> parts{};
    std::size_t start = 0;
    for (int i = 0; i < 6; ++i) {
        if (start > text.size()) throw PlatformError("date text \"" + text + "\" has fewer than six parts");
        std::size_t dash = text.find('-', start);
        std::size_t end = dash == std::string::npos ? text.size() : dash;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        auto [ptr, ec] = std::from_chars(first, last, parts[i]);
        if (first == last || ec != std::errc() || ptr != last)
            throw PlatformError("date text \"" + text + "\" has a part that is not an integer");
        // One past the end means no dash was left, so a further round throws at the top. After a
        // trailing dash, start equals the size instead and the next part fails as empty.
        start = dash == std::string::npos ? text.size() + 1 : dash + 1;
    }
    return parts;
}

seconds TimeOfDay(const std::array<int, 6>& d) {
    if (d[3] < 0 || d[3] > 23 || d[4] < 0 || d[4] > 59 || d[5] < 0 || d[5] > 59)
        throw PlatformError("date text has a time of day out of range");
    return hours(d[3]) + minutes(d[4]) + seconds(d[5]);
}

// The date must exist: 2023-2-29 throws, and so does a zero month or day, so wildcard zeros have
// to be filled in before the call.
sys_days Day(int y, int m, int d) {
    year_month_day ymd{year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(d))};
    if (m < 1 || d < 1 || !ymd.ok()) throw PlatformError("date text names a day that does not exist");
    return sys_days(ymd);
}

}  // namespace

void PushNotification::NotifyMessage(const std::string& news, const std::string& pushDate,
                                     const std::string& beginDate, const std::string& endDate, int repeatType,
                                     const std::string&) {
    Json args = {{"news", news},
                 {"pushDate", pushDate},
                 {"beginDate", beginDate},
                 {"endDate", endDate},
                 {"repeatType", repeatType}};
    AndroidHelper::doSdk("notification", Platform::JsonText(args));
}

void PushNotification::CleanNotification() {
    AndroidHelper::doSdk("cleanNotification", "");
}

void PushNotification::NotificationMessage(const std::string&, const std::string& pushDate,
                                           const std::string& beginDate, const std::string&, int RepeatType,
                                           const std::string&) {
    // The local scheduler has nothing to do here; the rule still checks the texts.
    (void)NextFireTime(pushDate, beginDate, RepeatType, LocalNow());
}

std::optional<LocalTime> PushNotification::NextFireTime(const std::string& pushDate,
                                                        const std::string& beginDate, int repeatType,
                                                        LocalTime now) {
    std::array<int, 6> p = ParseDate(pushDate);
    std::array<int, 6> b = ParseDate(beginDate);
    seconds pushTime = TimeOfDay(p);
    seconds beginTime = TimeOfDay(b);
    sys_days beginDay = Day(b[0], b[1], b[2]);
    sys_days today = floor<days>(now);

    bool beginPassed = now > beginDay + beginTime;
    bool pushLater = pushTime > beginTime;
    // The first candidate is never before the begin moment while that is still ahead. With begin
    // 10 May 09:00, a push time of 10:00 gives 10 May and 08:00 gives 11 May; equal times also
    // move to the next day.
    sys_days base = beginPassed ? today : (pushLater ? beginDay : beginDay + days(1));
    LocalTime t = base + pushTime;

    switch (repeatType) {
        // A zero year, month or day in pushDate is taken from the base day, so 0-0-0-10-0-0 means
        // 10:00 on that day.
        case 0: {
            year_month_day baseYmd(base);
            int y = p[0] != 0 ? p[0] : static_cast<int>(baseYmd.year());
            int m = p[1] != 0 ? p[1] : static_cast<int>(static_cast<unsigned>(baseYmd.month()));
            int d = p[2] != 0 ? p[2] : static_cast<int>(static_cast<unsigned>(baseYmd.day()));
            LocalTime moment = Day(y, m, d) + pushTime;
            if (moment > now) return moment;
            return std::nullopt;
        }
        case 1:
            return t > now ? t : t + days(1);
        // Here the day part of pushDate is a weekday number, and its year and month are not used.
        case 2: {
            // Sunday may be given as 7 or 0.
            int want = p[2] == 7 ? 0 : p[2];
            if (want < 0 || want > 6) throw PlatformError("weekly notification day is not a weekday");
            int w = static_cast<int>(weekday(floor<days>(t)).c_encoding());
            if (want == w) return t > now ? t : t + days(7);
            // If t falls on Wednesday (3), Monday (1) adds 7 - 2 = 5 days and Friday (5) adds 2.
            // These two branches need no test against now, because t is today at the earliest and
            // moves at least one day on.
            if (want < w) return t + days(7 - (w - want));
            return t + days(want - w);
        }
        default:
            return std::nullopt;
    }
}

PushNotification::LocalTime PushNotification::LocalNow() {
    std::time_t raw = std::time(nullptr);
    std::tm local{};
    localtime_r(&raw, &local);
    // The type is written std::chrono::day because the variable day already hides the short name
    // inside its own initializer.
    sys_days day =
        sys_days(year_month_day{year(local.tm_year + 1900), month(static_cast<unsigned>(local.tm_mon + 1)),
                                std::chrono::day(static_cast<unsigned>(local.tm_mday))});
    return day + hours(local.tm_hour) + minutes(local.tm_min) + seconds(local.tm_sec);
}

}  // namespace Platform
