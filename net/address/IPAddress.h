#pragma once
// Stand-ins for the class library's address types that the scripts see:
// an IPv4 or IPv6 address and its family. Only what the link, the name
// resolver and the latency probes need.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sockaddr_storage;

// The class library's numbering of the two families the client speaks.
enum class AddressFamily { Unknown = 0, InterNetwork = 2, InterNetworkV6 = 23 };

const char* AddressFamilyName(AddressFamily family);  // "InterNetwork", "InterNetworkV6", "Unknown"

class IPAddress {
public:
    IPAddress() = default;
    static IPAddress V4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
    static IPAddress Loopback() { return V4(127, 0, 0, 1); }
    static IPAddress IPv6Loopback();

    // Dotted IPv4 or textual IPv6; nothing for anything else.
    static std::optional<IPAddress> TryParse(std::string_view text);
    // TryParse that raises std::invalid_argument with the text in the message.
    static IPAddress Parse(std::string_view text);
    // From a socket address of either family; nothing for another family.
    static std::optional<IPAddress> FromSockaddr(const sockaddr_storage& sa);

    AddressFamily GetAddressFamily() const { return family_; }
    std::string ToString() const;
    // Fills a socket address with this address and the port; gives its length.
    unsigned ToSockaddr(int port, sockaddr_storage& out) const;
    const std::array<std::uint8_t, 16>& GetAddressBytes() const { return bytes_; }  // first 4 for IPv4

    bool operator==(const IPAddress&) const = default;

private:
    AddressFamily family_ = AddressFamily::Unknown;  // InterNetwork or InterNetworkV6 once set.
    std::array<std::uint8_t, 16> bytes_{};           // Network order.
};

// An address and a port.
struct IPEndPoint {
    IPAddress Address;             // Where to.
    int Port = 0;                  // Port on that address.
    std::string ToString() const;  // "1.2.3.4:5" or "[::1]:5"
};
