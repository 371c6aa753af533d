// Keyboard focus between the buttons of the panel on top (the panels and
// their buttons keep their own lists), and the tap points of scripted input.

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/reference_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus_panel.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace ac {

namespace {

bool IsFocusableButton(const Button& button) {
    if (!button.isActiveAndEnabled() || !button.interactable) return false;
    auto rect = button.gameObject().GetBehaviour<UIRect>();
    return rect && rect->isActiveAndEnabled();
}

// A button of the panel's list that the focus may land on now: it is still
// the panel's (not moved under another since it joined) and can be pressed.
bool IsCandidate(const Ref<Button>& button, const FocusPanel& panel) {
    return button && IsFocusableButton(*button) &&
           button->gameObject().GetBehaviourInParent<FocusPanel>().get() == &panel;
}

Vec2 CentreOf(const GameObject& object) {
    auto rect = object.GetBehaviour<UIRect>();
    return rect ? rect->worldRect().center() : Vec2{};
}

// Where an object comes in the UI's draw order (ui_system.h): by the order of
// its canvas, the current scene before the persistent one, then parents
// before children and siblings in order.
struct DrawPlace {
    int canvasOrder = 0;
    int scene = 0;
    std::vector<std::size_t> path;  // sibling index at each level, from the root
    bool operator<(const DrawPlace& o) const {
        return std::tie(canvasOrder, scene, path) < std::tie(o.canvasOrder, o.scene, o.path);
    }
};

template <class List>
std::size_t IndexIn(const List& siblings, const GameObject* object) {
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), object) - siblings.begin());
}

DrawPlace PlaceOf(const GameObject& object) {
    DrawPlace place;
    bool inCanvas = false;
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (auto canvas = o->GetBehaviour<Canvas>(); !inCanvas && canvas && canvas->isActiveAndEnabled()) {
            place.canvasOrder = canvas->sortingOrder;
            inCanvas = true;
        }
        place.path.push_back(o->parent() ? IndexIn(o->parent()->children(), o) : IndexIn(o->scene().rootObjects(), o));
    }
    std::reverse(place.path.begin(), place.path.end());
    if (World* world = World::CurrentOrNull()) place.scene = &object.scene() == &world->scenes().persistent() ? 1 : 0;
    return place;
}

