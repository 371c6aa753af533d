/*
 * Shows the other side's chart beside the edited one, with a curve of how the bar would swing if
 * every note of both were hit. Toggle loads the opponent's chart and switches the surrounding
 * objects; Place then redraws markers and curve each frame from that loaded copy. CopyPhrase
 * brings a stretch of it into the edited chart. The curve is cached against the editor's change
 * count.
 */
#include "editor/versus_view.h"

#include "core/content_paths.h"
#include "core/lane_speed.h"
#include "editor/beat_grid.h"
#include "editor/chart_editor.h"
#include "editor/pattern_ops.h"
#include "editor/save_load_chart_button.h"
#include "hud/versus_bar.h"
#include "lanes/player_chart.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/object.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_system.h"
#include "playback/chart_spawner.h"

#include <algorithm>
#include <cmath>

namespace ac {

namespace {

// The column of a lane, left to right as on screen.
std::size_t LaneColumn(Direction dir) {
    // The result indexes OpponentLaneX, so it follows the screen order and not the enum's values.
    switch (dir) {
        case Direction::Left: return 0;
        case Direction::Down: return 1;
        case Direction::Up: return 2;
        case Direction::Right: return 3;
    }
    return 0;
}

}  // namespace

std::vector<BarPoint> BarSwing(const NoteList& opponent, const NoteList& player) {
    struct Hit {
        double time;
        int id;  // the lane controller's ID: 1 the opponent's, 0 the player's
    };
    std::vector<Hit> hits;
    for (const Note& n : opponent) hits.push_back({n.SpawnTime, 1});
    for (const Note& n : player) hits.push_back({n.SpawnTime, 0});
    // The stable sort keeps the opponent's hit ahead of the player's when both fall at the same
    // time, since the opponent's were pushed first.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.time < b.time; });
    std::vector<BarPoint> out;
    out.reserve(hits.size() + 1);
    float bar = 0.5f;
    // The curve starts from the middle at time zero, so even two empty charts give one point.
    out.push_back({0.0, bar});
    for (const Hit& h : hits) {
        bar = BarAfterReport(bar, kBarGainPerHit, h.id);
        out.push_back({h.time, bar});
    }
    return out;
}

// The opponent is read from its file when the view opens, so a new name in the text box takes
// effect only after closing and reopening. Without a song or a chart file there is no opponent,
// but the view still opens.
void VersusView::Toggle() {
    shown_ = !shown_;
    if (shown_ && Editor) {
        const int song = Editor->SongOfTracks();
        const std::string name = SaveLoad && SaveLoad->TextBox ? SaveLoad->TextBox->text() : std::string();
        const int difficulty =
            name.find("-hard") != std::string::npos ? content::kDifficultyHard : content::kDifficultyNormal;
        editingLeft_ = name.find("-left") != std::string::npos;
        const std::string other = song < 0       ? std::string()
                                  : editingLeft_ ? content::RightChartPath(song, difficulty)
                                                 : content::LeftChartPath(song, difficulty);
        opponent_ = other.empty() ? std::nullopt : ChartSpawner::Load(other);
        // Stands for no real change count, so the next Place rebuilds the swing for the newly
        // loaded opponent.
        swungAt_ = ~std::uint64_t{0};
    }
    for (const Ref<GameObject>& o : HideWhileShown)
        if (o) o->SetActive(!shown_);
    for (const Ref<GameObject>& o : ShowWhileShown)
        if (o) o->SetActive(shown_);
    if (!shown_) {
        for (Marker& m : pool_)
            if (m.object) m.object->SetActive(false);
        placed_ = 0;
    }
}

// Takes the selection, or else the current measure, and widens it by half a step at each end to
// catch notes slightly off the grid. Returns the number of notes added, which leaves out those
// whose lane was already taken.
int VersusView::CopyPhrase(bool mirrored, bool beatLater) {
    if (!Editor || !Editor->CurrentChart || !opponent_) return 0;
    ChartEditor& editor = *Editor;
    const double half = editor.StepLength() / 2.0;
    double from = 0.0, to = 0.0;
    if (const auto selection = editor.selection()) {
        from = selection->first;
        to = selection->second;
    } else {
        // The measure the cursor stands in.
        const double measure = static_cast<double>(editor.BPS) * kBeatsPerMeasure;
        if (!(measure > 0.0)) return 0;
        // BPS serves as the length of a beat in seconds here. The small addend keeps a cursor on a
        // measure line in that measure: a quotient of 1.9999999999 counts as 2.
        from = std::floor(editor.GetSubdivision() / measure + 1e-9) * measure;
        // Ends on the measure's last step: with a 2 s measure from 2.0 and a step of 0.125, this
        // is 3.875. Widened by half a step it reaches 3.9375, short of the next measure's first
        // beat.
        to = from + measure - 2.0 * half;
    }
    std::vector<Note> phrase = CopyRange(opponent_->Notes, from - half, to + half);
    for (Note& n : phrase) {
        // CopyRange counted from half a step before the start, so that half comes off again. With
        // from at 2.0 and half at 0.0625, a note at 2.25 is copied as 0.3125, becomes 0.25 and is
        // pasted back at 2.25.
        n.SpawnTime = static_cast<float>(n.SpawnTime - half);
        if (mirrored) n.Dir = Mirrored(n.Dir);
    }
    if (phrase.empty()) return 0;
    // The paste goes into a copy, so the editor receives one replacement, and none when nothing
    // was added.
    NoteList result = editor.CurrentChart->Notes;
    const int added = PastePattern(result, phrase, from + (beatLater ? editor.BPS : 0.0f), half);
    if (added > 0) editor.ReplaceNotes(std::move(result));
    return added;
}

void VersusView::OnUpdate() {
    if (ui().typingInTextField()) return;
    const Input& keys = input();
    // V counts only without Ctrl, whereas G below reads its modifiers: Shift mirrors the phrase
    // and Ctrl puts it one beat later.
    if (keys.GetKeyDown(Key::V) && !keys.GetKey(Key::LeftControl) && !keys.GetKey(Key::RightControl)) Toggle();
    if (shown_ && keys.GetKeyDown(Key::G)) {
        CopyPhrase(keys.GetKey(Key::LeftShift) || keys.GetKey(Key::RightShift),
                   keys.GetKey(Key::LeftControl) || keys.GetKey(Key::RightControl));
    }
}

void VersusView::OnLateUpdate() {
    if (shown_ && Editor) Place();
}

void VersusView::Place() {
    const ChartEditor& editor = *Editor;
    const auto [from, to] = editor.VisibleSeconds();
    // The opponent's notes in view, each as a marker of the editor's kind.
    std::size_t used = 0;
    if (opponent_ && MarkerTemplate) {
        for (const Note& note : opponent_->Notes) {
            const double end = note.SpawnTime + std::max(0.0f, note.TrailLenght) / kNotesSpeed;
            // Tests the hold's end as well as the head, so a long hold stays drawn after its head
            // has left the view.
            if (end < from || note.SpawnTime > to) continue;
            if (used == pool_.size()) {
                Ref<GameObject> clone = Instantiate(*MarkerTemplate, nullptr);
                pool_.push_back({clone, clone->GetBehaviour<SpriteRenderer>(), clone->GetBehaviour<LineRenderer>()});
            }
            // The reference is taken after the pool has grown, because push_back can move the
            // elements.
            Marker& m = pool_[used++];
            if (!m.object) continue;
            if (!m.object->activeSelf()) m.object->SetActive(true);
            const float x = OpponentLaneX[LaneColumn(note.Dir)];
            const float y = editor.HeightOf(note.SpawnTime);
            m.object->transform().SetLocalPosition({x, y, -1.0f});
            m.object->transform().SetLocalEulerAngles({0.0f, 0.0f, NoteAngle(note.Dir)});
            if (m.sprite) m.sprite->color = OpponentColor;
            const bool hold = note.Type == NoteType::Trail && note.TrailLenght > 0.0f;
            if (m.trail) {
                // Set in both directions, because a reused marker may still show the trail of the
                // hold it stood for last time.
                m.trail->SetEnabled(hold);
                if (hold) {
                    if (m.trail->positionCount() != 2) m.trail->SetPositionCount(2);
                    m.trail->SetPosition(0, {x, y, -1.0f});
                    m.trail->SetPosition(1, {x, editor.HeightOf(static_cast<float>(end)), -1.0f});
                }
            }
        }
    }
    for (std::size_t i = used; i < placed_ && i < pool_.size(); ++i)
        if (pool_[i].object) pool_[i].object->SetActive(false);
    placed_ = used;

    if (!Curve) return;
    if (swungAt_ != editor.changeCount()) {
        swing_.clear();
        if (opponent_ && editor.CurrentChart) {
            const NoteList& mine = editor.CurrentChart->Notes;
            // BarSwing's first argument is the left side, so when the left chart is edited the
            // edited notes go first. The curve's direction therefore does not depend on which side
            // is open.
            swing_ = editingLeft_ ? BarSwing(mine, opponent_->Notes) : BarSwing(opponent_->Notes, mine);
        }
        swungAt_ = editor.changeCount();
    }
    // The points in view (and the one before, so the curve enters the view),
    // thinned to MaxCurvePoints.
    const auto first =
        std::lower_bound(swing_.begin(), swing_.end(), from, [](const BarPoint& p, double t) { return p.time < t; });
    // With an empty swing, begin and end coincide and the curve is given no points, which clears
    // it.
    const auto begin = first == swing_.begin() ? first : first - 1;
    const auto end = std::upper_bound(begin, swing_.end(), to, [](double t, const BarPoint& p) { return t < p.time; });
    const auto count = static_cast<std::size_t>(end - begin);
    // Whole-number division: 1000 points with a limit of 400 give a stride of 2, so 500 are drawn.
    const std::size_t stride = std::max<std::size_t>(1, count / static_cast<std::size_t>(std::max(1, MaxCurvePoints)));
    std::vector<Vec3> points;
    for (auto it = begin; it < end; it += static_cast<std::ptrdiff_t>(stride)) {
        // Up the bar means the opponent leads: drawn towards the opponent's side.
        const float x = CurveX - (it->position - 0.5f) * 2.0f * CurveHalfWidth;
        points.push_back({x, editor.HeightOf(static_cast<float>(it->time)), -0.5f});
    }
    Curve->SetPositions(std::move(points));
}

}  // namespace ac
