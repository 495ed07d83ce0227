#pragma once
// Host-name resolution for the scripts, over the link's one name resolver:
// blocking look-ups that give up after a bounded wait, host entries, the
// local machine's name and one asynchronous look-up whose completion runs on
// a worker thread (a script function handed to it is refused there by its
// adapter, so nothing touches the script state off the main thread).

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/lua/SharedCallbacks.h"
#include "net/address/IPAddress.h"

namespace scriptapi {

// What a look-up found: the name asked for, its addresses and its aliases.
class IPHostEntry {
public:
    std::string HostName;               // The name looked up (an address text stays as given).
    std::vector<IPAddress> AddressList;  // Every address, in the resolver's order.
    std::vector<std::string> Aliases;    // Other names of the host; none from our resolver.
};

// Told the entry of an asynchronous look-up, or null when it failed.
using HostEntryCallback = engine::lua::Action<std::shared_ptr<IPHostEntry>>;

class Dns {
public:
    static constexpr std::size_t kMaxNameLength = 253;                  // the longest name DNS carries
    static constexpr std::chrono::milliseconds kResolveLimit{10000};  // a blocking look-up waits no longer

    // Every address of the name; raises std::runtime_error with the reason
    // when the name is malformed, unknown or the look-up takes too long.
    static std::vector<IPAddress> GetHostAddresses(const std::string& hostNameOrAddress);
    static std::shared_ptr<IPHostEntry> GetHostEntry(const std::string& hostNameOrAddress);
    static std::string GetHostName();

    // Looks the name up on a worker thread and calls `done` there with the
    // entry (null on failure). A malformed name raises at once.
    static void BeginGetHostEntry(const std::string& hostNameOrAddress, HostEntryCallback done);

    // Raises unless the text is an address or a well-formed host name.
    static void CheckName(const std::string& hostNameOrAddress);
    // The resolver's answer within `limit`; raises on failure or time-out.
    static std::vector<IPAddress> Resolve(const std::string& hostNameOrAddress, std::chrono::milliseconds limit);
};

}  // namespace scriptapi
