/*
 * Keeps the best results of each song in the store, under keys made of the song index and, but for
 * the overall score, a difficulty word. RecordResult reads the old bests through StoredBest and
 * writes back only what the new result beats, both using the same key functions, so reads and
 * writes cannot drift apart. For an index outside the catalogue both return defaults before
 * touching the store.
 */
#include "core/song_bests.h"

#include "core/content_paths.h"
#include "core/grade.h"
#include "core/song_table.h"
#include "platform/engine/engine.h"
#include "platform/storage/store.h"

namespace ac {

std::string DifficultyWord(int difficulty) { return difficulty == content::kDifficultyHard ? "hard" : "normal"; }

std::string BestScoreKey(int song, int difficulty) {
    return "bestScore" + std::to_string(song) + "_" + DifficultyWord(difficulty);
}
std::string BestAccuracyKey(int song, int difficulty) {
    return "bestAccuracy" + std::to_string(song) + "_" + DifficultyWord(difficulty);
}
std::string BestGradeKey(int song, int difficulty) {
    return "bestGrade" + std::to_string(song) + "_" + DifficultyWord(difficulty);
}

SongBest StoredBest(int song, int difficulty) {
    SongBest best;
    if (!IsCatalogueSong(song)) return best;
    const Store& s = store();
    best.score = s.GetFloat(BestScoreKey(song, difficulty));
    best.accuracy = s.GetFloat(BestAccuracyKey(song, difficulty));
    best.grade = s.GetString(BestGradeKey(song, difficulty));
    return best;
}

BestChange RecordResult(int song, int difficulty, const MatchResult& result) {
    BestChange change;
    if (!IsCatalogueSong(song)) return change;
    Store& s = store();
    bool changed = false;
    // No difficulty word here, so normal and hard results compete for this key: with 900 stored
    // from hard, a normal 800 leaves it alone yet can still raise the normal best.
    const std::string either = "score" + std::to_string(song);
    // Raised, not set: the saving transaction compares each with what the
    // file holds then, which another game on this data folder may have raised.
    if (result.score > s.GetFloat(either)) {
        s.RaiseFloat(either, result.score);
        changed = true;
    }
    // Read before the raises below, so oldBest is what the match had to beat.
    const SongBest before = StoredBest(song, difficulty);
    change.oldBest = before.score;
    if (result.score > before.score) {
        s.RaiseFloat(BestScoreKey(song, difficulty), result.score);
        change.newBest = true;
        changed = true;
    }
    // A match without a hit shows the keeper's starting 100 %: no accuracy to keep.
    if (result.hits > 0) {
        // Accuracy and grade are judged apart from the score, so the stored bests may come from
        // different matches.
        if (result.accuracy > before.accuracy) {
            s.RaiseFloat(BestAccuracyKey(song, difficulty), result.accuracy);
            changed = true;
        }
        if (GradeBeats(result.grade, before.grade)) {
            s.SetString(BestGradeKey(song, difficulty), result.grade);
            changed = true;
        }
    }
    if (changed) s.Save();
    return change;
}

}  // namespace ac
