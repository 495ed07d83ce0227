#pragma once
// File-system helpers for the scripts and the editor-side tools: copying and
// moving with creation of missing folders, emptying and copying trees, saving
// text, bytes and script values, listing files, and whole-file reads and
// writes whose failures become result values. Every helper that replaces a
// file writes a temporary file first, so a failure never loses the old one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/FileAttr.h"
#include "core/files/ScriptValue.h"

class FileUtils {
public:
    using Bytes = std::vector<std::uint8_t>;

    static inline std::vector<std::string> FileList;  // result of the last GetFileNameListByDir

    static bool Exist(const std::string& path);
    static bool Delete(const std::string& path);
    static void deleteFiles(const std::vector<std::string>& paths);
    static void DeleteFileAndCreateParentDirIf(const std::string& path);
    static void CopyFileAndCreateDirIf(const std::string& srcFile, const std::string& targetFile);
    // Never replaces an existing target; any failure is logged and gives false.
    static bool MoveFileAndCreateDirIf(const std::string& srcFile, const std::string& targetFile);
    static void CreateDirectory(const std::string& dir);
    static void DeleteDirectory(const std::string& dir);
    static void EmptyDir(const std::string& dir);
    // Empties destDir, then copies every file below srcDir whose name matches
    // the wildcard pattern (* and ?) to the same relative place below destDir.
    // std::invalid_argument when destDir is srcDir or one of its parents.
    static void CopyDirectory(const std::string& srcDir, const std::string& destDir,
                              const std::string& extension);
    static std::string UpDir(const std::string& path, int depth);

    static void SaveBytesToFile(const std::string& filePath, const Bytes& bytes);
    static void SaveFileByText(const std::string& filePath,
                               std::string_view text);  // UTF-8, one line end added
    static bool SaveFileByBinary(const std::string& filePath, const Utils::ScriptValue& obj);
    static Utils::ScriptValue LoadObjectByBinaryFile(const std::string& fullPath);
    static Utils::ScriptValue LoadObjectByBytes(const Bytes& bytes);
    static Utils::ScriptValue LoadObjectByByteList(const Bytes& bytes);
    // The whole file as UTF-8 text (decoded from UTF-16 or UTF-32 when a
    // byte-order mark says so).
    static std::string LoadObjectByTextFile(const std::string& fullPath);

    static bool WriteAllBytes(const std::string& filename, const std::optional<Bytes>& bytes);
    static std::optional<Bytes> ReadAllBytes(const std::string& filename);
    static bool CheckAndCreateFileIfNotExist(const std::string& filename);

    // Directory listings are sorted by name (ordinal).
    static std::vector<std::string> GetFileNameByDir(const std::string& path);      // names of *.xml files
    static std::vector<std::string> GetFileNameListByDir(const std::string& path);  // full paths, recursive
    static std::vector<FileAttr> GetAllFileAttrsByDir(const std::string& path);

    // True when `name` matches the pattern: * any run, ? any one character.
    static bool MatchesWildcard(std::string_view name, std::string_view pattern);
};
