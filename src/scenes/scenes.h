#pragma once

// The game's scenes: every builder is registered here, in one list, and the
// app starts with FirstScene() unless --scene names another.

#include <string_view>

namespace ac {

class SceneManager;

void RegisterScenes(SceneManager& scenes);
std::string_view FirstScene();

}  // namespace ac
