#pragma once
// Images of the song scene (resource paths of PNGs in the shipped assets).

#include <array>
#include <string>
#include <string_view>

namespace ac::song_scene::art {

inline constexpr std::array<std::string_view, 6> kBackgrounds{
    "art/stage/bg0", "art/stage/bg1", "art/stage/bg2", "art/stage/bg3", "art/stage/bg4", "art/stage/bg5"};
inline constexpr std::array<std::string_view, 2> kSpeakers{"art/stage/speaker0", "art/stage/speaker1"};

// Characters: "<base>-<pose>" with the poses below.
inline constexpr std::array<std::string_view, 7> kOpponents{
    "art/chars/tessa", "art/chars/orvin", "art/chars/orvin-alt", "art/chars/zephra",
    "art/chars/dorrin", "art/chars/quill", "art/chars/velk"};
inline constexpr std::string_view kPlayer = "art/chars/player";
inline std::string Pose(std::string_view base, std::string_view pose) {
    return std::string(base) + "-" + std::string(pose);
}

// Arrows point right; the lanes turn them.
inline constexpr std::string_view kArrowWhite = "art/notes/arrow-white";
inline constexpr std::array<std::string_view, 4> kArrowByLane{  // Up, Down, Left, Right
    "art/notes/arrow-up", "art/notes/arrow-down", "art/notes/arrow-left", "art/notes/arrow-right"};
inline constexpr std::string_view kReceptor = "art/notes/receptor";
inline constexpr std::string_view kTrail = "art/notes/trail";
inline constexpr std::string_view kHoldCap = "art/notes/hold-cap";
inline constexpr std::string_view kSpark = "art/notes/spark";

// HUD.
inline constexpr std::array<std::string_view, 7> kOpponentIcons{
    "art/icons/tessa", "art/icons/orvin", "art/icons/orvin-alt", "art/icons/zephra",
    "art/icons/dorrin", "art/icons/quill", "art/icons/velk"};
inline constexpr std::string_view kPlayerIcon = "art/icons/player";
inline constexpr std::string_view kPauseIcon = "art/ui/pause";
// Count-in words: Ready, Set, Go; the alternate Class, Starts, Now.
inline constexpr std::array<std::string_view, 6> kCountIn{
    "art/countin/ready", "art/countin/set", "art/countin/go",
    "art/countin/class", "art/countin/starts", "art/countin/now"};

}  // namespace ac::song_scene::art
