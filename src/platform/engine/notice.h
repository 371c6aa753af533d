#pragma once

#include <string>

namespace ac {

class Engine;

// A line of text across the top of the screen for `seconds` of real time,
// above every scene and kept across scene loads: what the player must know
// from the start (another game on the same data folder).
void ShowNotice(Engine& engine, const std::string& text, float seconds = 8.0f);

}  // namespace ac
