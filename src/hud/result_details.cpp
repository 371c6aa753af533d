#include "hud/result_details.h"

#include "core/grade.h"
#include "core/song_bests.h"
#include "core/song_index.h"
#include "hud/hit_error_graph.h"
#include "hud/number_format.h"
#include "hud/player_score.h"
#include "lanes/player_chart.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "playback/chart_spawner.h"

#include <cctype>

namespace ac {

std::string GradePicture(const std::string& grade) {
    if (GradeRank(grade) < 0) return {};
    return "art/grades/" + std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(grade[0]))));
}

namespace {

std::string ScoreOrNone(float score) {
    const std::string shown = FormatGroupedWhole(score);
    return shown.empty() ? "none" : shown;
}

}  // namespace

void ResultDetails::Fill() {
    if (const PlayerScoreRight* keeper = Keeper.get()) {
        for (std::size_t i = 0; i < 4; ++i) {
            if (JudgementTexts[i]) JudgementTexts[i]->text = std::to_string(keeper->Judgements[i]);
        }
        if (JudgementTexts[4]) JudgementTexts[4]->text = FormatGeneral(keeper->ComboBreaks);
        if (ComboText) ComboText->text = "Max combo: " + std::to_string(keeper->MaxCombo);
    }
    const ChartSpawner* spawner = Spawner.get();
    const std::string grade = spawner ? spawner->grade() : std::string();
    if (GradeImage) GradeImage->sprite = GradePicture(grade);
    if (GradeText) GradeText->text = grade.empty() ? std::string() : "Grade: " + grade;
    const bool newBest = spawner && spawner->newBest();
    if (NewBest) NewBest->SetActive(newBest);
    if (NewBestText && spawner) NewBestText->text = "NEW BEST!  Old best: " + ScoreOrNone(spawner->oldBest());
    if (BestText) {
        const SongBest best = StoredBest(StoredSongIndex(), StoredDifficulty());
        std::string line = DifficultyWord(StoredDifficulty()) + " best: " + ScoreOrNone(best.score);
        line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
        if (best.accuracy > 0.0f) line += " | " + FormatTwoDecimals(best.accuracy) + "%";
        if (!best.grade.empty()) line += " | " + best.grade;
        BestText->text = line;
    }
    // The panels are built shown and hidden at once: plot only the match's end.
    if (Graph && Lanes && spawner && spawner->isOver) {
        float songSeconds = 0.0f;
        if (spawner && spawner->Instruments && spawner->Instruments->clip) {
            songSeconds = spawner->Instruments->clip->length();
        }
        Graph->Plot(Lanes->stats(), songSeconds);
    }
}

}  // namespace ac
