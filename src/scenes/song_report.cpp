#include "scenes/song_report.h"

#include "platform/ui/text.h"

#include "hud/player_score.h"
#include "hud/versus_bar.h"
#include "lanes/player_chart.h"
#include "platform/engine/engine.h"
#include "platform/storage/run_report.h"
#include "playback/chart_spawner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace ac {
namespace {

// Middle value; the mean of the two middle ones for an even count. `ms` is
// not empty.
double Median(std::vector<double> ms) {
    const auto mid = ms.begin() + static_cast<std::ptrdiff_t>(ms.size() / 2);
    std::nth_element(ms.begin(), mid, ms.end());
    double median = *mid;
    if (ms.size() % 2 == 0) median = (median + *std::max_element(ms.begin(), mid)) / 2.0;
    return median;
}

// Read through get(), not the alive test: when the scene unloads, the
// keepers and lanes go first, and their last figures still count.
template <class Side>
nlohmann::json SideFigures(const Ref<typename Side::Lanes>& lanesRef, const Ref<typename Side::Score>& scoreRef) {
    nlohmann::json side;
    if (const auto* lanes = lanesRef.get()) {
        if (const auto* spawner = lanes->Spawner.get()) side["FilePath"] = spawner->FilePath;
        const LaneStats& stats = lanes->stats();
        side["arrows"] = stats.arrows;
        side["hits"] = stats.hits;
        if (!Side::kIsLeft && !stats.syncMs.empty()) {
            side["sync_ms_max"] = *std::max_element(stats.syncMs.begin(), stats.syncMs.end());
            side["sync_ms_median"] = Median(stats.syncMs);
        }
        if (!Side::kIsLeft && !stats.travelMs.empty()) side["travel_ms"] = Median(stats.travelMs);
        if (!Side::kIsLeft && !stats.hitMs.empty()) {
            std::vector<double> absolute(stats.hitMs.size());
            std::transform(stats.hitMs.begin(), stats.hitMs.end(), absolute.begin(),
                           [](double ms) { return std::fabs(ms); });
            side["hit_ms_mean"] = stats.meanHitMs();
            side["hit_ms_median"] = Median(absolute);
            side["hit_ms_max"] = *std::max_element(absolute.begin(), absolute.end());
            side["hit_ms_spread"] = stats.hitSpreadMs();
        }
    }
    if (const auto* keeper = scoreRef.get()) {
        side["Score"] = keeper->Score;
        side["ComboBreaks"] = keeper->ComboBreaks;
        side["accuracy"] = keeper->ShownAccuracy();
        side["TotalNotes"] = keeper->TotalNotes;
    }
    return side;
}

}  // namespace

std::string MeanHitText(const PlayerChartRight& lanes) { return HitOffsetText(lanes.stats().meanHitMs()); }

void MeanHitLine::OnEnable() {
    if (!Lanes || !Target) return;
    const std::string mean = MeanHitText(*Lanes);
    Target->text = mean.empty() ? std::string() : "Timing: " + mean;
}

void SongReport::OnCreate() {
    RunReport& report = Engine::Current().report();
    report.Offer(this, "left", [this] { return SideFigures<LeftSide>(LeftLanes, Left); });
    report.Offer(this, "right", [this] { return SideFigures<RightSide>(RightLanes, Right); });
    // How far game time is from the music at the last frame, while the music
    // leads it: what a stall or a lagging device left behind.
    report.Offer(this, "music_gap_ms", [] {
        const Time& clock = Engine::Current().time();
        return clock.hasMasterClock() ? nlohmann::json(clock.masterGap() * 1000.0) : nlohmann::json();
    });
    report.Offer(this, "BarPosition", [this] {
        const VersusBar* bar = Bar.get();
        return bar ? nlohmann::json(bar->BarPosition) : nlohmann::json();
    });
}

void SongReport::OnDestroy() { Engine::Current().report().Withdraw(this); }

}  // namespace ac
