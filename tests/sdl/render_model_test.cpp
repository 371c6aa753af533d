// The render model on the headless backend: curves, camera projection, the
// draw list (where sprites, lines and particles land, in which order), the
// particle simulation and the animator's state machine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/draw_list.h"
#include "platform/render/animation_curve.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/gradient.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "support/scene_harness.h"

namespace ac {
namespace {

using test::SceneHarness;

constexpr float kPpu10 = 62.3538f;  // reference pixels per unit at distance 10, fov 60

Ref<Camera> AddCamera(Scene& s, Vec3 at = {0, 0, -10}) {
    GameObject& o = s.CreateObject("Camera");
    o.transform().SetLocalPosition(at);
    return o.AddBehaviour<Camera>();
}

Ref<SpriteRenderer> AddSprite(Scene& s, Vec3 at, Color c, int order = 0, Vec2 size = {1, 1}) {
    GameObject& o = s.CreateObject("Sprite");
    o.transform().SetLocalPosition(at);
    auto r = o.AddBehaviour<SpriteRenderer>();
    r->color = c;
    r->sortingOrder = order;
    r->size = size;
    return r;
}

DrawList Build(int width = 1280, int height = 720) {
    DrawList list;
    list.viewport = LayoutViewport::Fit(width, height);
    BuildDrawList(list);
    return list;
}

struct Box {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

// The window-pixel bounds of the triangles of the n-th triangles command.
Box Bounds(const DrawList& list, std::size_t command) {
    Box b;
    const DrawCommand& c = list.commands.at(command);
    for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
        const DrawVertex& v = list.vertices[static_cast<std::size_t>(list.indices[i])];
        b.minX = std::min(b.minX, v.x);
        b.maxX = std::max(b.maxX, v.x);
        b.minY = std::min(b.minY, v.y);
        b.maxY = std::max(b.maxY, v.y);
    }
    return b;
}

const DrawVertex& FirstVertex(const DrawList& list, std::size_t command) {
    return list.vertices[static_cast<std::size_t>(list.indices[list.commands.at(command).firstIndex])];
}

// ---------------------------------------------------------------- curves

TEST(AnimationCurve, EvaluatesPiecewiseLinearClampedAtTheEnds) {
    AnimationCurve c;
    c.AddKey(1.0f, 4.0f);
    c.AddKey(0.0f, 2.0f);  // added out of order
    c.AddKey(0.5f, 0.0f);
    struct Case {
        float t, expected;
    };
    for (Case k : {Case{-1.0f, 2.0f}, Case{0.0f, 2.0f}, Case{0.25f, 1.0f}, Case{0.5f, 0.0f}, Case{0.75f, 2.0f},
                   Case{1.0f, 4.0f}, Case{3.0f, 4.0f}}) {
        EXPECT_FLOAT_EQ(c.Evaluate(k.t), k.expected) << "t=" << k.t;
    }
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 1.0f);
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0.4f).Evaluate(0.9f), 0.4f);
}

