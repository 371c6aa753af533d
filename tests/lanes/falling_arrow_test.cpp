// Falling arrows: movement per fixed step, the late limits of plain arrows,
// hold notes ending unheld, held and with no trail, and creation by the lanes.

#include "lanes/lane_rig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ac::test {
namespace {

// Runs real lanes in a headless game and checks the falling notes they create, whose progress runs
// from 0 at the spawn marker to 1 at the receptor and beyond. A test sets NotesSpeed, spawns a
// note, advances whole frames and reads the note, the score, the bar and the vocal volume. The
// speed has to be set before the spawn, because the note takes it as its own ChartSpeed and makes
// its first fixed step at creation. To reach a limit directly, tests overwrite a note's progress,
// speed or held flag, then step the game so that the note judges the new state.
struct Lanes {
    HeadlessGame game;
    RightRig rig;
    explicit Lanes(int fps = 120) : game(fps) {
        game.Load([&](Scene& s) { rig.Build(s, {}); });
        game.Step();
    }
};

// --- movement -------------------------------------------------------------------

struct StepCase {
    // Fixed steps run at 120 a second whatever this is, so 30 gives four steps a frame and 240 one
    // step every second frame.
    int fps;
    float speed;
    int frames;
};

class Movement : public ::testing::TestWithParam<StepCase> {};

TEST_P(Movement, ProgressGrowsBySpeedTimesFixedStepOnEveryStep) {
    const StepCase c = GetParam();
    Lanes l(c.fps);
    l.rig.lanes->NotesSpeed = c.speed;
    auto arrow = l.rig.Spawn(Direction::Right);
    const float step = c.speed / 120.0f;
    EXPECT_NEAR(arrow->NormalizedPosition, step, 1e-6f);  // the step made at creation

    const double fixedBefore = l.game.engine().time().fixedTime();
    l.game.Step(c.frames);
    // Counts the steps from the engine's own clock, because frames need not map to whole steps: 45
    // frames at 240 fps last 22.5 steps, so either 22 or 23 may have run.
    const double steps = std::round((l.game.engine().time().fixedTime() - fixedBefore) * 120.0);
    // The extra 1 is the step made at creation, before fixedBefore was read. At 120 fps and speed
    // 0.6, 30 frames give 31 x 0.005 = 0.155.
    const float expected = static_cast<float>(steps + 1.0) * step;
    EXPECT_NEAR(arrow->NormalizedPosition, expected, 1e-4f);
    // Placed on the unclamped line from the spawn marker to the receptor.
    const Vec3 at = arrow->transform().localPosition();
    EXPECT_NEAR(at.x, kLaneX[LaneIndex(Direction::Right)], 1e-5f);
    // The receptor's height is 0 in lane space, so this is kSpawnY x (1 - progress). Past progress
    // 1 it changes sign, which shows that the arrow goes on beyond the receptor instead of
    // stopping there.
    EXPECT_NEAR(at.y, kSpawnY + (0.0f - kSpawnY) * arrow->NormalizedPosition, 1e-4f);
}

// The last case ends at 151 / 120 = 1.26: beyond the receptor, but short of 1.5, where a plain
// arrow is given up. A new case has to stay below that limit too, since the test reads the arrow
// after its last frame.
INSTANTIATE_TEST_SUITE_P(Steps, Movement,
                         ::testing::Values(StepCase{120, 0.6f, 30},     // one step a frame
                                           StepCase{60, 0.6f, 30},      // two steps a frame
                                           StepCase{30, 1.2f, 10},      // four
                                           StepCase{240, 0.6f, 45},     // one every other frame
                                           StepCase{120, 1.0f, 150}));  // past the receptor

TEST(Movement, ChartSpeedZeroNeverMovesAndIsNeverGivenUp) {
    Lanes l;
    l.rig.lanes->NotesSpeed = 0.0f;
    auto arrow = l.rig.Spawn(Direction::Up);
    l.rig.Spawn(Direction::Left, NoteType::Trail, 0.3f);
    auto hold = l.rig.LastHold();
    // Ten seconds at 120 fps. Notes are given up by progress and not by age, so one that stays at
    // 0 has to outlive any wait.
    l.game.Step(1200);
    EXPECT_FLOAT_EQ(arrow->NormalizedPosition, 0.0f);
    // A handle turns false once its object is gone, so this checks that the arrow still exists,
    // not merely that it was created.
    EXPECT_TRUE(arrow);
    EXPECT_TRUE(hold);
    EXPECT_FLOAT_EQ(l.rig.score->ComboBreaks, 0.0f);
}

TEST(Movement, ArrivesAboutOneOverSpeedAfterCreation) {
    Lanes l;
    l.rig.lanes->NotesSpeed = 0.5f;
    auto arrow = l.rig.Spawn(Direction::Down);
    int frames = 0;
    while (arrow->NormalizedPosition < 1.0f) {
        l.game.Step();
        ++frames;
    }
    // 2 s at 120 steps a second, less the step made at creation.
    EXPECT_NEAR(frames, 239, 1);
}

// --- plain arrows past the receptor ------------------------------------------------

struct LateCase {
    float progress;
    bool voxMuted;
    bool missed;
};

class PlainLate : public ::testing::TestWithParam<LateCase> {};

TEST_P(PlainLate, MutesPastOnePointOneAndIsMissedPastOnePointFive) {
    const LateCase c = GetParam();
    Lanes l;
    auto arrow = l.rig.Spawn(Direction::Left);
    // With no speed, the next step judges exactly the progress set below. Any movement would carry
    // 1.1f or 1.5f over its limit and spoil the cases that sit right on it.
    arrow->ChartSpeed = 0.0f;
    arrow->NormalizedPosition = c.progress;
    l.rig.lanes->VoxVolume = 1.0f;
    const float bar = l.rig.bar->BarPosition;

    l.game.Step();

    EXPECT_FLOAT_EQ(l.rig.lanes->VoxVolume, c.voxMuted ? 0.0f : 1.0f);
    EXPECT_EQ(arrow->removed(), c.missed);
    EXPECT_FLOAT_EQ(l.rig.score->ComboBreaks, c.missed ? 1.0f : 0.0f);
    // A give-up tells neither the bar nor the characters.
    EXPECT_FLOAT_EQ(l.rig.bar->BarPosition, bar);
    // The flag selects the lane's miss reaction (false) or its hit reaction (true). A mistimed key
    // press does trigger the miss reaction and lower the bar; an arrow that runs out does neither.
    EXPECT_FALSE(l.rig.Triggered(Direction::Left, false));
    if (c.missed) {
        l.game.Step(3);
        EXPECT_FALSE(arrow);                              // gone at the end of its last frame
        EXPECT_FLOAT_EQ(l.rig.score->ComboBreaks, 1.0f);  // reported once
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, PlainLate,
                         ::testing::Values(LateCase{1.05f, false, false},
                                           LateCase{1.1f, false, false},  // not above 1.1
                                           LateCase{1.1001f, true, false},
                                           LateCase{1.5f, true, false},  // not above 1.5
                                           LateCase{1.5001f, true, true}));

TEST(PlainLate, KeepsTheVocalsSilencedOnEveryStepUntilMissed) {
    Lanes l;
    auto arrow = l.rig.Spawn(Direction::Left);
    arrow->ChartSpeed = 0.0f;
    // Between the two limits: late enough to mute on each step, too early to be given up, so the
    // arrow lasts through all five frames.
    arrow->NormalizedPosition = 1.3f;
    for (int i = 0; i < 5; ++i) {
        l.rig.lanes->VoxVolume = 1.0f;  // as a hit elsewhere would
        l.game.Step();
        EXPECT_FLOAT_EQ(l.rig.lanes->VoxVolume, 0.0f);
    }
    EXPECT_FLOAT_EQ(l.rig.score->ComboBreaks, 0.0f);
}

TEST(PlainLate, MissedOnceEvenWithSeveralStepsInItsLastFrame) {
    Lanes l(30);  // four fixed steps a frame
    auto arrow = l.rig.Spawn(Direction::Up);
    arrow->ChartSpeed = 0.0f;
    // Already past 1.5, so the first of the frame's four steps gives the arrow up. It stays in the
    // scene until the frame ends, and the other three steps must not report it again.
    arrow->NormalizedPosition = 1.6f;
    l.game.Step(2);
    EXPECT_FLOAT_EQ(l.rig.score->ComboBreaks, 1.0f);
}

// --- hold notes ---------------------------------------------------------------

TEST(HoldNote, UnheldDisappearsAtOnePointOneSilentlyWhileItsHeadIsMissedLater) {
    Lanes l;
    l.rig.lanes->NotesSpeed = 1.2f;  // 0.01 per step
    // Spawn returns the head; the hold note made with it comes from LastHold. Both start together
    // at the same speed, so they reach 1.1 on the same step, and the head then travels on to 1.5,
    // about 40 frames more.
    auto head = l.rig.Spawn(Direction::Down, NoteType::Trail, 0.4f);
    auto hold = l.rig.LastHold();
    while (!hold->removed()) l.game.Step();
    EXPECT_GT(hold->NormalizedPosition, 1.1f);
    // Steps are 0.01 long, so the first progress above 1.1 lies at most about one step beyond it.
    // The bound leaves room for rounding.
    EXPECT_LT(hold->NormalizedPosition, 1.12f);
    EXPECT_FLOAT_EQ(l.rig.lanes->VoxVolume, 0.0f);
    EXPECT_FLOAT_EQ(l.rig.score->ComboBreaks, 0.0f);
    EXPECT_FALSE(head->removed());
    while (!head->removed()) l.game.Step();
    EXPECT_FLOAT_EQ(l.rig.score->ComboBreaks, 1.0f);
}

struct HeldCase {
    float trail;
    // The trail length plus 1: the hold note's own progress when its tail reaches the receptor.
    float endsAbove;
};

class HeldHold : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldHold, EndsOnTheFirstStepItsTailIsPastTheReceptor) {
    const HeldCase c = GetParam();
    Lanes l;
    l.rig.lanes->NotesSpeed = 1.2f;
    // A head left in place would count as missed past 1.5, and the zero combo breaks below could
    // no longer be put down to the hold note alone.
    l.rig.Spawn(Direction::Up, NoteType::Trail, c.trail)->Remove();  // only the hold note here
    auto hold = l.rig.LastHold();
    // Set by hand in place of a held key, so the lanes' hold and release handling plays no part
    // and only the note's own end is tested.
    hold->TrailBeingConsumed = true;
    float last = 0.0f;
    while (!hold->removed()) {
        // Keeps the progress from before the step. With trail 0.2, a last value of at most 1.2 and
        // a final one above it prove that the note ended on the very first step past its limit.
        last = hold->NormalizedPosition;
        l.game.Step();
    }
    EXPECT_GT(hold->NormalizedPosition, c.endsAbove);
    EXPECT_LE(last, c.endsAbove);
    EXPECT_FLOAT_EQ(l.rig.score->ComboBreaks, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Trails, HeldHold,
                         ::testing::Values(HeldCase{0.5f, 1.5f}, HeldCase{0.2f, 1.2f},
                                           HeldCase{0.0f, 1.0f}));  // no trail: first step above 1

TEST(HoldNote, HeldTrailRunsFromTheReceptorToItsTail) {
    Lanes l;
    l.rig.lanes->NotesSpeed = 1.2f;
    l.rig.Spawn(Direction::Left, NoteType::Trail, 0.5f);
    auto hold = l.rig.LastHold();
    hold->NormalizedPosition = 0.8f;  // held before it reaches the receptor
    hold->TrailBeingConsumed = true;
    l.game.Step();
    const Transform& frame = l.rig.root->transform();
    // The trail's points are in world space, so expected points given in lane coordinates go
    // through the lanes' own transform first, which also applies the mirroring for down scroll.
    const Vec3 receptor = frame.TransformPoint(Vec3(kLaneX[LaneIndex(Direction::Left)], 0.0f, 0.0f));
    // One step takes the note from 0.8 to 0.81, so the tail is at 0.31 and its height is 0.69 x
    // kSpawnY. The line starts at the receptor although the note has not arrived there.
    const float tailProgress = hold->NormalizedPosition - 0.5f;
    const Vec3 tail =
        frame.TransformPoint(Vec3(kLaneX[LaneIndex(Direction::Left)], kSpawnY * (1.0f - tailProgress), 0.0f));
    const auto& line = hold->Trail->positions();
    ASSERT_EQ(line.size(), 2u);
    EXPECT_NEAR(line[0].x, receptor.x, 1e-4f);
    EXPECT_NEAR(line[0].y, receptor.y, 1e-4f);
    EXPECT_NEAR(line[1].x, tail.x, 1e-4f);
    EXPECT_NEAR(line[1].y, tail.y, 1e-4f);
}

TEST(HoldNote, UnheldTrailRunsFromTheArrowToItsTail) {
    Lanes l;
    l.rig.lanes->NotesSpeed = 1.2f;
    l.rig.Spawn(Direction::Right, NoteType::Trail, 0.3f);
    auto hold = l.rig.LastHold();
    // With the step at creation this makes 21 steps, so the note is at 0.21. The second point of
    // the line is compared in TrailOnMovingLanes, for held and unheld notes alike.
    l.game.Step(20);
    EXPECT_TRUE(hold->Trail->enabled());
    const auto& line = hold->Trail->positions();
    ASSERT_EQ(line.size(), 2u);
    const Vec3 own = hold->transform().position();
    EXPECT_NEAR(line[0].x, own.x, 1e-4f);
    EXPECT_NEAR(line[0].y, own.y, 1e-4f);
    // A hold note never shows the lane's rotation.
    const Vec3 euler = hold->transform().eulerAngles();
    EXPECT_NEAR(std::fmod(euler.z, 360.0f), 0.0f, 1e-3f);
}

// The lanes ride on the stage camera, which moves in the frame's updates,
// after the fixed steps that move the arrows.
class ShiftInUpdate : public BehaviourOf<ShiftInUpdate> {
public:
    // Far larger than the 1e-4 tolerance of the test below, so a trail left where the fixed step
    // put it, one camera move behind, would fail.
    Vec3 step{0.07f, -0.04f, 0.0f};
    float degreesPerFrame = 1.5f;
    void OnUpdate() override {
        Transform& t = transform();
        t.Translate(step);
        turned_ += degreesPerFrame;
        t.SetLocalEulerAngles(Vec3(0.0f, 0.0f, turned_));
    }

private:
    // The running angle is kept here and written whole each frame, so it never has to be read back
    // from the transform.
    float turned_ = 0.0f;
};

struct TrailCase {
    const char* name;
    bool held;
};

class TrailOnMovingLanes : public ::testing::TestWithParam<TrailCase> {};

TEST_P(TrailOnMovingLanes, DrawnFromItsHeadOrReceptorWhereTheyAreThisFrame) {
    HeadlessGame game;
    RightRig rig;
    game.Load([&](Scene& s) {
        rig.Build(s, {});
        GameObject& camera = s.CreateObject("Camera");
        camera.AddBehaviour<ShiftInUpdate>();
        // Puts the lanes under the moving object, so their world placement changes after the fixed
        // steps in each frame.
        rig.root->SetParent(&camera, true);
    });
    game.Step();
    rig.lanes->NotesSpeed = 1.2f;
    rig.Spawn(Direction::Left, NoteType::Trail, 0.5f);
    auto hold = rig.LastHold();
    ASSERT_TRUE(hold);
    if (GetParam().held) {
        // Twelve steps of 0.01 bring the held note to 0.92, well short of its end at 1.5. The
        // unheld one only gets to 0.13, so its tail is at -0.37, behind the spawn marker: the
        // tail's line is not clamped either.
        hold->NormalizedPosition = 0.8f;
        hold->TrailBeingConsumed = true;
    }
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        game.Step();
        ASSERT_FALSE(hold->removed());
        ASSERT_TRUE(hold->Trail->enabled());
        // Where the frame was drawn: the lanes as the camera left them.
        const Transform& lanesNow = rig.root->transform();
        // Taken after the frame, when the camera has moved. A held trail hangs from the receptor
        // object, an unheld one from the note itself.
        const Vec3 head = GetParam().held ? rig.lanes->LeftArrow->transform().position() : hold->transform().position();
        const float tailProgress = hold->NormalizedPosition - hold->TrailLenght;
        const Vec3 tail =
            lanesNow.TransformPoint(Vec3(kLaneX[LaneIndex(Direction::Left)], kSpawnY * (1.0f - tailProgress), 0.0f));
        const auto& line = hold->Trail->positions();
        ASSERT_EQ(line.size(), 2u);
        EXPECT_NEAR(line[0].x, head.x, 1e-4f);
        EXPECT_NEAR(line[0].y, head.y, 1e-4f);
        EXPECT_NEAR(line[1].x, tail.x, 1e-4f);
        EXPECT_NEAR(line[1].y, tail.y, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Trails, TrailOnMovingLanes,
                         ::testing::Values(TrailCase{"Unheld", false}, TrailCase{"Held", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- creation ------------------------------------------------------------------

TEST(Creation, TrailNoteMakesItsHeadFirstAndBothStepOnce) {
    Lanes l;
    l.rig.lanes->NotesSpeed = 0.6f;
    l.rig.lanes->CreateFallingArrow(Direction::Up, NoteType::Trail, 0.25f);
    // One trail request fills both lists: the head is an ordinary arrow that is hit like any
    // other, and only the hold note carries the trail length. The arrow statistic below counts the
    // two separately.
    ASSERT_EQ(l.rig.lanes->Arrows.size(), 1u);
    ASSERT_EQ(l.rig.lanes->HoldNotes.size(), 1u);
    auto head = l.rig.lanes->Arrows[0];
    auto hold = l.rig.lanes->HoldNotes[0];
    EXPECT_EQ(head->Type, NoteType::Normal);
    EXPECT_EQ(hold->Type, NoteType::Trail);
    EXPECT_FLOAT_EQ(hold->TrailLenght, 0.25f);
    EXPECT_FLOAT_EQ(head->NormalizedPosition, 0.005f);
    EXPECT_FLOAT_EQ(hold->NormalizedPosition, 0.005f);
    EXPECT_EQ(l.rig.lanes->stats().arrows, 2);
}

TEST(Creation, LanesEndOnTheirOwnReceptorsAndTurnByTheirAngles) {
    Lanes l;
    struct Expect {
        Direction lane;
        const char* receptor;
        float angle;
    };
    // The receptors named Up and Down serve the opposite lanes, hence the crossed names in the
    // first two rows.
    for (const Expect& e :
         {Expect{Direction::Up, "DownArrow", 90.0f}, Expect{Direction::Down, "UpArrow", 270.0f},
          Expect{Direction::Left, "LeftArrow", 180.0f}, Expect{Direction::Right, "RightArrow", 0.0f}}) {
        auto arrow = l.rig.Spawn(e.lane);
        GameObject* receptor = l.rig.root->FindChild(e.receptor);
        ASSERT_NE(receptor, nullptr);
        EXPECT_EQ(arrow->LocalEndPosition, receptor->transform().localPosition().xy()) << e.receptor;
        EXPECT_FLOAT_EQ(arrow->LocalStartPosition.x, receptor->transform().localPosition().x);
        EXPECT_FLOAT_EQ(arrow->LocalStartPosition.y, kSpawnY);
        EXPECT_EQ(arrow->direction, e.lane);
        EXPECT_FLOAT_EQ(arrow->ChartSpeed, l.rig.lanes->NotesSpeed);
        // The lanes' object is mirrored for down scroll (its own rotation is
        // the identity), so the world angle is the lane's.
        const float z = arrow->transform().eulerAngles().z;
        // Adding 720 keeps the argument of fmod positive, so equal turns agree however they are
        // written: -90 against 270 gives 360, which wraps to 0.
        EXPECT_NEAR(std::fmod(z - e.angle + 720.0f, 360.0f), 0.0f, 1e-3f) << e.receptor;
        EXPECT_EQ(arrow->transform().gameObject().parent(), l.rig.root.get());
    }
}

// An arrow's world turn is the lane controller's world turn plus the lane's
// angle; a hold note drops it again on its first step.
TEST(Creation, ArrowsTurnWithTheLaneControllerPlusTheLaneAngle) {
    Lanes l;
    l.rig.root->transform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, 30.0f));
    auto arrow = l.rig.Spawn(Direction::Up);
    // 30 from the lanes plus 90 for lane Up.
    EXPECT_NEAR(arrow->transform().eulerAngles().z, 120.0f, 1e-3f);
    l.rig.Spawn(Direction::Up, NoteType::Trail, 0.5f);
    const Vec3 hold = l.rig.LastHold()->transform().eulerAngles();
    // Wraps the angle into -180 to 180 before comparing, so a tiny negative turn reported as
    // 359.9999 counts as nearly 0 and not as nearly a full circle.
    EXPECT_NEAR(std::fmod(hold.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
}

TEST(Creation, RightArrowsAreWhiteLeftArrowsTakeTheLaneColour) {
    BothSides sides;
    auto& [game, right, left] = sides;
    game.Step();
    // Both sides get the same colour, so a difference between the two arrows can only come from
    // the side they belong to.
    left.lanes->DownArrowColor = Color(0.1f, 0.2f, 0.3f, 1.0f);
    right.lanes->DownArrowColor = Color(0.1f, 0.2f, 0.3f, 1.0f);
    auto l = left.Spawn(Direction::Up);  // lane Up takes DownArrowColor
    auto r = right.Spawn(Direction::Up);
    EXPECT_EQ(l->gameObject().GetBehaviour<SpriteRenderer>()->color, Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(r->gameObject().GetBehaviour<SpriteRenderer>()->color, Color(1.0f, 1.0f, 1.0f, 1.0f));

    left.lanes->CreateFallingArrow(Direction::Down, NoteType::Trail, 0.5f);
    auto trail = left.LastHold()->Trail;
    // Trails cross the names as arrows do: lane Down takes UpArrowColor. The alpha is forced to 1,
    // so a lane colour that is partly transparent still gives an opaque trail.
    EXPECT_EQ(trail->startColor(), left.lanes->UpArrowColor.WithAlpha(1.0f));
    EXPECT_EQ(trail->endColor(), left.lanes->UpArrowColor.WithAlpha(1.0f));
}

TEST(Creation, RightLanesCloneTheLanesOwnTemplates) {
    Lanes l;
    // A clone is named after its source, so renaming a template shows which one was used.
    // Templates are not crossed: lane Up clones UpArrowTemplate, although its receptor and colour
    // come from the Down fields.
    l.rig.lanes->UpArrowTemplate->SetName("UpPlain");
    l.rig.lanes->DownHoldNoteTemplate->SetName("DownHold");
    auto up = l.rig.Spawn(Direction::Up);
    l.rig.Spawn(Direction::Down, NoteType::Trail, 0.5f);
    EXPECT_EQ(up->gameObject().name(), "UpPlain(Clone)");
    EXPECT_EQ(l.rig.LastHold()->gameObject().name(), "DownHold(Clone)");
    EXPECT_EQ(l.rig.lanes->Arrows.back()->gameObject().name(), "DownArrow(Clone)");  // the head
}

TEST(Creation, UnknownLaneOrTypeMakesNothing) {
    Lanes l;
    l.rig.lanes->CreateFallingArrow(static_cast<Direction>(4), NoteType::Normal, 0.0f);
    // A bad lane is tried with both note types, since a trail request would otherwise add a head
    // as well as a hold note.
    l.rig.lanes->CreateFallingArrow(static_cast<Direction>(-1), NoteType::Trail, 0.5f);
    l.rig.lanes->CreateFallingArrow(Direction::Up, static_cast<NoteType>(2), 0.5f);
    EXPECT_TRUE(l.rig.lanes->Arrows.empty());
    EXPECT_TRUE(l.rig.lanes->HoldNotes.empty());
    EXPECT_EQ(l.rig.lanes->stats().arrows, 0);
}

TEST(Creation, AnAnimatorGetsTheSpeedOnEveryStep) {
    Lanes l;
    Ref<Animator> anim = l.rig.lanes->LeftArrowTemplate->AddBehaviour<Animator>();
    // Has to be in place before the spawn, because the arrow is cloned from this template. The
    // clone must then point at its own copied animator; sharing the template's would make all
    // arrows of the lane drive one animator.
    l.rig.lanes->LeftArrowTemplate->GetBehaviour<FallingArrowRight>()->Anim = anim;
    l.rig.lanes->NotesSpeed = 0.75f;
    auto arrow = l.rig.Spawn(Direction::Left);
    ASSERT_TRUE(arrow->Anim);
    EXPECT_NE(arrow->Anim.get(), anim.get());  // the clone's own animator
    // No frame has run since the spawn, so the value comes from the step made at creation.
    EXPECT_FLOAT_EQ(arrow->Anim->GetFloat("Speed"), 0.75f);
}

}  // namespace
}  // namespace ac::test
