#pragma once
// The match's figures for the run report, offered while the song scene lives
// and kept as they were when it goes. Under "left" and "right": "FilePath"
// (the chart the side plays), "arrows" and "hits" (the lane controller's
// counters), "Score", "ComboBreaks", "accuracy" (the shown percentage) and
// "TotalNotes" (the score keeper's), and for the player's side "sync_ms_max"
// and "sync_ms_median" (arrivals at the receptors against the music) and
// "hit_ms_mean" (signed, negative early), "hit_ms_spread" (its standard
// deviation), "hit_ms_median" and "hit_ms_max" (absolute) of the player's hits against their notes' music times. At the
// top, "BarPosition" and, while the music leads game time, "music_gap_ms"
// (music less game time at the last frame, before its correction).
//
// It reads objects of the whole match package, so it lives with the builder
// that wires them; the app prints what it offers.

#include "hud/hit_error_graph.h"  // HitOffsetText
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

#include <string>

namespace ac {

class PlayerChart;
class PlayerChartRight;
class PlayerScore;
class PlayerScoreRight;
class VersusBar;

// The player's mean timing for the results panel, e.g. "4.2 ms late",
// "1.0 ms early" or "On time (0.0 ms)"; empty before the first hit.
std::string MeanHitText(const PlayerChartRight& lanes);

class Text;

// The player's mean timing on a results panel: written into Target when the
// panel is shown (the panels stay hidden until the match end).
class MeanHitLine final : public BehaviourOf<MeanHitLine> {
public:
    Ref<PlayerChartRight> Lanes;
    Ref<Text> Target;

protected:
    void OnEnable() override;
};

class SongReport final : public BehaviourOf<SongReport> {
public:
    Ref<PlayerChart> LeftLanes;
    Ref<PlayerChartRight> RightLanes;
    Ref<PlayerScore> Left;
    Ref<PlayerScoreRight> Right;
    Ref<VersusBar> Bar;

    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace ac