TEST(Gradient, BlendsColourAndAlphaKeysSeparately) {
    Gradient g;
    g.SetKeys({{Color{1, 0, 0, 1}, 0.0f}, {Color{0, 0, 1, 1}, 1.0f}}, {{1.0f, 0.0f}, {0.0f, 0.5f}});
    const Color mid = g.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.0f);  // alpha reached its last key at 0.5
    EXPECT_FLOAT_EQ(g.Evaluate(0.25f).a, 0.5f);
    EXPECT_EQ(Gradient().Evaluate(0.7f), Color::white());
    // The lane controller's hold-note trail: one solid colour.
    const Color tint{0.2f, 0.4f, 0.6f, 1.0f};
    Gradient solid;
    solid.SetKeys({{tint, 0.0f}, {tint, 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    EXPECT_EQ(solid.Evaluate(0.0f), tint);
    EXPECT_EQ(solid.Evaluate(1.0f), tint);
}

// ---------------------------------------------------------------- camera

TEST(Camera, DefaultCameraMapsTheStagePlaneToTheReferenceLayout) {
    SceneHarness h;
    Ref<Camera> cam;
    h.Load([&](Scene& s) { cam = AddCamera(s); });
    struct Case {
        Vec3 world;
        Vec2 screen;
    };
    for (Case c :
         {Case{{0, 0, 0}, {640, 360}}, Case{{1, 0, 0}, {640 + kPpu10, 360}}, Case{{0, -2, 0}, {640, 360 - 2 * kPpu10}},
          Case{{0, 5.7735f, 0}, {640, 720}}, Case{{2, 0, 10}, {640 + kPpu10, 360}}}) {  // twice as far: half the size
        const Vec3 p = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(p.x, c.screen.x, 0.05f) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(p.y, c.screen.y, 0.05f) << c.world.x << "," << c.world.y;
    }
    const auto back = cam->ScreenToStagePoint({640 + kPpu10 * 3, 360 + kPpu10});
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->x, 3.0f, 1e-3f);
    EXPECT_NEAR(back->y, 1.0f, 1e-3f);
    EXPECT_NEAR(back->z, 0.0f, 1e-4f);
}

TEST(Camera, RotationAndFieldOfViewChangeTheView) {
    SceneHarness h;
    Ref<Camera> cam;
    h.Load([&](Scene& s) { cam = AddCamera(s); });
    // Rolled 90 degrees: the stage's +x now points up on screen.
    cam->transform().SetLocalEulerAngles({0, 0, 90});
    Vec3 p = cam->WorldToScreenPoint({1, 0, 0});
    EXPECT_NEAR(p.x, 640.0f, 0.05f);
    EXPECT_NEAR(p.y, 360.0f - kPpu10, 0.05f);
    cam->transform().SetLocalEulerAngles({0, 0, 0});
    // A wider view shows the stage smaller (the beat bop widens it).
    cam->fieldOfView = 65.0f;
    p = cam->WorldToScreenPoint({1, 0, 0});
    EXPECT_LT(p.x - 640.0f, kPpu10);
    EXPECT_NEAR(p.x - 640.0f, 360.0f / (std::tan(32.5f * kDegToRad) * 10.0f), 0.05f);
}

TEST(Camera, MainIsTheEnabledCameraWithTheHighestDepth) {
    SceneHarness h;
    Ref<Camera> a, b;
    h.Load([&](Scene& s) {
        a = AddCamera(s);
        b = AddCamera(s);
    });
    EXPECT_EQ(Camera::Main(), a);  // ties: the first made
    b->depth = 1;
    EXPECT_EQ(Camera::Main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), a);
    a->gameObject().SetActive(false);
    EXPECT_FALSE(Camera::Main());
}

// ---------------------------------------------------------------- draw list

TEST(DrawList, SpriteLandsWhereTheCameraSeesItAlsoWhenLetterboxed) {
    SceneHarness h;
    h.Load([&](Scene& s) {
        AddCamera(s);
        AddSprite(s, {-2, 1, 0}, Color::red(), 0, {2, 1});
    });
    struct Case {
        int w, h;
        float scale, offX, offY;
    };
    for (Case c : {Case{1280, 720, 1, 0, 0}, Case{1600, 720, 1, 160, 0}, Case{640, 720, 0.5f, 0, 180},
                   Case{2560, 1440, 2, 0, 0}}) {
        const DrawList list = Build(c.w, c.h);
        ASSERT_EQ(list.commands.size(), 1u);
        const Box b = Bounds(list, 0);
        // x from -3 to -1, y from 0.5 to 1.5 (window y runs down).
        EXPECT_NEAR(b.minX, c.offX + (640 - 3 * kPpu10) * c.scale, 0.1f) << c.w << "x" << c.h;
        EXPECT_NEAR(b.maxX, c.offX + (640 - 1 * kPpu10) * c.scale, 0.1f);
        EXPECT_NEAR(b.minY, c.offY + (360 - 1.5f * kPpu10) * c.scale, 0.1f);
        EXPECT_NEAR(b.maxY, c.offY + (360 - 0.5f * kPpu10) * c.scale, 0.1f);
        EXPECT_EQ(FirstVertex(list, 0).r, 255);
        EXPECT_EQ(FirstVertex(list, 0).g, 0);
    }
}

