#pragma once
// Images of the song scene: resource paths of the PNGs the content generator
// draws (tools/content/art.cpp), all under "art/".

#include <array>
#include <string>
#include <string_view>

namespace ac::song_scene::art {

inline constexpr std::array<std::string_view, 6> kBackgrounds{"art/stage/bg0", "art/stage/bg1", "art/stage/bg2",
                                                              "art/stage/bg3", "art/stage/bg4", "art/stage/bg5"};
inline constexpr std::array<std::string_view, 2> kSpeakers{"art/stage/speaker0", "art/stage/speaker1"};

// Characters by opponent (enemy) index, and the player. Poses are
// "<character>/<pose>": idle, beat, hit_<lane>, miss_<lane>.
inline constexpr std::array<std::string_view, 7> kOpponents{"tessa",  "orvin", "orvin_recess", "zephra",
                                                            "dorrin", "quill", "velk"};
inline constexpr std::string_view kPlayer = "player";
inline std::string Pose(std::string_view character, std::string_view pose) {
    return "art/chars/" + std::string(character) + "/" + std::string(pose);
}
// Bar icons: "<character>_losing", "_middle", "_winning".
inline std::string Icon(std::string_view character, std::string_view mood) {
    return "art/icons/" + std::string(character) + "_" + std::string(mood);
}

// Arrows and receptors point right; the lanes turn them. The plain arrow is
// white (tinted per lane), the others are coloured by lane (Up, Down, Left,
// Right).
inline constexpr std::string_view kArrowWhite = "art/notes/arrow";
inline constexpr std::array<std::string_view, 4> kArrowByLane{"art/notes/arrow_up", "art/notes/arrow_down",
                                                              "art/notes/arrow_left", "art/notes/arrow_right"};
inline constexpr std::string_view kReceptor = "art/notes/receptor";
inline constexpr std::string_view kReceptorGlow = "art/notes/receptor_glow";  // white, for tinting
inline constexpr std::string_view kSpark = "art/fx/spark";
// Rank pictures, three times as wide as high.
inline constexpr std::string_view kRankSick = "art/ranks/sick";
inline constexpr std::string_view kRankGood = "art/ranks/good";
inline constexpr std::string_view kRankBad = "art/ranks/bad";
inline constexpr std::string_view kRankShizzle = "art/ranks/shizzle";

// HUD.
inline constexpr std::string_view kBarFrame = "art/ui/bar_frame";
inline constexpr std::string_view kPauseIcon = "art/ui/pause";
inline constexpr std::string_view kPanel = "art/ui/panel";
inline constexpr std::string_view kPanelDark = "art/ui/panel_dark";
inline constexpr std::string_view kButton = "art/ui/button";
inline constexpr std::string_view kDot = "art/ui/dot";  // a white disc, for tinting
// Count-in words: Ready, Set, Go; the alternate Class, Starts, Now.
inline constexpr std::array<std::string_view, 6> kCountIn{"art/countin/ready", "art/countin/set",    "art/countin/go",
                                                          "art/countin/class", "art/countin/starts", "art/countin/now"};

}  // namespace ac::song_scene::art
