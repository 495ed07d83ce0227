#pragma once
// Local notifications through the Android shell, and the next-fire-time
// rule of a notification that repeats daily or weekly.
//
// Date texts are "year-month-day-hour-minute-second", six decimal integers.
// The repeat type is 0 for once, 1 for daily, 2 for weekly.

#include <chrono>
#include <optional>
#include <string>

namespace Platform {

class PushNotification {
public:
    // A reading of the local wall clock (no time zone attached).
    using LocalTime = std::chrono::sys_seconds;

    // Sends "notification" with news, pushDate, beginDate, endDate and
    // repeatType, texts unchecked; the time zone is not sent.
    static void NotifyMessage(const std::string& news, const std::string& pushDate,
                              const std::string& beginDate, const std::string& endDate, int repeatType,
                              const std::string& timeZone);
    static void CleanNotification();
    // Works out the next fire time from the local clock and hands it to the
    // local scheduler, which has nothing to do on this platform. A bad date
    // text raises a PlatformError.
    static void NotificationMessage(const std::string& news, const std::string& pushDate,
                                    const std::string& beginDate, const std::string& endDate, int RepeatType,
                                    const std::string& timeZone);

    // The next fire time at local time `now`, or nullopt when nothing is
    // scheduled (a single notification in the past, an unknown repeat type).
    static std::optional<LocalTime> NextFireTime(const std::string& pushDate, const std::string& beginDate,
                                                 int repeatType, LocalTime now);
    static LocalTime LocalNow();
};

}  // namespace Platform
