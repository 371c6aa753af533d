#include "support/song_run.h"

#include "hud/player_score.h"
#include "hud/versus_bar.h"
#include "lanes/player_chart.h"
#include "platform/audio/audio_source.h"
#include "platform/storage/store.h"
#include "playback/chart_spawner.h"
#include "scenes/song_scene.h"
#include "stage/game_manager.h"

#include <string>

namespace ac::test {

HarnessOptions SongRun::MakeHarnessOptions(const SongRunOptions& options) {
    HarnessOptions h;
    h.fps = options.fps;
    h.registerGameScenes = true;
    h.captureAudio = options.captureAudio;
    h.dataFolder = options.dataFolder;
    if (options.autoplay) h.options.Set(options.touch ? "autoplay-touch" : "autoplay", "");
    return h;
}

SongRun::SongRun(SongRunOptions options) : harness_(MakeHarnessOptions(options)) {
    Store& store = harness_.engine().store();
    if (options.song) store.SetInt("play", *options.song);
    if (options.scroll) store.SetInt("scrll", *options.scroll);
    if (options.difficulty) store.SetInt("difficulty", *options.difficulty);
    for (const auto& [key, value] : options.ints) store.SetInt(key, value);
    for (const auto& [key, value] : options.strings) store.SetString(key, value);
    for (const auto& [key, value] : options.floats) store.SetFloat(key, value);
    harness_.Load(std::string(kSongSceneName));
}

Ref<PlayerChart> SongRun::left() { return harness_.Find<PlayerChart>(true); }
Ref<PlayerChartRight> SongRun::right() { return harness_.Find<PlayerChartRight>(true); }
Ref<PlayerScore> SongRun::leftScore() { return harness_.Find<PlayerScore>(true); }
Ref<PlayerScoreRight> SongRun::rightScore() { return harness_.Find<PlayerScoreRight>(true); }
Ref<VersusBar> SongRun::bar() { return harness_.Find<VersusBar>(true); }
Ref<GameManager> SongRun::stage() { return harness_.Find<GameManager>(true); }
Ref<ChartSpawner> SongRun::spawner() { return harness_.Find<ChartSpawner>(true); }
Ref<ChartSpawnerRight> SongRun::spawnerRight() { return harness_.Find<ChartSpawnerRight>(true); }

bool SongRun::StepToMatchStart() {
    return harness_.StepUntil(
        [this] {
            Ref<ChartSpawner> s = spawner();
            return s && s->playing();
        },
        10 * harness_.fps());
}

bool SongRun::PlayToEnd(double tail, double limit) {
    if (!spawner() || !spawner()->playing()) {
        if (!StepToMatchStart()) return false;
    }
    Ref<AudioSource> music = spawner()->Instruments;
    const bool ended =
        harness_.StepUntil([&] { return !music || !music->isPlaying(); }, static_cast<int>(limit * harness_.fps()));
    harness_.StepSeconds(tail);
    return ended;
}

}  // namespace ac::test
