#include "net/link/Logger.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

namespace Aio {

Logger::Logger(std::string remoteIp, int remotePort, bool enable)
    : _remoteIp(std::move(remoteIp)), _remotePort(remotePort), _enable(enable) {}

Logger::~Logger() {
    Close();
}

void Logger::SetEnable(bool enable) {
    if (_enable && !enable) {
        _ioactions.Clear();
        _retrys.clear();
    }
    _enable = enable;
}

void Logger::SetIdentification(const std::optional<std::string>& identification) {
    _identification = identification.value_or("null");
}

std::string Logger::FormatLine(const std::string& identification, const std::tm& t,
                               const std::string& message, const std::optional<std::string>& error) {
    std::string line =
        fmt::format("{}@{:02}:{:02}:{:02}@{}", identification, t.tm_hour, t.tm_min, t.tm_sec, message);
    if (error) line += "@" + *error;
    return line;
}

void Logger::Log(const std::string& message, const std::optional<std::string>& error) {
    if (!_enable) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    Enqueue(FormatLine(_identification, local, message, error));
}

void Logger::Enqueue(std::string line) {
    if (_ioactions.Count() < ActionCapacity) {
        _ioactions.Enqueue([this, line = std::move(line)] { Send(line, false); });
    } else {
        Report(line, std::nullopt);
    }
}

void Logger::Process(long long maxMilliseconds) {
    if (!_enable) return;
    const auto start = std::chrono::steady_clock::now();
    IoAction action;
    while (std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                   .count() < maxMilliseconds &&
           _ioactions.TryDequeue(action)) {
        action();
        if (!_enable) break;  // an error handler switched the logger off
    }
}

const IPEndPoint& Logger::RemoteEp() {
    if (!_remoteEp) {
        if (_remotePort < 0 || _remotePort > 65535)
            throw std::invalid_argument(fmt::format("The port {} is out of range", _remotePort));
        _remoteEp = IPEndPoint{IPAddress::Parse(_remoteIp), _remotePort};
    }
    return *_remoteEp;
}

// A datagram on a non-blocking socket: sendto either hands it to the system
// at once or fails at once, so the caller never waits. Its completion still
// comes back through the action queue and runs in a later pass, like every
// other result handed to the owner. A failure is always a failed start: it
// goes to the retry queue on a first try and to OnError on a retry.
void Logger::Send(const std::string& line, bool retry) {
    try {
        const IPEndPoint& ep = RemoteEp();
        sockaddr_storage target{};
        const auto length = static_cast<socklen_t>(ep.Address.ToSockaddr(ep.Port, target));
        if (_sender < 0) {
            _sender = ::socket(target.ss_family, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (_sender < 0) throw std::system_error(errno, std::system_category());
        }
        if (::sendto(_sender, line.data(), line.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                     reinterpret_cast<const sockaddr*>(&target), length) < 0)
            throw std::system_error(errno, std::system_category());
        _ioactions.Enqueue([this] { Completed(); });
    } catch (const std::exception& e) {
        if (retry) {
            Report(line, std::string(e.what()));
            return;
        }
        if (static_cast<int>(_retrys.size()) >= RetryCapacity) {
            std::string oldest = std::move(_retrys.front());
            _retrys.pop_front();
            Report(oldest, std::nullopt);
        }
        _retrys.push_back(line);
    }
}

void Logger::Completed() {
    while (_ioactions.Count() < ActionCapacity && !_retrys.empty()) {
        std::string line = std::move(_retrys.front());
        _retrys.pop_front();
        _ioactions.Enqueue([this, line = std::move(line)] { Send(line, true); });
    }
}

void Logger::Report(const std::string& line, const std::optional<std::string>& error) {
    if (OnError) {
        auto callback = OnError;
        callback(line, error);
    }
}

void Logger::Close() {
    _ioactions.Clear();
    _retrys.clear();
    if (_sender >= 0) {
        ::close(_sender);
        _sender = -1;
    }
}

}  // namespace Aio
