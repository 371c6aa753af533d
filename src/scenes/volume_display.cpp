#include "scenes/volume_display.h"

#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "settings/volume_control.h"

namespace ac {

namespace {
constexpr Vec2 kDisplayAt{1175.0f, 685.0f};  // centre, inside the free corner
constexpr Vec2 kDisplaySize{180.0f, 56.0f};
constexpr int kCanvasOrder = 1000;  // above every scene's own UI
}  // namespace

Ref<VolumeControl> AddVolumeControl(Scene& scene) {
    GameObject& root = scene.CreateObject("VolumeControl");
    root.AddBehaviour<Canvas>()->sortingOrder = kCanvasOrder;

    GameObject& display = scene.CreateObject("VolumeDisplay", &root);
    display.transform().SetLocalPosition(Vec3{kDisplayAt.x, kDisplayAt.y, 0.0f});
    display.AddBehaviour<UIRect>()->size = kDisplaySize;
    auto plate = display.AddBehaviour<Image>();
    plate->color = Color{0.04f, 0.03f, 0.08f, 0.8f};
    plate->raycastTarget = false;

    GameObject& label = scene.CreateObject("VolumeText", &display);
    label.AddBehaviour<UIRect>()->size = kDisplaySize;
    auto text = label.AddBehaviour<Text>();
    text->fontSize = 20;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color{0.96f, 0.96f, 1.0f, 1.0f};
    text->raycastTarget = false;
    display.SetActive(false);

    auto control = root.AddBehaviour<VolumeControl>();
    control->Mixer = &audio();
    control->VolumeText = text;
    control->VolumeObject = Ref<GameObject>(&display);
    return control;
}

}  // namespace ac
