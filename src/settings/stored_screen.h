#pragma once
// The window as the player left it: the resolution and full-screen choice
// that the settings screen stored, applied when the game starts.

namespace ac {

class Engine;

// Applies the stored "ResolutionX" x "ResolutionY" (full screen when the
// stored "Fullscreen" is 1). Nothing happens when no size was stored yet or
// the stored size is not one the settings screen offers on this display
// (logged). Returns whether it applied one.
bool ApplyStoredScreen(Engine& engine);

}  // namespace ac
