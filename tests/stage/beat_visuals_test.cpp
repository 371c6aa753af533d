// The stage's beat-driven behaviours on small fixture scenes: the character
// link's triggers, the camera bop's decay and the camera mover's targets.

#include <gtest/gtest.h>

#include <string>

#include "core/chart.h"
#include "core/chart_ops.h"
#include "platform/core/object.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "playback/chart_spawner.h"
#include "stage/camera_bop.h"
#include "stage/character_sprite_data.h"
#include "stage/chart_based_camera_mover.h"
#include "support/scene_harness.h"

namespace ac {
namespace {

using test::HarnessOptions;
using test::SceneHarness;

// SetTriggers reads the triggers in this order, so when several are set their names come out
// joined in the same order.
const char* const kTriggers[] = {"Beat",    "Hit_Up",    "Hit_Down",  "Hit_Left",  "Hit_Right",
                                 "Miss_Up", "Miss_Down", "Miss_Left", "Miss_Right"};

// Names of the triggers now set, joined with "+", or an empty string when none is. Comparing the
// result with a single name therefore also proves that no other trigger fired: "Hit_Up" and "Beat"
// together would read "Beat+Hit_Up".
std::string SetTriggers(const Animator& anim) {
    std::string set;
    for (const char* t : kTriggers) {
        if (anim.IsTriggerSet(t)) set += set.empty() ? t : std::string("+") + t;
    }
    return set;
}

struct Character {
    Ref<Animator> anim;
    Ref<CharacterSpriteData> link;
};

// Runs inside the scene's load callback, so Anim and BopRate are in place before the first step,
// when the link subscribes.
Character AddCharacter(Scene& scene, BeatRate rate) {
    GameObject& object = scene.CreateObject("Character");
    Character c;
    c.anim = object.AddBehaviour<Animator>();
    for (const char* t : kTriggers) c.anim->AddTrigger(t, "");  // listen without states
    c.link = object.AddBehaviour<CharacterSpriteData>();
    c.link->Anim = c.anim;
    c.link->BopRate = rate;
    return c;
}

// An empty trigger means the call must set nothing; the cases use it for the directions 4 and -1,
// which name no lane.
struct HitCase {
    Direction dir;
    bool hit;
    const char* trigger;
};

class HitAnimation : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitAnimation, FiresTheLanesTrigger) {
    const HitCase c = GetParam();
    SceneHarness h;
    Character ch;
    h.Load([&](Scene& scene) { ch = AddCharacter(scene, BeatRate::Full); });
    // No step has run since loading, so the trigger must be set by the call itself and no beat can
    // mix into the result.
    ch.link->PlayHitAnimation(c.dir, c.hit);
    EXPECT_EQ(SetTriggers(*ch.anim), c.trigger);
}

INSTANTIATE_TEST_SUITE_P(
    Lanes, HitAnimation,
    ::testing::Values(HitCase{Direction::Up, true, "Hit_Up"}, HitCase{Direction::Down, true, "Hit_Down"},
                      HitCase{Direction::Left, true, "Hit_Left"}, HitCase{Direction::Right, true, "Hit_Right"},
                      HitCase{Direction::Up, false, "Miss_Up"}, HitCase{Direction::Down, false, "Miss_Down"},
                      HitCase{Direction::Left, false, "Miss_Left"}, HitCase{Direction::Right, false, "Miss_Right"},
                      HitCase{static_cast<Direction>(4), true, ""}, HitCase{static_cast<Direction>(-1), false, ""}));

// The events are static members, so comparing their addresses tells whether the fired event is the
// one listened to.
struct RateCase {
    BeatRate rate;
    Event<>* event;
};

TEST(CharacterBeat, ListensToTheEventItsRateNames) {
    const RateCase cases[] = {{BeatRate::Quarter, &ChartSpawner::BeatQuarter},
                              {BeatRate::Half, &ChartSpawner::BeatHalf},
                              {BeatRate::Full, &ChartSpawner::Beat},
                              {BeatRate::Double, &ChartSpawner::BeatDouble},
                              {BeatRate::Quadruple, &ChartSpawner::BeatQuadruple}};
    for (const RateCase& listened : cases) {
        SceneHarness h;
        Character ch;
        h.Load([&](Scene& scene) { ch = AddCharacter(scene, listened.rate); });
        h.Step();  // subscribes before its first frame
        // All five events are fired at each rate, and just the one with the same address may set
        // the trigger.
        for (const RateCase& fired : cases) {
            fired.event->Fire();
            EXPECT_EQ(ch.anim->IsTriggerSet("Beat"), fired.event == listened.event)
                << "rate " << static_cast<int>(listened.rate);
            // Without the reset, a trigger set by one event would still be set when the next one
            // is checked.
            ch.anim->ResetTrigger("Beat");
        }
        // Only the right side's spawner events are never heard.
        ChartSpawnerRight::Beat.Fire();
        ChartSpawnerRight::BeatDouble.Fire();
        EXPECT_FALSE(ch.anim->IsTriggerSet("Beat"));
    }
}

TEST(CharacterBeat, LeavesTheEventWhenDestroyed) {
    SceneHarness h;
    Character ch;
    h.Load([&](Scene& scene) { ch = AddCharacter(scene, BeatRate::Full); });
    h.Step();
    // Measured as a difference, since the static event may have other listeners besides this
    // character.
    const std::size_t listening = ChartSpawner::Beat.size();
    // The link must leave the event it joined. Were it to look up the event from the current rate,
    // it would try Half and the count on Beat would not drop.
    ch.link->BopRate = BeatRate::Half;  // changed after subscribing
    Destroy(ch.link);
    h.Step();
    EXPECT_EQ(ChartSpawner::Beat.size(), listening - 1);
}

TEST(CameraBop, WidensThenNarrowsLinearly) {
    // FovZoomSpeed 2 at 60 fps: about half a second back to rest.
    HarnessOptions options;
    options.fps = 60;
    SceneHarness h(options);
    Ref<Camera> cam;
    Ref<CameraBop> bop;
    h.Load([&](Scene& scene) {
        GameObject& object = scene.CreateObject("Camera");
        cam = object.AddBehaviour<Camera>();
        cam->fieldOfView = 60.0f;
        bop = object.AddBehaviour<CameraBop>();
        bop->Cam = cam;
        bop->FovZoomSpeed = 2.0f;
    });
    h.Step(3);  // the start-up decay from Zoom 0 switches the step off
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60.0f);
    EXPECT_FALSE(bop->enabled());

