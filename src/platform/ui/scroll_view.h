#pragma once
// A vertical scroll view: `content` slides up and down inside this object's
// UIRect. The wheel scrolls it while the mouse is over it; a pointer pressed
// on it (or on anything in it) and dragged more than a few pixels scrolls it
// and no longer clicks what it was pressed on; Page Up, Page Down, Home and
// End scroll it; and it follows the keyboard focus so the focused button is
// always in view. Nothing clips the content: the scene covers what lies
// outside the view (opaque header and footer drawn over it).

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace ac {

class ScrollView final : public BehaviourOf<ScrollView> {
public:
    Ref<GameObject> content;      // its local y grows as the view scrolls down
    float contentHeight = 0.0f;   // reference pixels
    float wheelStep = 80.0f;      // reference pixels per wheel notch
    float dragThreshold = 12.0f;  // reference pixels before a press becomes a drag

    // 0 at the top, up to maxScroll() at the bottom.
    float scroll() const { return scroll_; }
    float maxScroll() const;
    void ScrollTo(float offset);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    float viewHeight() const;
    bool Owns(const GameObject* object) const;  // this view or something in it
    void FollowFocus();

    float scroll_ = 0.0f;
    float contentBaseY_ = 0.0f;
    bool baseKnown_ = false;
    int dragPointer_ = -100;  // none
    float dragStartY_ = 0.0f;
    float dragStartScroll_ = 0.0f;
    bool dragging_ = false;
};

}  // namespace ac
