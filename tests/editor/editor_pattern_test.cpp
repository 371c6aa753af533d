// Pattern tools and the spacing check: a range selected with Shift and the
// cursor, copied, cut, pasted at the cursor, mirrored, moved by a step and
// removed, each one step of the history; notes closer than the game's
// spacing rules allow drawn as faults.

#include "editor_rig.h"

#include "editor/pattern_ops.h"
#include "editor/spacing_check.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"

#include <gmock/gmock.h>

namespace ac::test {
namespace {

using D = Direction;
constexpr Note N(float t, Direction d) { return Note{t, d, NoteType::Normal, 0.0f}; }
constexpr Note T(float t, Direction d, float len) { return Note{t, d, NoteType::Trail, len}; }

// Steps 2..4 (0.25 .. 0.5 s) selected with Shift+Down from step 2.
void SelectTwoToFour(EditorRig& rig) {
    rig.CursorTo(2);
    rig.h.Press(Key::LeftShift);
    rig.h.Step();
    rig.Hold(Key::DownArrow);
    rig.Hold(Key::DownArrow);
    rig.h.Release(Key::LeftShift);
    rig.h.Step();
}

TEST(PatternTools, CopyPasteMirrorMoveAndDeleteTheSelectedRange) {
    EditorRig rig;
    rig.SetNotes({N(0.0f, D::Up), N(0.25f, D::Left), N(0.5f, D::Down), N(1.0f, D::Right)});
    SelectTwoToFour(rig);
    ASSERT_TRUE(rig.editor->selection());
    EXPECT_FLOAT_EQ(rig.editor->selection()->first, 0.25f);
    EXPECT_FLOAT_EQ(rig.editor->selection()->second, 0.5f);
    // Selected markers are drawn in the selection's colour.
    EXPECT_EQ(rig.editor->ChartArrows[1]->GetBehaviour<SpriteRenderer>()->color, rig.editor->SelectedColor);
    EXPECT_EQ(rig.editor->ChartArrows[0]->GetBehaviour<SpriteRenderer>()->color, rig.editor->MarkerColor);

    rig.Chord(Key::LeftControl, Key::C);
    EXPECT_EQ(rig.editor->clipboard(), (std::vector<Note>{N(0.0f, D::Left), N(0.25f, D::Down)}));
    rig.Hold(Key::M);
    EXPECT_EQ(rig.notes()[1].Dir, D::Right);
    EXPECT_EQ(rig.notes()[2].Dir, D::Up);
    // Moved a step later, the selection with them.
    rig.Chord(Key::LeftControl, Key::DownArrow);
    EXPECT_FLOAT_EQ(rig.notes()[1].SpawnTime, 0.375f);
    EXPECT_FLOAT_EQ(rig.notes()[2].SpawnTime, 0.625f);
    EXPECT_FLOAT_EQ(rig.editor->selection()->first, 0.375f);
    EXPECT_EQ(rig.editor->step(), 4);  // the cursor stays
    rig.Hold(Key::Delete);
    EXPECT_EQ(rig.notes().notes(), (std::vector<Note>{N(0.0f, D::Up), N(1.0f, D::Right)}));
    // A plain move clears the selection; the paste lands at the cursor.
    rig.Hold(Key::DownArrow);
    EXPECT_FALSE(rig.editor->selection());
    rig.Hold(Key::End);
    rig.Hold(Key::UpArrow);  // 1.875 s
    rig.Chord(Key::LeftControl, Key::V);
    EXPECT_EQ(rig.notes().notes(),
              (std::vector<Note>{N(0.0f, D::Up), N(1.0f, D::Right), N(1.875f, D::Left), N(2.125f, D::Down)}));
    // Each was one step of the history: paste, delete, move, mirror.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(rig.editor->Undo());
    EXPECT_EQ(rig.notes().notes(),
              (std::vector<Note>{N(0.0f, D::Up), N(0.25f, D::Left), N(0.5f, D::Down), N(1.0f, D::Right)}));
}

TEST(PatternTools, ADragOnTheWaveformSelectsTheRangeItCovers) {
    EditorRig rig;
    rig.SetNotes({N(0.25f, D::Left), N(0.5f, D::Down), N(1.5f, D::Up)});
    const ChartEditor& e = *rig.editor;
    Ref<Camera> camera = Camera::Main();
    const auto screen = [&](float seconds) {
        const Vec3 p = camera->WorldToScreenPoint({e.WaveformSideOffset, e.HeightOf(seconds), 0.0f});
        return Vec2{p.x, p.y};
    };
    rig.h.PointerDown(screen(0.2f));
    rig.h.Step();
    rig.h.input().QueuePointer(PointerEvent::Type::Move, screen(0.45f));
    rig.h.Step();
    rig.h.input().QueuePointer(PointerEvent::Type::Move, screen(0.8f));
    rig.h.Step();
    rig.h.PointerUp(screen(0.8f));
    rig.h.Step();
    ASSERT_TRUE(rig.editor->selection());
    EXPECT_FLOAT_EQ(rig.editor->selection()->first, 0.25f);
    EXPECT_FLOAT_EQ(rig.editor->selection()->second, 0.75f);
    rig.Hold(Key::Delete);
    EXPECT_EQ(rig.notes().notes(), (std::vector<Note>{N(1.5f, D::Up)}));
    // Moving the mouse with no button down leaves the selection as it is.
    rig.h.input().QueuePointer(PointerEvent::Type::Move, screen(1.8f));
    rig.h.Step();
    ASSERT_TRUE(rig.editor->selection());
    EXPECT_FLOAT_EQ(rig.editor->selection()->second, 0.75f);
}

TEST(PatternTools, CutTakesTheNotesAwayAndPasteSkipsNotesAlreadyThere) {
    EditorRig rig;
    rig.SetNotes({N(0.25f, D::Left), N(0.5f, D::Down)});
    SelectTwoToFour(rig);
    rig.Chord(Key::LeftControl, Key::X);
    EXPECT_EQ(rig.notes().Count(), 0);
    rig.Hold(Key::Home);
    rig.Hold(Key::DownArrow);
    rig.Hold(Key::DownArrow);
    rig.Chord(Key::LeftControl, Key::V);
    rig.Chord(Key::LeftControl, Key::V);  // again: nothing doubles
    EXPECT_EQ(rig.notes().notes(), (std::vector<Note>{N(0.25f, D::Left), N(0.5f, D::Down)}));
}

struct SpacingCase {
    const char* what;
    std::vector<Note> notes;
    std::vector<bool> faults;
};

class Spacing : public ::testing::TestWithParam<SpacingCase> {};

TEST_P(Spacing, NotesBreakingTheGamesSpacingRulesAreFound) {
    NoteList notes;
    for (const Note& n : GetParam().notes) notes.Add(n);
    EXPECT_EQ(SpacingFaults(notes), GetParam().faults);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Spacing,
    ::testing::Values(SpacingCase{"apart", {N(0.0f, D::Left), N(0.31f, D::Left)}, {false, false}},
                      SpacingCase{"too close", {N(0.0f, D::Left), N(0.29f, D::Left)}, {true, true}},
                      SpacingCase{"other lanes", {N(0.0f, D::Left), N(0.1f, D::Up)}, {false, false}},
                      SpacingCase{
                          "out of order", {N(1.0f, D::Up), N(0.0f, D::Up), N(0.8f, D::Up)}, {true, false, true}},
                      // A hold of 0.7 units lasts 1 s: the next head needs 0.243 s after its end.
                      SpacingCase{"soon after a hold", {T(0.0f, D::Down, 0.7f), N(1.2f, D::Down)}, {false, true}},
                      SpacingCase{"well after a hold", {T(0.0f, D::Down, 0.7f), N(1.3f, D::Down)}, {false, false}},
                      SpacingCase{"inside a hold", {T(0.0f, D::Down, 0.7f), N(0.6f, D::Down)}, {false, true}}),
    [](const auto& info) { return CaseName(info.param.what); });

TEST(PatternTools, TheSpacingCheckMarksOffendingNotesAndFollowsEdits) {
    EditorRig rig;
    rig.SetNotes({N(0.0f, D::Left), N(0.25f, D::Left), N(1.0f, D::Left)});
    rig.Hold(Key::K);
    ASSERT_TRUE(rig.editor->CheckSpacing);
    EXPECT_EQ(rig.editor->spacingFaults(), 2);
    EXPECT_EQ(rig.editor->ChartArrows[0]->GetBehaviour<SpriteRenderer>()->color, rig.editor->FaultColor);
    EXPECT_EQ(rig.editor->ChartArrows[2]->GetBehaviour<SpriteRenderer>()->color, rig.editor->MarkerColor);
    EXPECT_THAT(FindObject("Readout")->GetBehaviour<Text>()->text, ::testing::HasSubstr("2 too close"));
    // Removing the second note at 0.25 s mends it.
    rig.CursorTo(2);
    rig.Hold(Key::Alpha1);
    EXPECT_EQ(rig.editor->spacingFaults(), 0);
    rig.Hold(Key::K);
    EXPECT_FALSE(rig.editor->CheckSpacing);
}

}  // namespace
}  // namespace ac::test
