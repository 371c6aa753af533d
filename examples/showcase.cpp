#include "examples/showcase.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/audio/mixer.h"
#include "platform/core/object.h"
#include "platform/render/animation_curve.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/storage/resources.h"
#include "platform/storage/run_report.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace ac {

namespace {

using namespace showcase;

constexpr const char* kLanes[4] = {"Left", "Down", "Up", "Right"};
const Color kLaneColors[4] = {
    {1.0f, 0.92f, 0.02f, 1.0f}, {0.0f, 0.4f, 1.0f, 1.0f}, {0.0f, 0.85f, 0.2f, 1.0f}, {1.0f, 0.1f, 0.1f, 1.0f}};

// Two seconds of clicks at 120 beats per minute, accented on the first beat,
// looped: the beat the showcase bops to.
std::shared_ptr<AudioClip> MakeMetronome(int rate) {
    const int frames = rate * 2;
    std::vector<float> data(static_cast<std::size_t>(frames) * 2, 0.0f);
    const int clickFrames = rate / 25;  // 40 ms
    for (int beat = 0; beat < 4; ++beat) {
        const float pitch = beat == 0 ? 1320.0f : 880.0f;
        const int start = beat * rate / 2;
        for (int i = 0; i < clickFrames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate);
            const float env = std::exp(-t * 90.0f);
            const float s = 0.35f * env * std::sin(2.0f * kPi * pitch * t);
            data[static_cast<std::size_t>(start + i) * 2] = s;
            data[static_cast<std::size_t>(start + i) * 2 + 1] = s;
        }
    }
    return AudioClip::FromSamples("ShowcaseMetronome", 2, rate, std::move(data));
}

// Counts pointer presses on its UI rectangle and throws sparks at the stage
// point under the pointer.
class ShowcaseTouchPad : public BehaviourOf<ShowcaseTouchPad>, public IPointerDownHandler, public IPointerUpHandler {
public:
    Ref<ParticleSystem> sparks;
    Ref<Text> label;
    int downs = 0;
    int ups = 0;
    std::vector<int> ids;

    void OnPointerDown(const PointerEventData& e) override {
        ++downs;
        if (std::find(ids.begin(), ids.end(), e.pointerId) == ids.end()) ids.push_back(e.pointerId);
        if (Ref<Camera> camera = Camera::Main(); camera && sparks) {
            if (auto at = camera->ScreenToStagePoint(e.position)) {
                sparks->transform().SetPosition(*at);
                sparks->Emit(12);
            }
        }
        if (label) label->text = "pointer " + std::to_string(e.pointerId) + " down";
    }
    void OnPointerUp(const PointerEventData& e) override {
        ++ups;
        if (label) label->text = "pointer " + std::to_string(e.pointerId) + " up";
    }
};

// Turns its object slowly (the extra load sprites and the spinner).
class ShowcaseSpin : public BehaviourOf<ShowcaseSpin> {
public:
    float degreesPerSecond = 45.0f;

protected:
    void OnUpdate() override {
        Vec3 e = transform().localEulerAngles();
        e.z += degreesPerSecond * ac::time().deltaTime();
        transform().SetLocalEulerAngles(e);
    }
};

// Everything else: the beat, keys, the wheel, the animated line and
// material, the status text and the report.
class ShowcaseDirector : public BehaviourOf<ShowcaseDirector> {
public:
    Ref<Camera> camera;
    Ref<AudioSource> music;
    Ref<Animator> dancer;
    Ref<SpriteRenderer> dancerSprite;
    Ref<ParticleSystem> sparks;
    Ref<ParticleSystem> rank;
    Ref<LineRenderer> wave;
    std::vector<Ref<LineRenderer>> loadLines;
    Ref<Text> status;
    Ref<Text> clickLabel;
    Ref<Dropdown> dropdown;
    Ref<InputField> field;
    Ref<ShowcaseTouchPad> pad;
    std::shared_ptr<Material> floor;
    int clicks = 0;
    std::string typed;

protected:
    void OnCreate() override {
        ac::engine().report().Offer(this, "showcase", [this] { return figures_; });
    }
    void OnDestroy() override { ac::engine().report().Withdraw(this); }

