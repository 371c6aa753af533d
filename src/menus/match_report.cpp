#include "menus/match_report.h"

#include "core/song_index.h"
#include "core/song_table.h"
#include "menus/pause_ui.h"
#include "platform/engine/engine.h"
#include "platform/storage/run_report.h"
#include "platform/storage/store.h"
#include "playback/chart_spawner.h"

#include <nlohmann/json.hpp>

#include <string>

namespace ac {

nlohmann::json MatchSection(const ChartSpawner* spawner, const PauseUI* pause) {
    nlohmann::json match = nlohmann::json::object();
    const bool over = spawner && spawner->isOver;
    match["isOver"] = over;
    match["winner"] = nullptr;
    match["score"] = nullptr;
    if (over) {
        match["winner"] = spawner->playerWon() ? "player" : "opponent";
        match["score"] = spawner->finalScore();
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
