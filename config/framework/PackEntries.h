#pragma once
// What the two pack loaders share: the names of a pack's "entry.txt" and
// the checks those names pass before any path is built from them ("entry.txt"
// is a file the hot update may replace, so its names come from outside).

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Config {

// A pack that cannot be loaded for a reason of its own (an unsafe name, an
// archive without its entry, a folder that cannot be listed).
class PackLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The names of "entry.txt": split at every ",", with CR and LF removed so
// that a final line break does not end up in the last name. Nothing else is
// trimmed: a blank after a comma belongs to the next name, two commas in a
// row give an empty name. A UTF-8 byte-order mark at the start is dropped.
std::vector<std::string> SplitEntryNames(std::string_view text);

// A table pack's segment name: a plain file name, no folders. Raises
// PackLoadError quoting the name otherwise.
void CheckSegmentName(std::string_view name);

// A zipped XML pack's file name after the backslashes became slashes: it may
// name sub-folders, but never "..", an absolute path or NUL. Raises
// PackLoadError quoting the name otherwise.
void CheckXmlFileName(std::string_view name);

}  // namespace Config
