#pragma once
// A data-only script value (nil, boolean, number, text, list or map) and its
// binary form, which FileUtils saves and loads. The format carries data only:
// it names no types and creates nothing but these values, and its reader
// checks every length and the nesting depth before it trusts them.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Utils {

class ScriptValue;
using ScriptList = std::vector<ScriptValue>;
using ScriptMap = std::vector<std::pair<ScriptValue, ScriptValue>>;  // keys: boolean, number or text

class ScriptValue {
public:
    using Storage = std::variant<std::monostate, bool, double, std::string, ScriptList, ScriptMap>;

    ScriptValue() = default;
    ScriptValue(bool value) : value_(value) {}
    ScriptValue(double value) : value_(value) {}
    ScriptValue(int value) : value_(static_cast<double>(value)) {}
    ScriptValue(const char* value) : value_(std::string(value)) {}
    ScriptValue(std::string value) : value_(std::move(value)) {}
    ScriptValue(ScriptList value) : value_(std::move(value)) {}
    ScriptValue(ScriptMap value) : value_(std::move(value)) {}

    bool IsNil() const { return std::holds_alternative<std::monostate>(value_); }
    const Storage& Get() const { return value_; }
    Storage& Get() { return value_; }

    bool operator==(const ScriptValue& other) const { return value_ == other.value_; }

private:
    Storage value_;
};

// Malformed or oversized binary data, or a value that cannot be written.
class BinaryObjectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BinaryObject {
public:
    static constexpr int kMaxDepth = 64;  // lists and maps nested deeper are refused

    static std::vector<std::uint8_t> Encode(const ScriptValue& value);
    static ScriptValue Decode(const std::uint8_t* data, std::size_t size);
    static ScriptValue Decode(const std::vector<std::uint8_t>& bytes) {
        return Decode(bytes.data(), bytes.size());
    }
};

}  // namespace Utils