    void OnStart() override {
        baseFov_ = camera ? camera->fieldOfView : 60.0f;
        if (music) {
            clipAt_ = ac::audio().dspTime() + kClipDelay;
            music->PlayScheduled(clipAt_);
        }
    }

    void OnUpdate() override {
        Input& input = ac::input();
        const float dt = ac::time().deltaTime();

        const double dsp = ac::audio().dspTime();
        if (clipAt_ >= 0.0 && dsp >= clipAt_) {
            const auto beat = static_cast<long long>(std::floor((dsp - clipAt_) / kBeatSeconds));
            if (beat > lastBeat_) {
                lastBeat_ = beat;
                ++beats_;
                bop_ = 1.0f;
                if (dancer) dancer->SetTrigger("Beat");
            }
        }

        for (std::size_t k = 1; k < kKeyCount; ++k) {
            const Key key = static_cast<Key>(k);
            if (input.GetKeyDown(key)) {
                keysDown_.emplace_back(KeyName(key));
                if (keysDown_.size() > 32) keysDown_.erase(keysDown_.begin());
            }
        }
        for (int lane = 0; lane < 4; ++lane) {
            if (input.GetButtonDown(kLanes[lane])) {
                ++buttons_[lane];
                if (dancer) dancer->SetTrigger(std::string("Hit_") + kLanes[lane]);
                if (rank) rank->Emit(1);
            }
        }
        if (input.GetKeyDown(Key::Space) && sparks) sparks->Emit(30);
        if (input.GetKeyDown(Key::Escape)) ac::engine().RequestQuit();

        const Vec2 wheel = input.mouseWheel();
        if (wheel.y != 0.0f) {
            wheel_ += wheel.y;
            baseFov_ = Clamp(baseFov_ - 2.0f * wheel.y, 30.0f, 90.0f);
        }

        phase_ += dt;
        if (floor) floor->textureOffset.x = std::fmod(phase_ * 0.02f, 1.0f);
        AnimateWave(wave, 0.0f);
        for (std::size_t i = 0; i < loadLines.size(); ++i) AnimateWave(loadLines[i], static_cast<float>(i) * 0.3f);

        if (dancer && dancerSprite) {
            // The hit poses also take the lane's colour, faintly.
            Color tint = Color::white();
            for (int lane = 0; lane < 4; ++lane) {
                if (dancer->currentState() == std::string("Hit_") + kLanes[lane])
                    tint = Lerp(Color::white(), kLaneColors[lane], 0.35f);
            }
            dancerSprite->color = tint;
        }
        Report();
    }

