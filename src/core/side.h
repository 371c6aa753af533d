#pragma once
// The two sides of a match. Each side's twins (spawner, lane controller,
// falling arrow, score keeper) are written once as templates over one of
// these tags; the tags only name the side's concrete classes.

namespace ac {

class ChartSpawner;
class ChartSpawnerRight;
class PlayerChart;
class PlayerChartRight;
class FallingArrow;
class FallingArrowRight;
class PlayerScore;
class PlayerScoreRight;

// The opponent's side: plays itself.
struct LeftSide {
    using Spawner = ChartSpawner;
    using Lanes = PlayerChart;
    using Arrow = FallingArrow;
    using Score = PlayerScore;
    static constexpr bool kIsLeft = true;
};

// The player's side.
struct RightSide {
    using Spawner = ChartSpawnerRight;
    using Lanes = PlayerChartRight;
    using Arrow = FallingArrowRight;
    using Score = PlayerScoreRight;
    static constexpr bool kIsLeft = false;
};

}  // namespace ac