TEST(DrawList, SortingOrderThenDistanceThenCreationOrder) {
    SceneHarness h;
    h.Load([&](Scene& s) {
        AddCamera(s);
        AddSprite(s, {0, 0, 0}, Color{1, 0, 0, 1}, 1);   // near, but order 1: last
        AddSprite(s, {0, 0, 5}, Color{0, 1, 0, 1}, 0);   // farther: first of order 0
        AddSprite(s, {0, 0, 0}, Color{0, 0, 1, 1}, 0);   // near, order 0
        AddSprite(s, {0, 0, 0}, Color{1, 1, 0, 1}, 0);   // same as the previous: made later, drawn later
        AddSprite(s, {0, 0, 0}, Color{1, 0, 1, 1}, -3);  // lowest order: very first
    });
    // Differently coloured neighbours never merge into one command.
    const DrawList list = Build();
    ASSERT_EQ(list.commands.size(), 1u);  // all untextured sprites share one command...
    ASSERT_EQ(list.vertices.size(), 20u);
    // ...so read the colours in vertex order.
    const std::uint8_t expected[5][3] = {{255, 0, 255}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        const DrawVertex& v = list.vertices[static_cast<std::size_t>(i * 4)];
        EXPECT_EQ(v.r, expected[i][0]) << i;
        EXPECT_EQ(v.g, expected[i][1]) << i;
        EXPECT_EQ(v.b, expected[i][2]) << i;
    }
}

TEST(DrawList, InactiveDisabledOrBehindTheCameraIsNotDrawn) {
    SceneHarness h;
    Ref<SpriteRenderer> hidden, disabled, behind;
    h.Load([&](Scene& s) {
        AddCamera(s);
        hidden = AddSprite(s, {0, 0, 0}, Color::red());
        disabled = AddSprite(s, {0, 0, 0}, Color::red());
        behind = AddSprite(s, {0, 0, -12}, Color::red());
    });
    hidden->gameObject().SetActive(false);
    disabled->SetEnabled(false);
    EXPECT_TRUE(Build().commands.empty());
    // Without a camera there is no stage at all.
    behind->transform().SetLocalPosition({0, 0, 0});
    EXPECT_EQ(Build().commands.size(), 1u);
    Camera::Main()->SetEnabled(false);
    EXPECT_TRUE(Build().commands.empty());
}

// What a window decodes ahead for later: the images of active objects,
// shown or not, and what the scene names; each once, and nothing of the
// sets of art a scene keeps inactive or of a scene that is gone.
TEST(DrawList, ImagesToComeAreThoseOfActiveObjectsAndThoseNamed) {
    SceneHarness h;
    h.Load([&](Scene& s) {
        AddCamera(s);
        AddSprite(s, {0, 0, 0}, Color::white())->sprite = "art/shown";
        Ref<SpriteRenderer> resting = AddSprite(s, {0, 0, 0}, Color::white());
        resting->sprite = "art/glow";
        resting->SetEnabled(false);
        Ref<SpriteRenderer> otherStage = AddSprite(s, {0, 0, 0}, Color::white());
        otherStage->sprite = "art/other_stage";
        otherStage->gameObject().SetActive(false);
        AddSprite(s, {0, 0, 0}, Color::white());  // no image
        GameObject& dancer = s.CreateObject("Dancer");
        dancer.AddBehaviour<SpriteRenderer>()->sprite = "art/idle";
        auto anim = dancer.AddBehaviour<Animator>();
        anim->AddState({"Idle", {{"art/idle", 1.0f}}, true, "", ""});
        anim->AddState({"Beat", {{"art/beat0", 0.1f}, {"art/beat1", 0.1f}, {"art/beat0", 0.1f}}, false, "", ""});
        GameObject& offstage = s.CreateObject("Offstage");
        offstage.AddBehaviour<Animator>()->AddState({"Idle", {{"art/offstage_idle", 1.0f}}, true, "", ""});
        offstage.SetActive(false);
        s.CreateObject("Sparks").AddBehaviour<ParticleSystem>()->sprite = "art/spark";
        s.WillShow("art/template");
        s.WillShow("art/shown");
    });
    std::vector<std::string> images = ImagesToCome();
    std::sort(images.begin(), images.end());
    EXPECT_EQ(images, (std::vector<std::string>{"art/beat0", "art/beat1", "art/glow", "art/idle", "art/shown",
                                                "art/spark", "art/template"}));
    h.Load([&](Scene& s) { AddCamera(s); });
    EXPECT_TRUE(ImagesToCome().empty());
}

