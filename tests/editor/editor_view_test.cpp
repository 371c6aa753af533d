// The editor's view: the wheel zooms about the cursor, scrolling moves by
// time and stays within bounds, the view follows the cursor and the
// playhead, and zoomed in the waveform is rebuilt for the part in view.

#include "editor_rig.h"

#include "platform/render/line_renderer.h"

#include <gmock/gmock.h>

namespace ac::test {
namespace {

float CursorHeight(EditorRig& rig) { return rig.editor->HeightOf(rig.editor->GetSubdivision()); }

void Wheel(EditorRig& rig, float delta, int frames) {
    for (int i = 0; i < frames; ++i) {
        rig.h.input().QueueWheel({0.0f, delta});
        rig.h.Step();
    }
}

TEST(EditorView, TheWheelZoomsAboutTheCursor) {
    EditorRig rig;
    rig.CursorTo(6);  // 0.75 s of 2
    const float before = CursorHeight(rig);
    Wheel(rig, 1.0f, 8);
    EXPECT_NEAR(rig.editor->Zoom, std::pow(1.1f, 8.0f), 1e-3f);
    EXPECT_NEAR(CursorHeight(rig), before, 1e-4f);
    Wheel(rig, -1.0f, 3);
    EXPECT_NEAR(CursorHeight(rig), before, 1e-4f);
    // Zoom stays within its bounds however long the wheel turns.
    Wheel(rig, -1.0f, 200);
    EXPECT_EQ(rig.editor->Zoom, ChartEditor::kMinZoom);
}

class ScrollRate : public ::testing::TestWithParam<int> {};

TEST_P(ScrollRate, ScrollingMovesByTimeAndStaysWithinBounds) {
    HarnessOptions options = EditorRig::WithGameScenes();
    options.fps = GetParam();
    EditorRig rig(options);
    rig.h.Press(Key::S);
    rig.h.StepSeconds(0.1);
    rig.h.Release(Key::S);
    rig.h.Step();
    // 0.01 / 0.1 units per 60th of a second, for a tenth of a second.
    EXPECT_NEAR(rig.editor->Scroll, 0.6f, 0.03f);
    rig.h.Press(Key::Z);
    rig.h.StepSeconds(20.0);
    rig.h.Release(Key::Z);
    rig.h.Step();
    // The song's end stays no higher than half the view above the middle.
    EXPECT_FLOAT_EQ(rig.editor->Scroll, -(rig.editor->Zoom + rig.editor->ViewHalfHeight / 2.0f));
    EXPECT_LE(rig.editor->EndPosition().y, rig.editor->ViewHalfHeight / 2.0f + 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Fps, ScrollRate, ::testing::Values(60, 240));

TEST(EditorView, TheViewFollowsTheCursorAndThePlayhead) {
    EditorRig rig;
    Wheel(rig, 1.0f, 20);  // a 2 s clip 13 units high: a second is 6.7 units
    const float margin = rig.editor->ViewHalfHeight * rig.editor->FollowMargin;
    rig.Hold(Key::End);
    EXPECT_GE(CursorHeight(rig), -margin - 1e-4f);
    EXPECT_LE(CursorHeight(rig), margin + 1e-4f);
    rig.Hold(Key::Home);
    rig.Hold(Key::Space);
    for (int i = 0; i < 12; ++i) {
        rig.h.StepSeconds(0.1);
        const float playhead = rig.editor->HeightOf(rig.voxTrack().time());
        EXPECT_GE(playhead, -margin - 0.2f) << i;
        EXPECT_LE(playhead, margin + 0.2f) << i;
    }
    // Scrolled away by hand, the view stays until the cursor moves.
    rig.Hold(Key::Space);
    const float before = CursorHeight(rig);
    rig.h.Press(Key::S);
    rig.h.StepSeconds(1.0);
    rig.h.Release(Key::S);
    rig.h.Step();
    const float away = CursorHeight(rig);
    EXPECT_GT(away, before + 0.5f);
    rig.h.Step(10);
    EXPECT_FLOAT_EQ(CursorHeight(rig), away);
}

TEST(EditorView, ZoomedInTheWaveformCoversThePartInViewWithAllItsPoints) {
    EditorRig rig;
    // Silent for its first second, loud for the second.
    std::vector<float> samples(16000, 0.0f);
    for (std::size_t i = 8000; i < samples.size(); ++i) samples[i] = (i % 2) ? 0.8f : -0.8f;
    rig.voxTrack().clip = AudioClip::FromSamples("HalfLoud", 1, 8000, std::move(samples));
    rig.editor->CreateWaveform(rig.editor->WaveformSamples, rig.editor->VoxTrack, 0.0f, 1.0f);
    const LineRenderer& wave = *rig.editor->Waveform;
    // Zoomed in on 1.5 s: the points lie in and around the view, and all
    // show the loud half.
    rig.editor->SeekTo(1.5);
    Wheel(rig, 1.0f, 30);
    const auto [from, to] = rig.editor->VisibleSeconds();
    ASSERT_LT(to - from, 0.2);
    rig.h.Step();
    ASSERT_EQ(wave.positionCount(), rig.editor->WaveformSamples);
    EXPECT_GE(wave.GetPosition(0).y, rig.editor->HeightOf(static_cast<float>(from)) - 1e-3f);
    EXPECT_LE(wave.GetPosition(wave.positionCount() - 1).y, rig.editor->HeightOf(static_cast<float>(to)) + 1e-3f);
    // No more than a few views' worth: the points stay dense.
    EXPECT_LE(wave.GetPosition(0).y - wave.GetPosition(wave.positionCount() - 1).y, 8.0f * rig.editor->ViewHalfHeight);
    EXPECT_FLOAT_EQ(wave.widthCurve.Evaluate(0.5f), 0.8f);
    // At 0.5 s, in the silent half: rebuilt as the view moved there.
    rig.editor->SeekTo(0.5);
    rig.h.Step();
    rig.h.Step();
    EXPECT_FLOAT_EQ(wave.widthCurve.Evaluate(0.5f), 0.0f);
    // The whole song in view again: the whole song's waveform.
    Wheel(rig, -1.0f, 40);
    rig.h.Step();
    EXPECT_FLOAT_EQ(wave.widthCurve.Evaluate(0.25f), 0.0f);
    EXPECT_FLOAT_EQ(wave.widthCurve.Evaluate(0.75f), 0.8f);
}

}  // namespace
}  // namespace ac::test
