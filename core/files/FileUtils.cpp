/*
 * File helpers built on a few private pieces: ReadWhole loads a file, CreateParentOf makes its
 * folder, Entries lists one folder in name order. Writes go through engine::WriteFileAtomic with
 * the contents fully in memory. Errors are reported in different ways: some functions throw,
 * others return false or an empty result, and UpDir returns a text. FileList is the one piece of
 * shared state, refilled by GetFileNameListByDir.
 */
#include "core/files/FileUtils.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "core/log/GameLogger.h"
#include "core/text/TextEncoding.h"
#include "engine/io/AtomicFile.h"
#include "engine/text/Utf.h"

namespace fs = std::filesystem;

namespace {

// A view without a copy: the bytes must outlive it.
std::string_view AsText(const FileUtils::Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void CreateParentOf(const fs::path& file) {
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
}

std::string ReadWhole(const fs::path& path) {
    // Tested up front because opening a directory as a stream can succeed on Linux and fail only
    // when it is read.
    if (fs::is_directory(path))
        throw fs::filesystem_error("cannot read a directory as a file", path,
                                   std::make_error_code(std::errc::is_a_directory));
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw fs::filesystem_error("Could not find file", path,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw fs::filesystem_error("cannot read", path, std::make_error_code(std::errc::io_error));
    return bytes;
}

// Makes the path absolute and resolves dots by text alone, without following links:
// "/data/a/../b/" becomes "/data/b". The size test keeps the root "/" from being emptied.
std::string FullPath(const fs::path& path) {
    std::string text = fs::absolute(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

// The entries of a directory of one kind, sorted by name. Symbolic links to
// directories are not followed, so a link loop cannot make a walk endless.
std::vector<fs::path> Entries(const fs::path& dir, bool directories) {
    std::vector<fs::path> out;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        // is_directory looks through a link, hence the extra symlink test. A link to a regular
        // file still counts as a file.
        const bool isDir = entry.is_directory() && !entry.is_symlink();
        if (directories ? isDir : entry.is_regular_file()) out.push_back(entry.path());
    }
    // The iterator's order is unspecified; sorting makes results repeatable.
    std::sort(out.begin(), out.end(), [](const fs::path& a, const fs::path& b) {
        return a.filename().string() < b.filename().string();
    });
    return out;
}

// Adds the files of the subfolders before those of the folder itself. A file is left out when
// "meta" occurs anywhere in its name, not just as the extension; folder names are not tested.
void Walk(const fs::path& dir, std::vector<std::string>& out) {
    for (const fs::path& sub : Entries(dir, true))
        Walk(sub, out);
    for (const fs::path& file : Entries(dir, false))
        if (file.filename().string().find("meta") == std::string::npos) out.push_back(FullPath(file));
}

// Is `inner` the same place as `outer` or below it?
bool IsSameOrBelow(const fs::path& inner, const fs::path& outer) {
    // Compares whole path elements, not characters, so "/a/bc" is not below "/a/b". Both paths
    // should come from Canonical, or links and dots could hide a match.
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // the empty element after a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

fs::path Canonical(const std::string& path) {
    // Resolves links in the part of the path that exists and tidies the rest, so a destination not
    // yet created works too.
    fs::path p = fs::weakly_canonical(fs::absolute(path));
    std::string text = p.string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::string DecodeText(const std::string& bytes) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const auto starts = [&](std::initializer_list<unsigned char> bom) {
        if (bytes.size() < bom.size()) return false;
        std::size_t k = 0;
        for (unsigned char b : bom)
            if (at(k++) != b) return false;
        return true;
    };
    if (starts({0xEF, 0xBB, 0xBF})) return Utils::SanitizeUtf8(std::string_view(bytes).substr(3));
    // Must come before the UTF-16 test: the little-endian UTF-32 mark FF FE 00 00 begins with the
    // UTF-16 mark FF FE.
    if (starts({0xFF, 0xFE, 0x00, 0x00}) || starts({0x00, 0x00, 0xFE, 0xFF})) {
        return engine::Utf32ToUtf8(std::string_view(bytes).substr(4), at(0) == 0xFF);
    }
    if (starts({0xFF, 0xFE}) || starts({0xFE, 0xFF})) {
        const bool little = at(0) == 0xFF;
        std::u16string units;
        // Starts behind the mark and joins two bytes per unit: after FF FE, the bytes 41 00 give
        // 0x0041, "A". A single byte left at the end is ignored.
        for (std::size_t k = 2; k + 1 < bytes.size(); k += 2)
            units += little ? static_cast<char16_t>(at(k) | at(k + 1) << 8)
                            : static_cast<char16_t>(at(k) << 8 | at(k + 1));
        return Utils::Utf16ToUtf8(units);
    }
    // Without a mark the bytes are taken as UTF-8.
    return Utils::SanitizeUtf8(bytes);
}

}  // namespace

// The error code overload makes an unreadable or missing path false instead of an exception.
// Directories give false too.
bool FileUtils::Exist(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// False means there was no such file; a removal that fails throws. In deleteFiles such an
// exception leaves the remaining paths undeleted.
bool FileUtils::Delete(const std::string& path) {
    if (!Exist(path)) return false;
    fs::remove(path);
    return true;
}

void FileUtils::deleteFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths)
        Delete(path);
}

void FileUtils::DeleteFileAndCreateParentDirIf(const std::string& path) {
    Delete(path);
    CreateParentOf(path);
}

void FileUtils::CopyFileAndCreateDirIf(const std::string& srcFile, const std::string& targetFile) {
    // Read before the folder is made, so a missing source leaves no new folders behind.
    const std::string bytes = ReadWhole(srcFile);
    CreateParentOf(targetFile);
    engine::WriteFileAtomic(targetFile, bytes);
}

bool FileUtils::MoveFileAndCreateDirIf(const std::string& srcFile, const std::string& targetFile) {
    CreateParentOf(targetFile);
    try {
        if (!Exist(srcFile))
            throw fs::filesystem_error("no such file", srcFile,
                                       std::make_error_code(std::errc::no_such_file_or_directory));
        // rename would silently replace an existing file, so the target is tested first.
        if (fs::exists(targetFile))
            throw fs::filesystem_error("the target already exists", targetFile,
                                       std::make_error_code(std::errc::file_exists));
        // The error is taken as a code so that a move between file systems can be told from real
        // failures.
        std::error_code ec;
        fs::rename(srcFile, targetFile, ec);
        if (ec == std::errc::cross_device_link) {
            // Another file system: copy, then remove the original.
            engine::WriteFileAtomic(targetFile, ReadWhole(srcFile));
            // The original goes only after the copy is written; a failed copy throws before this
            // and keeps it.
            fs::remove(srcFile);
        } else if (ec) {
            throw fs::filesystem_error("cannot move", srcFile, targetFile, ec);
        }
        return true;
    } catch (const std::exception& e) {
        Utils::GameLogger::LogError("MoveFileAndCreateDirIf " + srcFile + " -> " + targetFile + ": " +
                                    e.what());
        return false;
    }
}

void FileUtils::CreateDirectory(const std::string& dir) {
    fs::create_directories(dir);
}

void FileUtils::DeleteDirectory(const std::string& dir) {
    if (fs::is_directory(dir)) fs::remove_all(dir);
}

void FileUtils::EmptyDir(const std::string& dir) {
    DeleteDirectory(dir);
    CreateDirectory(dir);
}

void FileUtils::CopyDirectory(const std::string& srcDir, const std::string& destDir,
                              const std::string& extension) {
    // Resolved forms are compared, so a link or ".." cannot disguise a destination that contains
    // the source.
    const fs::path src = Canonical(srcDir);
    const fs::path dest = Canonical(destDir);
    // Emptying a destination that holds the source would destroy the source.
    if (IsSameOrBelow(src, dest))
        throw std::invalid_argument("CopyDirectory: the destination " + destDir +
                                    " is or contains the source " + srcDir);
    // Has to precede EmptyDir: with a mistyped source, the destination would otherwise be wiped
    // for nothing.
    if (!fs::is_directory(src))
        throw fs::filesystem_error("Could not find a part of the path", srcDir,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    EmptyDir(destDir);
    // Listed before anything is copied, so files copied into a destination
    // that lies below the source are not picked up again.
    std::vector<fs::path> files;
    // The extension argument is a wildcard pattern such as "*.xml", matched against the file name
    // without its folders.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src))
        if (entry.is_regular_file() && MatchesWildcard(entry.path().filename().string(), extension))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // Keeps the layout below the source: with source "/a", "/a/b/c.xml" lands at "b/c.xml" in
        // the destination. Folders are made only for copied files, so those without a match do not
        // appear.
        const fs::path target = fs::path(destDir) / file.lexically_relative(src);
        CreateParentOf(target);
        engine::WriteFileAtomic(target, ReadWhole(file));
    }
}

// Climbs depth folders from a folder, or from the folder holding the given file. Depth 1 turns the
// folder "/a/b" into "/a"; depth 0 or less returns the starting folder. Callers must check the
// result for the "ErrorPath: " prefix, as failures come back as text.
std::string FileUtils::UpDir(const std::string& path, int depth) {
    std::error_code ec;
    fs::path dir;
    if (fs::is_directory(path, ec)) {
        dir = FullPath(path);
    } else if (fs::exists(path, ec) && fs::is_directory(fs::absolute(path).parent_path(), ec)) {
        dir = FullPath(fs::absolute(path).lexically_normal().parent_path());
    } else {
        return "ErrorPath: " + path + " is not dir or fullPath";
    }
    const std::string start = dir.string();
    for (int k = 0; k < depth; ++k) {
        // The parent of the root is the root itself, so climbing too far would go unnoticed
        // without this test. From "/a", depth 1 gives "/" and depth 2 gives the error text.
        if (dir == dir.root_path()) return "ErrorPath: " + start + " UpLevel: " + std::to_string(depth);
        dir = dir.parent_path();
    }
    return dir.string();
}

void FileUtils::SaveBytesToFile(const std::string& filePath, const Bytes& bytes) {
    engine::WriteFileAtomic(filePath, AsText(bytes));
}

void FileUtils::SaveFileByText(const std::string& filePath, std::string_view text) {
    std::string contents(text);
    // Added even when the text already ends in a newline; empty text gives a file of one newline.
    contents += '\n';
    engine::WriteFileAtomic(filePath, contents);
}

// The result is true whenever it returns; a failure to encode or write leaves as an exception, not
// as false.
bool FileUtils::SaveFileByBinary(const std::string& filePath, const Utils::ScriptValue& obj) {
    const Bytes bytes = Utils::BinaryObject::Encode(obj);
    engine::WriteFileAtomic(filePath, AsText(bytes));
    return true;
}

Utils::ScriptValue FileUtils::LoadObjectByBinaryFile(const std::string& fullPath) {
    const std::string bytes = ReadWhole(fullPath);
    return Utils::BinaryObject::Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

Utils::ScriptValue FileUtils::LoadObjectByBytes(const Bytes& bytes) {
    return Utils::BinaryObject::Decode(bytes);
}

Utils::ScriptValue FileUtils::LoadObjectByByteList(const Bytes& bytes) {
    return Utils::BinaryObject::Decode(bytes);
}

std::string FileUtils::LoadObjectByTextFile(const std::string& fullPath) {
    return DecodeText(ReadWhole(fullPath));
}

bool FileUtils::WriteAllBytes(const std::string& filename, const std::optional<Bytes>& bytes) {
    // A missing value is refused, but an empty byte vector is valid and writes an empty file.
    if (filename.empty() || !bytes) return false;
    try {
        CreateParentOf(filename);
        engine::WriteFileAtomic(filename, AsText(*bytes));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// An empty file gives an empty vector, whereas a missing or unreadable one gives nullopt; callers
// must keep the two apart.
std::optional<FileUtils::Bytes> FileUtils::ReadAllBytes(const std::string& filename) {
    try {
        if (!Exist(filename)) return std::nullopt;
        const std::string bytes = ReadWhole(filename);
        return Bytes(bytes.begin(), bytes.end());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool FileUtils::CheckAndCreateFileIfNotExist(const std::string& filename) {
    if (filename.empty()) return false;
    try {
        CreateParentOf(filename);
        // Append mode creates the file without truncating one that appears between the test and
        // the opening. The stream reports no failure by itself, so the result is tested again
        // below.
        if (!Exist(filename)) std::ofstream(filename, std::ios::binary | std::ios::app);
        const fs::path parent = fs::absolute(filename).parent_path();
        return fs::is_directory(parent) && Exist(filename);
    } catch (const std::exception&) {
        return false;
    }
}

// Lists bare names from this one folder, in name order. The match is case-sensitive, so "A.XML" is
// left out. A missing folder throws here, while the two listings below return an empty result.
std::vector<std::string> FileUtils::GetFileNameByDir(const std::string& path) {
    std::vector<std::string> names;
    for (const fs::path& file : Entries(path, false)) {
        const std::string name = file.filename().string();
        if (MatchesWildcard(name, "*.xml")) names.push_back(name);
    }
    return names;
}

std::vector<std::string> FileUtils::GetFileNameListByDir(const std::string& path) {
    // Cleared first, so a path that is not a folder gives an empty list instead of the previous
    // result. The caller gets a copy.
    FileList = {};
    std::error_code ec;
    if (fs::is_directory(path, ec)) Walk(path, FileList);
    return FileList;
}

std::vector<FileAttr> FileUtils::GetAllFileAttrsByDir(const std::string& path) {
    std::vector<FileAttr> out;
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return out;
    // Building a FileAttr reads the file's times, so a file that vanishes after the listing makes
    // the whole call throw.
    for (const fs::path& file : Entries(path, false))
        out.emplace_back(file);
    return out;
}

// The whole name must match: "*" stands for any run of bytes, even none, and "?" for exactly one
// byte.
bool FileUtils::MatchesWildcard(std::string_view name, std::string_view pattern) {
    // Iterative match with back-tracking to the last star: linear in practice.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last star swallows one more byte and matching resumes behind it.
            // For "aab" and "*ab", the star first takes nothing, "b" fails against the second "a",
            // then the star takes the first "a" and "ab" fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over may match nothing, so "a" fits "a*"; any other leftover means the name was
    // too short.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}