TEST(DrawList, MaterialOffsetScrollsARepeatingTexture) {
    SceneHarness h;
    Ref<SpriteRenderer> sprite;
    h.Load([&](Scene& s) {
        AddCamera(s);
        sprite = AddSprite(s, {0, 0, 0}, Color::white(), 0, {3, 1});
        sprite->sprite = "Art/Tile";
        sprite->material = std::make_shared<Material>();
        sprite->material->textureScale = {3, 1};
        sprite->material->textureOffset = {0.5f, 0};
    });
    // u runs 0.5 .. 3.5: cut at 1, 2 and 3 into four pieces, each inside 0..1.
    DrawList list = Build();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, "Art/Tile");
    ASSERT_EQ(list.vertices.size(), 16u);
    float coveredWidth = 0.0f;
    for (std::size_t q = 0; q < 4; ++q) {
        for (std::size_t i = 0; i < 4; ++i) {
            const DrawVertex& v = list.vertices[q * 4 + i];
            EXPECT_GE(v.u, -1e-5f);
            EXPECT_LE(v.u, 1.0f + 1e-5f);
        }
        coveredWidth += list.vertices[q * 4 + 1].x - list.vertices[q * 4].x;
    }
    EXPECT_NEAR(coveredWidth, 3 * kPpu10, 0.1f);
    // The first piece samples the right half of the texture (0.5 .. 1), a
    // sixth of the sprite wide.
    EXPECT_NEAR(list.vertices[0].u, 0.5f, 1e-5f);
    EXPECT_NEAR(list.vertices[1].u, 1.0f, 1e-5f);
    EXPECT_NEAR(list.vertices[1].x - list.vertices[0].x, 0.5f * kPpu10, 0.05f);

    // Scale 0 along x samples one column everywhere (the editor's background).
    sprite->material->textureScale = {0, 2};
    sprite->material->textureOffset = {0.25f, 0.0f};
    list = Build();
    ASSERT_EQ(list.vertices.size(), 8u);  // two pieces along v
    for (const DrawVertex& v : list.vertices) EXPECT_NEAR(v.u, 0.25f, 1e-5f);
}

TEST(DrawList, LineStripFollowsPointsWidthCurveAndGradient) {
    SceneHarness h;
    Ref<LineRenderer> line;
    h.Load([&](Scene& s) {
        AddCamera(s);
        line = s.CreateObject("Line").AddBehaviour<LineRenderer>();
    });
    line->SetPositions({{-2, 0, 0}, {2, 0, 0}});
    line->SetColors(Color::red(), Color::blue());
    line->widthMultiplier = 1.0f;
    DrawList list = Build();
    ASSERT_EQ(list.vertices.size(), 4u);
    // One world unit wide at the stage plane: half of it each side.
    EXPECT_NEAR(std::fabs(list.vertices[0].y - list.vertices[1].y), kPpu10, 0.05f);
    EXPECT_NEAR(list.vertices[0].x, 640 - 2 * kPpu10, 0.05f);
    EXPECT_NEAR(list.vertices[2].x, 640 + 2 * kPpu10, 0.05f);
    EXPECT_EQ(list.vertices[0].r, 255);
    EXPECT_EQ(list.vertices[2].b, 255);
    EXPECT_EQ(list.vertices[2].r, 0);

    // Many points with a width curve: thin at the ends, full in the middle.
    line->SetPositionCount(5);
    for (int i = 0; i < 5; ++i) line->SetPosition(i, {-2.0f + static_cast<float>(i), 0, 0});
    line->SetPosition(7, {9, 9, 9});  // outside the strip: ignored
    line->widthCurve = AnimationCurve();
    line->widthCurve.AddKey(0.0f, 0.0f);
    line->widthCurve.AddKey(0.5f, 2.0f);
    line->widthCurve.AddKey(1.0f, 0.0f);
    list = Build();
    ASSERT_EQ(list.vertices.size(), 10u);
    const float widths[5] = {0.0f, 1.0f, 2.0f, 1.0f, 0.0f};
    for (int i = 0; i < 5; ++i) {
        const float w = std::fabs(list.vertices[static_cast<std::size_t>(2 * i)].y -
                                  list.vertices[static_cast<std::size_t>(2 * i + 1)].y);
        EXPECT_NEAR(w, widths[i] * kPpu10, 0.05f) << i;
    }

    // A strip needs two points; a disabled strip draws nothing.
    line->SetPositionCount(1);
    EXPECT_TRUE(Build().commands.empty());
    line->SetPositionCount(2);
    line->SetEnabled(false);
    EXPECT_TRUE(Build().commands.empty());
}

