#include "scenes/calibration_scene.h"

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "settings/audio_calibration.h"

namespace ac {

namespace {

// A rectangle of the 1280 x 720 layout, centred at `centre`.
GameObject& Box(Scene& scene, const std::string& name, GameObject& canvas, Vec2 centre, Vec2 size) {
    GameObject& object = scene.CreateObject(name, &canvas);
    object.transform().SetLocalPosition({centre.x, centre.y, 0.0f});
    object.AddBehaviour<UIRect>()->size = size;
    return object;
}

Ref<Text> Caption(GameObject& object, const std::string& words, int size) {
    auto text = object.AddBehaviour<Text>();
    text->text = words;
    text->fontSize = size;
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    return text;
}

}  // namespace

void BuildCalibrationScene(Scene& scene) {
    GameObject& canvas = scene.CreateObject("CalibrationCanvas");
    canvas.AddBehaviour<Canvas>();
    Caption(Box(scene, "Title", canvas, {640.0f, 600.0f}, {900.0f, 60.0f}), "Audio offset", 40);
    auto result = Caption(Box(scene, "Result", canvas, {640.0f, 420.0f}, {1000.0f, 50.0f}), "", 22);

    auto calibration = canvas.AddBehaviour<AudioCalibration>();
    calibration->Clicks = scene.CreateObject("Clicks").AddBehaviour<AudioSource>();
    calibration->ResultText = result;

    struct Action {
        const char* name;
        const char* words;
        float x;
        void (*run)(AudioCalibration&);
    };
    static constexpr Action kActions[] = {
        {"UseOffset", "Use the mean", 440.0f, [](AudioCalibration& c) { c.UseOffset(); }},
        {"Restart", "Again", 640.0f, [](AudioCalibration& c) { c.Restart(); }},
        {"Back", "Back", 840.0f, [](AudioCalibration&) { scenes().LoadScene(kCalibrationReturnScene); }},
    };
    for (const Action& action : kActions) {
        GameObject& object = Box(scene, action.name, canvas, {action.x, 250.0f}, {180.0f, 50.0f});
        object.AddBehaviour<Image>()->color = Color{0.85f, 0.85f, 0.9f, 1.0f};
        auto button = object.AddBehaviour<Button>();
        const Ref<AudioCalibration> target = calibration;
        const auto run = action.run;
        button->onClick.Subscribe(object, [target, run] {
            if (target) run(*target);
        });
        GameObject& label = scene.CreateObject("Text", &object);
        label.AddBehaviour<UIRect>()->size = {180.0f, 50.0f};
        Caption(label, action.words, 20)->color = Color{0.05f, 0.05f, 0.1f, 1.0f};
    }
}

}  // namespace ac
