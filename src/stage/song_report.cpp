#include "stage/song_report.h"

#include "hud/player_score.h"
#include "hud/versus_bar.h"
#include "platform/engine.h"

#include <nlohmann/json.hpp>

namespace ac {
namespace {

template <class Keeper>
void WriteSide(nlohmann::json& side, const Keeper& keeper) {
    side["Score"] = keeper.Score;
    side["ComboBreaks"] = keeper.ComboBreaks;
    side["accuracy"] = keeper.ShownAccuracy();
    side["TotalNotes"] = keeper.TotalNotes;
}

}  // namespace

SongReport::Figures SongReport::Read() const {
    Figures f{};
    if (Left) f = {Left->Score, Left->ComboBreaks, Left->ShownAccuracy(), Left->TotalNotes, 0, 0, 0, 0, 0};
    if (Right) {
        f.rightScore = Right->Score;
        f.rightBreaks = Right->ComboBreaks;
        f.rightAccuracy = Right->ShownAccuracy();
        f.rightNotes = Right->TotalNotes;
    }
    if (Bar) f.bar = Bar->BarPosition;
    return f;
}

void SongReport::Write() {
    nlohmann::json& report = Engine::Current().report();
    // Read through the references even after the keepers' destruction: at
    // scene unload the last figures still count.
    if (PlayerScore* left = Left.get()) WriteSide(report["left"], *left);
    if (PlayerScoreRight* right = Right.get()) WriteSide(report["right"], *right);
    if (VersusBar* bar = Bar.get()) report["BarPosition"] = bar->BarPosition;
    written_ = Read();
    hasWritten_ = true;
}

void SongReport::OnLateUpdate() {
    if (!hasWritten_ || !(Read() == written_)) Write();
}

void SongReport::OnDestroy() { Write(); }

}  // namespace ac
