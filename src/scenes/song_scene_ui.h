#pragma once
// Building blocks of the song scene's screen-space UI (reference layout
// 1280 x 720, origin bottom-left): placed rectangles, images, texts and the
// game's labelled buttons.

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <string>
#include <string_view>

namespace ac {
class GameObject;
class Scene;
}  // namespace ac

namespace ac::song_scene {

inline constexpr Color kTextColor{0.96f, 0.96f, 1.0f, 1.0f};

// An object at `at` (local to its parent) with a UIRect of `size`.
GameObject& UIObject(Scene& scene, const std::string& name, GameObject* parent, Vec2 at, Vec2 size,
                     Vec2 pivot = {0.5f, 0.5f});
// Neither takes pointers unless told (raycastTarget).
Ref<Image> AddImage(GameObject& object, std::string_view sprite, Color color = Color::white());
Ref<Text> AddText(GameObject& object, int size, TextAnchor anchor, FontStyle style = FontStyle::Normal);
// A button drawn with the game's button art and a label; its object carries
// the name of the handler it is bound to.
Ref<Button> LabelButton(Scene& scene, GameObject& parent, const std::string& handler, const char* label, Vec2 at,
                        Vec2 size, int fontSize);

}  // namespace ac::song_scene
