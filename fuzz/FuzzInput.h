#pragma once
// Splits a fuzz input into the values a harness needs (sizes, choices,
// byte runs). Our own small reader, so the harnesses also build with the
// normal compiler for the corpus replay, where libFuzzer's headers are
// absent. Reads past the end give zeros and empty runs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t remaining() const { return size_ - pos_; }

    // A value in [lo, hi] from the next up to 4 bytes.
    template <class T>
    T IntInRange(T lo, T hi) {
        if (hi <= lo) return lo;
        const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
        std::uint64_t v = 0;
        for (int i = 0; i < 4 && (span >> (8 * i)) != 0 && pos_ < size_; ++i)
            v = (v << 8) | data_[pos_++];
        return static_cast<T>(static_cast<std::uint64_t>(lo) + (span == UINT64_MAX ? v : v % (span + 1)));
    }
    bool Bool() { return (Byte() & 1) != 0; }
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    std::vector<std::uint8_t> Bytes(std::size_t n) {
        if (n > remaining()) n = remaining();
        std::vector<std::uint8_t> out(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return out;
    }
    std::vector<std::uint8_t> RemainingBytes() { return Bytes(remaining()); }
    std::string RemainingText() {
        const auto b = RemainingBytes();
        return std::string(b.begin(), b.end());
    }

private:
    const std::uint8_t* data_;  // The input.
    std::size_t size_;          // Its length.
    std::size_t pos_ = 0;       // Next byte to read.
};

// Aborts (a finding) when an invariant does not hold.
inline void Require(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace fuzz
