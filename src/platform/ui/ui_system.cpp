#include "platform/ui/ui_system.h"

#include <algorithm>
#include <utility>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace ac {

namespace {

template <class I>
void ForEachHandler(GameObject& object, void (*call)(I&, const PointerEventData*), const PointerEventData* event) {
    for (Behaviour* b : object.behaviours()) {
        if (!b->isActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<I*>(b)) call(*handler, event);
    }
}

template <class I>
bool HasHandler(const GameObject& object) {
    for (Behaviour* b : object.behaviours()) {
        if (b->isActiveAndEnabled() && dynamic_cast<I*>(b)) return true;
    }
    return false;
}

template <class T>
Ref<T> Enabled(const GameObject& object) {
    Ref<T> r = object.GetBehaviour<T>();
    return (r && r->isActiveAndEnabled()) ? r : Ref<T>();
}

bool IsSelectable(const GameObject& object) {
    if (auto b = Enabled<Button>(object)) return b->interactable;
    if (auto d = Enabled<Dropdown>(object)) return d->interactable;
    if (auto f = Enabled<InputField>(object)) return f->interactable;
    return false;
}

bool TakesPointer(const GameObject& object) {
    return HasHandler<IPointerDownHandler>(object) || HasHandler<IPointerUpHandler>(object) ||
           HasHandler<IPointerClickHandler>(object) || Enabled<Button>(object) || Enabled<Dropdown>(object) ||
           Enabled<InputField>(object);
}

// The first object from `hit` up through its parents that passes `test`.
template <class Test>
GameObject* Upwards(GameObject* hit, Test test) {
    for (GameObject* o = hit; o; o = o->parent()) {
        if (test(*o)) return o;
    }
    return nullptr;
}

bool IsRaycastTarget(const GameObject& object) {
    if (auto i = Enabled<Image>(object); i && i->raycastTarget) return true;
    if (auto t = Enabled<Text>(object); t && t->raycastTarget) return true;
    return Enabled<Dropdown>(object) || Enabled<InputField>(object);
}

bool IsUIObject(const GameObject& object) {
    if (!Enabled<UIRect>(object)) return false;
    return Enabled<Image>(object) || Enabled<Text>(object) || Enabled<Button>(object) || Enabled<Dropdown>(object) ||
           Enabled<InputField>(object);
}

void Collect(GameObject& object, int canvasOrder, std::vector<std::pair<int, GameObject*>>& out) {
    if (!object.activeInHierarchy()) return;
    if (auto canvas = Enabled<Canvas>(object)) canvasOrder = canvas->sortingOrder;
    if (IsUIObject(object)) out.emplace_back(canvasOrder, &object);
    for (GameObject* child : object.children()) Collect(*child, canvasOrder, out);
}

}  // namespace

// ---------------------------------------------------------------- layout

bool UIContains(const GameObject& object, Vec2 point) {
    auto rect = object.GetBehaviour<UIRect>();
    if (!rect) return false;
    const Vec3 local =
        object.transform().InverseTransformPoint(Vec3{point.x, point.y, object.transform().position().z});
    const float left = -rect->pivot.x * rect->size.x, bottom = -rect->pivot.y * rect->size.y;
    const float x0 = std::min(left, left + rect->size.x), x1 = std::max(left, left + rect->size.x);
    const float y0 = std::min(bottom, bottom + rect->size.y), y1 = std::max(bottom, bottom + rect->size.y);
    return local.x >= x0 && local.x <= x1 && local.y >= y0 && local.y <= y1;
}

std::vector<GameObject*> UIObjectsInDrawOrder() {
    std::vector<std::pair<int, GameObject*>> found;
    World* world = World::CurrentOrNull();
    if (!world) return {};
    SceneManager& scenes = world->scenes();
    // The persistent scene after the current one: what survives loads (ad
    // panels, the splash) draws over the scene at equal canvas order.
    for (Scene* scene : {&scenes.current(), &scenes.persistent()}) {
        for (GameObject* root : scene->rootObjects()) Collect(*root, 0, found);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<GameObject*> out;
    out.reserve(found.size());
    for (auto& [order, object] : found) out.push_back(object);
    return out;
}

// ---------------------------------------------------------------- dispatcher

UISystem::PointerState& UISystem::Pointer(int id) {
    return pointers_.try_emplace(id, PointerState{id, {}, {}, false, {}}).first->second;
}

std::vector<Ref<GameObject>> UISystem::RaycastAll(Vec2 point) const {
    std::vector<Ref<GameObject>> hits;
    const std::vector<GameObject*> order = UIObjectsInDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (IsRaycastTarget(**it) && UIContains(**it, point)) hits.emplace_back(*it);
    }
    return hits;
}

