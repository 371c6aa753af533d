/*
 * Fills the song list's detail panel and cross-fades song previews. Each frame looks for a song in
 * focus; when it is not the one being previewed, the panel is redrawn and its instrumental starts
 * on the other of the two sources, while Fade moves the volumes a step per frame. The song shown
 * and the song previewed are tracked apart, so a change of difficulty redraws the text without
 * restarting the music. Chart facts are kept once worked out, because rating a chart means loading
 * it.
 */
#include "menus/song_select.h"

#include "core/chart_ops.h"
#include "core/content_paths.h"
#include "core/grade.h"
#include "core/lane_speed.h"
#include "core/song_bests.h"
#include "core/song_index.h"
#include "core/song_table.h"
#include "hud/number_format.h"
#include "hud/result_details.h"
#include "hud/song_progress.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/core/object.h"
#include "platform/storage/resources.h"
#include "platform/storage/store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace ac {

namespace {

void SetText(const Ref<Text>& text, const std::string& words) {
    if (text) text->text = words;
}

std::string OneDecimal(float value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

// The song's part of its label ("Tessa | Warmup" -> "Warmup").
std::string SongName(const SongRow& row) {
    // The + 2 skips the bar and the space after it; a label without them is used whole.
    const std::size_t bar = row.label.find("| ");
    return std::string(bar == std::string_view::npos ? row.label : row.label.substr(bar + 2));
}

// Song 0 needs no key. The keys count from 1, so song 3 reads "unlocked_item4".
bool Unlocked(int song) { return song == 0 || store().GetInt("unlocked_item" + std::to_string(song + 1)) == 1; }

}  // namespace

const ChartFacts& SongSelect::Facts(int song, int difficulty) {
    // Sized before a slot is handed out: Show holds two returned references at once, and a resize
    // between them would leave the first dangling.
    if (facts_.size() < static_cast<std::size_t>(kSongCount)) facts_.resize(static_cast<std::size_t>(kSongCount));
    const std::size_t d = difficulty == content::kDifficultyHard ? 1 : 0;
    std::optional<ChartFacts>& slot = facts_.at(static_cast<std::size_t>(song))[d];
    if (!slot) {
        const std::optional<Chart> chart = LoadChart(resources(), content::RightChartPath(song, difficulty));
        // A chart that fails to load is kept as default facts, so it is not tried again on each
        // redraw.
        slot = chart ? RateChart(*chart, kNotesSpeed) : ChartFacts{};
    }
    return *slot;
}

// A missing file, text that does not begin with a number, or a negative or non-finite value gives
// 0. Text after the number is ignored: "12.5" and a line break reads as 12.5.
float SongSelect::PreviewStart(int song) const {
    if (const auto bytes = resources().LoadBytes(content::PreviewPath(song))) {
        float seconds = 0.0f;
        const char* begin = reinterpret_cast<const char*>(bytes->data());
        const auto [end, error] = std::from_chars(begin, begin + bytes->size(), seconds);
        if (error == std::errc() && end != begin && std::isfinite(seconds) && seconds >= 0.0f) return seconds;
    }
    return 0.0f;
}

void SongSelect::OnStart() {
    const int last = StoredSongIndex();
    // No preview starts here, so previewing_ stays empty and focusing this same song later still
    // plays it.
    Show(IsCatalogueSong(last) ? last : 0);
}

void SongSelect::OnDestroy() {
    for (const Ref<AudioSource>& source : Previews) {
        if (source) source->Stop();
    }
}

// Climbs from the object through its parents, so a button deep inside an item finds that item's
// song. Null, or an object outside the items, gives nullopt.
std::optional<int> SongSelect::SongOf(const GameObject* object) const {
    for (; object; object = object->parent()) {
        for (std::size_t i = 0; i < Items.size(); ++i) {
            if (Items[i] && Items[i].get() == object) return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

std::optional<int> SongSelect::FocusedSong() {
    UISystem& system = ui();
    if (const Ref<GameObject> focus = system.focusedObject()) {
        if (const std::optional<int> song = SongOf(focus.get())) return song;
    }
    // Only a pointer that has moved or pressed here rests anywhere.
    for (const PointerEvent& e : input().pointerEvents()) {
        if (e.type != PointerEvent::Type::Up) pointerSeen_ = true;
    }
    const std::optional<int> song =
        pointerSeen_ ? SongOf(system.Raycast(input().pointerPosition()).get()) : std::nullopt;
    // Compared by song, not by object: moving between two buttons of one item keeps the rest time
    // running, while leaving for another song or for none resets it.
    if (song != hovered_) {
        hovered_ = song;
        hoveredFor_ = 0.0f;
    } else {
        hoveredFor_ += time().unscaledDeltaTime();
    }
    if (hovered_ && hoveredFor_ >= RestSeconds) return hovered_;
    return std::nullopt;
}

void SongSelect::OnUpdate() {
    // With no song in focus previewing_ is left alone, so the last preview plays on.
    if (const std::optional<int> song = FocusedSong(); song && song != previewing_) {
        Show(*song);
        StartPreview(*song);
    } else if (StoredDifficulty() != shownDifficulty_) {
        Show(shown_);
    }
    Fade(time().unscaledDeltaTime());
}

void SongSelect::Show(int song) {
    if (!IsCatalogueSong(song)) return;
    shown_ = song;
    const int difficulty = StoredDifficulty();
    shownDifficulty_ = difficulty;
    // The ac:: is needed: the member SongOf, which takes an object, hides the catalogue lookup of
    // the same name.
    const SongRow& row = *ac::SongOf(song);
    const std::size_t i = static_cast<std::size_t>(song);
    SetText(NameText, SongName(row));
    if (i < OpponentNames.size()) SetText(OpponentText, "vs " + OpponentNames[i]);
    if (OpponentImage && i < OpponentArt.size()) OpponentImage->sprite = OpponentArt[i];
    if (StageImage && i < StageArt.size()) StageImage->sprite = StageArt[i];

    // The table's length serves only when the clip cannot be loaded.
    float length = static_cast<float>(row.seconds);
    if (const auto clip = resources().LoadClip(content::InstrumentalPath(song))) length = clip->length();
    SetText(TempoText, "BPM: " + std::to_string(static_cast<int>(row.bpm)) + "  |  Length: " + MinutesSeconds(length));
    const ChartFacts& normal = Facts(song, content::kDifficultyNormal);
    const ChartFacts& hard = Facts(song, content::kDifficultyHard);
    SetText(NotesText, "Notes: " + std::to_string(normal.notes) + " normal, " + std::to_string(hard.notes) + " hard");
    SetText(RatingText, "Rating: " + OneDecimal(normal.rating) + " normal, " + OneDecimal(hard.rating) + " hard");

    const SongBest best = StoredBest(song, difficulty);
    std::string which = DifficultyWord(difficulty);
    // Capitalises by ASCII offset, "normal" to "Normal", so the word must start with a lowercase
    // letter.
    which[0] = static_cast<char>(which[0] - 'a' + 'A');
    const std::string score = FormatGroupedWhole(best.score);
    SetText(BestText, "Best score (" + which + "): " + (score.empty() ? "none yet" : score));
    SetText(AccuracyText,
            "Best accuracy: " + (best.accuracy > 0.0f ? FormatTwoDecimals(best.accuracy) + "%" : std::string("-")));
    SetText(GradeText, "Best grade: " + (best.grade.empty() ? std::string("-") : best.grade));
    if (GradeImage) {
        GradeImage->sprite = GradePicture(best.grade);
        GradeImage->gameObject().SetActive(!best.grade.empty());
    }
    if (LockedMark) LockedMark->SetActive(!Unlocked(song));
}

void SongSelect::StartPreview(int song) {
    // Set before the early returns, so a song without a clip is not tried again every frame. The
    // previous preview still fades out, since current_ has already moved on.
    previewing_ = song;
    current_ = 1 - current_;
    const Ref<AudioSource>& source = Previews[static_cast<std::size_t>(current_)];
    if (!source) return;
    // With quick changes of focus this source may still be fading out an earlier song; that fade
    // is cut short here.
    source->Stop();
    source->clip = resources().LoadClip(content::InstrumentalPath(song));
    if (!source->clip) return;
    source->volume = 0.0f;
    source->loop = true;
    source->Play();
    // Keeps the start at least a second before the end: a start of 90 in a 60 second clip becomes
    // 59, and a clip under a second starts at 0.
    source->SetTime(std::min(PreviewStart(song), std::max(0.0f, source->clip->length() - 1.0f)));
}

void SongSelect::Fade(float dt) {
    // The share of full volume to move this frame: 0.02 s with FadeSeconds 0.5 gives 0.04, so 25
    // such frames for a whole fade. A FadeSeconds of 0 or less switches at once.
    const float step = FadeSeconds > 0.0f ? dt / FadeSeconds : 1.0f;
    for (std::size_t i = 0; i < Previews.size(); ++i) {
        const Ref<AudioSource>& source = Previews[i];
        if (!source || !source->isPlaying()) continue;
        if (static_cast<int>(i) == current_ && previewing_) {
            source->volume = std::min(1.0f, source->volume + step);
        } else {
            source->volume = std::max(0.0f, source->volume - step);
            // Once stopped, the source is passed over by the isPlaying test until StartPreview
            // uses it again.
            if (source->volume <= 0.0f) source->Stop();
        }
    }
}

}  // namespace ac
