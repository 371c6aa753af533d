#pragma once

// The game's scenes: every builder is registered here, in one list, and the
// app starts with FirstScene() unless --scene names another.

#include <span>
#include <string_view>

namespace ac {

class SceneManager;

void RegisterScenes(SceneManager& scenes);
std::string_view FirstScene();
// The name of every scene RegisterScenes registers.
std::span<const std::string_view> SceneNames();

}  // namespace ac
