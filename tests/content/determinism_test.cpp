// Generated content is a function of its sources alone: the same bytes
// whatever the home folder, the worker count or the order songs are asked
// for, and the same as the build's own copy.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "tree_checksum.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::map<std::string, std::string> ReadTree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).generic_string()] = ReadBytes(e.path());
    return files;
}

fs::path TempRoot(const std::string& what) {
    std::random_device rd;
    const fs::path root = fs::temp_directory_path() / ("ac-" + what + "-" + std::to_string(rd()));
    fs::create_directories(root);
    return root;
}

// Runs the generator with `home` as its home folder and no runtime folder
// (as on a machine nobody has logged in to), its standard error into `log`.
int RunGenerator(const fs::path& home, const fs::path& out, const std::string& songs, int jobs, const fs::path& log) {
    const std::string cmd = "env -u XDG_RUNTIME_DIR HOME='" + home.string() + "' '" + ARROWCLASH_CONTENT_TOOL +
                            "' --out '" + out.string() + "' --songs " + songs + " --no-fonts --jobs " +
                            std::to_string(jobs) + " 2>'" + log.string() + "'";
    return std::system(cmd.c_str());
}

std::string PrintedChecksum(const fs::path& log) {
    const std::string text = ReadBytes(log);
    std::smatch m;
    if (!std::regex_search(text, m, std::regex("tree checksum ([0-9a-f]{16})"))) return "none in: " + text;
    return m[1];
}

// Two songs (3 sung, 10 with its melody in the instrumental), the sounds and
// all the art. The first run is the libraries' first in an empty home (the
// sound-server client then draws from the C library's random state to name
// its runtime folder); the second finds that home used, runs on eight
// workers and is asked for the songs the other way round.
TEST(ContentGenerator, SameBytesWhateverTheHomeTheWorkersAndTheOrder) {
    const fs::path root = TempRoot("content");
    const fs::path home = root / "home";
    fs::create_directories(home);
    ASSERT_EQ(RunGenerator(home, root / "a", "3,10", 1, root / "a.log"), 0) << ReadBytes(root / "a.log");
    ASSERT_EQ(RunGenerator(home, root / "b", "10,3", 8, root / "b.log"), 0) << ReadBytes(root / "b.log");
    auto a = ReadTree(root / "a"), b = ReadTree(root / "b");
    EXPECT_GT(a.size(), 50u);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        auto it = b.find(name);
        ASSERT_NE(it, b.end()) << name;
        EXPECT_TRUE(bytes == it->second) << name << " differs between an empty home on one worker and a used one on 8";
        // The build made its copy with this machine's own home and workers.
        EXPECT_TRUE(bytes == ReadBytes(fs::path(ARROWCLASH_ASSETS_DIR) / name)) << name << " differs from the build's";
    }
    EXPECT_EQ(PrintedChecksum(root / "a.log"), PrintedChecksum(root / "b.log"));
    EXPECT_EQ(PrintedChecksum(root / "a.log"), ac::gen::Hex(ac::gen::SumTree(root / "a").sum));
    fs::remove_all(root);
}

// The checksum covers every file's name and bytes, and nothing hidden (the
// build's stamp beside the content).
TEST(ContentGenerator, TreeChecksumTellsEveryChangeButHiddenFiles) {
    const fs::path root = TempRoot("tree");
    const auto write = [](const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    };
    write(root / "songs/a/a-Inst.ogg", "OggS one");
    write(root / "songs/b.bytes", "chart");
    write(root / "art/x.png", "png");
    const auto base = ac::gen::SumTree(root);
    ASSERT_EQ(base.files.size(), 3u);
    EXPECT_EQ(base.files.front().path, "art/x.png");  // path order, whatever the directory order

    struct Change {
        const char* what;
        std::function<void()> apply, undo;
        bool changes;
    };
    const Change changes[] = {
        {"a byte", [&] { write(root / "songs/b.bytes", "chars"); }, [&] { write(root / "songs/b.bytes", "chart"); },
         true},
        {"a name", [&] { fs::rename(root / "art/x.png", root / "art/y.png"); },
         [&] { fs::rename(root / "art/y.png", root / "art/x.png"); }, true},
        {"a new empty file", [&] { write(root / "art/z.png", ""); }, [&] { fs::remove(root / "art/z.png"); }, true},
        {"bytes moved between files",
         [&] {
             write(root / "songs/a/a-Inst.ogg", "OggS on");
             write(root / "songs/b.bytes", "echart");
         },
         [&] {
             write(root / "songs/a/a-Inst.ogg", "OggS one");
             write(root / "songs/b.bytes", "chart");
         },
         true},
        {"the stamp", [&] { write(root / ".content-stamp", ""); }, [&] { fs::remove(root / ".content-stamp"); }, false},
    };
    for (const Change& c : changes) {
        c.apply();
        EXPECT_EQ(ac::gen::SumTree(root).sum != base.sum, c.changes) << c.what;
        c.undo();
        EXPECT_EQ(ac::gen::SumTree(root).sum, base.sum) << "after undoing " << c.what;
    }
    const std::string manifest = ac::gen::Manifest(base);
    EXPECT_EQ(manifest.substr(0, manifest.find('\n')), ac::gen::Hex(base.files.front().sum) + " 3 art/x.png");
    EXPECT_EQ(std::count(manifest.begin(), manifest.end(), '\n'), 3);
    fs::remove_all(root);
}

}  // namespace
