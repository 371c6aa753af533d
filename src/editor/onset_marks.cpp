/*
 * Draws faint marks at a clip's onsets and a lyric sheet's syllables, and turns the marks inside
 * the selection into notes. Both lists are cached and rebuilt when their source changes, so
 * per-frame drawing and FillSelection read the same data cheaply. OnUpdate handles the keys;
 * OnLateUpdate places pooled objects over the visible seconds and hides those left over from the
 * frame before.
 */
#include "editor/onset_marks.h"

#include "core/content_paths.h"
#include "core/lane_speed.h"
#include "editor/chart_editor.h"
#include "editor/onsets.h"
#include "editor/save_load_chart_button.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/object.h"
#include "platform/render/sprite_renderer.h"
#include "platform/storage/resources.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace ac {
namespace {

constexpr std::size_t kMaxSheetBytes = 1 << 20;

// Reads into a buffer of the full limit, then cuts it to what arrived. A file that does not open
// gives zero bytes and so an empty sheet; a longer one is cut at kMaxSheetBytes, possibly in the
// middle of a line.
std::string ReadSheet(int song) {
    const std::optional<std::filesystem::path> file =
        resources().Resolve(content::SongFolder(song) + "/" + content::SongFolder(song) + "-Lyrics", "txt");
    if (!file) return {};
    std::ifstream in(*file, std::ios::binary);
    std::string text;
    text.resize(kMaxSheetBytes);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

}  // namespace

const std::vector<double>& OnsetMarks::onsets() {
    const std::shared_ptr<AudioClip> clip = Editor ? Editor->WaveformClip() : nullptr;
    // Detection walks the whole clip, so it reruns only when the clip pointer differs. The
    // returned reference is to this cache, which a later call can refill.
    if (clip.get() != onsetsOf_) {
        onsetsOf_ = clip.get();
        onsets_ = clip ? DetectOnsets(*clip) : std::vector<double>{};
    }
    return onsets_;
}

const std::vector<double>& OnsetMarks::syllables() {
    const int song = Editor ? Editor->SongOfTracks() : -1;
    const bool left = SaveLoad && SaveLoad->TextBox && SaveLoad->TextBox->text().find("-left") != std::string::npos;
    // The song is -1 without an editor while syllablesOf_ starts at -2, so the first call always
    // gets past this test. The side is part of the key because the same sheet gives other times
    // for 'O' than for 'P'.
    if (song != syllablesOf_ || left != syllablesLeft_) {
        syllablesOf_ = song;
        syllablesLeft_ = left;
        syllables_ = song >= 0 ? SungSyllableTimes(ReadSheet(song), left ? 'O' : 'P') : std::vector<double>{};
    }
    return syllables_;
}

int OnsetMarks::FillSelection() {
    if (!Editor || !Editor->CurrentChart || !Editor->selection()) return 0;
    ChartEditor& editor = *Editor;
    const double step = editor.StepLength();
    if (step <= 0.0) return 0;
    const auto [from, to] = *editor.selection();
    // A copy, because the syllables are appended to it and the onset cache must stay as it is.
    std::vector<double> marks = onsets();
    const std::vector<double>& sung = syllables();
    marks.insert(marks.end(), sung.begin(), sung.end());
    std::vector<long long> steps;
    for (double t : marks) {
        // Snaps the mark to the nearest grid step: with a step of 0.125 s, a mark at 0.30 s is 2.4
        // steps, so it becomes step 2 at 0.25 s.
        const auto s = std::llround(t / step);
        const double at = static_cast<double>(s) * step;
        // The snapped time is tested, not the mark's own. Half a step of slack keeps a step on the
        // selection's edge from being lost to rounding.
        if (at >= from - step / 2.0 && at <= to + step / 2.0) steps.push_back(s);
    }
    // An onset and a syllable often snap to the same step; without this they would become two
    // notes in different lanes.
    std::sort(steps.begin(), steps.end());
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());

    NoteList notes = editor.CurrentChart->Notes;
    constexpr std::array<Direction, 4> kTurns{Direction::Left, Direction::Down, Direction::Up, Direction::Right};
    // Reads the working list by reference, so notes added earlier in this pass block a lane too. A
    // lane is refused when a head is too close on either side, or when an earlier note's hold,
    // plus the margin after it, covers the time.
    const auto laneFree = [&](Direction lane, double at) {
        return std::none_of(notes.begin(), notes.end(), [&](const Note& n) {
            const double end = n.SpawnTime + std::max(0.0f, n.TrailLenght) / kNotesSpeed;
            return n.Dir == lane && (std::fabs(n.SpawnTime - at) < kSameLaneMinSeconds ||
                                     (n.SpawnTime < at && at < end + kAfterHoldMinSeconds));
        });
    };
    int added = 0;
    std::size_t turn = 0;
    for (long long s : steps) {
        const double at = static_cast<double>(s) * step;
        // On success the turn moves on by hand because break skips the loop's own increment. If
        // Left is blocked at turn 0, Down takes the note and the next step starts at Up. When the
        // four lanes are blocked, the step gets no note.
        for (std::size_t tries = 0; tries < kTurns.size(); ++tries, ++turn) {
            const Direction lane = kTurns[turn % kTurns.size()];
            if (!laneFree(lane, at)) continue;
            notes.Add(Note{static_cast<float>(at), lane, NoteType::Normal, 0.0f});
            ++added;
            ++turn;
            break;
        }
    }
    if (added > 0) editor.ReplaceNotes(std::move(notes));
    return added;
}

void OnsetMarks::OnUpdate() {
    if (ui().typingInTextField()) return;
    const Input& keys = input();
    if (keys.GetKeyDown(Key::N)) shown_ = !shown_;
    if (keys.GetKeyDown(Key::F)) FillSelection();
}

void OnsetMarks::OnLateUpdate() {
    std::size_t used = 0;
    if (shown_ && Editor && MarkTemplate) {
        const auto [from, to] = Editor->VisibleSeconds();
        const Vec3 at = MarkTemplate->transform().localPosition();
        const auto place = [&](const std::vector<double>& times, const Color& color) {
            // The binary search and the stop at the view's end both rely on ascending times.
            for (auto it = std::lower_bound(times.begin(), times.end(), from);
                 it != times.end() && *it <= to && used < static_cast<std::size_t>(MaxMarks); ++it) {
                if (used == pool_.size()) {
                    Ref<GameObject> clone = Instantiate(*MarkTemplate, nullptr);
                    pool_.push_back({clone, clone->GetBehaviour<SpriteRenderer>()});
                }
                Mark& m = pool_[used++];
                if (!m.object) continue;
                if (!m.object->activeSelf()) m.object->SetActive(true);
                m.object->transform().SetLocalPosition({at.x, Editor->HeightOf(static_cast<float>(*it)), at.z});
                if (m.sprite) m.sprite->color = color;
            }
        };
        // Both lists draw on one budget of MaxMarks, and onsets come first, so syllables are the
        // ones dropped when it runs out.
        place(onsets(), OnsetColor);
        place(syllables(), SyllableColor);
    }
    // Only objects placed last time and not reused now need hiding. When the marks are switched
    // off, used stays 0 and this clears them.
    for (std::size_t i = used; i < placed_ && i < pool_.size(); ++i)
        if (pool_[i].object) pool_[i].object->SetActive(false);
    placed_ = used;
}

}  // namespace ac
