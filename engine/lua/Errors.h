#pragma once
// Failures that cross from host code into scripts. Every registered function
// catches std::exception and raises its text as the script error, after all
// C++ objects of the call are gone.

#include <stdexcept>
#include <string>

namespace engine::lua {

// A failure whose text becomes the script error message unchanged.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A chunk that does not compile; the message is the compiler's text.
class CompileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An argument that does not convert to its parameter type. The registered
// function adds its own name when it turns this into a script error.
class ArgError : public std::runtime_error {
public:
    ArgError(int index, std::string expected, std::string got)
        : std::runtime_error(expected + " expected, got " + got),
          index(index),
          expected(std::move(expected)),
          got(std::move(got)) {}
    int index;             // 1-based position on the script stack.
    std::string expected;  // What the parameter wants ("number", "Vector3", a type name).
    std::string got;       // What the script passed.
};

}  // namespace engine::lua
