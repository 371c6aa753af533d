/*
 * Builds a short-lived message strip in the engine's persistent scene. ShowNotice makes the strip
 * with its canvas and backdrop, hangs the text on a child object, then adds a timer. From then on
 * the timer runs by itself, counting down each update and destroying the strip.
 */
#include "platform/engine/notice.h"

#include <algorithm>

#include "platform/core/behaviour.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/render/reference_layout.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace ac {
namespace {

// Above the scenes and the advertisement panels.
constexpr int kNoticeCanvasOrder = 2000;

// Takes the notice down once its time is up; real time, so a paused match
// does not keep it.
class NoticeTimer : public BehaviourOf<NoticeTimer> {
public:
    float secondsLeft = 0.0f;
    void OnUpdate() override {
        secondsLeft -= std::max(0.0f, time().unscaledDeltaTime());
        // At zero or below, so a notice shown for 0 seconds goes at the first update.
        if (secondsLeft <= 0.0f) Destroy(gameObject());
    }
};

}  // namespace

void ShowNotice(Engine& engine, const std::string& text, float seconds) {
    Scene& scene = engine.scenes().persistent();
    GameObject& strip = scene.CreateObject("Notice", nullptr);
    // Positions are centres: 40 below the top edge, a strip 80 high just reaches it.
    strip.transform().SetLocalPosition(Vec3{kReferenceWidth * 0.5f, kReferenceHeight - 40.0f, 0.0f});
    strip.AddBehaviour<UIRect>()->size = Vec2{kReferenceWidth, 80.0f};
    strip.AddBehaviour<Canvas>()->sortingOrder = kNoticeCanvasOrder;
    auto backdrop = strip.AddBehaviour<Image>();
    backdrop->color = Color{0.45f, 0.05f, 0.05f, 0.92f};
    backdrop->raycastTarget = false;
    GameObject& line = scene.CreateObject("NoticeText", &strip);
    line.AddBehaviour<UIRect>()->size = Vec2{kReferenceWidth - 40.0f, 80.0f};
    auto label = line.AddBehaviour<Text>();
    label->text = text;
    label->fontSize = 22;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    label->raycastTarget = false;
    // Left at its default of 0, the timer would end the notice at its first update.
    strip.AddBehaviour<NoticeTimer>()->secondsLeft = seconds;
}

}  // namespace ac
