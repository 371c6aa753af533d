/*
 * Tests where the data folder is placed and how folders are created. DefaultDataFolder reads
 * XDG_DATA_HOME and HOME, so ScopedEnv points both into temporary folders and puts the earlier
 * values back afterwards. EnsureFolder is tried on nested, existing and impossible paths, with its
 * failure read from a LogCapture.
 */
#include "platform/files/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/files/log.h"
#include "support/temp_folder.h"

namespace ac {
namespace {

using test::TempFolder;
using test::WriteFile;

// Sets an environment variable for one scope (nullptr unsets it).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied, because a later setenv or unsetenv can invalidate the pointer from getenv. An
        // empty optional means the variable was not set, which differs from set but empty.
        if (const char* old = getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Held as a pointer, so the name must outlive this object; the tests pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Paths, TheDataFolderFollowsXdgThenHomeAndIsCreated) {
    TempFolder xdg, home;
    // Kept in a named string because the first case stores a pointer to its characters.
    const std::string xdgPath = (xdg.path() / "share").string();
    struct Case {
        const char* name;
        const char* xdg;
        std::filesystem::path expected;
    } cases[] = {
        {"XDG_DATA_HOME set", xdgPath.c_str(), xdg.path() / "share" / "arrowclash"},
        {"XDG_DATA_HOME unset", nullptr, home.path() / ".local" / "share" / "arrowclash"},
        {"XDG_DATA_HOME empty", "", home.path() / ".local" / "share" / "arrowclash"},
        {"XDG_DATA_HOME relative", "relative/share", home.path() / ".local" / "share" / "arrowclash"},
    };
    ScopedEnv homeEnv("HOME", home.path().c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends with each pass, so one case's value does not reach the next.
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdg);
        const std::filesystem::path folder = DefaultDataFolder();
        EXPECT_EQ(folder, c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
    // A relative value would have been resolved against the working directory, leaving this folder
    // there.
    EXPECT_FALSE(std::filesystem::exists("relative")) << "a relative XDG value is not used at all";
}

TEST(Paths, EnsureFolderMakesParentsAndReportsFailure) {
    TempFolder root;
    EXPECT_TRUE(EnsureFolder(root.path() / "a" / "b" / "c"));
    EXPECT_TRUE(std::filesystem::is_directory(root.path() / "a" / "b" / "c"));
    EXPECT_TRUE(EnsureFolder(root.path() / "a"));  // already there

    // No folder can be made beneath a plain file.
    WriteFile(root.path() / "file", "x");
    LogCapture log;
    EXPECT_FALSE(EnsureFolder(root.path() / "file" / "sub"));
    EXPECT_TRUE(log.Contains("Cannot create the folder"));
}

}  // namespace
}  // namespace ac