TEST(DrawList, LocalSpaceLineMovesWithItsObject) {
    SceneHarness h;
    Ref<LineRenderer> line;
    h.Load([&](Scene& s) {
        AddCamera(s);
        GameObject& o = s.CreateObject("Line");
        o.transform().SetLocalPosition({1, 0, 0});
        line = o.AddBehaviour<LineRenderer>();
    });
    line->useWorldSpace = false;
    line->SetPositions({{0, 0, 0}, {1, 0, 0}});
    const DrawList list = Build();
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_NEAR(list.vertices[0].x, 640 + kPpu10, 0.05f);
    EXPECT_NEAR(list.vertices[2].x, 640 + 2 * kPpu10, 0.05f);
}

// ---------------------------------------------------------------- particles

TEST(ParticleSystem, EmitCountsLiveParticlesUpToTheLimit) {
    SceneHarness h;
    Ref<ParticleSystem> p;
    h.Load([&](Scene& s) { p = s.CreateObject("P").AddBehaviour<ParticleSystem>(); });
    p->maxParticles = 10;
    p->startLifetime = 1.0f;
    p->Emit(4);
    EXPECT_EQ(p->particleCount(), 4);
    p->Emit(20);
    EXPECT_EQ(p->particleCount(), 10);
    p->Simulate(0.5f);
    ASSERT_EQ(p->particleCount(), 10);
    // Half-way through life: half the alpha, and moved away from the emitter.
    const auto& first = p->particles().front();
    EXPECT_NEAR(p->CurrentColor(first).a, 0.5f, 1e-4f);
    EXPECT_GT(first.position.length(), 0.0f);
    p->Simulate(0.5f);
    EXPECT_EQ(p->particleCount(), 0);
}

TEST(ParticleSystem, PlayBurstsEveryTimeAndEmitsAtItsRateWhileLooping) {
    test::HarnessOptions options;
    options.fps = 100;
    SceneHarness h(options);
    Ref<ParticleSystem> p;
    h.Load([&](Scene& s) { p = s.CreateObject("P").AddBehaviour<ParticleSystem>(); });
    p->burst = 5;
    p->startLifetime = 10.0f;
    p->Play();
    p->Play();
    EXPECT_EQ(p->particleCount(), 10);
    p->Clear();
    p->burst = 0;
    p->looping = true;
    p->duration = 1.0f;
    p->emissionRate = 30.0f;
    p->Play();
    h.Step(100);  // one second of frames
    EXPECT_NEAR(p->particleCount(), 30, 1);
    EXPECT_TRUE(p->isPlaying());
    p->Stop();
    h.Step(10);
    EXPECT_NEAR(p->particleCount(), 30, 1);
}

