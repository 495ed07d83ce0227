#pragma once
// Errors the platform layer raises to its callers: an answer that cannot be
// read, a message without its function name, a bad date text.

#include <stdexcept>

namespace Platform {

class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Platform
