#pragma once

// "Showcase": a developer scene with one of each visual kind (sprites with
// tint, draw order, rotation and a scrolling material; a two-point gradient
// line and a many-point line with a width curve; particles; an animator; UI
// texts, images, a button, a dropdown, an input field and a touch pad), a
// metronome clip scheduled on the audio clock, and reactions to keys, the
// wheel and pointers. Start it with `arrowclash_examples`; `--sprites N`,
// `--lines N` and `--particles N` add that much extra load (benchmarks).
//
// What it received is offered to the run report as "showcase": "keysDown" (key
// names, in order), "buttons" (named button presses), "wheel" (summed y),
// "pointerDowns", "pointerUps", "pointerIds", "clicks", "dropdown", "typed",
// "beats", "clipScheduledAt", "clipPlaying", "particles", "animatorState",
// "fieldOfView".

#include <string_view>

#include "platform/core/math.h"
#include "platform/ui/ui_rect.h"

namespace ac {

class Scene;
class SceneManager;

inline constexpr std::string_view kShowcaseScene = "Showcase";

struct ShowcaseLoad {
    int sprites = 0;
    int lines = 0;
    int particles = 0;
};

// Where the showcase puts the things a screenshot test looks for.
namespace showcase {
inline constexpr Vec3 kRedMarker{-6.5f, 2.6f, 0.0f};   // plain red square, kMarkerSize wide
inline constexpr Vec3 kBlueSquare{5.6f, 2.6f, 0.0f};   // sortingOrder 0
inline constexpr Vec3 kGreenSquare{6.4f, 2.6f, 0.5f};  // sortingOrder 1: over the blue one though farther
// An untinted sprite of kQuadrantsImage, made only when that image resolves
// (tests put one in the data folder: quadrants red, green over blue, white).
inline constexpr Vec3 kImageMarker{-8.5f, 0.8f, 0.0f};
inline constexpr const char* kQuadrantsImage = "Showcase/Quadrants";
inline constexpr float kMarkerSize = 1.6f;
inline constexpr Color kTextBoxColor{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color kTextColor{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr UIRectArea kTextBox{840.0f, 50.0f, 400.0f, 60.0f};  // white box with black text
inline constexpr UIRectArea kButton{930.0f, 145.0f, 220.0f, 50.0f};
inline constexpr UIRectArea kDropdown{930.0f, 220.0f, 220.0f, 40.0f};
inline constexpr UIRectArea kInputField{890.0f, 280.0f, 300.0f, 40.0f};
inline constexpr UIRectArea kTouchPad{890.0f, 360.0f, 300.0f, 120.0f};
inline constexpr double kClipDelay = 0.5;  // audio-clock seconds from the first frame to the clip's start
inline constexpr double kBeatSeconds = 0.5;
}  // namespace showcase

void BuildShowcase(Scene& scene, const ShowcaseLoad& load);
// Registers "Showcase"; its load comes from engine.options().
void RegisterShowcase(SceneManager& scenes);

}  // namespace ac
