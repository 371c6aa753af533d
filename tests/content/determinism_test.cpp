// Generating twice gives the same bytes, whatever the number of threads.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> ReadTree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        std::ifstream f(e.path(), std::ios::binary);
        files[fs::relative(e.path(), root).generic_string()] =
            std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }
    return files;
}

int RunGenerator(const fs::path& out, int jobs) {
    // Two songs (one sung, one with its melody in the instrumental), the
    // sounds and all the art.
    std::string cmd = std::string("\"") + ARROWCLASH_CONTENT_TOOL + "\" --out \"" + out.string() +
                      "\" --songs 3,10 --no-fonts --jobs " + std::to_string(jobs) + " 2>/dev/null";
    return std::system(cmd.c_str());
}

TEST(ContentGenerator, SameBytesOnEveryRun) {
    std::random_device rd;
    const fs::path root = fs::temp_directory_path() / ("ac-content-" + std::to_string(rd()));
    ASSERT_EQ(RunGenerator(root / "a", 1), 0);
    ASSERT_EQ(RunGenerator(root / "b", 3), 0);
    auto a = ReadTree(root / "a"), b = ReadTree(root / "b");
    EXPECT_GT(a.size(), 50u);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        auto it = b.find(name);
        ASSERT_NE(it, b.end()) << name;
        EXPECT_TRUE(bytes == it->second) << name << " differs between runs";
    }
    fs::remove_all(root);
}

}  // namespace