    ChartSpawner::Beat.Fire();
    ASSERT_TRUE(bop->enabled());
    // Starts above the 65 degrees of a fresh beat, so the first frame passes and each later one is
    // held to the frame before it.
    float previous = 66.0f;
    int frames = 0;
    // The cap of 100 frames ends the loop if the bop never switches itself off; the frame count
    // below then fails the test.
    while (bop->enabled() && frames < 100) {
        h.Step();
        ++frames;
        EXPECT_LE(cam->fieldOfView, previous);
        previous = cam->fieldOfView;
    }
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60.0f);
    EXPECT_NEAR(frames, 32, 2);  // 1 / (2 / 60) frames of decay, then one at rest
    // Two beats in one frame restart at Zoom 1, no more.
    ChartSpawner::Beat.Fire();
    ChartSpawner::Beat.Fire();
    EXPECT_FLOAT_EQ(bop->zoom(), 1.0f);
    h.Step();
    // The first step after a beat still shows the full Zoom 1, which is 60 + 5 degrees; two beats
    // added together would give 70.
    EXPECT_FLOAT_EQ(cam->fieldOfView, 65.0f);
}

struct MoverScene {
    Ref<GameObject> camera;
    Ref<ChartBasedCameraMover> mover;
};

// Position i stands at x = i, so the camera's x tells which position it has reached. All 30 chart
// entries hold the same path, so the song index in force makes no difference.
MoverScene AddMover(Scene& scene, const std::string& chartPath) {
    MoverScene m;
    GameObject& camera = scene.CreateObject("Camera");
    m.camera = Ref<GameObject>(&camera);
    GameObject& object = scene.CreateObject("Mover");
    m.mover = object.AddBehaviour<ChartBasedCameraMover>();
    m.mover->StageCamera = m.camera;
    for (int i = 0; i < 5; ++i) {
        GameObject& p = scene.CreateObject("Position" + std::to_string(i));
        p.transform().SetPosition(Vec3{static_cast<float>(i), 0.0f, -10.0f});
        m.mover->Positions.emplace_back(&p);
    }
    m.mover->CameraChart.assign(30, chartPath);
    return m;
}

