// The player's touch lane buttons and the song scene's frame timing.
//
// The buttons are four columns over the right half of the screen, one per
// lane in the lanes' order (Left, Down, Up, Right), each 150 x 600 reference
// pixels: wide enough for a thumb at the reference layout on a phone. They
// stay clear of the pause button in the middle and of the volume display's
// top-right corner.

#include "lanes/long_click.h"
#include "lanes/touch_reveal.h"
#include "platform/core/frame_call.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "scenes/song_scene_parts.h"
#include "settings/time_settings.h"

#include <string>

namespace ac::song_scene {
namespace {

constexpr float kFirstColumnX = 680.0f;  // left edge of the Left button
constexpr float kColumnWidth = 150.0f;
constexpr float kColumnHeight = 600.0f;
constexpr float kColumnBottom = 20.0f;
constexpr int kTouchCanvasOrder = -10;  // under the HUD: its panels and buttons come first

// A second player's columns on the left half, clear of the pause button.
constexpr float kSecondFirstColumnX = 10.0f;

template <class Click, class Lanes>
Ref<Image> AddButton(Scene& scene, GameObject& canvas, const Ref<Lanes>& lanes, int column, float firstX,
                     const char* suffix) {
    const std::string name = std::string(column == 0   ? "LongClickLeft"
                                         : column == 1 ? "LongClickDown"
                                         : column == 2 ? "LongClickUp"
                                                       : "LongClickRight") +
                             suffix;
    GameObject& object = scene.CreateObject(name, &canvas);
    object.transform().SetLocalPosition(
        Vec3{firstX + kColumnWidth * (static_cast<float>(column) + 0.5f), kColumnBottom + kColumnHeight * 0.5f, 0.0f});
    object.AddBehaviour<UIRect>()->size = {kColumnWidth, kColumnHeight};
    auto image = object.AddBehaviour<Image>();
    // The Button makes it selectable: a press selects it, and the selected
    // object is the one the UI asks to hold every frame.
    object.AddBehaviour<Button>();
    object.AddBehaviour<Click>()->pChart = lanes;
    return image;
}

}  // namespace

std::array<Vec2, 4> BuildTouchButtons(Scene& scene, const LaneParts& lanes) {
    GameObject& canvas = scene.CreateObject("TouchButtons");
    canvas.AddBehaviour<Canvas>()->sortingOrder = kTouchCanvasOrder;
    auto reveal = canvas.AddBehaviour<TouchReveal>();
    const float x = kFirstColumnX;
    reveal->Images = {AddButton<LongClickLeft>(scene, canvas, lanes.right, 0, x, ""),
                      AddButton<LongClickDown>(scene, canvas, lanes.right, 1, x, ""),
                      AddButton<LongClickUp>(scene, canvas, lanes.right, 2, x, ""),
                      AddButton<LongClickRight>(scene, canvas, lanes.right, 3, x, "")};
    if (lanes.left && lanes.left->SecondPlayer) {
        const float x2 = kSecondFirstColumnX;
        for (auto image : {AddButton<LongClickLeftP2>(scene, canvas, lanes.left, 0, x2, "P2"),
                           AddButton<LongClickDownP2>(scene, canvas, lanes.left, 1, x2, "P2"),
                           AddButton<LongClickUpP2>(scene, canvas, lanes.left, 2, x2, "P2"),
                           AddButton<LongClickRightP2>(scene, canvas, lanes.left, 3, x2, "P2")}) {
            reveal->Images.push_back(image);
        }
    }
    const auto centre = [](int column) {
        return Vec2{kFirstColumnX + kColumnWidth * (static_cast<float>(column) + 0.5f),
                    kColumnBottom + kColumnHeight * 0.5f};
    };
    // Columns left to right: Left, Down, Up, Right.
    return {centre(2), centre(1), centre(0), centre(3)};
}

void BuildFrameTiming(Scene& scene) {
    GameObject& object = scene.CreateObject("TimeSettings");
    auto timing = object.AddBehaviour<TimeSettings>();
    object.AddBehaviour<FrameCall>()->call = [timing] {
        if (timing) timing->DebugLagMachine();
    };
}

}  // namespace ac::song_scene
