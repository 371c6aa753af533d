#pragma once

// The UI's building blocks: placed rectangles, images, texts, labels, panels
// and labelled buttons in the 1280 x 720 reference layout (origin
// bottom-left), drawn with the shipped UI art. Every screen builds its UI
// from these, the game's scenes and the engine's own ad panels alike.
//
// A panel carries the keyboard focus (FocusPanel): the arrow keys move it
// between the panel's buttons and Enter presses the focused one, so a panel
// built here answers the keyboard as every other does. A button's object is
// named after the handler it calls, so input scripts can tap it by name.

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace ac {
class GameObject;
class Scene;
}  // namespace ac

namespace ac::widgets {

inline constexpr std::string_view kPanelArt = "art/ui/panel";
inline constexpr std::string_view kPanelDarkArt = "art/ui/panel_dark";
inline constexpr std::string_view kButtonArt = "art/ui/button";
inline constexpr Color kInk{0.96f, 0.96f, 1.0f, 1.0f};  // text on the UI art
inline constexpr Vec2 kButtonSize{300.0f, 80.0f};

// An object at `at` (local to its parent) with a UIRect of `size`.
GameObject& UIObject(Scene& scene, const std::string& name, GameObject* parent, Vec2 at, Vec2 size,
                     Vec2 pivot = {0.5f, 0.5f});
// Neither takes pointers unless told.
Ref<Image> AddImage(GameObject& object, std::string_view sprite, Color color = Color::white(), bool raycast = false);
Ref<Text> AddText(GameObject& object, std::string_view text, int size, TextAnchor anchor = TextAnchor::MiddleCenter,
                  Color color = kInk, FontStyle style = FontStyle::Normal);
// An object of its own holding a text.
GameObject& Label(Scene& scene, GameObject& parent, const std::string& name, std::string_view text, Vec2 at, Vec2 size,
                  int fontSize, FontStyle style = FontStyle::Normal, Color color = kInk);
// A full-screen canvas with a picture behind everything, tinted (darkened by
// default so the UI over it reads).
GameObject& Screen(Scene& scene, const std::string& name, std::string_view backdrop,
                   Color tint = {0.45f, 0.42f, 0.55f, 1.0f});
// A panel drawn with `art`, taking the pointers over it and the keyboard
// focus between its buttons.
GameObject& Panel(Scene& scene, GameObject& parent, const std::string& name, Vec2 at, Vec2 size,
                  std::string_view art = kPanelArt);
// A button named `handler` drawn with the button art, its label on one line
// in a child "Label", calling `onClick` (when given; a scene may bind it
// later).
Ref<Button> LabelButton(Scene& scene, GameObject& parent, const std::string& handler, std::string_view label, Vec2 at,
                        std::function<void()> onClick = {}, Vec2 size = kButtonSize, int fontSize = 30);

// The button art darkened, for screens whose white labels must stand out at
// 4.5:1 and more against it; and the mark that says a button of a choice is
// the one chosen (a gold frame around it, hidden until shown).
inline constexpr Color kDeepButtonTint{0.55f, 0.55f, 0.62f, 1.0f};
inline constexpr Color kChosenGold{1.0f, 0.84f, 0.25f, 1.0f};
GameObject& ChosenMark(Scene& scene, GameObject& button, Vec2 size);

}  // namespace ac::widgets