    void OnLateUpdate() override {
        if (!camera) return;
        // A beat widens the view for a quarter of a second.
        camera->fieldOfView = baseFov_ + 5.0f * std::max(bop_, 0.0f);
        bop_ -= ac::time().deltaTime() * 4.0f;
    }

private:
    void AnimateWave(const Ref<LineRenderer>& line, float offset) {
        if (!line) return;
        const int n = line->positionCount();
        const Vec3 origin = line->transform().position();
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(std::max(1, n - 1));
            line->SetPosition(i, origin + Vec3{t * 8.0f, 0.6f * std::sin(t * 9.0f + phase_ * 3.0f + offset), 0.0f});
        }
    }

    void Report() {
        nlohmann::json& r = figures_;
        r["keysDown"] = keysDown_;
        r["buttons"] = {{"Left", buttons_[0]}, {"Down", buttons_[1]}, {"Up", buttons_[2]}, {"Right", buttons_[3]}};
        r["wheel"] = wheel_;
        r["pointerDowns"] = pad ? pad->downs : 0;
        r["pointerUps"] = pad ? pad->ups : 0;
        r["pointerIds"] = pad ? pad->ids : std::vector<int>{};
        r["clicks"] = clicks;
        r["dropdown"] = dropdown ? dropdown->value() : -1;
        r["typed"] = typed;
        r["beats"] = beats_;
        r["clipScheduledAt"] = clipAt_;
        r["clipPlaying"] = music ? music->isPlaying() : false;
        r["particles"] = sparks ? sparks->particleCount() : 0;
        r["animatorState"] = dancer ? dancer->currentState() : std::string();
        r["fieldOfView"] = camera ? camera->fieldOfView : 0.0f;
        if (status) {
            std::string keys;
            for (std::size_t i = keysDown_.size() > 4 ? keysDown_.size() - 4 : 0; i < keysDown_.size(); ++i) {
                keys += keysDown_[i] + " ";
            }
            status->text = "beats " + std::to_string(beats_) + "   wheel " + std::to_string(static_cast<int>(wheel_)) +
                           "\nkeys " + keys + "\npointer downs " + std::to_string(pad ? pad->downs : 0) + "   clicks " +
                           std::to_string(clicks) + "\ntyped " + typed;
        }
    }

    float baseFov_ = 60.0f;
    float bop_ = 0.0f;
    float phase_ = 0.0f;
    double clipAt_ = -1.0;
    long long lastBeat_ = -1;
    int beats_ = 0;
    int buttons_[4] = {0, 0, 0, 0};
    float wheel_ = 0.0f;
    std::vector<std::string> keysDown_;
    nlohmann::json figures_;  // offered as "showcase"; none before the first update
};

// ---------------------------------------------------------------- builders

GameObject& Sprite(Scene& scene, const char* name, Vec3 at, Vec2 size, Color color, int order,
                   const std::string& image = {}) {
    GameObject& o = scene.CreateObject(name);
    o.transform().SetLocalPosition(at);
    auto s = o.AddBehaviour<SpriteRenderer>();
    s->size = size;
    s->color = color;
    s->sortingOrder = order;
    s->sprite = image;
    return o;
}

GameObject& UIObject(Scene& scene, GameObject* parent, const char* name, const UIRectArea& area) {
    GameObject& o = scene.CreateObject(name, parent);
    // Children are placed relative to their parent's centre.
    Vec3 at{area.x + area.width * 0.5f, area.y + area.height * 0.5f, 0.0f};
    if (parent) at = parent->transform().InverseTransformPoint(at);
    o.transform().SetLocalPosition(at);
    auto rect = o.AddBehaviour<UIRect>();
    rect->size = {area.width, area.height};
    return o;
}

