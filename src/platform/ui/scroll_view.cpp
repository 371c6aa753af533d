#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace ac {

float ScrollView::viewHeight() const {
    auto rect = gameObject().GetBehaviour<UIRect>();
    return rect ? rect->worldRect().height : 0.0f;
}

float ScrollView::maxScroll() const { return std::max(0.0f, contentHeight - viewHeight()); }

void ScrollView::ScrollTo(float offset) {
    if (!baseKnown_ && content) {
        contentBaseY_ = content->transform().localPosition().y;
        baseKnown_ = true;
    }
    scroll_ = std::clamp(offset, 0.0f, maxScroll());
    if (!content) return;
    Vec3 p = content->transform().localPosition();
    p.y = contentBaseY_ + scroll_;
    content->transform().SetLocalPosition(p);
}

void ScrollView::OnStart() { ScrollTo(scroll_); }

bool ScrollView::Owns(const GameObject* object) const {
    for (const GameObject* o = object; o; o = o->parent()) {
        if (o == &gameObject()) return true;
    }
    return false;
}

void ScrollView::FollowFocus() {
    Ref<GameObject> focus = ui().focusedObject();
    auto view = gameObject().GetBehaviour<UIRect>();
    if (!focus || !view || !Owns(focus.get())) return;
    auto rect = focus->GetBehaviour<UIRect>();
    if (!rect) return;
    const UIRectArea f = rect->worldRect(), v = view->worldRect();
    // Scrolling down moves the content up: a button below the view needs more scroll.
    if (f.y < v.y)
        ScrollTo(scroll_ + (v.y - f.y) + 8.0f);
    else if (f.y + f.height > v.y + v.height)
        ScrollTo(scroll_ - (f.y + f.height - v.y - v.height) - 8.0f);
}

void ScrollView::OnUpdate() {
    Input& in = input();
    auto view = gameObject().GetBehaviour<UIRect>();
    if (!view) return;
    const UIRectArea area = view->worldRect();

    if (const Vec2 wheel = in.mouseWheel(); wheel.y != 0.0f && area.Contains(in.pointerPosition())) {
        ScrollTo(scroll_ - wheel.y * wheelStep);
    }
    if (in.GetKeyDown(Key::PageDown)) ScrollTo(scroll_ + area.height * 0.8f);
    if (in.GetKeyDown(Key::PageUp)) ScrollTo(scroll_ - area.height * 0.8f);
    if (in.GetKeyDown(Key::Home)) ScrollTo(0.0f);
    if (in.GetKeyDown(Key::End)) ScrollTo(maxScroll());

    for (const PointerEvent& e : in.pointerEvents()) {
        switch (e.type) {
            case PointerEvent::Type::Down: {
                // Only a press that lands on this view, not on a panel over it.
                Ref<GameObject> hit = ui().Raycast(e.position);
                if (hit && Owns(hit.get()) && area.Contains(e.position)) {
                    dragPointer_ = e.pointerId;
                    dragStartY_ = e.position.y;
                    dragStartScroll_ = scroll_;
                    dragging_ = false;
                }
                break;
            }
            case PointerEvent::Type::Move:
                if (e.pointerId != dragPointer_) break;
                if (!dragging_ && std::fabs(e.position.y - dragStartY_) > dragThreshold) {
                    dragging_ = true;
                    ui().CancelPress(e.pointerId);
                }
                if (dragging_) ScrollTo(dragStartScroll_ + (e.position.y - dragStartY_));
                break;
            case PointerEvent::Type::Up:
                if (e.pointerId == dragPointer_) {
                    dragPointer_ = -100;
                    dragging_ = false;
                }
                break;
        }
    }
    FollowFocus();
}

}  // namespace ac
