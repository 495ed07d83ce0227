// The guide button, the tether that never becomes valid, and the panorama
// share files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <jpeglib.h>

#include "core/text/Base64.h"
#include "engine/log/Log.h"
#include "engine/render/Texture.h"
#include "platform/facade/EditorHelper.h"
#include "tests/ui/TextFixture.h"
#include "ui/share/ShareHelpers.h"

using namespace engine;
using namespace uitest;
namespace fs = std::filesystem;

namespace {

// Drives the share helpers against real files in a temporary folder, a real button click and a
// decoder that reads the written image back. The panorama texts, the invite code and the guide's
// display flag are static, so the fixture resets them before and after each test, and no test sees
// what another left. File tests write through PanoramaWrapper and compare the bytes on disk.
// Component tests build their objects inactive where set-up must come first, activate them and run
// a frame before they look at the outcome.
class ShareTest : public ::testing::Test {
protected:
    ShareTest() {
        Utils::PanoramaWrapper::Clear();
        Utils::H5Guide::IsDisplay = true;
        // The process id and the test name keep the folders apart when several test processes run
        // at the same time.
        dir = fs::temp_directory_path() / ("brisel_share_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    ~ShareTest() override {
        Utils::PanoramaWrapper::Clear();
        Utils::H5Guide::IsDisplay = true;
        // The error_code overloads do not report file system failures by throwing, which matters
        // because an exception leaving a destructor ends the process.
        std::error_code ec;
        // The owner's rights on the folder come back first, because its entries cannot be removed
        // without write access to it.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    static std::string Read(const std::string& path) {
        // Binary mode keeps line endings as they are on disk, so the comparisons are byte for
        // byte.
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TextScreen screen;
    fs::path dir;
};

// Width and height of a JPEG, read back through the decoder.
std::pair<int, int> JpegSize(const std::string& bytes) {
    jpeg_decompress_struct info;
    jpeg_error_mgr err;
    // The error handler has to be in place before the decompressor is created, since creation can
    // already report errors. The standard handler exits the process on a fatal error, so corrupt
    // data ends the whole run and not just one test.
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    // The decoder reads straight from this buffer without copying it, so the string must stay
    // alive until the decompressor is destroyed.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // The header alone carries the dimensions, so no pixels are decoded.
    jpeg_read_header(&info, TRUE);
    const std::pair<int, int> size(static_cast<int>(info.image_width), static_cast<int>(info.image_height));
    jpeg_destroy_decompress(&info);
    return size;
}

}  // namespace

TEST_F(ShareTest, UserInfoLinesWithAndWithoutTheInviteCode) {
    using P = Utils::PanoramaWrapper;
    // Six unset fields still take a line each: P, six empty lines, S and a closing empty line.
    EXPECT_EQ(P::UserInfoText("P", "S"), "P\n\n\n\n\n\n\nS\n\n");
    P::SetInviteCode("");
    // An empty code counts as no code and adds no seventh line between the markers.
    EXPECT_EQ(P::UserInfoText("P", "S"), "P\n\n\n\n\n\n\nS\n\n");
    P::SetUserInfo("u", "j", "n", "l", "a", "pu");
    P::SetInviteCode("code");
    P::CreateUserInfoFile(Path("info.txt"), "<", ">");
    // The code goes in as a line of its own between the third and fourth fields, which makes seven
    // lines between the markers.
    EXPECT_EQ(Read(Path("info.txt")), "<\nu\nj\nn\ncode\nl\na\npu\n>\n\n");
    // A shorter text replaces the old one whole.
    P::SetInviteCode(std::nullopt);
    P::SetUserInfo(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    P::CreateUserInfoFile(Path("info.txt"), "P", "S");
    // The first text has 23 bytes and this one 11, so a write that did not truncate the file would
    // leave 12 old bytes at the end.
    EXPECT_EQ(Read(Path("info.txt")), "P\n\n\n\n\n\n\nS\n\n");
}

TEST_F(ShareTest, ImageFileHoldsTheTexturesJpegAsBase64) {
    Texture2D tex("shot", 8, 4);
    // One colour for each of the 8 x 4 = 32 pixels, as SetPixels32 rejects any other count.
    std::vector<Color32> px(32, Color32(200, 10, 10, 255));
    tex.SetPixels32(px);
    Utils::PanoramaWrapper::CreateImageJSFile(Path("pano.js"), "var img='", "';", &tex);
    const std::string text = Read(Path("pano.js"));
    ASSERT_TRUE(text.starts_with("var img='"));
    ASSERT_TRUE(text.ends_with("';\n"));
    // Cuts off the 9 characters of the prefix and the 3 of the suffix with its newline, leaving
    // only the Base64 text.
    const std::string b64 = text.substr(9, text.size() - 9 - 3);
    // A quoted script string cannot run over a raw line break, so the Base64 must not be wrapped.
    EXPECT_EQ(b64.find('\n'), std::string::npos);
    const std::string jpeg = Utils::FromBase64(b64);
    // JPEG is lossy, so the size is compared and not the pixel colours.
    EXPECT_EQ(JpegSize(jpeg), std::make_pair(8, 4));
}

TEST_F(ShareTest, MissingTextureOrFolderIsReported) {
    {
        LogCapture log;
        // A null texture is logged and not thrown, and the call returns before a file is created.
        Utils::PanoramaWrapper::CreateImageJSFile(Path("pano.js"), "a", "b", nullptr);
        EXPECT_EQ(log.Texts(LogType::Error), (std::vector<std::string>{"Create Panorama Image Texture2D = null"}));
        EXPECT_FALSE(fs::exists(Path("pano.js")));
    }
    const std::string missing = Path("no/such/info.txt");
    try {
        Utils::PanoramaWrapper::CreateUserInfoFile(missing, "P", "S");
        FAIL() << "expected an error";
    } catch (const std::exception& e) {
        // The message has to name the path that could not be written.
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    // Missing parent folders are not created on the way to the failure.
    EXPECT_FALSE(fs::exists(Path("no")));
    EXPECT_THROW(EncodeToJPG(Texture2D("empty", 0, 0)), std::runtime_error);
    Texture2D wrong("w", 2, 2);
    EXPECT_THROW(wrong.SetPixels32(std::vector<Color32>(3)), std::invalid_argument);
}

TEST_F(ShareTest, ResetDeletesReadOnlyFilesAndSkipsMissingOnes) {
    Utils::PanoramaWrapper::ReSetPanoramaJSPath(Path("none1"), Path("none2"));  // nothing, no error
    Utils::PanoramaWrapper::CreateUserInfoFile(Path("info.txt"), "P", "S");
    { std::ofstream(Path("pano.js")) << "x"; }
    // With only the read right left, this file checks that deletion copes with it, while info.txt
    // keeps its normal rights.
    fs::permissions(Path("pano.js"), fs::perms::owner_read, fs::perm_options::replace);
    Utils::PanoramaWrapper::ReSetPanoramaJSPath(Path("pano.js"), Path("info.txt"));
    EXPECT_FALSE(fs::exists(Path("pano.js")));
    EXPECT_FALSE(fs::exists(Path("info.txt")));
}

TEST_F(ShareTest, GuideClickReachesTheScriptsAtOnceInTheEnvelope) {
    GameObject* facade = GameObject::Create("Platform");
    auto* helper = facade->AddComponent<Platform::EditorHelper>();
    std::vector<std::pair<std::string, std::string>> relayed;
    helper->callback = [&](const std::string& f, const std::string& p) { relayed.emplace_back(f, p); };

    GameObject* go = screen.Object("Guide", {10, 10}, false);
    auto* button = go->AddComponent<Button>();
    // The id is set while the object is still inactive, so it is in place before the component
    // starts.
    go->AddComponent<Utils::H5Guide>()->H5GuideId = 42;
    go->SetActive(true);
    screen.Frame();
    button->onClick.Invoke();
    // No frame runs between the click and this check, so the relay has to happen inside the click
    // itself.
    ASSERT_EQ(relayed.size(), 1u);
    EXPECT_EQ(relayed[0].first, "OnCallbackFromPlatform");
    const auto env = Platform::Json::parse(relayed[0].second);
    EXPECT_EQ(env["_FUNC_NAME_"], "h5guide.OpenH5Guide");
    // The parameters are JSON text held as a string inside the outer JSON, hence the second parse.
    // Comparing parsed values makes spacing irrelevant.
    EXPECT_EQ(Platform::Json::parse(env["_PARAMS_"].get<std::string>()), Platform::Json({{"h5guideid", 42}}));
    EXPECT_EQ(env["_USE_PLATFORM_PARAMS_"], false);

    // Hidden once display is off; the started button keeps working.
    Utils::H5Guide::SetDisplay(false);
    GameObject* later = screen.Object("Later", {10, 10}, false);
    later->AddComponent<Button>();
    later->AddComponent<Utils::H5Guide>();
    later->SetActive(true);
    screen.Frame();
    EXPECT_FALSE(later->activeSelf());
    button->onClick.Invoke();
    // The count goes from 1 to 2 because the first button was hooked up before display was
    // switched off.
    EXPECT_EQ(relayed.size(), 2u);
}

TEST_F(ShareTest, GuideWithoutAButtonLogsAndStaysInert) {
    LogCapture log;
    GameObject* go = screen.Object("Bare", {10, 10}, false);
    go->AddComponent<Utils::H5Guide>();
    go->SetActive(true);
    screen.Frame();
    // Exactly one error is expected, and it names the object; the missing button does not
    // deactivate it.
    ASSERT_EQ(log.Texts(LogType::Error).size(), 1u);
    EXPECT_NE(log.Texts(LogType::Error)[0].find("Bare"), std::string::npos);
    EXPECT_TRUE(go->activeSelf());
}

TEST_F(ShareTest, TetherNeverJoins) {
    auto* join = screen.Object("Join", {10, 10})->AddComponent<Utils::MultiJoin>();
    screen.Frame();
    // The limit is above the three ids tried below, so a full table cannot be the reason for the
    // refusals.
    join->maxJoin = 5;
    for (int uuid : {1, 2, 3})
        EXPECT_FALSE(join->Join(uuid, 1, 2, 3));
    join->Init();
    EXPECT_FALSE(join->Join(1, 0, 0, 0));
    EXPECT_FALSE(join->Remove(1));
    join->BeforeDestroy();
    EXPECT_TRUE(join->joinMap.empty());
    EXPECT_EQ(join->nextJoin, 1);
}
