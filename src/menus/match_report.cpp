#include "menus/match_report.h"

#include "menus/pause_ui.h"
#include "platform/engine.h"
#include "platform/store.h"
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
    const int song = store().GetInt("play");
    const std::string key = "score" + std::to_string(song);
    match["storedBest"] = (song >= 0 && song <= 19 && store().HasKey(key)) ? nlohmann::json(store().GetFloat(key))
                                                                            : nlohmann::json(nullptr);
    match["pauses"] = pause ? pause->pauses() : 0;
    return match;
}

void MatchReport::Write() {
    // Read through the references after the scene's destruction too: at
    // unload the last state still counts.
    const ChartSpawner* spawner = Spawner.get();
    const PauseUI* pause = Pause.get();
    Engine::Current().report()["match"] = MatchSection(spawner, pause);
    over_ = spawner && spawner->isOver;
    pauses_ = pause ? pause->pauses() : 0;
}

void MatchReport::OnLateUpdate() {
    const bool over = Spawner && Spawner->isOver;
    const int pauses = Pause ? Pause->pauses() : 0;
    if (over != over_ || pauses != pauses_) Write();
}

void MatchReport::OnDestroy() { Write(); }

}  // namespace ac
