#pragma once

#include <cstdint>
#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/audio/clip_kind.h"

namespace ac {

class AudioClip;

// The resource store: assets addressed by a path without extension, such as
// "Songs/Warmup/Warmup-Inst". dataFolder/Resources/ is searched first (charts
// the editor saved), then the shipped assets folder.
//
// A resource path is relative, uses '/' between its parts, and no part is
// empty, "." or ".."; backslashes and NUL bytes are not allowed. Any other path
// (absolute, climbing out, empty) is refused: the result is absent, exactly as
// for a missing asset, and nothing is logged (a missing chart loads as
// nothing). IsSafeResourcePath tells the two apart for callers that care.
//
// Files are read only when they are regular files whose path, with symlinks
// resolved, stays inside the folder they were found in: a FIFO, device or
// folder under an asset's name is passed over, and so is a symlink (of the
// file or of a folder on the way) that leads out (logged).
class Resources {
public:
    Resources(std::filesystem::path dataFolder, std::filesystem::path assetsFolder);

    // The file of `path` + "." + ext (ext without the dot, e.g. "bytes") in the
    // first folder that has it as a regular file.
    std::optional<std::filesystem::path> Resolve(std::string_view path, std::string_view ext) const;

    // The raw bytes of P.bytes. Files above kMaxBytesSize are refused (logged).
    std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path) const;

    // The clip of P.ogg, else P.wav (in each folder in turn), named after the path's last part; nullptr
    // when neither exists (or the file is not a readable sound, logged).
    // `kind` bounds the clip's length (audio_clip.h); its preload converts it
    // to the rate given by SetClipMixRate.
    std::shared_ptr<AudioClip> LoadClip(std::string_view path, ClipKind kind = ClipKind::Music) const;
    // The rate loaded clips will be mixed at; 0 when nothing mixes them (their
    // preloads then do nothing). See AudioClip::FromFile.
    void SetClipMixRate(int rate) { clipMixRate_ = rate; }

    // P.png, for the renderer.
    std::optional<std::filesystem::path> ResolveImage(std::string_view path) const;

    // Where to write `name` + "." + ext inside dataFolder/Resources/ (so that a
    // later Resolve of `name` finds it first). Creates the folders leading to
    // it. Refuses the same names Resolve refuses, and names that a symlinked
    // folder would take outside dataFolder/Resources/.
    std::optional<std::filesystem::path> WritablePath(std::string_view name, std::string_view ext) const;

    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    const std::filesystem::path& assetsFolder() const { return assetsFolder_; }
    // dataFolder/Resources
    std::filesystem::path userResourcesFolder() const { return dataFolder_ / "Resources"; }

    static constexpr std::uintmax_t kMaxBytesSize = 64u << 20;

private:
    std::optional<std::filesystem::path> ResolveFirst(std::string_view path,
                                                      std::initializer_list<std::string_view> exts) const;
    bool UserFolderInside() const;

    std::filesystem::path dataFolder_;
    std::filesystem::path assetsFolder_;
    int clipMixRate_ = -1;  // not told: preloads decode at the clip's own rate
    mutable std::atomic<bool> userFolderRefused_{false};
};

// True for a relative '/'-separated path whose parts are all non-empty and
// none is "." or "..", without backslashes or NUL bytes.
bool IsSafeResourcePath(std::string_view path);

}  // namespace ac
