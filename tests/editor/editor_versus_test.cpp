// The versus view: the other side's chart beside the player's, its phrases
// copied over (mirrored, a beat later), and the curve of the versus bar if
// both sides hit every note.

#include "editor_rig.h"

#include "core/content_paths.h"
#include "editor/beat_grid.h"
#include "editor/pattern_ops.h"
#include "editor/versus_view.h"
#include "hud/versus_bar.h"
#include "lanes/player_chart.h"
#include "platform/render/line_renderer.h"
#include "playback/chart_spawner.h"

#include <gmock/gmock.h>

namespace ac::test {
namespace {

using D = Direction;
constexpr Note N(float t, Direction d) { return Note{t, d, NoteType::Normal, 0.0f}; }

TEST(BarSwing, FollowsTheGamesGainPerHitSideBySide) {
    const NoteList opponent{N(1.0f, D::Left), N(2.0f, D::Up)};
    const NoteList player{N(1.5f, D::Down)};
    const std::vector<BarPoint> swing = BarSwing(opponent, player);
    ASSERT_EQ(swing.size(), 4u);
    float bar = 0.5f;
    EXPECT_EQ(swing[0].position, bar);
    bar = BarAfterReport(bar, kBarGainPerHit, 1);
    EXPECT_EQ(swing[1].time, 1.0);
    EXPECT_FLOAT_EQ(swing[1].position, bar);
    EXPECT_GT(bar, 0.5f);  // the opponent's hits push it up
    bar = BarAfterReport(bar, kBarGainPerHit, 0);
    EXPECT_EQ(swing[2].time, 1.5);
    EXPECT_FLOAT_EQ(swing[2].position, bar);
    EXPECT_FLOAT_EQ(swing[3].position, BarAfterReport(bar, kBarGainPerHit, 1));
}

TEST(VersusView, ShowsTheOpponentBesideThePlayerAndCopiesItsPhrases) {
    SceneHarness h(EditorRig::WithGameScenes());
    h.Load(std::string(kChartEditorSceneName));
    h.Step();
    Ref<ChartEditor> editor = h.Find<ChartEditor>();
    Ref<VersusView> view = h.Find<VersusView>();
    ASSERT_TRUE(view);
    h.Tap(Key::V);
    h.Step();
    ASSERT_TRUE(view->shown());
    const std::optional<Chart> left = ChartSpawner::Load(content::LeftChartPath(0));
    ASSERT_TRUE(left && left->Notes.Count() > 0);
    EXPECT_EQ(view->opponent(), left);
    EXPECT_FALSE(FindObject("DebugText"));  // the opponent's lanes stand there

    // The measure of the opponent's first note: copied as it is, then
    // mirrored a beat later.
    const double first = left->Notes[0].SpawnTime;
    editor->SeekTo(first);
    h.Step();
    const double measure = editor->BPS * kBeatsPerMeasure;
    const double from = std::floor(editor->GetSubdivision() / measure + 1e-9) * measure;
    std::vector<Note> phrase;
    for (const Note& n : left->Notes)
        if (n.SpawnTime >= from - 1e-3 && n.SpawnTime < from + measure - 1e-3) phrase.push_back(n);
    ASSERT_FALSE(phrase.empty());
    h.Tap(Key::G);
    h.Step();
    EXPECT_EQ(editor->CurrentChart->Notes.notes(), phrase);
    h.Press(Key::LeftShift);
    h.Press(Key::LeftControl);
    h.Step();
    h.Tap(Key::G);
    h.Step();
    h.Release(Key::LeftShift);
    h.Release(Key::LeftControl);
    h.Step();
    ASSERT_EQ(editor->CurrentChart->Notes.Count(), static_cast<int>(2 * phrase.size()));
    const Note& moved = editor->CurrentChart->Notes[phrase.size()];
    EXPECT_NEAR(moved.SpawnTime, phrase[0].SpawnTime + editor->BPS, 1e-4f);
    EXPECT_EQ(moved.Dir, Mirrored(phrase[0].Dir));
    EXPECT_TRUE(editor->Undo());
    EXPECT_EQ(editor->CurrentChart->Notes.notes(), phrase);
    h.Step();

    // The curve: one point per hit of both sides from an even bar, drawn in
    // view only.
    EXPECT_EQ(view->swing().size(), static_cast<std::size_t>(left->Notes.Count()) + phrase.size() + 1);
    EXPECT_GT(view->Curve->positionCount(), 0);
    h.Tap(Key::V);
    h.Step();
    EXPECT_FALSE(view->shown());
    EXPECT_TRUE(FindObject("DebugText"));
}

}  // namespace
}  // namespace ac::test
