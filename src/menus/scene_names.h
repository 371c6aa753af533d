#pragma once
// The names the game loads its scenes by. The splash is the first scene and
// is never loaded by name; it has one for the run report.

#include <string_view>

namespace ac::scene_names {

inline constexpr std::string_view kSplash = "Splash";
inline constexpr std::string_view kHome = "HomeScene";
inline constexpr std::string_view kMainMenu = "MainMenu";
inline constexpr std::string_view kTransition = "TransitionScene";
inline constexpr std::string_view kSongsList = "SongsList";
inline constexpr std::string_view kSong = "SongScene";
inline constexpr std::string_view kLoadingScreen = "[LoadingScreen]";
inline constexpr std::string_view kSettings = "SettingsScene";

}  // namespace ac::scene_names
