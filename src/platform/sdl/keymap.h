#pragma once

#include <cstdint>

#include "platform/input/input.h"

namespace ac::sdl {

// SDL key codes (layout-aware: a letter key is the letter printed on it) to
// the engine's keys; Key::None for keys the game has no name for.
Key KeyFromSdl(std::int32_t sdlKeycode);
// The way back (SDLK_UNKNOWN for pad keys and None).
std::int32_t SdlKeycodeFor(Key key);
// SDL game controller buttons to the engine's pad keys (Key::None if unused).
Key KeyFromPadButton(int sdlButton);
// The way back (SDL_CONTROLLER_BUTTON_INVALID for other keys).
int PadButtonFor(Key key);

}  // namespace ac::sdl
