#pragma once
// Failure kinds of the network link. The argument and index kinds mirror the
// platform errors that callers and scripts tell apart; the protocol and
// decode kinds are the link's own and are deliberately unrelated to
// MarshalException, which means "frame incomplete, wait for more bytes".

#include <stdexcept>
#include <string>

namespace Aio {

// A value handed in is unusable (wrong length, inconsistent pair).
class ArgumentException : public std::invalid_argument {
public:
    explicit ArgumentException(const std::string& message) : std::invalid_argument(message) {}
};

// A required value is missing.
class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(const std::string& param);
};

// A number lies outside the range the operation accepts.
class ArgumentOutOfRangeException : public ArgumentException {
public:
    ArgumentOutOfRangeException(const std::string& param, long long value);
};

// A direct index lies outside the storage.
class IndexOutOfRangeException : public std::out_of_range {
public:
    IndexOutOfRangeException();
    explicit IndexOutOfRangeException(const std::string& message) : std::out_of_range(message) {}
};

// The peer sent something that can never become a valid frame (for example a
// negative length); retrying with more bytes will not help.
class ProtocolException : public std::runtime_error {
public:
    explicit ProtocolException(const std::string& message) : std::runtime_error(message) {}
};

// The compressed input stream is corrupt.
class DecompressException : public std::runtime_error {
public:
    explicit DecompressException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Aio
