#include "scenes/calibration_scene.h"

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus_panel.h"
#include "platform/ui/ui_rect.h"
#include "scenes/menu_art.h"
#include "settings/audio_calibration.h"

namespace ac {

using namespace widgets;
using namespace menu_art;

namespace {

constexpr std::string_view kBackdrop = "art/stage/bg3";
// Screen and panel share their middle, so the panel's children are placed
// from the screen's middle (reference layout 1280 x 720, origin bottom-left).
constexpr Vec2 kMiddle{640.0f, 360.0f};
constexpr Vec2 From(Vec2 screen) { return {screen.x - kMiddle.x, screen.y - kMiddle.y}; }

}  // namespace

void BuildCalibrationScene(Scene& scene) {
    GameObject& screen = Screen(scene, "CalibrationCanvas", kBackdrop);
    GameObject& panel = Panel(scene, screen, "CalibrationPanel", {0.0f, 0.0f}, {1000.0f, 600.0f});
    Label(scene, panel, "Title", "AUDIO OFFSET", From({640.0f, 592.0f}), {900.0f, 60.0f}, 42, FontStyle::Bold);
    Label(scene, panel, "Hint", "Tap on every click: Space, or touch the pad below", From({640.0f, 540.0f}),
          {900.0f, 34.0f}, 22);

    // The pad: touches and clicks count here, and nowhere else.
    GameObject& pad = UIObject(scene, "TapArea", &panel, From({640.0f, 432.0f}), {640.0f, 160.0f});
    AddImage(pad, kPanelDarkArt, Color::white(), true);
    AddText(pad, "TAP", 40, TextAnchor::MiddleCenter, kInk, FontStyle::Bold);

    GameObject& result = Label(scene, panel, "Result", "", From({640.0f, 320.0f}), {940.0f, 44.0f}, 22);

    auto calibration = screen.AddBehaviour<AudioCalibration>();
    calibration->Clicks = scene.CreateObject("Clicks").AddBehaviour<AudioSource>();
    calibration->ResultText = result.GetBehaviour<Text>();
    calibration->TapArea = pad.GetBehaviour<UIRect>();

    struct Action {
        const char* name;
        const char* words;
        float x, width;
        void (*run)(AudioCalibration&);
    };
    static constexpr Action kActions[] = {
        {"UseOffset", "USE THE MEAN", 400.0f, 250.0f, [](AudioCalibration& c) { c.UseOffset(); }},
        {"Restart", "AGAIN", 640.0f, 180.0f, [](AudioCalibration& c) { c.Restart(); }},
        {"Back", "BACK", 840.0f, 180.0f, [](AudioCalibration&) { scenes().LoadScene(kCalibrationReturnScene); }},
    };
    for (const Action& action : kActions) {
        const Ref<AudioCalibration> target = calibration;
        const auto run = action.run;
        auto button = LabelButton(
            scene, panel, action.name, action.words, From({action.x, 250.0f}),
            [target, run] {
                if (target) run(*target);
            },
            {action.width, 60.0f}, 22);
        button->gameObject().GetBehaviour<Image>()->color = kDeepButtonTint;
    }
}

}  // namespace ac
