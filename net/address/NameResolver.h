#pragma once
// The one name resolver of the network link, used by the link, the ICMP
// probe and the engine ping component. Replaceable, so tests of failed
// look-ups never send a real query off the machine.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/address/IPAddress.h"

namespace Aio {

// A look-up that failed (as opposed to one that found no address).
class ResolveException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NameResolver {
public:
    // Gives every address of the name in the resolver's order; raises
    // ResolveException when the look-up fails. Address texts resolve to
    // themselves without a query.
    using Function = std::function<std::vector<IPAddress>(const std::string& name)>;

    static std::vector<IPAddress> Resolve(const std::string& name);
    // The local machine's own name (for the probe's source family).
    static std::string LocalHostName();

    // Installs a replacement; an empty function restores the system one.
    static void SetResolver(Function resolver);
    static std::vector<IPAddress> SystemResolve(const std::string& name);
};

}  // namespace Aio
