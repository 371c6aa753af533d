#pragma once
// The stored bests of a song. "score<i>" is the best score of song i on
// either difficulty; beside it each difficulty keeps its own best score,
// best accuracy and best grade:
//   "bestScore<i>_<d>"     float, the best score on that difficulty
//   "bestAccuracy<i>_<d>"  float, the best shown accuracy in percent
//   "bestGrade<i>_<d>"     string, the best grade (core/grade.h)
// with <d> "normal" or "hard". All of them are written here, by RecordResult,
// and saved together.

#include <string>

namespace ac {

// The key's difficulty word: "hard" for content::kDifficultyHard, else "normal".
std::string DifficultyWord(int difficulty);
std::string BestScoreKey(int song, int difficulty);
std::string BestAccuracyKey(int song, int difficulty);
std::string BestGradeKey(int song, int difficulty);

struct SongBest {
    float score = 0.0f;     // 0 when none
    float accuracy = 0.0f;  // 0 when none
    std::string grade;      // empty when none
};
// What is stored for song and difficulty; nothing for an index outside the catalogue.
SongBest StoredBest(int song, int difficulty);

// One finished match.
struct MatchResult {
    float score = 0.0f;
    float accuracy = 0.0f;  // shown accuracy, percent
    int hits = 0;
    std::string grade;
};

struct BestChange {
    bool newBest = false;  // the score beat the stored best of this song and difficulty
    float oldBest = 0.0f;  // that best before the match (0: none)
};

// Stores what of `result` beats the song's bests: "score<i>" when the score
// is strictly above it, the difficulty's best score likewise, its best
// accuracy and grade when higher (only from a match with a hit); saves once
// when anything changed. An index outside the catalogue stores nothing.
BestChange RecordResult(int song, int difficulty, const MatchResult& result);

}  // namespace ac
