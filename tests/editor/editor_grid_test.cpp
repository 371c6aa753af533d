// The editor's beat grid and history: tempo in beats per minute over a file
// that keeps seconds per beat, the snap cycle, removal within half a step,
// jumps by beat and measure, clicks on the timeline, and undo and redo.

#include "editor_rig.h"

#include "editor/beat_grid.h"
#include "editor/field_number.h"
#include "platform/render/camera.h"

#include <gmock/gmock.h>

namespace ac::test {
namespace {

using D = Direction;

// A rig at `bpm` on `subdivisions` steps per beat, through the fields.
void SetGrid(EditorRig& rig, float bpm, float subdivisions) {
    rig.field("BPStext").SetText(FieldText(bpm));
    rig.field("SubdivisionsText").SetText(FieldText(subdivisions));
    rig.parameters->SetParameters();
    rig.h.Step();
}

float At(int step, float bpm, float subdivisions) {
    return static_cast<float>(step * StepSeconds(SecondsPerBeatFromBpm(bpm), subdivisions));
}

TEST(BeatGrid, TempoSnapAndReadout) {
    EXPECT_FLOAT_EQ(BpmFromSecondsPerBeat(0.5f), 120.0f);
    EXPECT_FLOAT_EQ(SecondsPerBeatFromBpm(190.0f), 60.0f / 190.0f);
    EXPECT_EQ(SecondsPerBeatFromBpm(0.0f), 0.0f);
    EXPECT_EQ(StepSeconds(0.5f, 0.0f), 0.0);
    EXPECT_EQ(NearestStep(0.3, 0.125), 2);
    EXPECT_EQ(NearestStep(1.0, 0.0), 0);
    // The cycle: 4ths .. 64ths, wrapping; values off it join at the next entry.
    std::vector<std::string> names;
    float snap = 1.0f;
    for (int i = 0; i < 9; ++i, snap = NextSnap(snap, 1)) names.push_back(SnapName(snap));
    EXPECT_EQ(names,
              (std::vector<std::string>{"4ths", "8ths", "12ths", "16ths", "24ths", "32nds", "48ths", "64ths", "4ths"}));
    EXPECT_EQ(NextSnap(1.0f, -1), 16.0f);
    EXPECT_EQ(NextSnap(5.0f, 1), 6.0f);
    EXPECT_EQ(NextSnap(5.0f, -1), 4.0f);
    EXPECT_EQ(SnapName(5.0f), "5 steps per beat");
    // Step 23 on 16ths: beat 5 (measure 2, its second beat) and three steps.
    EXPECT_EQ(CursorReadout(23 * 0.125, 0.5f, 4.0f), "Time 2.875 s | Measure 2 beat 2 +3/4 | 120 BPM | Snap 16ths");
}

TEST(ChartEditorGrid, OnSixteenthsAt190BpmThreeStepsInARowKeepThreeNotes) {
    EditorRig rig;
    SetGrid(rig, 190.0f, 4.0f);  // a step is 0.079 s, less than a tenth of a second
    for (int i = 0; i < 3; ++i) {
        rig.Hold(Key::Alpha1);
        rig.Hold(Key::DownArrow);
    }
    ASSERT_EQ(rig.notes().Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(rig.notes()[static_cast<std::size_t>(i)].SpawnTime, At(i, 190, 4));
    // The file keeps seconds per beat, as the game's beat events read it.
    EXPECT_FLOAT_EQ(rig.editor->CurrentChart->BPS, 60.0f / 190.0f);
    EXPECT_EQ(rig.field("BPStext").text(), "190");
}

TEST(ChartEditorGrid, ASnapChangeKeepsTheCursorsTime) {
    EditorRig rig;
    SetGrid(rig, 120.0f, 2.0f);  // 8ths: 0.25 s a step
    rig.CursorTo(3);             // 0.75 s
    rig.editor->Subdivisions = 4.0f;
    rig.Hold(Key::DownArrow);
    EXPECT_FLOAT_EQ(rig.editor->GetSubdivision(), 0.875f);
    EXPECT_FLOAT_EQ(rig.voxTrack().time(), 0.875f);
    // Tab: a finer snap, shown in the readout; Shift+Tab a coarser one. The
    // time stays, on the nearest step of the new grid.
    rig.Hold(Key::Tab);
    EXPECT_EQ(rig.editor->Subdivisions, 6.0f);
    EXPECT_NEAR(rig.editor->GetSubdivision(), 0.875f, 0.5f / 6.0f / 2.0f + 1e-6f);
    EXPECT_THAT(FindObject("Readout")->GetBehaviour<Text>()->text, ::testing::HasSubstr("Snap 24ths"));
    rig.h.Press(Key::LeftShift);
    rig.Hold(Key::Tab);
    rig.Hold(Key::Tab);
    rig.h.Release(Key::LeftShift);
    rig.h.Step();
    EXPECT_EQ(rig.editor->Subdivisions, 3.0f);
    EXPECT_EQ(rig.editor->CurrentChart->Subdivisions, 3.0f);
    EXPECT_FLOAT_EQ(rig.editor->GetSubdivision(), 5.0f / 6.0f);
    // The field shows the snap, so applying the fields keeps it.
    EXPECT_EQ(rig.field("SubdivisionsText").text(), "3");
    rig.Click(editor_layout::kApplyButton);
    EXPECT_EQ(rig.editor->Subdivisions, 3.0f);
}

struct JumpCase {
    const char* what;
    int from;
    Key key;
    int to;  // steps of 0.125 s; 4 a beat, 16 a measure, 16 the last
};

class Jumps : public ::testing::TestWithParam<JumpCase> {};

TEST_P(Jumps, ArrowsJumpByBeatPagesByMeasure) {
    const JumpCase& c = GetParam();
    EditorRig rig;
    rig.CursorTo(c.from);
    rig.Hold(c.key);
    EXPECT_EQ(rig.editor->step(), c.to);
    EXPECT_FLOAT_EQ(rig.instrumentalTrack().time(), c.to * EditorRig::kStep);
}

INSTANTIATE_TEST_SUITE_P(Cases, Jumps,
                         ::testing::Values(JumpCase{"beat on", 1, Key::RightArrow, 4},
                                           JumpCase{"beat back to its own", 6, Key::LeftArrow, 4},
                                           JumpCase{"beat back from one", 4, Key::LeftArrow, 0},
                                           JumpCase{"measure on", 2, Key::PageDown, 16},
                                           JumpCase{"measure back stops at 0", 5, Key::PageUp, 0},
                                           JumpCase{"end", 3, Key::End, 16}, JumpCase{"home", 9, Key::Home, 0}),
                         [](const auto& info) { return CaseName(info.param.what); });

TEST(ChartEditorGrid, ClickingTheTimelineSeeksAndClickingALanePlaces) {
    EditorRig rig;
    const ChartEditor& e = *rig.editor;
    Ref<Camera> camera = Camera::Main();
    ASSERT_TRUE(camera);
    const auto screen = [&](float x, float seconds) {
        const Vec3 p = camera->WorldToScreenPoint({x, e.HeightOf(seconds), 0.0f});
        return Vec2{p.x, p.y};
    };
    // On the waveform at 1.3 s: the cursor goes to the nearest step, 1.25 s.
    rig.h.Click(screen(e.WaveformSideOffset, 1.3f));
    EXPECT_EQ(rig.editor->step(), 10);
    EXPECT_FLOAT_EQ(rig.instrumentalTrack().time(), 1.25f);
    EXPECT_EQ(rig.notes().Count(), 0);
    // On the Up column at 0.52 s: a note at 0.5 s; again, and it goes.
    const float upX = e.UpArrowPos->transform().position().x;
    rig.h.Click(screen(upX, 0.52f));
    EXPECT_EQ(rig.notes().notes(), (std::vector<Note>{Note{0.5f, D::Up, NoteType::Normal, 0.0f}}));
    rig.h.Click(screen(upX + 0.02f, 0.49f));
    EXPECT_EQ(rig.notes().Count(), 0);
    // Clicks on the panels stay theirs.
    rig.Click(editor_layout::kSaveButton);
    EXPECT_EQ(rig.notes().Count(), 0);
    EXPECT_EQ(rig.editor->step(), 4);
}

TEST(ChartEditorHistory, UndoAndRedoWalkBackAndForthThroughEveryEdit) {
    EditorRig rig;
    rig.Hold(Key::Alpha1);  // Left at 0
    rig.CursorTo(2);
    // A note and its lengthening in one key hold are one step.
    rig.h.Press(Key::Alpha2);
    rig.h.Step();
    rig.Hold(Key::L);
    rig.Hold(Key::L);
    rig.h.Release(Key::Alpha2);
    rig.h.Step();
    ASSERT_EQ(rig.notes().Count(), 2);
    const std::vector<Note> both = rig.notes().notes();

    rig.Chord(Key::LeftControl, Key::Z);
    EXPECT_EQ(rig.notes().notes(), (std::vector<Note>{both[0]}));
    EXPECT_EQ(rig.editor->ChartArrows.size(), 1u);
    rig.Chord(Key::RightControl, Key::Z);
    EXPECT_EQ(rig.notes().Count(), 0);
    rig.Chord(Key::LeftControl, Key::Z);  // nothing more to undo
    EXPECT_EQ(rig.notes().Count(), 0);
    rig.Chord(Key::LeftControl, Key::Y);
    EXPECT_EQ(rig.notes().notes(), (std::vector<Note>{both[0]}));
    // Ctrl+Shift+Z redoes too.
    rig.h.Press(Key::LeftShift);
    rig.Chord(Key::LeftControl, Key::Z);
    rig.h.Release(Key::LeftShift);
    rig.h.Step();
    EXPECT_EQ(rig.notes().notes(), both);
    EXPECT_EQ(rig.editor->ChartArrows.size(), 2u);
    // Z with Control does not scroll.
    EXPECT_EQ(rig.editor->Scroll, 0.0f);

    // A new edit after an undo drops the redo.
    rig.Chord(Key::LeftControl, Key::Z);
    rig.Hold(Key::Alpha4);
    rig.Chord(Key::LeftControl, Key::Y);
    EXPECT_EQ(rig.notes().Count(), 2);
    EXPECT_EQ(rig.notes()[1].Dir, D::Right);
    // A new chart is an edit too.
    rig.Click(editor_layout::kNewButton);
    EXPECT_EQ(rig.notes().Count(), 0);
    EXPECT_TRUE(rig.editor->Undo());
    EXPECT_EQ(rig.notes().Count(), 2);
}

TEST(ChartEditorHistory, ATempoChangeIsUndoneWithTheChartButTheSnapStays) {
    EditorRig rig;
    rig.Hold(Key::Alpha1);
    SetGrid(rig, 190.0f, 4.0f);
    rig.Hold(Key::Tab);  // 24ths
    ASSERT_FLOAT_EQ(rig.editor->BPS, 60.0f / 190.0f);
    EXPECT_TRUE(rig.editor->Undo());
    rig.h.Step();
    EXPECT_FLOAT_EQ(rig.editor->BPS, 0.5f);
    EXPECT_EQ(rig.editor->Subdivisions, 6.0f);
    EXPECT_EQ(rig.notes().Count(), 1);
    EXPECT_EQ(rig.field("BPStext").text(), "120");
    EXPECT_TRUE(rig.editor->Redo());
    rig.h.Step();
    EXPECT_FLOAT_EQ(rig.editor->BPS, 60.0f / 190.0f);
}

TEST(ChartEditorHistory, KeepsAtLeastTwoHundredSteps) {
    EditorRig rig;
    constexpr int kEdits = 260;
    for (int i = 0; i < kEdits; ++i) {
        rig.CursorTo(i % 2);  // back and forth between step 0 and 1
        if (i % 2 == 0) rig.Hold(Key::Home);
        rig.Hold(i % 4 < 2 ? Key::Alpha1 : Key::Alpha3);
    }
    const std::vector<Note> last = rig.notes().notes();
    int undone = 0;
    while (rig.editor->Undo()) ++undone;
    EXPECT_GE(undone, 200);
    EXPECT_EQ(undone, kEdits);
    EXPECT_EQ(rig.notes().Count(), 0);
    while (rig.editor->Redo()) {}
    EXPECT_EQ(rig.notes().notes(), last);
}

}  // namespace
}  // namespace ac::test
