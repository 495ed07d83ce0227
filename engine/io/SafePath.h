#pragma once
// The one check for relative names that come from outside the program
// (manifests, packs, archives, scripts, URLs) before they touch the disk.
//
// A safe relative path is non-empty, "/"-separated, does not start with "/",
// and every component is non-empty, is neither "." nor "..", and holds no
// "\", ":" or NUL character. So "a/b.txt" is safe; "", "/a", "a//b", "a/",
// "./a", "a/../b", "a\\b", "c:x" and "a\0b" are not. The rule is purely
// textual: it never looks at the file system, so a safe name joined to a
// base folder can only name something inside that folder (symbolic links
// inside the folder are the folder owner's business).

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

// Thrown by JoinSafeRelativePath for a name that fails IsSafeRelativePath.
class UnsafePathError : public std::invalid_argument {
public:
    explicit UnsafePathError(std::string_view relative);
    const std::string& relative() const { return relative_; }

private:
    std::string relative_;  // The rejected name, as given.
};

bool IsSafeRelativePath(std::string_view relative);

// base / relative, after checking relative. Throws UnsafePathError naming
// the rejected name (control characters escaped) when it is not safe.
std::filesystem::path JoinSafeRelativePath(const std::filesystem::path& base, std::string_view relative);

// The name with control characters and backslashes escaped, in double
// quotes, for error messages about names that came from outside.
std::string QuotedForMessage(std::string_view text);

}  // namespace engine