TEST(ParticleSystem, FreezesWhileTheTimeScaleIsZero) {
    SceneHarness h;
    Ref<ParticleSystem> p;
    h.Load([&](Scene& s) { p = s.CreateObject("P").AddBehaviour<ParticleSystem>(); });
    p->startLifetime = 0.2f;
    p->Emit(3);
    h.time().SetTimeScale(0.0f);
    h.StepSeconds(1.0);
    EXPECT_EQ(p->particleCount(), 3);
    h.time().SetTimeScale(1.0f);
    h.StepSeconds(0.3);
    EXPECT_EQ(p->particleCount(), 0);
}

TEST(ParticleSystem, ParticlesAreDrawnWhereTheyAreWithTheirFade) {
    SceneHarness h;
    Ref<ParticleSystem> p;
    h.Load([&](Scene& s) {
        AddCamera(s);
        GameObject& o = s.CreateObject("P");
        o.transform().SetLocalPosition({1, 1, 0});
        p = o.AddBehaviour<ParticleSystem>();
    });
    p->startSpeed = 0.0f;
    p->startSize = 1.0f;
    p->endSizeFactor = 1.0f;
    p->startLifetime = 1.0f;
    p->startColor = Color::green();
    p->Emit(1);
    p->Simulate(0.25f);
    const DrawList list = Build();
    ASSERT_EQ(list.commands.size(), 1u);
    const Box b = Bounds(list, 0);
    EXPECT_NEAR((b.minX + b.maxX) * 0.5f, 640 + kPpu10, 0.05f);
    EXPECT_NEAR((b.minY + b.maxY) * 0.5f, 360 - kPpu10, 0.05f);
    EXPECT_NEAR(b.maxX - b.minX, kPpu10, 0.05f);
    EXPECT_EQ(FirstVertex(list, 0).a, ColorByte(0.75f));
}

// ---------------------------------------------------------------- animator

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.Load([&](Scene& s) {
            GameObject& o = s.CreateObject("Dancer");
            sprite = o.AddBehaviour<SpriteRenderer>();
            anim = o.AddBehaviour<Animator>();
        });
        anim->AddState({"Idle", {{"idle", 1.0f}}, true, "", ""});
        anim->AddState({"Beat", {{"beat0", 0.1f}, {"beat1", 0.1f}}, false, "", ""});
        anim->AddState({"Hit_Left", {{"left", 0.3f}}, false, "", ""});
        anim->AddState({"Run", {{"run0", 0.5f}, {"run1", 0.5f}}, true, "", "Speed"});
        anim->AddTrigger("Beat", "Beat");
        anim->AddTrigger("Hit_Left", "Hit_Left");
        anim->Play("Idle");
    }
    SceneHarness h;
    Ref<SpriteRenderer> sprite;
    Ref<Animator> anim;
};

TEST_F(AnimatorTest, TriggerPlaysAOneShotPoseThenReturnsToTheDefaultState) {
    EXPECT_EQ(sprite->sprite, "idle");
    anim->SetTrigger("Beat");
    anim->Step(0.0f);
    EXPECT_EQ(anim->currentState(), "Beat");
    EXPECT_EQ(sprite->sprite, "beat0");
    anim->Step(0.15f);
    EXPECT_EQ(sprite->sprite, "beat1");
    anim->Step(0.1f);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(sprite->sprite, "idle");
}

TEST_F(AnimatorTest, TwoTriggersInOneFramePlayOneAfterTheOther) {
    anim->SetTrigger("Hit_Left");
    anim->SetTrigger("Beat");
    anim->Step(0.0f);
    EXPECT_EQ(anim->currentState(), "Beat");  // first by declaration
    EXPECT_TRUE(anim->IsTriggerSet("Hit_Left"));
    anim->Step(0.0f);
    EXPECT_EQ(anim->currentState(), "Hit_Left");
    EXPECT_FALSE(anim->IsTriggerSet("Hit_Left"));
    // The same trigger again restarts its state.
    const int entries = anim->stateEntries();
    anim->SetTrigger("Hit_Left");
    anim->Step(0.0f);
    EXPECT_EQ(anim->stateEntries(), entries + 1);
}

