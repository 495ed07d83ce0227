// The host's command line: where the writable data goes by default, and the
// options' values.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/Options.h"

namespace {

// Sets (or unsets) an environment variable for the life of the object.
class EnvVar {
public:
    // The old value is copied into a string before the variable changes, because the pointer from
    // getenv may no longer hold after setenv. A null value means unset, which is not the same as
    // setting an empty string.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty old_ means the variable did not exist, so it is removed again rather than left
    // behind as an empty one.
    ~EnvVar() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(HostOptions, PersistentFolderFollowsXdgDataHome) {
    const struct {
        const char* xdg;
        const char* home;
        const char* want;
    } cases[] = {
        {"/data/me", "/home/me", "/data/me/brisel"},
        {"relative", "/home/me", "/home/me/.local/share/brisel"},  // a relative one is ignored
        {"", "/home/me", "/home/me/.local/share/brisel"},
        {nullptr, "/home/me", "/home/me/.local/share/brisel"},
        {nullptr, nullptr, "./persistent"},
    };
    for (const auto& c : cases) {
        // Both guards end with each pass of the loop, so every case starts from the real
        // environment.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(app::DefaultPersistentPath(), c.want) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(HostOptions, ReadsValuesAndFillsDefaults) {
    EnvVar xdg("XDG_DATA_HOME", "/x");
    const cli::Program p = app::CommandLine();
    // Covers both spellings of an option. In --set=b=-2 only the first equals sign parts name from
    // value, which leaves b=-2.
    const app::Options o = app::ReadOptions(p.Parse({"--data", "d", "--set", "a=1", "--frames", "7", "--set=b=-2"}));
    EXPECT_EQ(o.streamingAssetsPath, "d/StreamingAssets");
    EXPECT_EQ(o.persistentDataPath, "/x/brisel");
    EXPECT_EQ(o.temporaryCachePath, "/x/brisel/cache");
    EXPECT_EQ(o.frames, 7);
    EXPECT_EQ(o.overrides, (std::vector<std::string>{"a=1", "b=-2"}));

    const struct {
        std::vector<std::string> words;
        std::string error;
    } bad[] = {
        {{"--frames", "-1"}, "--frames needs a whole number >= 0, got '-1'"},
        {{"--fps", "0"}, "--fps needs a number between 0 and 10000, got '0'"},
        {{"--set", "novalue"}, "--set needs KEY=VALUE, got 'novalue'"},
        {{"--entry", ""}, "--entry needs a module name"},
    };
    for (const auto& c : bad) {
        try {
            app::ReadOptions(p.Parse(c.words));
            // Reached only when the bad value was accepted without an exception.
            ADD_FAILURE() << c.error;
        } catch (const cli::UsageError& e) {
            EXPECT_EQ(e.what(), c.error);
        }
    }
}

}  // namespace
