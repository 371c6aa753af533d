#pragma once
// Resource paths of the shipped content, as the content generator writes it
// (tools/content) and the scenes name it; the songs are the rows of
// core/song_table.h. A resource path has no extension: audio is <path>.ogg,
// charts <path>.bytes, images <path>.png under the shipped assets folder.

#include "core/song_table.h"

#include <string>
#include <string_view>

namespace ac::content {

// Song indices 20 to 29 exist only in the camera chart list (the song list's
// extra items write them); they reuse song 0's camera chart.
inline constexpr int kCameraChartCount = 30;

// Whether the song ships a vocal clip (song 0 loads the empty path, songs
// that mute only load none: their melody is played inside the instrumental).
constexpr bool HasVocalClip(int song) {
    const SongRow* row = SongOf(song);
    return row && row->vocal == VocalChoice::SongClip;
}

inline std::string SongFolder(int song) { return std::string(kSongTable.at(static_cast<std::size_t>(song)).folder); }
// "<folder>/<folder>-Inst"
inline std::string InstrumentalPath(int song) { return SongFolder(song) + "/" + SongFolder(song) + "-Inst"; }
// "<folder>/<folder>-Voices"; only songs with HasVocalClip ship this file.
inline std::string VoicesPath(int song) { return SongFolder(song) + "/" + SongFolder(song) + "-Voices"; }

// "<folder>/<folder>-Preview": where the song list's preview starts, the first
// chorus, as seconds in decimal text (a .bytes resource).
inline std::string PreviewPath(int song) { return SongFolder(song) + "/" + SongFolder(song) + "-Preview"; }

// The chart difficulties, as the stored integer "difficulty" names them.
inline constexpr int kDifficultyNormal = 0, kDifficultyHard = 1;

// Note charts of both sides, for the spawners' ChartFile lists; the normal
// charts keep their first names, the hard ones add "-hard".
inline std::string LeftChartPath(int song, int difficulty = kDifficultyNormal) {
    return "charts/" + SongFolder(song) + "-left" + (difficulty == kDifficultyHard ? "-hard" : "");
}
inline std::string RightChartPath(int song, int difficulty = kDifficultyNormal) {
    return "charts/" + SongFolder(song) + "-right" + (difficulty == kDifficultyHard ? "-hard" : "");
}
// Camera chart of a camera-list slot 0..29 (20..29 -> song 0's chart).
inline std::string CameraChartPath(int slot) {
    return "charts/" + SongFolder(slot >= 0 && slot < kSongCount ? slot : 0) + "-camera";
}

// Camera positions the camera charts aim at (Positions[] of the camera mover):
// 0 resting view (until the first camera note), 1 on the opponent, 2 wide
// centre (intro, breaks, outro), 3 close centre (drops), 4 on the player.
inline constexpr int kCameraRest = 0, kCameraOpponent = 1, kCameraWide = 2, kCameraClose = 3, kCameraPlayer = 4;

// Sounds.
inline constexpr std::string_view kCountIn3 = "sounds/countin/_3";
inline constexpr std::string_view kCountIn2 = "sounds/countin/_2";
inline constexpr std::string_view kCountIn1 = "sounds/countin/_1";
inline constexpr std::string_view kCountInGo = "sounds/countin/_go";
inline constexpr std::string_view kCountInClass = "sounds/countin/aud_cls";
inline constexpr std::string_view kCountInStarts = "sounds/countin/aud_strts";
inline constexpr std::string_view kCountInNow = "sounds/countin/aud_nw";
inline constexpr std::string_view kMenuSelect = "sounds/menu/Select";
inline constexpr std::string_view kMenuBack = "sounds/menu/Back";
// The match's feedback: a dull thud for a miss, a short tick for a hit.
inline constexpr std::string_view kMissSound = "sounds/match/Miss";
inline constexpr std::string_view kHitSound = "sounds/match/Hit";

// Fonts (files, with extension, under the assets folder).
inline constexpr std::string_view kFontRegular = "fonts/DejaVuSans.ttf";
inline constexpr std::string_view kFontBold = "fonts/DejaVuSans-Bold.ttf";

}  // namespace ac::content
