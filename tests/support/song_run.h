#pragma once

// SongRun: the real "SongScene" on a SceneHarness for one song index, with
// handles to what the scene wired (found by class) and steps that follow the
// match: to the end of the count-in, to the end of the music.
//
//   SongRun run({.song = 3});
//   run.StepToMatchStart();
//   EXPECT_TRUE(run.spawner()->playing());

#include <filesystem>
#include <map>
#include <string>
#include <optional>
#include <type_traits>

#include "support/scene_harness.h"

namespace ac {
class ChartSpawner;
class ChartSpawnerRight;
class GameManager;
class PlayerChart;
class PlayerChartRight;
class PlayerScore;
class PlayerScoreRight;
class VersusBar;
}  // namespace ac

namespace ac::test {

struct SongRunOptions {
    std::optional<int> song;        // stored "play" before the load; none: key absent
    std::optional<int> scroll;      // stored "scrll"; none: key absent (down scroll)
    std::optional<int> difficulty;  // stored "difficulty"; none: key absent (normal charts)
    bool autoplay = false;          // --autoplay
    bool touch = false;             // with autoplay: --autoplay-touch (a finger per lane on the touch buttons)
    int fps = 120;
    bool captureAudio = false;
    std::filesystem::path dataFolder;  // empty: a fresh temporary folder
    // More stored settings before the load: integers and strings by key.
    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings;
    std::map<std::string, float> floats;
};

// Options for one song index (absent: the key "play" is not stored).
inline SongRunOptions ForSong(std::optional<int> song, bool autoplay = false,
                              std::optional<int> difficulty = std::nullopt) {
    SongRunOptions o;
    o.song = song;
    o.autoplay = autoplay;
    o.difficulty = difficulty;
    return o;
}

class SongRun {
public:
    explicit SongRun(SongRunOptions options = {});

    SceneHarness& harness() { return harness_; }
    Engine& engine() { return harness_.engine(); }
    void Step(int frames = 1) { harness_.Step(frames); }
    void StepSeconds(double seconds) { harness_.StepSeconds(seconds); }

    // What the scene wired, found by class (inactive objects included).
    Ref<PlayerChart> left();
    Ref<PlayerChartRight> right();
    // The side's lanes by class: PlayerChart or PlayerChartRight.
    template <class Lanes>
    Ref<Lanes> lanes() {
        if constexpr (std::is_same_v<Lanes, PlayerChart>) {
            return left();
        } else {
            return right();
        }
    }
    Ref<PlayerScore> leftScore();
    Ref<PlayerScoreRight> rightScore();
    Ref<VersusBar> bar();
    Ref<GameManager> stage();
    Ref<ChartSpawner> spawner();
    Ref<ChartSpawnerRight> spawnerRight();

    // Steps until the left spawner has started its chart (the count-in's end).
    // False if that did not happen within 10 s.
    bool StepToMatchStart();
    // Steps until the instrumental track has stopped after the match start,
    // then `tail` seconds more (while the game still runs). False if the music
    // did not end within `limit` seconds.
    bool PlayToEnd(double tail = 1.0, double limit = 600.0);

private:
    static HarnessOptions MakeHarnessOptions(const SongRunOptions& options);
    SceneHarness harness_;
};

}  // namespace ac::test
