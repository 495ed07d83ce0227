/*
 * Converts one address value to and from text and socket address structures. The family tag
 * decides how many of the sixteen bytes count: four for IPv4, all for IPv6. Equality compares the
 * whole array, so the IPv4 paths start from a zeroed object and leave the last twelve bytes at
 * zero.
 */
#include "net/address/IPAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <stdexcept>

const char* AddressFamilyName(AddressFamily family) {
    switch (family) {
        case AddressFamily::InterNetwork:
            return "InterNetwork";
        case AddressFamily::InterNetworkV6:
            return "InterNetworkV6";
        default:
            return "Unknown";
    }
}

IPAddress IPAddress::V4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    IPAddress ip;
    ip.family_ = AddressFamily::InterNetwork;
    ip.bytes_[0] = a;
    ip.bytes_[1] = b;
    ip.bytes_[2] = c;
    ip.bytes_[3] = d;
    return ip;
}

IPAddress IPAddress::IPv6Loopback() {
    IPAddress ip;
    ip.family_ = AddressFamily::InterNetworkV6;
    ip.bytes_[15] = 1;
    return ip;
}

std::optional<IPAddress> IPAddress::TryParse(std::string_view text) {
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string s(text);
    IPAddress ip;
    if (inet_pton(AF_INET, s.c_str(), ip.bytes_.data()) == 1) {
        ip.family_ = AddressFamily::InterNetwork;
        return ip;
    }
    if (inet_pton(AF_INET6, s.c_str(), ip.bytes_.data()) == 1) {
        ip.family_ = AddressFamily::InterNetworkV6;
        return ip;
    }
    return std::nullopt;
}

IPAddress IPAddress::Parse(std::string_view text) {
    auto ip = TryParse(text);
    if (!ip) throw std::invalid_argument("An invalid IP address was specified: " + std::string(text));
    return *ip;
}

// Takes only the address bytes; the port is left out, so a sender compares equal to a target
// whatever port it used.
std::optional<IPAddress> IPAddress::FromSockaddr(const sockaddr_storage& sa) {
    IPAddress ip;
    if (sa.ss_family == AF_INET) {
        const auto& in = reinterpret_cast<const sockaddr_in&>(sa);
        std::memcpy(ip.bytes_.data(), &in.sin_addr, 4);
        ip.family_ = AddressFamily::InterNetwork;
        return ip;
    }
    if (sa.ss_family == AF_INET6) {
        const auto& in6 = reinterpret_cast<const sockaddr_in6&>(sa);
        std::memcpy(ip.bytes_.data(), &in6.sin6_addr, 16);
        ip.family_ = AddressFamily::InterNetworkV6;
        return ip;
    }
    return std::nullopt;
}

std::string IPAddress::ToString() const {
    // Large enough for the longest IPv6 text and its terminator; zeroed, so an address without a
    // family gives an empty string.
    char buf[INET6_ADDRSTRLEN] = {};
    if (family_ == AddressFamily::InterNetwork) {
        inet_ntop(AF_INET, bytes_.data(), buf, sizeof buf);
    } else if (family_ == AddressFamily::InterNetworkV6) {
        inet_ntop(AF_INET6, bytes_.data(), buf, sizeof buf);
    }
    return buf;
}

// The port must lie in 0 to 65535, as the cast keeps only its low 16 bits. The result is the size
// of the family's own structure, not of sockaddr_storage, as socket calls expect.
unsigned IPAddress::ToSockaddr(int port, sockaddr_storage& out) const {
    std::memset(&out, 0, sizeof out);
    if (family_ == AddressFamily::InterNetwork) {
        auto& in = reinterpret_cast<sockaddr_in&>(out);
        in.sin_family = AF_INET;
        in.sin_port = htons(static_cast<std::uint16_t>(port));
        std::memcpy(&in.sin_addr, bytes_.data(), 4);
        return sizeof(sockaddr_in);
    }
    if (family_ == AddressFamily::InterNetworkV6) {
        auto& in6 = reinterpret_cast<sockaddr_in6&>(out);
        in6.sin6_family = AF_INET6;
        in6.sin6_port = htons(static_cast<std::uint16_t>(port));
        std::memcpy(&in6.sin6_addr, bytes_.data(), 16);
        return sizeof(sockaddr_in6);
    }
    // A default-constructed address ends up here, after out has been cleared.
    throw std::invalid_argument("The address has no family");
}

std::string IPEndPoint::ToString() const {
    const std::string a = Address.ToString();
    const std::string p = std::to_string(Port);
    // The brackets keep the colon before the port apart from those inside an IPv6 address.
    return Address.GetAddressFamily() == AddressFamily::InterNetworkV6 ? "[" + a + "]:" + p : a + ":" + p;
}
