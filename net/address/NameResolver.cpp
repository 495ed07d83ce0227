/*
 * Sends each Resolve call to an installed replacement or, when there is none, to the system's
 * look-up. The replacement is a shared static guarded by one mutex, so it can be swapped while
 * other threads resolve.
 */
#include "net/address/NameResolver.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace Aio {

namespace {

std::mutex& ResolverLock() {
    static std::mutex m;
    return m;
}

NameResolver::Function& Installed() {
    static NameResolver::Function f;
    return f;
}

}  // namespace

std::vector<IPAddress> NameResolver::Resolve(const std::string& name) {
    Function f;
    {
        std::lock_guard lock(ResolverLock());
        // Copied under the lock but called outside it, so a slow look-up blocks nobody and a
        // replacement may itself call SetResolver.
        f = Installed();
    }
    if (f) return f(name);
    return SystemResolve(name);
}

void NameResolver::SetResolver(Function resolver) {
    std::lock_guard lock(ResolverLock());
    Installed() = std::move(resolver);
}

std::string NameResolver::LocalHostName() {
    char buf[256] = {};
    // Holding back one byte keeps the text terminated even if a long name is cut.
    if (gethostname(buf, sizeof buf - 1) != 0) return "localhost";
    return buf;
}

std::vector<IPAddress> NameResolver::SystemResolve(const std::string& name) {
    if (auto literal = IPAddress::TryParse(name)) return {*literal};
    if (name.empty()) throw ResolveException("No such host is known");
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a fixed socket type getaddrinfo may list an address once per type; the search below
    // drops remaining repeats and keeps the order.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const int rc = getaddrinfo(name.c_str(), nullptr, &hints, &list);
    if (rc != 0) throw ResolveException(gai_strerror(rc));
    std::vector<IPAddress> out;
    for (addrinfo* p = list; p; p = p->ai_next) {
        sockaddr_storage ss{};
        std::copy_n(reinterpret_cast<const char*>(p->ai_addr),
                    std::min<std::size_t>(p->ai_addrlen, sizeof ss), reinterpret_cast<char*>(&ss));
        auto ip = IPAddress::FromSockaddr(ss);
        if (ip && std::find(out.begin(), out.end(), *ip) == out.end()) out.push_back(*ip);
    }
    freeaddrinfo(list);
    return out;
}

}  // namespace Aio