// The panel's buttons the focus moves between, in draw order.
std::vector<GameObject*> CandidatesOf(const FocusPanel& panel) {
    std::vector<std::pair<DrawPlace, GameObject*>> found;
    for (const Ref<Button>& b : panel.buttons()) {
        if (IsCandidate(b, panel)) found.emplace_back(PlaceOf(b->gameObject()), &b->gameObject());
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<GameObject*> out;
    out.reserve(found.size());
    for (auto& [place, object] : found) out.push_back(object);
    return out;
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

// ---------------------------------------------------------------- membership

void FocusPanel::OnEnable() {
    // Buttons enabled before the panel was there (it was added later) join now.
    std::vector<GameObject*> subtree{&gameObject()};
    for (std::size_t i = 0; i < subtree.size(); ++i) {
        for (GameObject* c : subtree[i]->children()) subtree.push_back(c);
        if (auto b = subtree[i]->GetBehaviour<Button>(); b && b->isActiveAndEnabled()) {
            if (b->gameObject().GetBehaviourInParent<FocusPanel>().get() == this) Join(*b);
        }
    }
    if (World* world = World::CurrentOrNull()) world->ui().AddPanel(*this);
}

void FocusPanel::OnDisable() {
    if (World* world = World::CurrentOrNull()) world->ui().RemovePanel(*this);
}

void FocusPanel::Join(Button& button) {
    std::erase_if(buttons_, [](const Ref<Button>& b) { return !b; });
    for (const Ref<Button>& b : buttons_) {
        if (b.get() == &button) return;
    }
    buttons_.emplace_back(&button);
}

void FocusPanel::Leave(const Button& button) {
    std::erase_if(buttons_, [&button](const Ref<Button>& b) { return !b || b.get() == &button; });
}

void Button::OnEnable() {
    if (auto panel = gameObject().GetBehaviourInParent<FocusPanel>()) panel->Join(*this);
}

void Button::OnDisable() {
    if (auto panel = gameObject().GetBehaviourInParent<FocusPanel>()) panel->Leave(*this);
}

void UISystem::AddPanel(FocusPanel& panel) {
    for (const Ref<FocusPanel>& p : panels_) {
        if (p.get() == &panel) return;
    }
    panels_.emplace_back(&panel);
}

void UISystem::RemovePanel(const FocusPanel& panel) {
    std::erase_if(panels_, [&panel](const Ref<FocusPanel>& p) { return !p || p.get() == &panel; });
}

// ---------------------------------------------------------------- navigation

Ref<FocusPanel> UISystem::FocusedPanel() const {
    // Panels are few (a screen, a dialog over it, an ad): their places are
    // worked out from their own objects.
    Ref<FocusPanel> top;
    DrawPlace topPlace;
    for (const Ref<FocusPanel>& p : panels_) {
        if (!p || !p->isActiveAndEnabled()) continue;
        DrawPlace place = PlaceOf(p->gameObject());
        if (!top || topPlace < place) {
            top = p;
            topPlace = std::move(place);
        }
    }
    return top;
}

std::vector<GameObject*> UISystem::FocusCandidates() const {
    const Ref<FocusPanel> top = FocusedPanel();
    return top ? CandidatesOf(*top) : std::vector<GameObject*>{};
}

void UISystem::NavigateFocus(const Input& input) {
    struct Arrow {
        Key key;
        int dx, dy;
    };
    static constexpr Arrow kArrows[] = {
        {Key::LeftArrow, -1, 0}, {Key::RightArrow, 1, 0}, {Key::UpArrow, 0, 1}, {Key::DownArrow, 0, -1}};
    const bool settled = std::exchange(focusSettled_, true);
    if (panels_.empty() && !topPanel_ && !focus_) return;  // no panel takes the keyboard (a match)

    // A panel that comes on top takes the focus: where it was when the panel
    // was covered, else its opening button, else its first. The panels a scene starts with
    // wait for the first arrow key.
    const Ref<FocusPanel> top = FocusedPanel();
    if (top.get() != topPanel_.get()) {
        if (topPanel_ && focus_) topPanel_->lastFocus_ = focus_;
        topPanel_ = top;
        if (settled) {
            focus_.Reset();
            if (top) {
                const std::vector<GameObject*> candidates = CandidatesOf(*top);
                const auto among = [&candidates](const Ref<GameObject>& o) {
                    return o && std::find(candidates.begin(), candidates.end(), o.get()) != candidates.end();
                };
                GameObject* landing = among(top->lastFocus_)     ? top->lastFocus_.get()
                                      : among(top->openingFocus) ? top->openingFocus.get()
                                                                 : FirstOf(candidates);
                if (landing) focus_ = Ref<GameObject>(landing);
            }
        }
    }
    if (!top) {
        focus_.Reset();
        return;
    }

    const bool enter = input.RawMenuKeyDown(Key::Return) || input.RawKeyDown(Key::KeypadEnter);
    bool arrow = false;
    for (const Arrow& a : kArrows) arrow = arrow || input.RawMenuKeyDown(a.key);
    if (!enter && !arrow) {
        // Between presses only the focused button is looked at.
        if (focus_ && !IsCandidate(focus_->GetBehaviour<Button>(), *top)) focus_.Reset();
        return;
    }

    const std::vector<GameObject*> candidates = CandidatesOf(*top);
    GameObject* current = nullptr;
    for (GameObject* c : candidates) {
        if (focus_ && focus_.get() == c) current = c;
    }
    if (!current) focus_.Reset();  // it was switched off or left the panel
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
    if (enter && current) current->GetBehaviour<Button>()->onClick.Fire();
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
    World* world = World::CurrentOrNull();
    if (!world) return centre;
    if (Ref<GameObject> hit = world->ui().Raycast(centre)) {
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
