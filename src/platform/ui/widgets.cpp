/*
 * Assembles UI objects from behaviours, with UIObject as the base step that creates and places the
 * rectangle and the other builders adding art, text or behaviour on top. Positions are relative to
 * the parent's pivot, not its corner. Pointer hits are switched on just for panels and button art,
 * so texts, backdrops and frames let a press through to what lies beneath.
 */
#include "platform/ui/widgets.h"

#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus_panel.h"
#include "platform/ui/ui_rect.h"

namespace ac::widgets {

GameObject& UIObject(Scene& scene, const std::string& name, GameObject* parent, Vec2 at, Vec2 size, Vec2 pivot) {
    GameObject& object = scene.CreateObject(name, parent);
    object.transform().SetLocalPosition(Vec3{at.x, at.y, 0.0f});
    auto rect = object.AddBehaviour<UIRect>();
    rect->size = size;
    rect->pivot = pivot;
    return object;
}

Ref<Image> AddImage(GameObject& object, std::string_view sprite, Color color, bool raycast) {
    auto image = object.AddBehaviour<Image>();
    image->sprite = std::string(sprite);
    image->color = color;
    image->raycastTarget = raycast;
    return image;
}

Ref<Text> AddText(GameObject& object, std::string_view text, int size, TextAnchor anchor, Color color,
                  FontStyle style) {
    auto t = object.AddBehaviour<Text>();
    t->text = std::string(text);
    t->fontSize = size;
    t->alignment = anchor;
    t->color = color;
    t->fontStyle = style;
    // Text is a raycast target by default, so it has to be switched off here.
    t->raycastTarget = false;
    return t;
}

GameObject& Label(Scene& scene, GameObject& parent, const std::string& name, std::string_view text, Vec2 at, Vec2 size,
                  int fontSize, FontStyle style, Color color) {
    GameObject& object = UIObject(scene, name, &parent, at, size);
    AddText(object, text, fontSize, TextAnchor::MiddleCenter, color, style);
    return object;
}

GameObject& Screen(Scene& scene, const std::string& name, std::string_view backdrop, Color tint) {
    // Centred at (640, 360), the root covers 0..1280 by 0..720, and a child at (0, 0) sits in the
    // middle of the screen.
    GameObject& root = UIObject(scene, name, nullptr, {640.0f, 360.0f}, {1280.0f, 720.0f});
    root.AddBehaviour<Canvas>();
    AddImage(root, backdrop, tint);
    return root;
}

GameObject& Panel(Scene& scene, GameObject& parent, const std::string& name, Vec2 at, Vec2 size, std::string_view art) {
    GameObject& panel = UIObject(scene, name, &parent, at, size);
    // The art catches pointers, so a press on a blank part of the panel doesn't reach objects
    // drawn behind it.
    AddImage(panel, art, Color::white(), true);
    panel.AddBehaviour<FocusPanel>();
    return panel;
}

Ref<Button> LabelButton(Scene& scene, GameObject& parent, const std::string& handler, std::string_view label, Vec2 at,
                        std::function<void()> onClick, Vec2 size, int fontSize) {
    GameObject& object = UIObject(scene, handler, &parent, at, size);
    // The image must be a raycast target: a Button has no hit area of its own and the caption
    // takes no pointers.
    AddImage(object, kButtonArt, Color::white(), true);
    auto button = object.AddBehaviour<Button>();
    GameObject& caption = UIObject(scene, "Label", &object, {0.0f, 0.0f}, size);
    AddText(caption, label, fontSize, TextAnchor::MiddleCenter, kInk, FontStyle::Bold)->wrap = false;
    // An empty std::function throws when called, so it isn't subscribed.
    if (onClick) button->onClick.Subscribe(std::move(onClick));
    return button;
}

GameObject& ChosenMark(Scene& scene, GameObject& button, Vec2 size) {
    GameObject& mark = UIObject(scene, button.name() + "Chosen", &button, {0.0f, 0.0f}, size);
    constexpr float kEdge = 4.0f;
    // For a 300 x 80 button w is 154 and h is 44. The bars are 4 thick and centred on those lines,
    // leaving a gap of 2 around the button. The top and bottom bars are 312 wide, reaching x =
    // ±156, flush with the outer sides, so the corners close.
    const float w = size.x * 0.5f + kEdge, h = size.y * 0.5f + kEdge;
    const struct {
        Vec2 at, size;
    } edges[] = {{{0.0f, h}, {2.0f * w + kEdge, kEdge}},
                 {{0.0f, -h}, {2.0f * w + kEdge, kEdge}},
                 {{-w, 0.0f}, {kEdge, 2.0f * h}},
                 {{w, 0.0f}, {kEdge, 2.0f * h}}};
    for (const auto& edge : edges) AddImage(UIObject(scene, "Edge", &mark, edge.at, edge.size), "", kChosenGold);
    // Hides the four edges with it; activating the mark shows the whole frame.
    mark.SetActive(false);
    return mark;
}

}  // namespace ac::widgets
