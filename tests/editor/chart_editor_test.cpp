// The chart editor on its real scene: placing, toggling and lengthening
// notes from the keyboard, the cursor and its bounds, playback with the
// vocal track as the clock, and where markers land on the timeline.

#include "editor_rig.h"

#include "core/lane_speed.h"
#include "settings/volume_control.h"

#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"

#include <gmock/gmock.h>

namespace ac::test {
namespace {

// A chart the test writes straight into the editor, markers rebuilt.
void SetNotes(EditorRig& rig, std::initializer_list<Note> notes) {
    rig.editor->DeleteAndCreateNewChart(Chart{rig.editor->BPS, rig.editor->Subdivisions, NoteList(notes)});
    rig.parameters->ResetChartPosition();
}

struct ToggleCase {
    const char* what;
    std::vector<Note> before;
    int cursorStep;  // 0.125 s each
    Key key;
    std::vector<Note> after;
};

class Toggle : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(Toggle, ANumberKeyRemovesTheFirstNoteOfItsLaneWithinHalfAStepOrAddsOne) {
    const ToggleCase& c = GetParam();
    EditorRig rig;
    rig.editor->DeleteAndCreateNewChart(Chart{0.5f, 4.0f, {}});
    for (const Note& n : c.before) rig.editor->CurrentChart->Notes.Add(n);
    rig.parameters->ResetChartPosition();
    rig.CursorTo(c.cursorStep);
    rig.Hold(c.key);
    EXPECT_EQ(rig.notes().notes(), c.after);
    EXPECT_EQ(rig.editor->ChartArrows.size(), c.after.size());
}

constexpr Note N(float t, Direction d) { return Note{t, d, NoteType::Normal, 0.0f}; }
// A hold one grid step long, in the trail unit the game plays (lane speed x seconds).
constexpr float kOneStepHold = static_cast<float>(static_cast<double>(EditorRig::kStep)) * kNotesSpeed;
constexpr Note T(float t, Direction d, float len) { return Note{t, d, NoteType::Trail, len}; }
using D = Direction;

INSTANTIATE_TEST_SUITE_P(
    Cases, Toggle,
    ::testing::Values(
        ToggleCase{"empty lane", {}, 4, Key::Alpha1, {N(0.5f, D::Left)}},
        ToggleCase{"same time", {N(0.5f, D::Left)}, 4, Key::Alpha1, {}},
        ToggleCase{"just inside", {N(0.44f, D::Left)}, 4, Key::Alpha1, {}},
        ToggleCase{"half a step away", {N(0.5625f, D::Left)}, 4, Key::Alpha1, {N(0.5625f, D::Left), N(0.5f, D::Left)}},
        ToggleCase{"a trail note too", {T(0.55f, D::Left, 0.3f)}, 4, Key::Alpha1, {}},
        ToggleCase{"outside", {N(0.65f, D::Left)}, 4, Key::Alpha1, {N(0.65f, D::Left), N(0.5f, D::Left)}},
        ToggleCase{"other lane", {N(0.5f, D::Up)}, 4, Key::Alpha1, {N(0.5f, D::Up), N(0.5f, D::Left)}},
        ToggleCase{
            "first in list order", {N(0.55f, D::Right), N(0.45f, D::Right)}, 4, Key::Alpha4, {N(0.45f, D::Right)}}),
    [](const auto& info) { return CaseName(info.param.what); });

struct HeldKeysCase {
    std::vector<Key> keys;
    Direction lane;
};

class HeldKeys : public ::testing::TestWithParam<HeldKeysCase> {};

TEST_P(HeldKeys, TheFirstHeldNumberKeyInOrderWins) {
    EditorRig rig;
    rig.CursorTo(2);
    for (Key k : GetParam().keys) rig.h.Press(k);
    rig.h.Step(5);
    for (Key k : GetParam().keys) rig.h.Release(k);
    rig.h.Step();
    EXPECT_EQ(rig.notes().notes(), (std::vector<Note>{N(0.25f, GetParam().lane)}));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldKeys,
                         ::testing::Values(HeldKeysCase{{Key::Alpha1, Key::Alpha3}, D::Left},
                                           HeldKeysCase{{Key::Alpha3, Key::Alpha2}, D::Down},
                                           HeldKeysCase{{Key::Alpha4, Key::Alpha3}, D::Up},
                                           HeldKeysCase{{Key::Alpha4}, D::Right}));

TEST(ChartEditor, SwitchingNumberKeysWithoutALetGoContinuesTheHold) {
    EditorRig rig;
    rig.h.Press(Key::Alpha1);
    rig.h.Step();
    rig.h.Press(Key::Alpha2);
    rig.h.Release(Key::Alpha1);
    rig.h.Step();
    rig.Hold(Key::L);  // acts on the new lane
    rig.h.Release(Key::Alpha2);
    rig.h.Step();
    EXPECT_EQ(rig.notes().notes(), (std::vector<Note>{N(0.0f, D::Left), T(0.0f, D::Down, kOneStepHold)}));
}

struct TrailCase {
    std::string presses;  // 'O' and 'L' in order, while 3 is held
    int steps;            // the hold's length in grid steps; 0 leaves a plain note
};

class Trails : public ::testing::TestWithParam<TrailCase> {};

TEST_P(Trails, OAndLMakeTheLanesNoteAtTheCursorAHoldOfWholeGridStepsNeverBelowZero) {
    EditorRig rig;  // one grid step per press
    rig.CursorTo(3);
    rig.h.Press(Key::Alpha3);
    rig.h.Step();
    for (char p : GetParam().presses) rig.Hold(p == 'O' ? Key::O : Key::L);
    rig.h.Release(Key::Alpha3);
    rig.h.Step();
    ASSERT_EQ(rig.notes().Count(), 1);
    const Note& note = rig.notes()[0];
    const int steps = GetParam().steps;
    EXPECT_EQ(note.Type, steps > 0 ? NoteType::Trail : NoteType::Normal);
    EXPECT_EQ(note.Dir, D::Up);
    EXPECT_FLOAT_EQ(note.SpawnTime, 0.375f);
    EXPECT_NEAR(note.TrailLenght, static_cast<float>(steps) * kOneStepHold, 1e-6f);
    // The hold is over: the next press of 3 toggles the note away.
    rig.Hold(Key::Alpha3);
    EXPECT_EQ(rig.notes().Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Trails,
                         ::testing::Values(TrailCase{"LL", 2}, TrailCase{"OOOL", 1}, TrailCase{"LLO", 1},
                                           TrailCase{"LO", 0}, TrailCase{"O", 0}));

TEST(ChartEditor, TheHoldStepCountsGridSteps) {
    EditorRig rig;
    rig.editor->TrailCreationStep = 3.0f;
    rig.h.Press(Key::Alpha2);
    rig.h.Step();
    rig.Hold(Key::L);
    EXPECT_FLOAT_EQ(rig.notes()[0].TrailLenght, 3.0f * kOneStepHold);
}

struct CursorCase {
    const char* what;
    int startStep;
    Key key;
    double seconds;  // held
    int step;
};

class Cursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(Cursor, ArrowKeysMoveTheCursorInStepsWithinTheVocalClipAndSeekBothTracks) {
    const CursorCase& c = GetParam();
    EditorRig rig;
    rig.CursorTo(c.startStep);
    rig.h.Press(c.key);
    rig.h.StepSeconds(c.seconds);
    EXPECT_EQ(rig.editor->step(), c.step);
    EXPECT_FLOAT_EQ(rig.voxTrack().time(), c.step * EditorRig::kStep);
    EXPECT_FLOAT_EQ(rig.instrumentalTrack().time(), c.step * EditorRig::kStep);
    rig.h.Release(c.key);
    rig.h.Step();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Cursor,
    ::testing::Values(CursorCase{"one step at once", 0, Key::DownArrow, 0.1, 1},
                      CursorCase{"no repeat before half a second", 0, Key::DownArrow, 0.45, 1},
                      CursorCase{"then two steps each 0.05 s", 0, Key::DownArrow, 0.6, 5},
                      CursorCase{"back", 5, Key::UpArrow, 0.1, 4}, CursorCase{"stops at 0", 0, Key::UpArrow, 1.0, 0},
                      CursorCase{"stops at the last step in the clip", 14, Key::DownArrow, 2.0, 16}),
    [](const auto& info) { return CaseName(info.param.what); });

TEST(ChartEditor, ANoteKeyDuringPlaybackLandsOnThePlayheadAndBothTracksPlayOnTogether) {
    EditorRig rig;
    rig.CursorTo(2);
    rig.Hold(Key::Space);
    EXPECT_TRUE(rig.voxTrack().isPlaying());
    EXPECT_TRUE(rig.instrumentalTrack().isPlaying());
    rig.h.StepSeconds(1.0);
    const float played = rig.instrumentalTrack().time();
    EXPECT_NEAR(played, 0.25f + 1.0f, 0.05f);

    rig.h.Press(Key::Alpha4);
    rig.h.Step();
    // The note lands on the step under the playhead; neither track jumps,
    // and they are never heard apart.
    ASSERT_EQ(rig.notes().Count(), 1);
    EXPECT_NEAR(rig.notes()[0].SpawnTime, played, EditorRig::kStep / 2 + 0.02f);
    EXPECT_FLOAT_EQ(std::fmod(rig.notes()[0].SpawnTime, EditorRig::kStep), 0.0f);
    EXPECT_GT(rig.voxTrack().time(), played);
    EXPECT_NEAR(rig.voxTrack().time(), rig.instrumentalTrack().time(), 0.02f);
    rig.h.Release(Key::Alpha4);
    rig.h.Step(12);
    EXPECT_NEAR(rig.voxTrack().time(), rig.instrumentalTrack().time(), 0.02f);
}

TEST(ChartEditor, AHoldMadeWhilePlayingGrowsFromWhereItsKeyWentDown) {
    EditorRig rig;
    rig.Hold(Key::Space);
    rig.h.StepSeconds(0.5);
    rig.h.Press(Key::Alpha3);
    rig.h.Step();
    const float at = rig.notes()[0].SpawnTime;
    rig.h.StepSeconds(0.4);  // the playhead is three steps on
    rig.Hold(Key::L);
    rig.Hold(Key::L);
    rig.h.Release(Key::Alpha3);
    rig.h.Step();
    EXPECT_EQ(rig.notes().notes(), (std::vector<Note>{T(at, D::Up, 2.0f * kOneStepHold)}));
}

TEST(ChartEditor, APauseLeavesTheCursorWhereTheMusicStopped) {
    EditorRig rig;
    rig.CursorTo(2);
    rig.Hold(Key::Space);
    rig.h.StepSeconds(1.0);
    rig.Hold(Key::Space);
    EXPECT_FALSE(rig.voxTrack().isPlaying());
    EXPECT_FALSE(rig.instrumentalTrack().isPlaying());
    // About 1.25 s played: the cursor is on the nearest step, and both
    // tracks wait there.
    const int stoppedAt = rig.editor->step();
    EXPECT_NEAR(stoppedAt * EditorRig::kStep, 1.25f + 2.0f / 60.0f, EditorRig::kStep / 2 + 0.02f);
    EXPECT_FLOAT_EQ(rig.voxTrack().time(), stoppedAt * EditorRig::kStep);
    EXPECT_FLOAT_EQ(rig.instrumentalTrack().time(), rig.voxTrack().time());
    // A note key places there, and nothing jumps back to where play began.
    rig.Hold(Key::Alpha1);
    EXPECT_EQ(rig.notes().notes(), (std::vector<Note>{N(stoppedAt * EditorRig::kStep, D::Left)}));
    EXPECT_FLOAT_EQ(rig.voxTrack().time(), stoppedAt * EditorRig::kStep);
    EXPECT_FLOAT_EQ(rig.instrumentalTrack().time(), stoppedAt * EditorRig::kStep);
}

TEST(ChartEditor, HoldingPPausesWhilePlaying) {
    EditorRig rig;
    rig.Hold(Key::Space);
    rig.h.StepSeconds(0.5);
    rig.Hold(Key::P);
    EXPECT_FALSE(rig.voxTrack().isPlaying());
    EXPECT_FLOAT_EQ(rig.instrumentalTrack().time(), rig.voxTrack().time());
}

TEST(ChartEditor, MarkersSitAtTheirLaneAndTimeAndNotesPastTheClipAtTheBottom) {
    EditorRig rig;
    SetNotes(rig, {N(0.0f, D::Left), N(1.0f, D::Up), N(5.0f, D::Right), T(1.5f, D::Down, 3.0f)});
    rig.h.Step();
    const ChartEditor& e = *rig.editor;
    ASSERT_EQ(e.ChartArrows.size(), 4u);
    const auto at = [&](std::size_t i) { return e.ChartArrows[i]->transform().position(); };
    const float top = e.StartPosition().y, bottom = e.EndPosition().y;
    EXPECT_FLOAT_EQ(top, 1.0f);
    EXPECT_FLOAT_EQ(bottom, -1.0f);
    EXPECT_FLOAT_EQ(at(0).x, e.LeftArrowPos->transform().position().x);
    EXPECT_FLOAT_EQ(at(0).y, top);
    EXPECT_FLOAT_EQ(at(0).z, -1.0f);
    EXPECT_FLOAT_EQ(at(1).x, e.UpArrowPos->transform().position().x);
    EXPECT_FLOAT_EQ(at(1).y, 0.0f);
    EXPECT_FLOAT_EQ(at(2).y, bottom);  // 5 s on a 2 s clip
    // Markers turn by lane; only trail notes show their line, which runs
    // TrailLenght / 0.7 seconds on (as long as the hold plays), clamped to
    // the timeline.
    EXPECT_FLOAT_EQ(e.ChartArrows[1]->transform().localEulerAngles().z, 90.0f);
    EXPECT_FALSE(e.ChartArrows[0]->GetBehaviour<LineRenderer>()->enabled());
    auto trail = e.ChartArrows[3]->GetBehaviour<LineRenderer>();
    ASSERT_TRUE(trail->enabled());
    ASSERT_EQ(trail->positionCount(), 2);
    EXPECT_FLOAT_EQ(trail->GetPosition(0).y, -0.5f);
    EXPECT_FLOAT_EQ(trail->GetPosition(1).y, bottom);
    EXPECT_EQ(e.ChartArrows[3]->GetBehaviour<SpriteRenderer>()->sortingOrder, 103);
}

TEST(ChartEditor, HoldsAreDrawnAsLongAsTheyPlayAndNeverBackwards) {
    EditorRig rig;
    // 0.35 trail units last 0.5 s at the lane speed; a negative length (an
    // old file) draws no trail at all.
    SetNotes(rig, {T(0.5f, D::Down, 0.35f), T(1.0f, D::Up, -0.5f)});
    rig.h.Step();
    const ChartEditor& e = *rig.editor;
    ASSERT_EQ(e.ChartArrows.size(), 2u);
    auto hold = e.ChartArrows[0]->GetBehaviour<LineRenderer>();
    EXPECT_FLOAT_EQ(hold->GetPosition(0).y, e.HeightOf(0.5f));
    EXPECT_NEAR(hold->GetPosition(1).y, e.HeightOf(1.0f), 1e-5f);
    auto backwards = e.ChartArrows[1]->GetBehaviour<LineRenderer>();
    EXPECT_FLOAT_EQ(backwards->GetPosition(1).y, backwards->GetPosition(0).y);
}

TEST(ChartEditor, MarkerAnglesByDirection) {
    EXPECT_EQ(NoteAngle(D::Up), 90.0f);
    EXPECT_EQ(NoteAngle(D::Down), -90.0f);
    EXPECT_EQ(NoteAngle(D::Left), 180.0f);
    EXPECT_EQ(NoteAngle(D::Right), 0.0f);
    EXPECT_EQ(NoteAngle(static_cast<Direction>(7)), 180.0f);
}

TEST(ChartEditor, ZoomAndScrollAreFreeUntilTheWaveformIsRebuilt) {
    EditorRig rig;
    for (int i = 0; i < 10; ++i) {
        rig.h.input().QueueWheel({0.0f, 1.0f});
        rig.h.Step();
    }
    EXPECT_NEAR(rig.editor->Zoom, std::pow(1.1f, 10.0f), 1e-3f);
    rig.h.Press(Key::S);
    rig.h.StepSeconds(2.0);
    rig.h.Release(Key::S);
    rig.h.Step();
    EXPECT_GT(rig.editor->Scroll, 1.0f);
    rig.editor->CreateWaveform(rig.editor->WaveformSamples, rig.editor->VoxTrack, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(rig.editor->Zoom, 1.0f);
    EXPECT_FLOAT_EQ(rig.editor->Scroll, 1.0f);
    EXPECT_EQ(rig.editor->ChartBackground->textureScale.y, 1.0f);
    EXPECT_EQ(rig.editor->ChartBackground->textureOffset.y, 1.0f);
}

TEST(ChartEditor, WaveformFollowsTheLoudnessOfTheVocalClip) {
    EditorRig rig;
    // A clip silent in its first half and loud in its second.
    std::vector<float> samples(16000, 0.0f);
    for (std::size_t i = 8000; i < samples.size(); ++i) samples[i] = (i % 2) ? 0.8f : -0.8f;
    rig.editor->VoxTrack->clip = AudioClip::FromSamples("HalfLoud", 1, 8000, std::move(samples));
    rig.editor->CreateWaveform(8, rig.editor->VoxTrack, 0.0f, 1.0f);
    const LineRenderer& wave = *rig.editor->Waveform;
    ASSERT_EQ(wave.positionCount(), 8);
    EXPECT_FLOAT_EQ(wave.widthCurve.Evaluate(0.25f), 0.0f);
    EXPECT_FLOAT_EQ(wave.widthCurve.Evaluate(0.75f), 0.8f);
    // A clip shorter than the loudness window counts the rest as silence.
    rig.editor->VoxTrack->clip = AudioClip::FromSamples("Tiny", 1, 8000, std::vector<float>(10, 1.0f));
    rig.editor->CreateWaveform(4, rig.editor->VoxTrack, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(rig.editor->Waveform->widthCurve.Evaluate(0.0f), 0.5f);
}

TEST(ChartEditor, KeysTypedIntoATextFieldNeitherPlaceNotesNorMoveTheCursor) {
    EditorRig rig;
    Ref<VolumeControl> volume = rig.h.Find<VolumeControl>();
    ASSERT_TRUE(volume);
    const float volumeBefore = volume->volume();
    rig.Click(editor_layout::kFileNameField);
    ASSERT_TRUE(rig.field("TextBox").isFocused());
    rig.h.input().QueueText("1");
    rig.Hold(Key::Alpha1);
    // The volume keys 8 and 9 are digits too: typed, they stay text.
    rig.Hold(Key::Alpha9);
    rig.Hold(Key::Alpha8);
    EXPECT_EQ(volume->volume(), volumeBefore);
    rig.Hold(Key::DownArrow, 80);
    rig.Hold(Key::Space);
    EXPECT_EQ(rig.notes().Count(), 0);
    EXPECT_EQ(rig.editor->step(), 0);
    EXPECT_FALSE(rig.voxTrack().isPlaying());
    EXPECT_EQ(rig.field("TextBox").text(), "1");
    // Enter ends the edit; the keys belong to the editor again.
    rig.Hold(Key::Return);
    rig.Hold(Key::Alpha1);
    EXPECT_EQ(rig.notes().Count(), 1);
}

TEST(ChartEditor, RebuildsReuseTheirMarkers) {
    EditorRig rig;
    for (int i = 0; i < 6; ++i) {
        rig.CursorTo(1);
        rig.Hold(Key::Alpha2);
    }
    EXPECT_EQ(rig.notes().Count(), 6);
    rig.editor->DeleteChart();
    rig.h.Step();
    EXPECT_TRUE(rig.editor->ChartArrows.empty());
    EXPECT_EQ(rig.editor->markerPoolSize(), 6u);
    const std::size_t objects = rig.h.scenes().current().objectCount();
    rig.Hold(Key::Alpha2);
    EXPECT_EQ(rig.h.scenes().current().objectCount(), objects);
    ASSERT_EQ(rig.editor->ChartArrows.size(), 1u);
    EXPECT_TRUE(rig.editor->ChartArrows[0]->activeSelf());
    int shown = 0;
    for (const auto& m : FindBehaviours<SpriteRenderer>()) shown += m->gameObject().name() == "ChartArrowObj(Clone)";
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace ac::test