Ref<GameObject> UISystem::Raycast(Vec2 point) const {
    const std::vector<GameObject*> order = UIObjectsInDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (IsRaycastTarget(**it) && UIContains(**it, point)) return Ref<GameObject>(*it);
    }
    return {};
}

void UISystem::SetSelectedGameObject(Ref<GameObject> object) {
    if (object == selected_ && object) return;
    if (GameObject* old = selected_.get(); old && selected_) {
        selected_.Reset();
        if (auto field = old->GetBehaviour<InputField>()) field->EndEdit();
        for (Behaviour* b : old->behaviours()) {
            if (auto* h = dynamic_cast<IDeselectHandler*>(b); h && b->isActiveAndEnabled()) h->OnDeselect();
        }
    }
    selected_ = object;
    if (GameObject* now = selected_ ? selected_.get() : nullptr) {
        if (auto field = Enabled<InputField>(*now); field && field->interactable) field->Focus();
        for (Behaviour* b : now->behaviours()) {
            if (auto* h = dynamic_cast<ISelectHandler*>(b); h && b->isActiveAndEnabled()) h->OnSelect();
        }
    }
}

bool UISystem::IsPressed(const GameObject& object) const {
    if (pressedStale_) {
        pressed_.clear();
        for (const auto& [id, p] : pointers_) {
            if (p.down && p.press) pressed_.insert(p.press.get());
        }
        pressedStale_ = false;
    }
    return pressed_.find(&object) != pressed_.end();
}

bool UISystem::IsHovered(const GameObject& object) const { return hover_ && hover_.get() == &object; }

bool UISystem::DropdownTakes(PointerState& pointer) {
    if (!open_ || !open_->isExpanded()) return false;
    Ref<Dropdown> dropdown = open_;
    const int count = static_cast<int>(dropdown->options.size());
    for (int i = 0; i < count; ++i) {
        if (dropdown->ItemArea(i).Contains(pointer.position)) {
            dropdown->Hide();
            dropdown->SetValue(i);
            return true;
        }
    }
    // A press anywhere else closes the list and goes no further.
    dropdown->Hide();
    return true;
}

void UISystem::PointerDown(PointerState& pointer) {
    pressedStale_ = true;
    pointer.down = true;
    pointer.pressPosition = pointer.position;
    pointer.press.Reset();
    if (DropdownTakes(pointer)) return;

    Ref<GameObject> hitRef = Raycast(pointer.position);
    GameObject* hit = hitRef ? hitRef.get() : nullptr;
    GameObject* selectable = Upwards(hit, [](const GameObject& o) { return IsSelectable(o); });
    SetSelectedGameObject(selectable ? Ref<GameObject>(selectable) : Ref<GameObject>());

    GameObject* target = Upwards(hit, [](const GameObject& o) { return TakesPointer(o); });
    if (!target) return;
    pointer.press = Ref<GameObject>(target);
    PointerEventData event{pointer.id, pointer.position, pointer.pressPosition, pointer.press, hitRef};
    ForEachHandler<IPointerDownHandler>(
        *target, [](IPointerDownHandler& h, const PointerEventData* e) { h.OnPointerDown(*e); }, &event);
}

