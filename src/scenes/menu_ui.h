#pragma once
// Building blocks of the menu scenes, in the 1280 x 720 reference layout
// (origin bottom-left), drawn with the generator's UI art. Buttons are named
// after the handler they call, so scripts can tap them by name.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus_panel.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace ac::menu_ui {

inline constexpr std::string_view kPanelArt = "art/ui/panel";
inline constexpr std::string_view kPanelDarkArt = "art/ui/panel_dark";
inline constexpr std::string_view kButtonArt = "art/ui/button";
inline constexpr std::string_view kLockedArt = "art/ui/button_locked";
inline constexpr std::string_view kLockArt = "art/ui/lock";
inline constexpr std::string_view kLogoArt = "art/ui/logo";
inline constexpr Color kInk{0.96f, 0.96f, 1.0f, 1.0f};
inline constexpr Color kDim{0.72f, 0.72f, 0.84f, 1.0f};

GameObject& UIObject(Scene& scene, const std::string& name, GameObject* parent, Vec2 at, Vec2 size);
Ref<Image> AddImage(GameObject& object, std::string_view sprite, Color color = Color::white(), bool raycast = false);
Ref<Text> AddText(GameObject& object, std::string_view text, int size, TextAnchor anchor = TextAnchor::MiddleCenter,
                  Color color = kInk, FontStyle style = FontStyle::Normal);
GameObject& Label(Scene& scene, GameObject& parent, const std::string& name, std::string_view text, Vec2 at, Vec2 size,
                  int fontSize, FontStyle style = FontStyle::Normal, Color color = kInk);

// A full-screen canvas with a darkened stage picture behind everything.
GameObject& Screen(Scene& scene, const std::string& name, std::string_view backdrop);
// A panel with its frame; the keyboard focus moves between its buttons.
GameObject& Panel(Scene& scene, GameObject& parent, const std::string& name, Vec2 at, Vec2 size);
// A button named `handler` with its label, calling `onClick`.
Ref<Button> MenuButton(Scene& scene, GameObject& parent, const std::string& handler, std::string_view label, Vec2 at,
                       std::function<void()> onClick, Vec2 size = {300.0f, 80.0f}, int fontSize = 30);

// The game's button art darkened, for screens whose white labels must stand
// out at 4.5:1 and more against it; and the mark that says a button of a
// choice is the one chosen (a gold frame around it, hidden until shown).
inline constexpr Color kDeepButtonTint{0.55f, 0.55f, 0.62f, 1.0f};
inline constexpr Color kChosenGold{1.0f, 0.84f, 0.25f, 1.0f};
GameObject& ChosenMark(Scene& scene, GameObject& button, Vec2 size);

}  // namespace ac::menu_ui
