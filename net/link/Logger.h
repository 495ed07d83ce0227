#pragma once
// Sends log lines as single UTF-8 datagrams to a log collector without
// blocking the caller. Lines become queued send actions that the owner runs
// from Process; a line whose first send cannot start waits in a bounded
// retry queue until a later send succeeds. Every line that is finally given
// up is reported through OnError: none is lost silently.

#include <chrono>
#include <ctime>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "net/link/ConcurrentQueue.h"
#include "net/address/IPAddress.h"

namespace Aio {

class Logger {
public:
    static constexpr int ActionCapacity = 256;  // most queued actions
    static constexpr int RetryCapacity = 128;   // most lines waiting for a retry

    // The line given up, and the error's text when there was one.
    using ErrorHandler =
        std::function<void(const std::string& message, const std::optional<std::string>& error)>;

    Logger(std::string remoteIp, int remotePort, bool enable);
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    ErrorHandler OnError;  // May be unset.

    bool Enable() const { return _enable; }
    // Switching off empties both queues.
    void SetEnable(bool enable);
    // The prefix of every line; none gives "null".
    void SetIdentification(const std::optional<std::string>& identification);
    // Queues the line (identification@HH:mm:ss@message[@error]) when enabled.
    void Log(const std::string& message, const std::optional<std::string>& error = std::nullopt);
    // Runs queued actions, oldest first, within the budget, when enabled.
    void Process(long long maxMilliseconds);
    void Close();
    // The collector, parsed from the address text and port on first use;
    // raises std::invalid_argument for an address that is not one.
    const IPEndPoint& RemoteEp();

    static std::string FormatLine(const std::string& identification, const std::tm& localTime,
                                  const std::string& message, const std::optional<std::string>& error);

    int QueuedActions() const { return _ioactions.Count(); }
    int QueuedRetries() const { return static_cast<int>(_retrys.size()); }

private:
    void Enqueue(std::string line);
    void Send(const std::string& line, bool retry);
    void Completed();
    void Report(const std::string& line, const std::optional<std::string>& error);

    int _sender = -1;                      // The sending socket, opened at the first send.
    std::string _remoteIp;                 // Collector address text.
    int _remotePort;                       // Collector port.
    std::optional<IPEndPoint> _remoteEp;   // Parsed on first use, then kept.
    bool _enable;                          // Works only when true.
    ConcurrentQueue<IoAction> _ioactions;  // Pending send actions and completions.
    std::deque<std::string> _retrys;       // Lines whose first send failed.
    std::string _identification = "null";  // Prefix of every line.
};

}  // namespace Aio
