#include "menus/match_report.h"

#include "core/song_index.h"
#include "core/song_table.h"
#include "hud/player_score.h"
#include "menus/pause_ui.h"
#include "platform/engine/engine.h"
#include "platform/storage/run_report.h"
#include "platform/storage/store.h"
#include "playback/chart_spawner.h"
#include "playback/test_play.h"

#include <nlohmann/json.hpp>

#include <string>

namespace ac {

nlohmann::json MatchSection(const ChartSpawner* spawner, const PauseUI* pause) {
    nlohmann::json match = nlohmann::json::object();
    const bool over = spawner && spawner->isOver;
    match["isOver"] = over;
    // With two players the right side is player 1 and the left side player 2.
    const bool two = StoredTwoPlayers() && !TestPlay::current();
    match["players"] = two ? 2 : 1;
    match["winner"] = nullptr;
    match["winner_name"] = nullptr;
    match["score"] = nullptr;
    match["grade"] = nullptr;
    match["newBest"] = false;
    match["oldBest"] = nullptr;
    if (over) {
        match["winner"] = spawner->playerWon() ? "player" : "opponent";
        match["winner_name"] =
            two ? (spawner->playerWon() ? "PLAYER 1" : "PLAYER 2") : (spawner->playerWon() ? "YOU" : "OPPONENT");
        match["score"] = spawner->finalScore();
        match["grade"] = spawner->grade();
        match["newBest"] = spawner->newBest();
        match["oldBest"] = spawner->oldBest();
    }
    // The player's judgements and longest combo so far (at the end: the match's).
    if (const PlayerScoreRight* keeper = spawner ? spawner->PlayerScore.get() : nullptr) {
        nlohmann::json judgements = nlohmann::json::object();
        judgements["Sick"] = keeper->Judgements[PlayerScoreRight::Sick];
        judgements["Good"] = keeper->Judgements[PlayerScoreRight::Good];
        judgements["Bad"] = keeper->Judgements[PlayerScoreRight::Bad];
        judgements["Shizzle"] = keeper->Judgements[PlayerScoreRight::Shizzle];
        judgements["Miss"] = static_cast<int>(keeper->ComboBreaks);
        match["judgements"] = judgements;
        match["maxCombo"] = keeper->MaxCombo;
    }
    const int song = StoredSongIndex();
    const std::string key = "score" + std::to_string(song);
    match["storedBest"] = (IsCatalogueSong(song) && store().HasKey(key)) ? nlohmann::json(store().GetFloat(key))
                                                                         : nlohmann::json(nullptr);
    match["pauses"] = pause ? pause->pauses() : 0;
    return match;
}

void MatchReport::OnCreate() {
    // Read through get(), not the alive test: at unload the spawner and the
    // menu may go first, and their last state still counts.
    Engine::Current().report().Offer(this, "match", [this] { return MatchSection(Spawner.get(), Pause.get()); });
}

void MatchReport::OnDestroy() { Engine::Current().report().Withdraw(this); }

}  // namespace ac