TEST(CameraMover, FollowsTheCameraChartAtTheNotesSongTimes) {
    SceneHarness h;
    Chart chart;
    chart.Notes.Add(ChartFileOps::NewNote(1.0f, Direction::Left, NoteType::Normal, 0.0f));
    chart.Notes.Add(ChartFileOps::NewNote(2.0f, Direction::Up, NoteType::Trail, 0.5f));
    chart.Notes.Add(ChartFileOps::NewNote(3.0f, Direction::Right, NoteType::Normal, 0.0f));
    // Saved before the scene loads, so the chart exists by the time the mover looks for it.
    ChartFileOps::Save(chart, "tests/camera-ltr");
    MoverScene m;
    h.Load([&](Scene& scene) { m = AddMover(scene, "tests/camera-ltr"); });
    h.Step();
    ASSERT_EQ(m.mover->ChartFile, "tests/camera-ltr");

    // Both values are set before ChartStart fires, because the lead-in is offset / speed, here 1 /
    // 2.
    ChartSpawner::CurrentOffset = 1.0f;
    ChartSpawner::CurrentNotesSpeed = 2.0f;  // lead-in 0.5 s
    const double start = h.time().time();
    ChartSpawner::ChartStart.Fire();
    // Checked without a step in between: firing ChartStart must load the notes at once.
    ASSERT_EQ(m.mover->chartNotes().size(), 3u);
    // A note takes effect at its time plus the lead-in, so the notes at 1, 2 and 3 s act at 1.5,
    // 2.5 and 3.5 s. Each is sampled 0.1 s before and after. The index goes from 0 to 1 at the
    // Left note, is still 1 after the Up note, and becomes 4 at the Right note.
    const std::pair<double, int> expected[] = {{1.4, 0}, {1.6, 1}, {2.4, 1}, {2.6, 1}, {3.4, 1}, {3.6, 4}};
    for (const auto& [at, index] : expected) {
        h.StepUntil([&] { return h.time().time() - start >= at; });
        EXPECT_EQ(m.mover->moveIndex(), index) << "at " << at << " s";
    }
    // The index names the target; the extra seconds give the camera time to arrive at Position4,
    // where x is 4.
    h.StepSeconds(3.0);
    EXPECT_NEAR(m.camera->transform().position().x, 4.0f, 1e-3f);
}

// A chart that cannot be found must leave the note list empty and the index at 0, even though
// ChartStart fires and two seconds pass.
TEST(CameraMover, MissingCameraChartLeavesTheCameraAtRest) {
    SceneHarness h;
    MoverScene m;
    h.Load([&](Scene& scene) { m = AddMover(scene, "tests/no-such-chart"); });
    h.Step();
    ChartSpawner::CurrentOffset = 1.0f;
    ChartSpawner::CurrentNotesSpeed = 1.0f;
    ChartSpawner::ChartStart.Fire();
    h.StepSeconds(2.0);
    EXPECT_EQ(m.mover->moveIndex(), 0);
    EXPECT_TRUE(m.mover->chartNotes().empty());
    EXPECT_NEAR(m.camera->transform().position().x, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace ac
