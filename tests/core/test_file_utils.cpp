/*
 * Runs the file and path helpers against real files. A FileUtilsTest case lays out its input with
 * Write in a temporary directory of its own, calls a helper and checks the result through Read or
 * std::filesystem. FileSizeLimit makes writes break off part way, to show what a failed save
 * leaves behind. Much of the checking is about how a failure is reported, since some helpers
 * throw, some return false or an empty optional, and UpDir returns an error text. The PathTools
 * tests instead change the process-wide Application::dataPath and set it back when done.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/files/FileUtils.h"
#include "core/files/PathTools.h"
#include "engine/app/Application.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"

namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X characters in place, so it needs a writable string, and creates a
        // directory that no other run shares.
        std::string pattern = (fs::temp_directory_path() / "core-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Several tests provoke logged errors on purpose; stderr stays quiet until TearDown turns
        // it on again.
        engine::Log::SetStderr(false);
    }
    void TearDown() override {
        fs::remove_all(root_);
        engine::Log::SetStderr(true);
    }

    std::string P(const std::string& rel) const { return (root_ / rel).string(); }

    void Write(const std::string& rel, const std::string& bytes) const {
        fs::create_directories(fs::path(P(rel)).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a helper looks at it. Binary mode keeps the bytes exact.
        std::ofstream(P(rel), std::ios::binary) << bytes;
    }

    // A file that cannot be opened reads as an empty string.
    std::string Read(const std::string& rel) const {
        std::ifstream in(P(rel), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path root_;
};

// Makes every file write past `bytes` fail (EFBIG) while it lives.
class FileSizeLimit {
public:
    // The limit applies to the whole process, so an instance should live no longer than the calls
    // under test.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // SIGXFSZ ends the process by default. It has to be ignored before the limit is lowered,
        // so that an oversized write returns an error instead.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Lowering just the soft limit lets the destructor raise it again without special rights.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in reverse order: the old limit comes back first, so no write can meet the low limit
    // with the default signal action in force.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

}  // namespace

TEST_F(FileUtilsTest, ExistDeleteAndParentCreation) {
    Write("a.txt", "x");
    fs::create_directories(P("dir"));
    EXPECT_TRUE(FileUtils::Exist(P("a.txt")));
    EXPECT_FALSE(FileUtils::Exist(P("dir")));  // a directory is not a file
    EXPECT_FALSE(FileUtils::Exist(P("missing")));
    // The result tells whether a file was removed, so a second call on the same path gives false,
    // as does a directory, which stays in place.
    EXPECT_TRUE(FileUtils::Delete(P("a.txt")));
    EXPECT_FALSE(FileUtils::Delete(P("a.txt")));
    EXPECT_FALSE(FileUtils::Delete(P("dir")));
    EXPECT_TRUE(fs::is_directory(P("dir")));

    Write("b.txt", "b");
    Write("c.txt", "c");
    // The missing name sits in the middle to show that it does not stop the deletion of c.txt
    // after it.
    FileUtils::deleteFiles({P("b.txt"), P("missing.txt"), P("c.txt")});
    EXPECT_FALSE(fs::exists(P("b.txt")));
    EXPECT_FALSE(fs::exists(P("c.txt")));

    Write("d/e.txt", "e");
    // With an existing file, the file goes and its directory stays. With an absent one, the
    // missing parents are created, but not the file itself.
    FileUtils::DeleteFileAndCreateParentDirIf(P("d/e.txt"));
    FileUtils::DeleteFileAndCreateParentDirIf(P("new/deeper/f.txt"));
    EXPECT_FALSE(fs::exists(P("d/e.txt")));
    EXPECT_TRUE(fs::is_directory(P("d")));
    EXPECT_TRUE(fs::is_directory(P("new/deeper")));
}

TEST_F(FileUtilsTest, CopyAndMoveCreateMissingDirectories) {
    Write("src.txt", "payload");
    Write("old/target.txt", "old");
    FileUtils::CopyFileAndCreateDirIf(P("src.txt"), P("x/y/copy.txt"));
    FileUtils::CopyFileAndCreateDirIf(P("src.txt"), P("old/target.txt"));  // overwrites
    EXPECT_EQ(Read("x/y/copy.txt"), "payload");
    EXPECT_EQ(Read("old/target.txt"), "payload");
    // A failed copy throws and must not leave an empty target behind. A failed move, tested next,
    // returns false instead.
    EXPECT_THROW(FileUtils::CopyFileAndCreateDirIf(P("missing.txt"), P("z.txt")), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(P("z.txt")));

    EXPECT_TRUE(FileUtils::MoveFileAndCreateDirIf(P("src.txt"), P("m/n/moved.txt")));
    EXPECT_FALSE(fs::exists(P("src.txt")));
    EXPECT_EQ(Read("m/n/moved.txt"), "payload");
}

TEST_F(FileUtilsTest, MoveFailuresAreLoggedAndGiveFalse) {
    Write("a.txt", "a");
    Write("b.txt", "b");
    engine::LogCapture capture;
    EXPECT_FALSE(FileUtils::MoveFileAndCreateDirIf(P("missing.txt"), P("c.txt")));
    // An existing target is never silently replaced.
    EXPECT_FALSE(FileUtils::MoveFileAndCreateDirIf(P("a.txt"), P("b.txt")));
    // Both files keep their contents, so the refused move neither overwrote the target nor removed
    // the source.
    EXPECT_EQ(Read("a.txt"), "a");
    EXPECT_EQ(Read("b.txt"), "b");
    const auto errors = capture.Texts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 2u);
    // rfind with start position 0 can match just at the beginning, so a result of 0 means the
    // message starts with this text.
    EXPECT_EQ(errors[0].rfind("[err]: MoveFileAndCreateDirIf " + P("missing.txt"), 0), 0u) << errors[0];
    EXPECT_NE(errors[1].find(P("b.txt")), std::string::npos) << errors[1];
}

TEST_F(FileUtilsTest, DirectoryCreateDeleteAndEmpty) {
    FileUtils::CreateDirectory(P("a/b"));
    FileUtils::CreateDirectory(P("a/b"));  // already there: nothing happens
    Write("a/b/f.txt", "f");
    // EmptyDir clears nested contents, here b and its file, but keeps the directory itself.
    FileUtils::EmptyDir(P("a"));
    EXPECT_TRUE(fs::is_directory(P("a")));
    EXPECT_TRUE(fs::is_empty(P("a")));
    FileUtils::DeleteDirectory(P("a"));
    // The second call finds nothing to delete and must not throw.
    FileUtils::DeleteDirectory(P("a"));
    EXPECT_FALSE(fs::exists(P("a")));
}

TEST_F(FileUtilsTest, CopyDirectoryCopiesMatchingFilesByRelativePath) {
    Write("src/top.txt", "1");
    Write("src/skip.bin", "2");
    Write("src/a/b/deep.txt", "3");
    Write("src/a/note.txt.bak", "4");
    Write("dest/stale.txt", "gone");
    // The pattern has to cover the whole name, so note.txt.bak does not pass for *.txt. Matches
    // from subdirectories keep their relative path under the destination.
    FileUtils::CopyDirectory(P("src"), P("dest"), "*.txt");
    EXPECT_EQ(Read("dest/top.txt"), "1");
    EXPECT_EQ(Read("dest/a/b/deep.txt"), "3");
    EXPECT_FALSE(fs::exists(P("dest/skip.bin")));
    EXPECT_FALSE(fs::exists(P("dest/a/note.txt.bak")));
    EXPECT_FALSE(fs::exists(P("dest/stale.txt")));  // the destination was emptied first

    // A trailing separator on either side changes nothing.
    FileUtils::CopyDirectory(P("src") + "/", P("dest2") + "/", "?op.*");
    EXPECT_EQ(Read("dest2/top.txt"), "1");
    // Nothing under src/a matches ?op.*, so that directory is not created in the copy.
    EXPECT_FALSE(fs::exists(P("dest2/a")));

    // A destination inside the source gets the files once, no copy of copies.
    FileUtils::CopyDirectory(P("src"), P("src/out"), "*.txt");
    EXPECT_EQ(Read("src/out/top.txt"), "1");
    EXPECT_EQ(Read("src/out/a/b/deep.txt"), "3");
    // A walk that picked up files it had just written would produce this nested directory.
    EXPECT_FALSE(fs::exists(P("src/out/out")));
}

TEST_F(FileUtilsTest, CopyDirectoryRefusesADestinationThatHoldsTheSource) {
    Write("parent/src/keep.txt", "keep");
    // The source itself, the same with a trailing slash, its parent, the parent spelled with "..",
    // and an ancestor further up. The destination is emptied before copying, so accepting one of
    // these would delete the source first.
    const std::string refused[] = {P("parent/src"), P("parent/src/"), P("parent"), P("parent/src/.."),
                                   root_.string()};
    for (const std::string& dest : refused) {
        EXPECT_THROW(FileUtils::CopyDirectory(P("parent/src"), dest, "*"), std::invalid_argument) << dest;
        // The exception alone is not enough: the source must be intact, so the check has to come
        // before the emptying.
        EXPECT_EQ(Read("parent/src/keep.txt"), "keep") << dest;
    }
    // A missing source is reported before the destination is emptied.
    Write("dest/precious.txt", "p");
    EXPECT_THROW(FileUtils::CopyDirectory(P("nosuch"), P("dest"), "*"), fs::filesystem_error);
    EXPECT_EQ(Read("dest/precious.txt"), "p");
}

TEST_F(FileUtilsTest, UpDir) {
    Write("a/b/c/file.txt", "x");
    const std::string a = P("a");
    struct Case {
        std::string path;
        int depth;
        std::string expected;
    };
    // Levels are counted from a directory. A file path starts at the file's folder, so c/file.txt
    // with depth 1 gives a/b and with depth 0 gives a/b/c. A path that does not exist and a climb
    // past the root both come back as text rather than an exception, and the climb error names the
    // starting folder even when a file was passed.
    const Case cases[] = {
        {P("a/b/c"), 0, P("a/b/c")},
        {P("a/b/c"), 2, a},
        {P("a/b/c/"), 1, P("a/b")},
        {P("a/b/c/file.txt"), 1, P("a/b")},
        {P("a/b/c/file.txt"), 0, P("a/b/c")},
        {P("a/none"), 1, "ErrorPath: " + P("a/none") + " is not dir or fullPath"},
        {P("a/b/c"), 500, "ErrorPath: " + P("a/b/c") + " UpLevel: 500"},
        {P("a/b/c/file.txt"), 500, "ErrorPath: " + P("a/b/c") + " UpLevel: 500"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileUtils::UpDir(c.path, c.depth), c.expected) << c.path << " " << c.depth;
    // The root is valid at depth 0 but has no parent, so a single step up is already an error.
    EXPECT_EQ(FileUtils::UpDir("/", 0), "/");
    EXPECT_EQ(FileUtils::UpDir("/", 1), "ErrorPath: / UpLevel: 1");
}

TEST_F(FileUtilsTest, SavesReplaceFilesWholeAndLeaveNoTemporaries) {
    FileUtils::SaveFileByText(P("t.txt"), "abc");
    // SaveFileByText adds a newline after the text; SaveBytesToFile below writes exactly what it
    // is given.
    EXPECT_EQ(Read("t.txt"), "abc\n");
    FileUtils::SaveFileByText(P("t.txt"), "\xe4\xb8\xad");
    EXPECT_EQ(Read("t.txt"), "\xe4\xb8\xad\n");  // no byte-order mark
    FileUtils::SaveBytesToFile(P("b.bin"), {0, 1, 2, 255});
    // The explicit length 4 is needed because the literal begins with a zero byte, which would
    // otherwise end the string at once.
    EXPECT_EQ(Read("b.bin"), std::string("\0\1\2\xff", 4));
    // Empty data still replaces the file, leaving it with no bytes rather than its old ones.
    FileUtils::SaveBytesToFile(P("b.bin"), {});
    EXPECT_EQ(Read("b.bin"), "");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root_))
        ++entries;
    // t.txt and b.bin alone: a leftover temporary from one of the four saves would raise the
    // count.
    EXPECT_EQ(entries, 2u);
    // A directory in the way is an error, and stays as it was.
    fs::create_directories(P("dir.txt/inner"));
    EXPECT_THROW(FileUtils::SaveFileByText(P("dir.txt"), "x"), engine::FileWriteError);
    EXPECT_TRUE(fs::is_directory(P("dir.txt/inner")));
}

TEST_F(FileUtilsTest, AFailedSaveKeepsTheOldFile) {
    Write("keep.txt", "old contents");
    Write("keep.bin", "old bytes");
    const std::string big(64 * 1024, 'x');
    // Written before the limit is set, since the fixture's own write would be cut short as well.
    Write("big.src", big);
    {
        // At 1024 bytes against 64 KiB of data, each write starts normally and then fails, which
        // is the case where overwriting in place would ruin the old file.
        FileSizeLimit limit(1024);
        EXPECT_THROW(FileUtils::SaveFileByText(P("keep.txt"), big), engine::FileWriteError);
        EXPECT_THROW(FileUtils::SaveBytesToFile(P("keep.bin"), FileUtils::Bytes(big.begin(), big.end())),
                     engine::FileWriteError);
        EXPECT_THROW(FileUtils::SaveFileByBinary(P("keep.bin"), Utils::ScriptValue(big)),
                     engine::FileWriteError);
        EXPECT_THROW(FileUtils::CopyFileAndCreateDirIf(P("big.src"), P("keep.txt")), engine::FileWriteError);
        // Same failure, but this helper reports it through its result instead of an exception.
        EXPECT_FALSE(FileUtils::WriteAllBytes(P("keep.bin"), FileUtils::Bytes(big.begin(), big.end())));
    }
    EXPECT_EQ(Read("keep.txt"), "old contents");
    EXPECT_EQ(Read("keep.bin"), "old bytes");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root_))
        ++entries;
    // The three are keep.txt, keep.bin and big.src.
    EXPECT_EQ(entries, 3u);  // no temporary left behind
}

TEST_F(FileUtilsTest, BinaryObjectsSaveAndLoad) {
    // A map holding a number and a nested list, so the round trip covers more than a flat value.
    const Utils::ScriptValue value(Utils::ScriptMap{{"level", 12}, {"tags", Utils::ScriptList{"a", "b"}}});
    EXPECT_TRUE(FileUtils::SaveFileByBinary(P("save.dat"), value));
    EXPECT_EQ(FileUtils::LoadObjectByBinaryFile(P("save.dat")), value);
    // The saved file's raw bytes feed the two in-memory loaders, which must agree with the loader
    // that opens the file.
    const std::string raw = Read("save.dat");
    const FileUtils::Bytes bytes(raw.begin(), raw.end());
    EXPECT_EQ(FileUtils::LoadObjectByBytes(bytes), value);
    EXPECT_EQ(FileUtils::LoadObjectByByteList(bytes), value);

    Write("junk.dat", "not an object");
    // Readable but malformed data and a missing file raise different exceptions, so a caller can
    // tell them apart.
    EXPECT_THROW(FileUtils::LoadObjectByBinaryFile(P("junk.dat")), Utils::BinaryObjectError);
    EXPECT_THROW(FileUtils::LoadObjectByBinaryFile(P("missing.dat")), fs::filesystem_error);
}

TEST_F(FileUtilsTest, LoadObjectByTextFileFollowsTheByteOrderMark) {
    // The text comes back as UTF-8 without its mark, and an invalid byte becomes the replacement
    // character. FF FE 00 00 must be tested before FF FE, because the UTF-32 little-endian mark
    // begins with the UTF-16 one. Lengths are given since the data holds zero bytes. Some literals
    // are split because a letter such as a, right after a hex escape, would be read as another hex
    // digit.
    const std::pair<std::string, std::string> cases[] = {
        {"plain \xe4\xb8\xad", "plain \xe4\xb8\xad"},
        {"\xEF\xBB\xBFwith bom", "with bom"},
        {std::string("\xFF\xFE"
                     "a\0\x2D\x4E",
                     6),
         "a\xe4\xb8\xad"},
        {std::string("\xFE\xFF\0a\x4E\x2D", 6), "a\xe4\xb8\xad"},
        {std::string("\xFF\xFE\0\0"
                     "a\0\0\0\x00\xF6\x01\0",
                     12),
         "a\xF0\x9F\x98\x80"},
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
        {"", ""},
    };
    for (const auto& [bytes, text] : cases) {
        Write("t.txt", bytes);
        EXPECT_EQ(FileUtils::LoadObjectByTextFile(P("t.txt")), text);
    }
    EXPECT_THROW(FileUtils::LoadObjectByTextFile(P("missing.txt")), fs::filesystem_error);
}

TEST_F(FileUtilsTest, WholeFileHelpersTurnFailuresIntoResults) {
    EXPECT_FALSE(FileUtils::WriteAllBytes("", FileUtils::Bytes{1}));
    // No data is different from empty data: nothing is written, and no file may appear.
    EXPECT_FALSE(FileUtils::WriteAllBytes(P("n.bin"), std::nullopt));
    EXPECT_FALSE(fs::exists(P("n.bin")));
    EXPECT_TRUE(FileUtils::WriteAllBytes(P("w/x/y.bin"), FileUtils::Bytes{7, 8}));
    EXPECT_EQ(FileUtils::ReadAllBytes(P("w/x/y.bin")), (FileUtils::Bytes{7, 8}));
    Write("blocker", "a file where a folder should be");
    // The parent folder cannot be created because a file has that name; this gives false, not an
    // exception.
    EXPECT_FALSE(FileUtils::WriteAllBytes(P("blocker/y.bin"), FileUtils::Bytes{1}));

    EXPECT_EQ(FileUtils::ReadAllBytes(P("missing.bin")), std::nullopt);
    EXPECT_EQ(FileUtils::ReadAllBytes(P("w")), std::nullopt);  // a directory
    // The text written above is 31 characters long. value() throws if the read failed, so a
    // failure cannot pass unnoticed.
    EXPECT_EQ(FileUtils::ReadAllBytes(P("blocker")).value().size(), 31u);

    EXPECT_FALSE(FileUtils::CheckAndCreateFileIfNotExist(""));
    EXPECT_TRUE(FileUtils::CheckAndCreateFileIfNotExist(P("c/d/new.txt")));
    EXPECT_EQ(Read("c/d/new.txt"), "");
    // An existing file counts as success and is not truncated.
    EXPECT_TRUE(FileUtils::CheckAndCreateFileIfNotExist(P("blocker")));
    EXPECT_EQ(Read("blocker"), "a file where a folder should be");  // left as it was
    EXPECT_FALSE(FileUtils::CheckAndCreateFileIfNotExist(P("blocker/inner.txt")));
    EXPECT_FALSE(FileUtils::CheckAndCreateFileIfNotExist(P("w")));  // a directory, not a file
}

TEST_F(FileUtilsTest, ListingsAreSortedAndFiltered) {
    Write("d/b.xml", "");
    Write("d/a.xml", "");
    Write("d/c.xmlx", "");
    Write("d/note.txt", "");
    Write("d/sub.xml/inner.xml", "");  // a directory named like a file is not listed
    // Direct children ending in .xml, by name without the path. c.xmlx fails the ending, and
    // inner.xml lies one level too deep. b.xml was written first, so the order comes from sorting.
    EXPECT_EQ(FileUtils::GetFileNameByDir(P("d")), (std::vector<std::string>{"a.xml", "b.xml"}));
    EXPECT_THROW(FileUtils::GetFileNameByDir(P("missing")), fs::filesystem_error);

    Write("tree/2.txt", "");
    Write("tree/a/b/1.txt", "");
    Write("tree/a/x.meta", "");
    Write("tree/a/metadata.txt", "");
    Write("tree/a/0.txt", "");
    Write("tree/c/3.txt", "");
    // At each level the subdirectories come before the files, hence a/b/1.txt before a/0.txt and
    // 2.txt last. Both x.meta and metadata.txt are left out: having "meta" in the name is enough,
    // whatever the extension.
    const std::vector<std::string> expected = {P("tree/a/b/1.txt"), P("tree/a/0.txt"), P("tree/c/3.txt"),
                                               P("tree/2.txt")};
    EXPECT_EQ(FileUtils::GetFileNameListByDir(P("tree")), expected);
    // The listing is also kept in the static FileList, which the next call overwrites.
    EXPECT_EQ(FileUtils::FileList, expected);
    // A missing directory gives an empty list here, whereas GetFileNameByDir throws.
    EXPECT_TRUE(FileUtils::GetFileNameListByDir(P("missing")).empty());
    EXPECT_TRUE(FileUtils::FileList.empty());  // each listing replaces the list

    // createTime is in milliseconds since 1970, hence the factor 1000. Five seconds of slack on
    // either side allow for coarse file times.
    const double before = static_cast<double>(std::time(nullptr) - 5) * 1000.0;
    const auto attrs = FileUtils::GetAllFileAttrsByDir(P("d"));
    // No extension filter applies here, so c.xmlx and note.txt count too; the directory sub.xml
    // does not.
    ASSERT_EQ(attrs.size(), 4u);
    EXPECT_EQ(attrs[0].fileName, "a.xml");
    EXPECT_EQ(attrs[0].filePath, P("d/a.xml"));
    EXPECT_EQ(attrs[3].fileName, "note.txt");
    for (const FileAttr& attr : attrs) {
        EXPECT_GT(attr.createTime, before) << attr.fileName;
        EXPECT_LT(attr.createTime, static_cast<double>(std::time(nullptr) + 5) * 1000.0) << attr.fileName;
    }
    EXPECT_TRUE(FileUtils::GetAllFileAttrsByDir(P("missing")).empty());
    const FileAttr made("n", "/p/n", 5.0);
    EXPECT_EQ(made.createTime, 5.0);
    EXPECT_EQ(FileAttr::UNIX_TIME.Year, 1970);
}

TEST(FileUtilsWildcardTest, MatchesStarAndQuestionMark) {
    // A match has to cover the whole name and respects case. A star may stand for nothing, a
    // question mark takes exactly one character. For "abcabd" and "*abd" a first try at the start
    // fails on c, so the matcher must go back and let the star take "abc".
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"a.txt", "*.txt", true},
        {"a.txt", "*", true},
        {"a.txt", "?.txt", true},
        {"ab.txt", "?.txt", false},
        {"a.txtx", "*.txt", false},
        {"a.TXT", "*.txt", false},
        {"", "*", true},
        {"a", "", false},
        {"abcabd", "*abd", true},
        {"a.b.c", "*.*.*", true},
        {"abc", "a*c*", true},
        {"abc", "a*d", false},
    };
    for (auto [name, pattern, matches] : cases)
        EXPECT_EQ(FileUtils::MatchesWildcard(name, pattern), matches) << name << " ~ " << pattern;
}

TEST(PathToolsTest, AssetPaths) {
    const std::string saved = engine::Application::dataPath;
    engine::Application::dataPath = "/game/Assets";
    // The first six characters, the length of "Assets", are cut off and the rest is put after
    // dataPath and a slash. The rest here begins with a slash of its own, hence the double one.
    EXPECT_EQ(MyTools::PathTools::GetAssetAbsPath("Assets/a.png"), "/game/Assets//a.png");
    EXPECT_EQ(MyTools::PathTools::GetAssetAbsPath("Assets"), "/game/Assets/");
    // Shorter than the six characters to cut, so it throws; "Assets" itself just leaves an empty
    // rest.
    EXPECT_THROW(MyTools::PathTools::GetAssetAbsPath("Ass"), std::out_of_range);
    // The result starts at the Assets part of the path; without one, the path comes back
    // unchanged.
    EXPECT_EQ(MyTools::PathTools::GetAssetPath("/home/x/Assets/Res/a.png"), "Assets/Res/a.png");
    EXPECT_EQ(MyTools::PathTools::GetAssetPath("/home/x/a.png"), "/home/x/a.png");
    EXPECT_EQ(MyTools::PathTools::GetAssetDir(""), "");
    EXPECT_EQ(MyTools::PathTools::GetAssetDir("Assets/Res/a.png"), "Assets/Res");
    // Extra parts are appended as they are, with no separator added, so they bring their own
    // slashes. In the last case a.png has no directory, and "x" alone is left.
    EXPECT_EQ(MyTools::PathTools::GetAssetDir("Assets/Res/a.png", {"/sub", "/b.txt"}),
              "Assets/Res/sub/b.txt");
    EXPECT_EQ(MyTools::PathTools::GetAssetDir("a.png", {"x"}), "x");
    engine::Application::dataPath = saved;
}

TEST(PathToolsTest, CreateAbsFolderPathMakesTheFolderOrTheFilesFolder) {
    std::string pattern = (fs::temp_directory_path() / "core-paths-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string saved = engine::Application::dataPath;
    engine::Application::dataPath = pattern;
    MyTools::PathTools::CreateAbsFolderPath("Assets/Res/Maps");
    // The last part is taken for a file, so its folder Out is created and the file is not. In the
    // call above, Maps has no extension and becomes a directory itself.
    MyTools::PathTools::CreateAbsFolderPath("Assets/Out/file.xml");
    EXPECT_TRUE(fs::is_directory(pattern + "/Res/Maps"));
    EXPECT_TRUE(fs::is_directory(pattern + "/Out"));
    EXPECT_FALSE(fs::exists(pattern + "/Out/file.xml"));
    // dataPath is global and must stop pointing at the temporary directory, which is removed next.
    engine::Application::dataPath = saved;
    fs::remove_all(pattern);
}
