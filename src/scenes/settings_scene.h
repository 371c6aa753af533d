#pragma once
// The settings screen as a scene of its own, opened from the main menu:
// key sets per player, scroll direction, resolution, full screen and the
// master volume. Leaving it fades out and returns to "MainMenu".

#include <string_view>

namespace ac {

class Scene;

inline constexpr std::string_view kSettingsSceneName = "SettingsScene";
inline constexpr std::string_view kSettingsReturnScene = "MainMenu";

void BuildSettingsScene(Scene& scene);

}  // namespace ac
