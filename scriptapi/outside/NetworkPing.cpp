/*
 * Resolves the host, picks one address and polls an engine ping until it finishes or its time runs
 * out, turning each outcome but a bad time-out into a reply status.
 */
#include "scriptapi/outside/NetworkPing.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "engine/net/Ping.h"
#include "scriptapi/outside/NetworkDns.h"

namespace scriptapi {

std::shared_ptr<PingReply> Ping::Send(const std::string& host, int timeoutMs) const {
    if (timeoutMs < 0 || timeoutMs > kMaxTimeoutMs)
        throw std::runtime_error("Ping.Send: time-out " + std::to_string(timeoutMs) + " ms is out of range (0 to " +
                                 std::to_string(kMaxTimeoutMs) + ")");
    auto reply = std::make_shared<PingReply>();
    std::vector<IPAddress> addresses;
    try {
        addresses = Dns::Resolve(host, Dns::kResolveLimit);
    } catch (const std::exception&) {
        reply->Status = IPStatus::BadDestination;
        return reply;
    }
    // The link's probes prefer IPv4, as the client's servers do.
    IPAddress target = addresses.front();
    // The first IPv4 address wins; with none in the list, the front one chosen above stays.
    // Resolve raises rather than return an empty list.
    for (const IPAddress& a : addresses) {
        if (a.GetAddressFamily() == AddressFamily::InterNetwork) {
            target = a;
            break;
        }
    }
    reply->Address = target;
    engine::Ping ping(target.ToString());
    // The time-out starts only now, after the name look-up, which has its own limit. With 0 ms the
    // loop sleeps not once and the ping is asked just once more below.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ping.isDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!ping.isDone()) {
        reply->Status = IPStatus::TimedOut;
    } else if (ping.time() < 0) {
        reply->Status = IPStatus::NoNetwork;
    } else {
        reply->Status = IPStatus::Success;
        reply->RoundtripTime = ping.time();
    }
    return reply;
}

std::shared_ptr<PingReply> Ping::Send(const IPAddress& address, int timeoutMs) const {
    return Send(address.ToString(), timeoutMs);
}

}  // namespace scriptapi
