#include "scenes/song_scene_ui.h"

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/ui_rect.h"
#include "scenes/song_scene_art.h"

namespace ac::song_scene {

GameObject& UIObject(Scene& scene, const std::string& name, GameObject* parent, Vec2 at, Vec2 size, Vec2 pivot) {
    GameObject& object = scene.CreateObject(name, parent);
    object.transform().SetLocalPosition(Vec3{at.x, at.y, 0.0f});
    auto rect = object.AddBehaviour<UIRect>();
    rect->size = size;
    rect->pivot = pivot;
    return object;
}

Ref<Image> AddImage(GameObject& object, std::string_view sprite, Color color) {
    auto image = object.AddBehaviour<Image>();
    image->sprite = std::string(sprite);
    image->color = color;
    image->raycastTarget = false;
    return image;
}

Ref<Text> AddText(GameObject& object, int size, TextAnchor anchor, FontStyle style) {
    auto text = object.AddBehaviour<Text>();
    text->fontSize = size;
    text->alignment = anchor;
    text->fontStyle = style;
    text->color = kTextColor;
    text->raycastTarget = false;
    return text;
}

Ref<Button> LabelButton(Scene& scene, GameObject& parent, const std::string& handler, const char* label, Vec2 at,
                        Vec2 size, int fontSize) {
    GameObject& object = UIObject(scene, handler, &parent, at, size);
    AddImage(object, art::kButton)->raycastTarget = true;
    auto button = object.AddBehaviour<Button>();
    GameObject& caption = UIObject(scene, "Label", &object, {0.0f, 0.0f}, size);
    auto text = AddText(caption, fontSize, TextAnchor::MiddleCenter, FontStyle::Bold);
    text->text = label;
    text->wrap = false;
    return button;
}

}  // namespace ac::song_scene
