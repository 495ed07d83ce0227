#pragma once
// ICMP ping for the scripts over the engine's ping facility: a blocking
// send that waits at most its time-out and answers with a reply whose
// status tells what the engine could find out. Nothing here raises for an
// unreachable or unknown host; the status says so.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/address/IPAddress.h"

namespace scriptapi {

// What became of a ping. Our own numbering: the engine's ping tells only
// an answer, a finish without one, or nothing yet.
enum class IPStatus {
    Success = 0,         // An echo reply came in time.
    TimedOut = 1,        // No answer within the time-out.
    BadDestination = 2,  // The host name is malformed or does not resolve.
    NoNetwork = 3,       // The engine ping finished without an answer (no ICMP facility).
};

class PingReply {
public:
    IPStatus Status = IPStatus::TimedOut;  // What became of the ping.
    std::int64_t RoundtripTime = 0;        // Echo time in ms; 0 unless Success.
    std::optional<IPAddress> Address;      // The address pinged; none when the name did not resolve.
};

class Ping {
public:
    static constexpr int kDefaultTimeoutMs = 5000;
    static constexpr int kMaxTimeoutMs = 60000;

    // Raises only for a time-out outside 0 to kMaxTimeoutMs.
    std::shared_ptr<PingReply> Send(const std::string& hostOrAddress, int timeoutMs) const;
    std::shared_ptr<PingReply> Send(const IPAddress& address, int timeoutMs) const;
};

}  // namespace scriptapi