TEST_F(AnimatorTest, TriggersWithSourceStatesOnlyLeaveThoseStates) {
    struct Case {
        std::vector<std::string> from;
        const char* start;
        const char* expected;  // state right after the trigger's frame
        bool entered;          // a state was (re)entered
    };
    const Case cases[] = {
        {{"Idle", "Beat"}, "Idle", "Beat", true},
        {{"Idle", "Beat"}, "Beat", "Beat", true},  // restart from a listed state
        {{"Idle", "Beat"}, "Hit_Left", "Hit_Left", false},
        {{"Run"}, "Idle", "Idle", false},
        {{}, "Hit_Left", "Beat", true},  // no list: any state
        {{}, "Run", "Beat", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("from ") + c.start + " with " + std::to_string(c.from.size()) + " sources");
        anim->AddTrigger("Beat", "Beat", c.from);
        anim->Play(c.start);
        const int entries = anim->stateEntries();
        anim->SetTrigger("Beat");
        anim->Step(0.0f);
        EXPECT_EQ(anim->currentState(), c.expected);
        EXPECT_EQ(anim->stateEntries(), entries + (c.entered ? 1 : 0));
        // Consumed either way: a refused trigger does not fire once the state
        // it was refused in has ended.
        EXPECT_FALSE(anim->IsTriggerSet("Beat"));
    }

    // A refused trigger does not hold back the next set trigger of its frame,
    // and the pose it was refused in plays out to the default state.
    anim->AddTrigger("Beat", "Beat", {"Idle", "Beat"});
    anim->Play("Hit_Left");
    anim->Step(0.2f);
    const int entries = anim->stateEntries();
    anim->SetTrigger("Beat");  // declared before Hit_Left
    anim->SetTrigger("Hit_Left");
    anim->Step(0.0f);
    EXPECT_EQ(anim->currentState(), "Hit_Left");
    EXPECT_EQ(anim->stateEntries(), entries + 1);
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.0f);
    anim->SetTrigger("Beat");
    anim->Step(0.2f);
    EXPECT_EQ(anim->currentState(), "Hit_Left");
    anim->Step(0.15f);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(sprite->sprite, "idle");
}

TEST_F(AnimatorTest, UnknownTriggersDoNothingAndFloatsScalePlayback) {
    anim->SetTrigger("Miss_Up");
    anim->Step(0.0f);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_FALSE(anim->IsTriggerSet("Miss_Up"));

    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.0f);
    anim->Play("Run");
    anim->Step(1.0f);  // Speed 0: stands still
    EXPECT_EQ(sprite->sprite, "run0");
    anim->SetFloat("Speed", 2.0f);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 2.0f);
    anim->Step(0.3f);  // 0.6 s of animation
    EXPECT_EQ(sprite->sprite, "run1");
    anim->Step(0.25f);  // 1.1 s: looped back
    EXPECT_EQ(sprite->sprite, "run0");
}

TEST_F(AnimatorTest, ALongFrameDoesNotCutATriggeredPoseShort) {
    // A stalled frame (the engine caps it at a third of a second) in which
    // the trigger comes still shows the whole pose from then on.
    anim->SetTrigger("Hit_Left");
    anim->Step(1.0f / 3.0f);
    EXPECT_EQ(anim->currentState(), "Hit_Left");
    anim->Step(0.2f);
    EXPECT_EQ(anim->currentState(), "Hit_Left");
    anim->Step(0.2f);
    EXPECT_EQ(anim->currentState(), "Idle");
}

TEST_F(AnimatorTest, RunsInTheFrameLoopOnScaledTime) {
    anim->SetTrigger("Hit_Left");
    h.Step();
    EXPECT_EQ(anim->currentState(), "Hit_Left");
    h.time().SetTimeScale(0.0f);
    h.StepSeconds(1.0);
    EXPECT_EQ(anim->currentState(), "Hit_Left");
    h.time().SetTimeScale(1.0f);
    h.StepSeconds(0.4);
    EXPECT_EQ(anim->currentState(), "Idle");
}

}  // namespace
}  // namespace ac
