/*
 * Tests how Resources turns a name without extension into a file and loads it as bytes, an image
 * path or an audio clip. Lookups go to the Resources folder inside the data folder first and then
 * to the assets, while WritablePath yields targets in the data folder alone. The fixture builds
 * both trees under one temporary root, and the tests plant files in them with Asset and UserFile.
 * Files placed outside the two trees show whether a crafted path or a symlink could lead out.
 */
#include "platform/storage/resources.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/files/log.h"
#include "support/temp_folder.h"

namespace ac {
namespace {

using test::TempFolder;
using test::WriteFile;

// A data folder and an assets folder side by side, plus a file beside them
// that a climbing path would reach.
class ResourcesTest : public ::testing::Test {
protected:
    std::filesystem::path data() const { return root_.path() / "data"; }
    std::filesystem::path assets() const { return root_.path() / "assets"; }
    void Asset(const std::string& relative, std::string_view bytes) { WriteFile(assets() / relative, bytes); }
    // User files sit one level deeper than assets, below "Resources", so a climbing path needs one
    // more step to leave the data folder.
    void UserFile(const std::string& relative, std::string_view bytes) {
        WriteFile(data() / "Resources" / relative, bytes);
    }

    // Must be declared before resources_: members are initialised in this order, and data() and
    // assets() read root_.
    TempFolder root_;
    Resources resources_{data(), assets()};
};

// The marker keeps a missing file apart from an empty one, which gives an empty string.
std::string Text(const std::optional<std::vector<std::uint8_t>>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<absent>");
}

TEST_F(ResourcesTest, TheDataFolderIsSearchedBeforeTheAssets) {
    Asset("Charts/song.bytes", "shipped");
    Asset("Charts/only-shipped.bytes", "shipped only");
    UserFile("Charts/song.bytes", "saved by the editor");
    UserFile("Charts/only-user.bytes", "user only");
    // A folder with the file's name is not the file.
    std::filesystem::create_directories(data() / "Resources" / "Charts" / "dir.bytes");
    Asset("Charts/dir.bytes", "the real one");

    EXPECT_EQ(Text(resources_.LoadBytes("Charts/song")), "saved by the editor");
    EXPECT_EQ(Text(resources_.LoadBytes("Charts/only-shipped")), "shipped only");
    EXPECT_EQ(Text(resources_.LoadBytes("Charts/only-user")), "user only");
    EXPECT_EQ(Text(resources_.LoadBytes("Charts/dir")), "the real one");
    // Resolve returns the full path of the winning file, which shows which of the two trees it
    // came from.
    EXPECT_EQ(resources_.Resolve("Charts/song", "bytes"), data() / "Resources" / "Charts" / "song.bytes");
    EXPECT_EQ(resources_.Resolve("Charts/only-shipped", "bytes"), assets() / "Charts" / "only-shipped.bytes");
}

TEST_F(ResourcesTest, EachKindFindsOnlyItsOwnExtension) {
    Asset("Songs/A/A-Inst.ogg", "not bytes");
    Asset("Art/arrow.png", "png");
    Asset("Charts/c.bytes", "");
    EXPECT_FALSE(resources_.LoadBytes("Songs/A/A-Inst"));
    // The extension is added to the name as given, so this asks for "A-Inst.ogg.bytes".
    EXPECT_FALSE(resources_.LoadBytes("Songs/A/A-Inst.ogg")) << "the path is given without extension";
    EXPECT_FALSE(resources_.LoadBytes("Art/arrow"));
    EXPECT_EQ(resources_.ResolveImage("Art/arrow"), assets() / "Art" / "arrow.png");
    EXPECT_FALSE(resources_.ResolveImage("Charts/c"));
    // An empty file is there, with no bytes.
    ASSERT_TRUE(resources_.LoadBytes("Charts/c"));
    EXPECT_TRUE(resources_.LoadBytes("Charts/c")->empty());
    EXPECT_FALSE(resources_.LoadBytes("Charts/missing"));
}

TEST_F(ResourcesTest, BytesComeBackExactly) {
    std::string all;
    // 40 rounds of all 256 byte values, 10240 bytes in all. Zero bytes and line endings are among
    // them, so stopping at a terminator or translating newlines would show up.
    for (int i = 0; i < 256 * 40; ++i) all.push_back(static_cast<char>(i & 0xff));
    Asset("blob.bytes", all);
    const auto bytes = resources_.LoadBytes("blob");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(Text(bytes), all);
}

// Paths that are not plain relative resource paths. Each has a file where a
// careless join would find it, so a refusal is what makes them absent.
TEST_F(ResourcesTest, UnsafePathsAreRefusedQuietly) {
    // From the assets folder "../secret" reaches this file. From data/Resources the same path
    // reaches data/secret.bytes, and "../../secret" reaches this one.
    WriteFile(root_.path() / "secret.bytes", "outside");
    WriteFile(root_.path() / "secret.png", "outside");
    WriteFile(data() / "secret.bytes", "outside Resources");
    Asset("a/b.bytes", "inside");
    // On Linux a backslash is an ordinary character in a file name, so this file really exists
    // under that name.
    Asset("a\\b.bytes", "odd name");
    Asset("./dot.bytes", "dot");
    const std::string absolute = (root_.path() / "secret").string();
    // The last entry is given its length so that the zero byte stays inside the string. Cut off at
    // that byte it would read "a/b", which does exist.
    const std::string refused[] = {
        "",
        "/ChartTest.bytes",
        absolute,
        "../secret",
        "../../secret",
        "a/../../secret",
        "a/..",
        "..",
        ".",
        "./dot",
        "a/./b",
        "a//b",
        "a/",
        "a\\b",
        "..\\secret",
        "\\secret",
        std::string("a/b\0x", 5),
    };
    LogCapture log;
    for (const std::string& path : refused) {
        SCOPED_TRACE("path \"" + path + "\"");
        // The check alone and each way of loading or writing must agree on the refusal.
        EXPECT_FALSE(IsSafeResourcePath(path));
        EXPECT_FALSE(resources_.LoadBytes(path));
        EXPECT_FALSE(resources_.Resolve(path, "bytes"));
        EXPECT_FALSE(resources_.ResolveImage(path));
        EXPECT_FALSE(resources_.LoadClip(path));
        EXPECT_FALSE(resources_.WritablePath(path, "bytes"));
    }
    EXPECT_EQ(log.size(), 0u) << "a chart that is not there loads as nothing, without a word";
    // The one plain path among the files above still loads.
    EXPECT_EQ(Text(resources_.LoadBytes("a/b")), "inside");
}

TEST_F(ResourcesTest, ExtensionsMustBePlain) {
    Asset("x.bytes", "x");
    EXPECT_TRUE(resources_.Resolve("x", "bytes"));
    // The leading dot is optional, and both forms find the same file.
    EXPECT_TRUE(resources_.Resolve("x", ".bytes"));
    // Nothing, a bare dot, or an extension with a separator in it is refused for reading and for
    // writing alike.
    for (std::string_view ext : {"", ".", "/bytes", "../x.bytes", "by\\tes"}) {
        EXPECT_FALSE(resources_.Resolve("x", ext)) << ext;
        EXPECT_FALSE(resources_.WritablePath("x", ext)) << ext;
    }
}

TEST_F(ResourcesTest, AWritablePathIsFoundFirstByTheSameName) {
    Asset("Charts/mine.bytes", "shipped");
    // The shipped file of the same name does not matter: the target is in the data folder, where
    // lookups go first.
    const auto target = resources_.WritablePath("Charts/mine", "bytes");
    ASSERT_TRUE(target);
    EXPECT_EQ(*target, data() / "Resources" / "Charts" / "mine.bytes");
    EXPECT_TRUE(std::filesystem::is_directory(target->parent_path())) << "its folders are made";
    // WritablePath makes the folders but leaves writing the file to the caller.
    WriteFile(*target, "edited");
    EXPECT_EQ(Text(resources_.LoadBytes("Charts/mine")), "edited");
}

TEST_F(ResourcesTest, WhatIsNoRegularFileOrLeadsOutIsPassedOverWithALogLine) {
    struct Case {
        const char* name;
        void (*make)(const std::filesystem::path& userFile, const std::filesystem::path& outside);
        // Part of the log line that must explain why the user's file was passed over.
        const char* logged;
    };
    const Case cases[] = {
        {"fifo", [](const auto& f, const auto&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "is not a regular file"},
        {"symlinked file",
         [](const auto& f, const auto& outside) { std::filesystem::create_symlink(outside / "secret.bytes", f); },
         "leads outside"},
        {"symlinked folder",
         [](const auto& f, const auto& outside) {
             // The folder has to go before a link can take its name. The file at the end is then a
             // regular one, and only the link in the middle of its path leads out.
             std::filesystem::remove_all(f.parent_path());
             std::filesystem::create_symlink(outside, f.parent_path());
         },
         "leads outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder outside;
        // One target for each kind of link: the file link points at "secret.bytes", while the
        // folder link exposes "song.bytes" under the name being looked up.
        WriteFile(outside.path() / "secret.bytes", "outside");
        WriteFile(outside.path() / "song.bytes", "outside");
        Asset("Charts/song.bytes", "shipped");
        const std::filesystem::path user = data() / "Resources" / "Charts" / "song.bytes";
        // Each case starts from a fresh, empty folder, since the obstacle is created inside it or
        // in its place.
        std::filesystem::remove_all(data() / "Resources" / "Charts");
        std::filesystem::create_directories(user.parent_path());
        c.make(user, outside.path());
        LogCapture log;
        EXPECT_EQ(Text(resources_.LoadBytes("Charts/song")), "shipped") << "and nothing blocks";
        EXPECT_TRUE(log.Contains(c.logged)) << (log.size() ? log.lines()[0] : "nothing logged");
        // Compared as a string_view, so the characters count and not the pointers. Only here is
        // the parent of a new file itself a link.
        if (std::string_view(c.name) == "symlinked folder") {
            EXPECT_FALSE(resources_.WritablePath("Charts/new", "bytes")) << "no write through it either";
        }
        // Removes the link itself and not what it points to, before the outside folder goes away.
        std::filesystem::remove_all(data() / "Resources" / "Charts");
    }
}

// A minimal PCM16 WAV file with `frames` frames of silence.
std::string Wav(int channels, int rate, int frames) {
    // WAV numbers are stored low byte first: 44100 (0xAC44) becomes 44 AC 00 00.
    auto u32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [](std::string& s, std::uint16_t v) {
        s.push_back(static_cast<char>(v & 0xff));
        s.push_back(static_cast<char>(v >> 8));
    };
    // Two bytes per sample: 441 stereo frames take 441 x 2 x 2 = 1764 bytes.
    const std::uint32_t dataSize = static_cast<std::uint32_t>(frames * channels * 2);
    std::string s = "RIFF";
    // Counts what follows the first 8 bytes: 36 bytes of header plus the samples. For 1764 bytes
    // of samples that is 1800, in a file of 1808.
    u32(s, 36 + dataSize);
    s += "WAVEfmt ";
    u32(s, 16);
    // Format 1 is uncompressed PCM.
    u16(s, 1);
    u16(s, static_cast<std::uint16_t>(channels));
    u32(s, static_cast<std::uint32_t>(rate));
    // Bytes per second, for example 44100 x 2 x 2 = 176400, followed by the bytes of one frame
    // over all channels, here 4.
    u32(s, static_cast<std::uint32_t>(rate * channels * 2));
    u16(s, static_cast<std::uint16_t>(channels * 2));
    u16(s, 16);
    s += "data";
    u32(s, dataSize);
    s.append(dataSize, '\0');
    return s;
}

TEST_F(ResourcesTest, ClipsPreferOggThenWavFolderByFolder) {
    // The decoder goes by the file's first bytes, so WAV data under an .ogg
    // name tells which file was picked by its format.
    Asset("Songs/S/S-Inst.ogg", Wav(2, 44100, 441));
    // Rates and channel counts differ between competing files, so the loaded clip reveals which
    // one was read.
    Asset("Songs/S/S-Inst.wav", Wav(1, 8000, 80));
    Asset("Songs/S/S-Voices.wav", Wav(1, 22050, 2205));
    UserFile("Songs/S/S-Voices.wav", Wav(2, 11025, 11025));
    // With no .ogg beside it, the .wav file is the one to be found.
    Asset("Songs/S/S-Count.wav", Wav(1, 16000, 160));

    const auto inst = resources_.LoadClip("Songs/S/S-Inst");
    ASSERT_TRUE(inst);
    // The clip is named after the last part of the path, without folders or extension.
    EXPECT_EQ(inst->name(), "S-Inst");
    EXPECT_EQ(inst->channels(), 2) << "the .ogg file wins over the .wav one";
    EXPECT_EQ(inst->frequency(), 44100);

    const auto voices = resources_.LoadClip("Songs/S/S-Voices");
    ASSERT_TRUE(voices);
    EXPECT_EQ(voices->frequency(), 11025) << "the data folder wins";
    // Samples are counted per channel: the stereo file has 11025 frames, not 22050 samples.
    EXPECT_EQ(voices->samples(), 11025);

    const auto count = resources_.LoadClip("Songs/S/S-Count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->frequency(), 16000);

    // A missing clip and an empty name both come back as no clip.
    EXPECT_FALSE(resources_.LoadClip("Songs/S/S-Missing"));
    EXPECT_FALSE(resources_.LoadClip(""));
}

}  // namespace
}  // namespace ac
