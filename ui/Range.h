#pragma once
// A range of rows: the first row (0-based) and how many follow.

#include <cstdint>
#include <stdexcept>

namespace Brisel {

struct Range {
    std::int32_t from = 0;   // First row, 0-based.
    std::int32_t count = 0;  // Number of rows.
    friend bool operator==(const Range&, const Range&) = default;
};

// An operation that the object's state does not allow.
class InvalidOperationException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class RangeExtensions {
public:
    // The last row; an empty range has none and throws
    // InvalidOperationException("Empty range has no to()").
    static std::int32_t Last(const Range& range);
    // from <= num < from + count.
    static bool Contains(const Range& range, std::int32_t num);
};

}  // namespace Brisel