void UISystem::PointerUp(PointerState& pointer) {
    if (!pointer.down) return;
    pressedStale_ = true;
    pointer.down = false;
    Ref<GameObject> press = pointer.press;
    pointer.press.Reset();
    if (!press) return;

    Ref<GameObject> hitRef = Raycast(pointer.position);
    PointerEventData event{pointer.id, pointer.position, pointer.pressPosition, press, hitRef};
    ForEachHandler<IPointerUpHandler>(
        *press, [](IPointerUpHandler& h, const PointerEventData* e) { h.OnPointerUp(*e); }, &event);

    // A click: released over the object that took the press.
    GameObject* target = Upwards(hitRef ? hitRef.get() : nullptr, [](const GameObject& o) { return TakesPointer(o); });
    if (!press || target != press.get()) return;
    if (auto button = Enabled<Button>(*target); button && button->interactable) button->onClick.Fire();
    if (!press) return;
    if (auto dropdown = Enabled<Dropdown>(*target); dropdown && dropdown->interactable) {
        if (dropdown->isExpanded()) {
            dropdown->Hide();
        } else {
            dropdown->Show();
        }
    }
    if (!press) return;
    ForEachHandler<IPointerClickHandler>(
        *target, [](IPointerClickHandler& h, const PointerEventData* e) { h.OnPointerClick(*e); }, &event);
}

void UISystem::EditSelected(Input& input) {
    if (!selected_) return;
    auto field = Enabled<InputField>(*selected_);
    if (!field || !field->interactable || !field->isFocused()) return;
    if (input.GetKeyDown(Key::Backspace)) field->Backspace();
    if (input.GetKeyDown(Key::Delete)) field->Delete();
    if (input.GetKeyDown(Key::LeftArrow)) field->MoveCaret(-1);
    if (input.GetKeyDown(Key::RightArrow)) field->MoveCaret(1);
    if (input.GetKeyDown(Key::Home)) field->SetCaretPosition(0);
    if (input.GetKeyDown(Key::End)) field->SetCaretPosition(1 << 30);
    field->Insert(input.inputString());
    if (input.GetKeyDown(Key::Return) || input.GetKeyDown(Key::KeypadEnter)) {
        field->EndEdit();
        if (selected_ && selected_.get() == &field->gameObject()) SetSelectedGameObject({});
    }
}

void UISystem::ProcessFrame(Input& input) {
    if (open_ && !open_->isActiveAndEnabled()) {
        open_->Hide();
        open_.Reset();
    }
    pressedStale_ = true;  // what it found last frame may have been destroyed since
    for (const PointerEvent& e : input.pointerEvents()) {
        PointerState& pointer = Pointer(e.pointerId);
        pointer.position = e.position;
        if (e.pointerId == kMousePointerId) mouse_ = e.position;
        input.SetHandlingEventTime(e.time);
        switch (e.type) {
            case PointerEvent::Type::Down: PointerDown(pointer); break;
            case PointerEvent::Type::Up: PointerUp(pointer); break;
            case PointerEvent::Type::Move: break;
        }
        input.SetHandlingEventTime(kNoEventTime);
    }
    // Lifted touches are forgotten; the mouse keeps its place for hovering.
    std::erase_if(pointers_, [](const auto& entry) { return !entry.second.down && entry.first != kMousePointerId; });

    EditSelected(input);
    NavigateFocus(input);

    hover_.Reset();
    if (mouse_.x >= 0.0f) {
        Ref<GameObject> hit = Raycast(mouse_);
        if (GameObject* target =
                Upwards(hit ? hit.get() : nullptr, [](const GameObject& o) { return TakesPointer(o); })) {
            hover_ = Ref<GameObject>(target);
        }
    }

    if (selected_) {
        GameObject& object = *selected_;
        if (object.activeInHierarchy()) {
            for (Behaviour* b : object.behaviours()) {
                if (auto* h = dynamic_cast<IUpdateSelectedHandler*>(b); h && b->isActiveAndEnabled())
                    h->OnUpdateSelected();
            }
        }
    }
}

void UISystem::CancelPress(int pointerId) {
    if (auto it = pointers_.find(pointerId); it != pointers_.end()) it->second.press.Reset();
    pressedStale_ = true;
}

bool UISystem::IsPointerDown(int pointerId) const {
    const auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.down;
}

void UISystem::Reset() {
    focus_.Reset();
    topPanel_.Reset();
    focusSettled_ = false;
    pointers_.clear();
    pressedStale_ = true;
    selected_.Reset();
    if (open_) open_->Hide();
    open_.Reset();
    hover_.Reset();
    mouse_ = {-1.0f, -1.0f};
}

bool UISystem::typingInTextField() const {
    if (!selected_) return false;
    Ref<InputField> field = selected_->GetBehaviour<InputField>();
    return field && field->isFocused();
}

}  // namespace ac
