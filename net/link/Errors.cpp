/*
 * Builds the fixed message texts of the argument and index errors, formatting the parameter's
 * name, and for range errors the rejected value, into the string before the base class receives
 * it.
 */
#include "net/link/Errors.h"

#include <fmt/format.h>

namespace Aio {

ArgumentNullException::ArgumentNullException(const std::string& param)
    : ArgumentException(fmt::format("Value cannot be null. (Parameter '{}')", param)) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(const std::string& param, long long value)
    : ArgumentException(
          fmt::format("Specified argument was out of the range of valid values. (Parameter '{}', "
                      "actual value {})",
                      param, value)) {}

IndexOutOfRangeException::IndexOutOfRangeException()
    : std::out_of_range("Index was outside the bounds of the array.") {}

}  // namespace Aio