Ref<Text> Label(Scene& scene, GameObject& parent, const UIRectArea& area, std::string text, int size, Color color,
                TextAnchor align) {
    GameObject& o = UIObject(scene, &parent, "Label", area);
    auto t = o.AddBehaviour<Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

void BuildStage(Scene& scene, ShowcaseDirector& director) {
    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.transform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    director.camera = cameraObject.AddBehaviour<Camera>();
    director.camera->backgroundColor = {0.07f, 0.05f, 0.12f, 1.0f};

    // A floor far behind everything, its checker scrolling through the material.
    // A dimmed stage picture far behind everything, repeated twice across
    // (big enough for the widest view the wheel allows) and scrolling through
    // its material.
    GameObject& floor = Sprite(scene, "Floor", {0.0f, 0.0f, 2.0f}, {48.0f, 13.5f * 1.8f}, {0.45f, 0.4f, 0.55f, 1.0f},
                               -100, "art/stage/bg0");
    director.floor = std::make_shared<Material>();
    director.floor->textureScale = {2.0f, 1.0f};
    floor.GetBehaviour<SpriteRenderer>()->material = director.floor;

    Sprite(scene, "RedMarker", kRedMarker, {kMarkerSize, kMarkerSize}, {1, 0, 0, 1}, 0);
    // The quadrant image is a test fixture: shown when a data folder has it.
    if (ac::resources().ResolveImage(kQuadrantsImage)) {
        Sprite(scene, "ImageMarker", kImageMarker, {kMarkerSize, kMarkerSize}, Color::white(), 0, kQuadrantsImage);
    }
    Sprite(scene, "BlueSquare", kBlueSquare, {kMarkerSize, kMarkerSize}, {0, 0, 1, 1}, 0);
    Sprite(scene, "GreenSquare", kGreenSquare, {kMarkerSize, kMarkerSize}, {0, 1, 0, 1}, 1);

    // A row of white arrows tinted and turned to their lanes (the art points right).
    const float angles[4] = {180.0f, -90.0f, 90.0f, 0.0f};
    for (int lane = 0; lane < 4; ++lane) {
        GameObject& r = Sprite(scene, kLanes[lane], {-6.5f + 2.5f * static_cast<float>(lane), -2.6f, 0.0f},
                               {1.3f, 1.3f}, kLaneColors[lane], 0, "art/notes/arrow");
        r.transform().SetLocalEulerAngles({0.0f, 0.0f, angles[lane]});
    }

    GameObject& spinner =
        Sprite(scene, "Spinner", {3.0f, 0.8f, 0.0f}, {1.4f, 1.4f}, Color::white(), 2, "art/icons/player_middle");
    spinner.AddBehaviour<ShowcaseSpin>();

    // The player's character, posed by an animator: idle, a bop on every
    // beat, a hit pose for every arrow key.
    GameObject& dancer =
        Sprite(scene, "Dancer", {-3.0f, 2.4f, 0.0f}, {2.0f, 2.2f}, Color::white(), 0, "art/chars/player/idle");
    director.dancerSprite = dancer.GetBehaviour<SpriteRenderer>();
    director.dancer = dancer.AddBehaviour<Animator>();
    director.dancer->AddState({"Idle", {{"art/chars/player/idle", 0.5f}}, true, "", ""});
    director.dancer->AddState({"Beat", {{"art/chars/player/beat", 0.15f}}, false, "", ""});
    for (int lane = 0; lane < 4; ++lane) {
        const std::string hit = std::string("Hit_") + kLanes[lane];
        std::string pose = std::string("art/chars/player/hit_") + kLanes[lane];
        for (char& c : pose) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        director.dancer->AddState({hit, {{pose, 0.3f}}, false, "", ""});
        director.dancer->AddTrigger(hit, hit);
    }
    director.dancer->AddTrigger("Beat", "Beat");

    // A two-point strip with a colour gradient and a many-point strip whose
    // width follows a curve.
    GameObject& beam = scene.CreateObject("Beam");
    auto line = beam.AddBehaviour<LineRenderer>();
    line->SetPositions({{-8.5f, -1.0f, 0.0f}, {-2.0f, -1.0f, 0.0f}});
    line->SetColors({1.0f, 0.2f, 0.2f, 1.0f}, {0.2f, 0.4f, 1.0f, 1.0f});
    line->widthMultiplier = 0.35f;

    GameObject& waveObject = scene.CreateObject("Wave");
    waveObject.transform().SetLocalPosition({0.0f, -1.0f, 0.0f});
    director.wave = waveObject.AddBehaviour<LineRenderer>();
    director.wave->SetPositionCount(48);
    director.wave->widthMultiplier = 0.5f;
    director.wave->widthCurve.AddKey(0.0f, 0.1f);
    director.wave->widthCurve.AddKey(0.5f, 1.0f);
    director.wave->widthCurve.AddKey(1.0f, 0.1f);
    director.wave->colorGradient.SetKeys({{{0.2f, 1.0f, 0.6f, 1.0f}, 0.0f}, {{1.0f, 0.3f, 0.9f, 1.0f}, 1.0f}},
                                         {{1.0f, 0.0f}, {0.4f, 1.0f}});

    GameObject& sparksObject = scene.CreateObject("Sparks");
    sparksObject.transform().SetLocalPosition({0.0f, 1.2f, 0.0f});
    director.sparks = sparksObject.AddBehaviour<ParticleSystem>();
    director.sparks->startColor = {1.0f, 0.9f, 0.3f, 1.0f};
    director.sparks->looping = true;
    director.sparks->playOnAwake = true;
    director.sparks->duration = 1.0f;
    director.sparks->burst = 0;
    director.sparks->emissionRate = 40.0f;
    director.sparks->startLifetime = 0.8f;
    director.sparks->startSize = 0.25f;
    director.sparks->gravity = {0.0f, -4.0f, 0.0f};
    director.sparks->sprite = "art/fx/spark";

    // Rank words: one particle per arrow key, as the score keeper emits them.
    GameObject& rankObject = scene.CreateObject("Rank");
    rankObject.transform().SetLocalPosition({-3.0f, 4.2f, 0.0f});
    director.rank = rankObject.AddBehaviour<ParticleSystem>();
    director.rank->text = "Sick!";
    director.rank->startColor = {1.0f, 0.95f, 0.5f, 1.0f};
    director.rank->startSize = 0.5f;
    director.rank->endSizeFactor = 1.2f;
    director.rank->startSpeed = 1.0f;
    director.rank->coneAngle = 10.0f;
    director.rank->startLifetime = 0.6f;
    director.rank->burst = 1;
}

void BuildUI(Scene& scene, ShowcaseDirector& director, Ref<ShowcaseDirector> self) {
    GameObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddBehaviour<Canvas>();
    GameObject* canvas = &canvasObject;

    Label(scene, *canvas, {20, 660, 800, 50}, "Arrow Clash \u2014 showcase", 32, Color::white(),
          TextAnchor::MiddleLeft);

    GameObject& statusPanel = UIObject(scene, canvas, "Status", {20, 20, 600, 120});
    statusPanel.AddBehaviour<Image>()->color = {0.0f, 0.0f, 0.0f, 0.45f};
    director.status =
        Label(scene, statusPanel, {30, 25, 580, 110}, "", 18, {0.9f, 0.9f, 0.95f, 1.0f}, TextAnchor::UpperLeft);

    GameObject& box = UIObject(scene, canvas, "TextBox", kTextBox);
    box.AddBehaviour<Image>()->color = kTextBoxColor;
    Label(scene, box, kTextBox, "Text pixels", 30, kTextColor, TextAnchor::MiddleCenter);

    GameObject& buttonObject = UIObject(scene, canvas, "Button", kButton);
    buttonObject.AddBehaviour<Image>()->color = {0.55f, 0.75f, 1.0f, 1.0f};
    auto button = buttonObject.AddBehaviour<Button>();
    director.clickLabel =
        Label(scene, buttonObject, kButton, "Click me", 22, {0.05f, 0.05f, 0.2f, 1.0f}, TextAnchor::MiddleCenter);
    button->onClick.Subscribe(director, [self]() {
        if (!self) return;
        ++self->clicks;
        if (self->clickLabel) self->clickLabel->text = "Clicked " + std::to_string(self->clicks);
    });

    GameObject& dropdownObject = UIObject(scene, canvas, "Dropdown", kDropdown);
    dropdownObject.AddBehaviour<Image>()->color = {0.95f, 0.95f, 0.95f, 1.0f};
    director.dropdown = dropdownObject.AddBehaviour<Dropdown>();
    director.dropdown->AddOptions({"Few sparks", "Some sparks", "Many sparks"});
    director.dropdown->SetValueWithoutNotify(1);
    director.dropdown->fontSize = 18;
    director.dropdown->onValueChanged.Subscribe(director, [self](int v) {
        if (!self || !self->sparks) return;
        const float rates[3] = {10.0f, 40.0f, 120.0f};
        self->sparks->emissionRate = rates[Clamp(v, 0, 2)];
    });

    GameObject& fieldObject = UIObject(scene, canvas, "InputField", kInputField);
    fieldObject.AddBehaviour<Image>()->color = {1.0f, 1.0f, 0.92f, 1.0f};
    director.field = fieldObject.AddBehaviour<InputField>();
    director.field->placeholder = "Type here, Enter to finish";
    director.field->fontSize = 18;
    director.field->characterLimit = 40;
    director.field->onEndEdit.Subscribe(director, [self](const std::string& text) {
        if (self) self->typed = text;
    });

    GameObject& padObject = UIObject(scene, canvas, "TouchPad", kTouchPad);
    padObject.AddBehaviour<Image>()->color = {0.3f, 0.8f, 0.9f, 0.35f};
    director.pad = padObject.AddBehaviour<ShowcaseTouchPad>();
    director.pad->sparks = director.sparks;
    director.pad->label =
        Label(scene, padObject, kTouchPad, "Touch or click here", 20, Color::white(), TextAnchor::MiddleCenter);
}

void BuildLoad(Scene& scene, ShowcaseDirector& director, const ShowcaseLoad& load) {
    // Extra sprites in a grid over the stage, each turning.
    const int columns = 20;
    for (int i = 0; i < load.sprites; ++i) {
        const float x = -9.5f + static_cast<float>(i % columns);
        const float y = -5.0f + 0.8f * static_cast<float>((i / columns) % 13);
        const Color c{0.3f + 0.7f * static_cast<float>(i % 7) / 6.0f, 0.3f + 0.7f * static_cast<float>(i % 5) / 4.0f,
                      0.3f + 0.7f * static_cast<float>(i % 3) / 2.0f, 0.8f};
        GameObject& s = Sprite(scene, "LoadSprite", {x, y, 0.5f}, {0.6f, 0.6f}, c, -1, "art/notes/arrow");
        s.AddBehaviour<ShowcaseSpin>()->degreesPerSecond = 20.0f + static_cast<float>(i % 9) * 10.0f;
    }
    for (int i = 0; i < load.lines; ++i) {
        GameObject& o = scene.CreateObject("LoadLine");
        o.transform().SetLocalPosition(
            {-9.0f + 0.4f * static_cast<float>(i % 10), -4.5f + 0.45f * static_cast<float>(i), 0.2f});
        auto l = o.AddBehaviour<LineRenderer>();
        l->SetPositionCount(32);
        l->widthMultiplier = 0.12f;
        l->widthCurve = AnimationCurve::Linear(1.0f, 0.3f);
        l->SetColors({0.9f, 0.5f, 0.2f, 0.8f}, {0.2f, 0.5f, 0.9f, 0.8f});
        director.loadLines.push_back(l);
    }
    if (load.particles > 0) {
        GameObject& o = scene.CreateObject("LoadParticles");
        o.transform().SetLocalPosition({0.0f, -2.0f, 0.0f});
        auto p = o.AddBehaviour<ParticleSystem>();
        p->maxParticles = load.particles;
        p->emissionRate = static_cast<float>(load.particles) * 4.0f;
        p->startLifetime = 2.0f;
        p->looping = true;
        p->playOnAwake = true;
        p->duration = 1.0f;
        p->burst = load.particles;
        p->startSpeed = 2.0f;
        p->startColor = {0.6f, 0.9f, 1.0f, 1.0f};
        p->sprite = "art/fx/spark";
        p->seed = 7;
    }
}

}  // namespace

void BuildShowcase(Scene& scene, const ShowcaseLoad& load) {
    GameObject& directorObject = scene.CreateObject("Director");
    Ref<ShowcaseDirector> director = directorObject.AddBehaviour<ShowcaseDirector>();
    director->music = directorObject.AddBehaviour<AudioSource>();
    director->music->clip = MakeMetronome(ac::audio().sampleRate());
    director->music->loop = true;
    director->music->volume = 0.6f;

    BuildLoad(scene, *director, load);
    BuildStage(scene, *director);
    BuildUI(scene, *director, director);
}

void RegisterShowcase(SceneManager& scenes) {
    scenes.Register(std::string(kShowcaseScene), [](Scene& scene) {
        const Options& options = ac::engine().options();
        ShowcaseLoad load;
        load.sprites = std::max(0, options.GetInt("sprites", 0));
        load.lines = std::max(0, options.GetInt("lines", 0));
        load.particles = std::max(0, options.GetInt("particles", 0));
        BuildShowcase(scene, load);
    });
}

}  // namespace ac
