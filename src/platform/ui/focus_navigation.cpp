// Keyboard focus between the buttons of the panel on top, and the tap points
// of scripted input.

#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/object.h"
#include "platform/render/reference_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_panel.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace ac {

namespace {

bool IsFocusableButton(const GameObject& object) {
    auto button = object.GetBehaviour<Button>();
    return button && button->isActiveAndEnabled() && button->interactable;
}

Vec2 CentreOf(const GameObject& object) {
    auto rect = object.GetBehaviour<UIRect>();
    return rect ? rect->worldRect().center() : Vec2{};
}

// How far `to` lies from `from` in the direction (dx, dy); infinity when it
// is not that way. Sideways distance counts double, so a button straight
// ahead wins over a nearer one off to the side.
float DirectionalDistance(Vec2 from, Vec2 to, int dx, int dy) {
    const float ax = to.x - from.x, ay = to.y - from.y;
    const float ahead = ax * static_cast<float>(dx) + ay * static_cast<float>(dy);
    if (ahead <= 1.0f) return std::numeric_limits<float>::infinity();
    const float side = std::fabs(ax * static_cast<float>(dy) - ay * static_cast<float>(dx));
    return ahead + 2.0f * side;
}

// The first button a keyboard user lands on: the top one, leftmost on ties.
GameObject* FirstOf(const std::vector<GameObject*>& candidates) {
    GameObject* best = nullptr;
    for (GameObject* c : candidates) {
        if (!best) {
            best = c;
            continue;
        }
        const Vec2 a = CentreOf(*c), b = CentreOf(*best);
        if (a.y > b.y + 1.0f || (std::fabs(a.y - b.y) <= 1.0f && a.x < b.x)) best = c;
    }
    return best;
}

bool InsideLayout(Vec2 p) { return p.x >= 0.0f && p.x <= kReferenceWidth && p.y >= 0.0f && p.y <= kReferenceHeight; }

}  // namespace

std::vector<GameObject*> UISystem::FocusCandidates() const {
    std::vector<GameObject*> buttons;
    const FocusPanel* top = nullptr;
    for (GameObject* object : UIObjectsInDrawOrder()) {
        // Off-screen buttons count too: a scroll view brings the focused one in.
        if (!IsFocusableButton(*object)) continue;
        if (auto panel = object->GetBehaviourInParent<FocusPanel>(); panel && panel->isActiveAndEnabled()) {
            top = panel.get();
            buttons.push_back(object);
        }
    }
    std::erase_if(buttons, [top](GameObject* b) { return b->GetBehaviourInParent<FocusPanel>().get() != top; });
    return buttons;
}

void UISystem::NavigateFocus(const Input& input) {
    struct Arrow {
        Key key;
        int dx, dy;
    };
    static constexpr Arrow kArrows[] = {
        {Key::LeftArrow, -1, 0}, {Key::RightArrow, 1, 0}, {Key::UpArrow, 0, 1}, {Key::DownArrow, 0, -1}};
    const bool enter = input.RawMenuKeyDown(Key::Return) || input.RawKeyDown(Key::KeypadEnter);
    bool arrow = false;
    for (const Arrow& a : kArrows) arrow = arrow || input.RawMenuKeyDown(a.key);
    if (!enter && !arrow && !focus_) return;

    const std::vector<GameObject*> candidates = FocusCandidates();
    GameObject* current = nullptr;
    for (GameObject* c : candidates) {
        if (focus_ && focus_.get() == c) current = c;
    }
    if (!current) focus_.Reset();  // its panel went or it was switched off
    if (candidates.empty()) return;

    if (arrow) {
        if (!current) {
            current = FirstOf(candidates);
        } else {
            for (const Arrow& a : kArrows) {
                if (!input.RawMenuKeyDown(a.key)) continue;
                const Vec2 from = CentreOf(*current);
                GameObject* best = nullptr;
                float bestDistance = std::numeric_limits<float>::infinity();
                for (GameObject* c : candidates) {
                    const float d = DirectionalDistance(from, CentreOf(*c), a.dx, a.dy);
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = c;
                    }
                }
                if (best) current = best;
            }
        }
        focus_ = Ref<GameObject>(current);
    }
    if (enter && current && IsFocusableButton(*current)) {
        current->GetBehaviour<Button>()->onClick.Fire();
    }
}

std::optional<Vec2> UITapPoint(std::string_view name, std::string* why) {
    GameObject* found = nullptr;
    for (GameObject* object : UIObjectsInDrawOrder()) {
        if (object->name() == name) found = object;  // the last drawn is the one on top
    }
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (!found) {
        if (why) *why = "no visible UI object named " + quoted;
        return std::nullopt;
    }
    const Vec2 centre = CentreOf(*found);
    if (!InsideLayout(centre)) {
        if (why) *why = quoted + " is off the screen";
        return std::nullopt;
    }
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return centre;
    if (Ref<GameObject> hit = engine->ui().Raycast(centre)) {
        bool ours = false;
        for (const GameObject* o = hit.get(); o && !ours; o = o->parent()) ours = o == found;
        for (const GameObject* o = found->parent(); o && !ours; o = o->parent()) ours = o == hit.get();
        if (!ours) {
            if (why) *why = quoted + " is covered by \"" + hit->name() + "\"";
            return std::nullopt;
        }
    }
    return centre;
}

}  // namespace ac
