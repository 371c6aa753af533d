#include "scenes/settings_scene.h"

#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus_panel.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "scenes/calibration_scene.h"
#include "scenes/menu_art.h"
#include "platform/ui/focus_panel.h"
#include "scenes/volume_display.h"
#include "settings/fade_out_and_load.h"
#include "settings/key_set_drag.h"
#include "settings/main_ui_and_settings.h"
#include "settings/play_options.h"
#include "settings/resolutions.h"
#include "settings/time_settings.h"

#include <functional>
#include <string>

namespace ac {
namespace {

// Reference layout 1280 x 720, origin bottom-left. The left slot is player
// 2's, the right slot player 1's; the pictures start in the middle.
constexpr float kLeftSlotX = 320.0f;
constexpr float kCentreX = 640.0f;
constexpr float kRightSlotX = 960.0f;
constexpr Vec2 kPictureSize{260.0f, 74.0f};
constexpr float kArrowButtonOffset = 166.0f;
constexpr Vec2 kSmallButton{56.0f, 56.0f};
constexpr Vec2 kWideButton{220.0f, 56.0f};

// Drawn like the menus: the stage picture darkened behind the game's panel,
// its buttons (darkened, so their white labels read at 4.5:1 and more) and
// darker slots on it.
constexpr Color kBackground{0.07f, 0.05f, 0.13f, 1.0f};
constexpr std::string_view kBackdrop = "art/stage/bg3";
constexpr Color kTextColor = widgets::kInk;
constexpr Color kSlotColor{0.09f, 0.07f, 0.17f, 0.9f};

GameObject& UIObject(Scene& scene, const std::string& name, GameObject* parent, Vec2 at, Vec2 size) {
    GameObject& object = scene.CreateObject(name, parent);
    object.transform().SetLocalPosition(Vec3{at.x, at.y, 0.0f});
    object.AddBehaviour<UIRect>()->size = size;
    return object;
}

Ref<Text> Label(Scene& scene, GameObject& parent, const std::string& name, Vec2 at, Vec2 size, int fontSize,
                const std::string& words) {
    GameObject& object = UIObject(scene, name, &parent, at, size);
    auto text = object.AddBehaviour<Text>();
    text->text = words;
    text->fontSize = fontSize;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = kTextColor;
    text->raycastTarget = false;
    return text;
}

GameObject& ButtonObject(Scene& scene, GameObject& parent, const std::string& name, Vec2 at, Vec2 size,
                         const std::string& words, std::function<void()> onClick) {
    GameObject& object = UIObject(scene, name, &parent, at, size);
    auto look = object.AddBehaviour<Image>();
    look->sprite = std::string(widgets::kButtonArt);
    look->color = widgets::kDeepButtonTint;
    object.AddBehaviour<Button>()->onClick.Subscribe(std::move(onClick));
    Label(scene, object, "Text", {0.0f, 0.0f}, size, 22, words)->fontStyle = FontStyle::Bold;
    return object;
}

// A key set's picture with its two slide buttons; dragging it sideways
// moves it too.
Ref<GameObject> Picture(Scene& scene, GameObject& canvas, const Ref<MainUIAndSettings>& screen, ControlType set,
                        const std::string& name, const std::string& words, float y) {
    GameObject& picture = UIObject(scene, name, &canvas, {kCentreX, y}, kPictureSize);
    picture.AddBehaviour<Image>()->color = Color{0.78f, 0.20f, 0.45f, 1.0f};  // white reads at 5:1 on it
    auto drag = picture.AddBehaviour<KeySetDrag>();
    drag->Screen = screen;
    drag->Set = set;
    Label(scene, picture, "Keys", {0.0f, 0.0f}, kPictureSize, 30, words);
    ButtonObject(scene, picture, name + "Left", {-kArrowButtonOffset, 0.0f}, kSmallButton, "<", [screen, set] {
        if (screen) screen->MoveSet(set, -1);
    });
    ButtonObject(scene, picture, name + "Right", {kArrowButtonOffset, 0.0f}, kSmallButton, ">", [screen, set] {
        if (screen) screen->MoveSet(set, 1);
    });
    return Ref<GameObject>(&picture);
}

// The play options panel over the whole screen, opened from the settings
// screen; its buttons are named after their handlers.
void BuildPlayOptions(Scene& scene, GameObject& canvas) {
    GameObject& holder = scene.CreateObject("PlayOptionsScript", &canvas);
    auto options = holder.AddBehaviour<PlayOptions>();
    ButtonObject(scene, canvas, "openPlayOptions", {kCentreX - 400.0f, 36.0f}, kWideButton, "PLAY OPTIONS", [options] {
        if (options) options->open();
    });
    GameObject& panel = UIObject(scene, "PlayOptions", &canvas, {kCentreX, 360.0f}, {1280.0f, 720.0f});
    auto plate = panel.AddBehaviour<Image>();
    plate->color = kBackground;
    plate->raycastTarget = true;
    panel.AddBehaviour<FocusPanel>();
    options->Panel = Ref<GameObject>(&panel);

    // Panel coordinates: from its centre.
    const auto button = [&](const std::string& name, Vec2 at, Vec2 size, const std::string& words,
                            void (PlayOptions::*handler)()) {
        GameObject& object = ButtonObject(scene, panel, name, at, size, words, [options, handler] {
            if (options) (options.get()->*handler)();
        });
        options->Buttons.push_back(object.GetBehaviour<Button>());
    };
    Label(scene, panel, "Title", {0.0f, 312.0f}, {600.0f, 60.0f}, 40, "PLAY OPTIONS");
    struct Stepper {
        const char* label;
        const char* down;
        const char* up;
        void (PlayOptions::*less)();
        void (PlayOptions::*more)();
        Ref<Text> PlayOptions::*value;
    };
    const Stepper steppers[] = {
        {"NOTE SPEED", "noteSpeedDown", "noteSpeedUp", &PlayOptions::noteSpeedDown, &PlayOptions::noteSpeedUp,
         &PlayOptions::NoteSpeedText},
        {"MUSIC", "musicDown", "musicUp", &PlayOptions::musicDown, &PlayOptions::musicUp, &PlayOptions::MusicText},
        {"VOCALS", "vocalsDown", "vocalsUp", &PlayOptions::vocalsDown, &PlayOptions::vocalsUp,
         &PlayOptions::VocalsText},
        {"EFFECTS", "effectsDown", "effectsUp", &PlayOptions::effectsDown, &PlayOptions::effectsUp,
         &PlayOptions::EffectsText},
    };
    float y = 230.0f;
    for (const Stepper& s : steppers) {
        Label(scene, panel, std::string(s.label) + "Label", {-450.0f, y}, {240.0f, 50.0f}, 24, s.label);
        button(s.down, {-260.0f, y}, kSmallButton, "<", s.less);
        (*options).*s.value =
            Label(scene, panel, std::string(s.label) + "Value", {-160.0f, y}, {140.0f, 50.0f}, 26, "");
        button(s.up, {-60.0f, y}, kSmallButton, ">", s.more);
        y -= 70.0f;
    }
    struct Switch {
        const char* label;
        const char* handler;
        void (PlayOptions::*toggle)();
        Ref<Text> PlayOptions::*value;
    };
    const Switch switches[] = {
        {"MISS SOUND", "toggleMissSound", &PlayOptions::toggleMissSound, &PlayOptions::MissSoundText},
        {"HIT SOUNDS", "toggleHitSounds", &PlayOptions::toggleHitSounds, &PlayOptions::HitSoundsText},
        {"RESUME COUNT", "toggleResumeCountdown", &PlayOptions::toggleResumeCountdown, &PlayOptions::ResumeCountText},
    };
    y = 230.0f;
    for (const Switch& s : switches) {
        Label(scene, panel, std::string(s.label) + "Label", {180.0f, y}, {260.0f, 50.0f}, 24, s.label);
        button(s.handler, {420.0f, y}, {140.0f, 56.0f}, "SWITCH", s.toggle);
        (*options).*s.value = Label(scene, panel, std::string(s.label) + "Value", {540.0f, y}, {90.0f, 50.0f}, 26, "");
        y -= 70.0f;
    }
    struct Binding {
        const char* label;
        const char* handler;
        void (PlayOptions::*start)();
        Ref<Text>* value;
    };
    const Binding bindings[] = {
        {"PLAYER 1 KEYS", "bindKeys1", &PlayOptions::bindKeys1, &options->KeysText[0]},
        {"PLAYER 2 KEYS", "bindKeys2", &PlayOptions::bindKeys2, &options->KeysText[1]},
        {"PLAYER 1 PAD", "mapPad1", &PlayOptions::mapPad1, &options->PadText[0]},
        {"PLAYER 2 PAD", "mapPad2", &PlayOptions::mapPad2, &options->PadText[1]},
    };
    y = -60.0f;
    for (const Binding& b : bindings) {
        Label(scene, panel, std::string(b.label) + "Label", {-450.0f, y}, {240.0f, 44.0f}, 22, b.label);
        *b.value = Label(scene, panel, std::string(b.label) + "Value", {0.0f, y}, {620.0f, 44.0f}, 18, "");
        button(b.handler, {450.0f, y}, {160.0f, 50.0f}, "CHANGE", b.start);
        y -= 58.0f;
    }
    options->PromptText = Label(scene, panel, "BindingPrompt", {0.0f, 10.0f}, {1100.0f, 40.0f}, 24, "");
    button("close", {0.0f, -324.0f}, kWideButton, "DONE", &PlayOptions::close);
    panel.SetActive(false);
}

}  // namespace

void BuildSettingsScene(Scene& scene) {
    GameObject& camera = scene.CreateObject("Camera");
    camera.AddBehaviour<Camera>()->backgroundColor = kBackground;

    GameObject& canvas = scene.CreateObject("Settings");
    canvas.AddBehaviour<Canvas>();
    canvas.AddBehaviour<FocusPanel>();
    widgets::AddImage(UIObject(scene, "Backdrop", &canvas, {kCentreX, 360.0f}, {1280.0f, 720.0f}), kBackdrop,
                      Color{0.45f, 0.42f, 0.55f, 1.0f});
    widgets::AddImage(UIObject(scene, "Board", &canvas, {kCentreX, 368.0f}, {1240.0f, 700.0f}), widgets::kPanelArt);
    GameObject& screenObject = scene.CreateObject("MainUIAndSettings", &canvas);
    auto screen = screenObject.AddBehaviour<MainUIAndSettings>();

    Label(scene, canvas, "Title", {kCentreX, 672.0f}, {600.0f, 60.0f}, 40, "SETTINGS")->fontStyle = FontStyle::Bold;

    // --- key sets: the slots and their marks, then the pictures ---
    struct Slot {
        const char* name;
        float x;
        const char* words;
    };
    for (const Slot& slot : {Slot{"Player2Slot", kLeftSlotX, "PLAYER 2"}, Slot{"NobodySlot", kCentreX, "UNUSED"},
                             Slot{"Player1Slot", kRightSlotX, "PLAYER 1"}}) {
        GameObject& column = UIObject(scene, slot.name, &canvas, {slot.x, 445.0f}, {300.0f, 300.0f});
        auto back = column.AddBehaviour<Image>();
        back->color = kSlotColor;
        back->raycastTarget = false;
        Label(scene, column, "Heading", {0.0f, 125.0f}, {300.0f, 40.0f}, 24, slot.words);
    }
    GameObject& leftMark = scene.CreateObject("LeftPos", &canvas);
    leftMark.transform().SetLocalPosition(Vec3{kLeftSlotX, 0.0f, 0.0f});
    GameObject& rightMark = scene.CreateObject("RightPos", &canvas);
    rightMark.transform().SetLocalPosition(Vec3{kRightSlotX, 0.0f, 0.0f});
    screen->LeftPos = Ref<GameObject>(&leftMark);
    screen->RightPos = Ref<GameObject>(&rightMark);
    screen->Arrows = Picture(scene, canvas, screen, ControlType::Keys, "Arrows", "ARROWS", 510.0f);
    screen->WASD = Picture(scene, canvas, screen, ControlType::WASD, "WASD", "W A S D", 425.0f);
    screen->DFJK = Picture(scene, canvas, screen, ControlType::DFJK, "DFJK", "D F J K", 340.0f);

    // --- scroll direction ---
    screen->DownScrollText = Label(scene, canvas, "DownScrollText", {kCentreX, 240.0f}, {260.0f, 50.0f}, 26, "");
    GameObject& upScroll =
        ButtonObject(scene, canvas, "UpScroll", {kCentreX - 270.0f, 240.0f}, kWideButton, "UP SCROLL", [screen] {
            if (screen) screen->SetDownScroll(0);
        });
    GameObject& downScroll =
        ButtonObject(scene, canvas, "DownScroll", {kCentreX + 270.0f, 240.0f}, kWideButton, "DOWN SCROLL", [screen] {
            if (screen) screen->SetDownScroll(1);
        });
    // The direction in force carries the mark (the screen shows it on start).
    screen->UpScrollChosen = Ref<GameObject>(&widgets::ChosenMark(scene, upScroll, kWideButton));
    screen->DownScrollChosen = Ref<GameObject>(&widgets::ChosenMark(scene, downScroll, kWideButton));

    // --- resolution and full screen ---
    const DisplayInfo display = engine().display();
    screen->Resolutions = DesktopResolutions(display.width, display.height);
    screen->ResolutionText = Label(scene, canvas, "ResolutionText", {kCentreX, 170.0f}, {260.0f, 50.0f}, 26, "");
    ButtonObject(scene, canvas, "ResolutionPrevious", {kCentreX - 170.0f, 170.0f}, kSmallButton, "<", [screen] {
        if (screen) screen->SetResolution(-1);
    });
    ButtonObject(scene, canvas, "ResolutionNext", {kCentreX + 170.0f, 170.0f}, kSmallButton, ">", [screen] {
        if (screen) screen->SetResolution(1);
    });
    ButtonObject(scene, canvas, "FullscreenOff", {kCentreX - 270.0f, 100.0f}, kWideButton, "WINDOWED", [screen] {
        if (screen) screen->SetFullscreen(false);
    });
    ButtonObject(scene, canvas, "FullscreenOn", {kCentreX + 270.0f, 100.0f}, kWideButton, "FULL SCREEN", [screen] {
        if (screen) screen->SetFullscreen(true);
    });

    ButtonObject(scene, canvas, "GoToNextSceneAndSetSettings", {kCentreX, 36.0f}, kWideButton, "BACK", [screen] {
        if (screen) screen->GoToNextSceneAndSetSettings();
    });
    // The audio offset's calibration screen; its Back returns here.
    ButtonObject(scene, canvas, "OpenAudioCalibration", {kCentreX + 400.0f, 36.0f}, kWideButton, "AUDIO OFFSET",
                 [] { scenes().LoadScene(kCalibrationSceneName); });

    Label(scene, canvas, "Hint", {kCentreX, 284.0f}, {900.0f, 26.0f}, 18,
          "Slide a key set to a player with its arrows or by dragging it.");

    BuildPlayOptions(scene, canvas);

    // --- the erase notice and the fade-out cover, both over everything ---
    GameObject& notice = UIObject(scene, "ErasedNotice", &canvas, {kCentreX, 425.0f}, {520.0f, 90.0f});
    auto noticePlate = notice.AddBehaviour<Image>();
    noticePlate->color = Color{0.55f, 0.08f, 0.12f, 0.95f};
    noticePlate->raycastTarget = false;
    Label(scene, notice, "Text", {0.0f, 0.0f}, {520.0f, 90.0f}, 28, "All progress and settings erased");
    notice.SetActive(false);
    screen->ErasedNotice = Ref<GameObject>(&notice);

    GameObject& fade = UIObject(scene, "FadeOutObject", &canvas, {kCentreX, 360.0f}, {1280.0f, 720.0f});
    auto cover = fade.AddBehaviour<Image>();
    cover->color = Color{0.0f, 0.0f, 0.0f, 0.0f};
    auto leave = fade.AddBehaviour<FadeOutAndLoad>();
    leave->Cover = cover;
    leave->NextScene = std::string(kSettingsReturnScene);
    fade.SetActive(false);
    screen->FadeOutObject = Ref<GameObject>(&fade);

    scene.CreateObject("TimeSettings").AddBehaviour<TimeSettings>();
    AddVolumeControl(scene);
}

}  // namespace ac
