#pragma once
// The menu scenes' own art and colours, beside the UI art every screen uses
// (platform/ui/widgets.h).

#include <string_view>

#include "platform/core/math.h"
#include "platform/ui/widgets.h"

namespace ac::menu_art {

inline constexpr std::string_view kLockedArt = "art/ui/button_locked";
inline constexpr std::string_view kLockArt = "art/ui/lock";
inline constexpr std::string_view kLogoArt = "art/ui/logo";
inline constexpr Color kDim{0.72f, 0.72f, 0.84f, 1.0f};

}  // namespace ac::menu_art
