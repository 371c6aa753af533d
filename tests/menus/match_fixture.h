#pragma once
// The real song scene with its match shortened: once the instrumental has
// started, it is moved to just before its end, so the match end comes a
// fraction of a second later with everything the scene wired in place.

#include "hud/player_score.h"
#include "hud/versus_bar.h"
#include "menus/pause_ui.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/storage/store.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "playback/chart_spawner.h"
#include "support/song_run.h"

#include <gtest/gtest.h>

#include <string>

namespace ac::test {

class ShortMatch {
public:
    // The rate panel, drawn at random at the end, would cover the results
    // buttons: it stays away unless a test lets it ("updateok" 0). The
    // resume count is off unless a test stores "ResumeCountdown" itself: these
    // tests look at the menu's own resume.
    explicit ShortMatch(SongRunOptions options = ForSong(0)) : run_(WithoutResumeCount(std::move(options))) {
        store().SetInt("updateok", 1);
    }
    static SongRunOptions WithoutResumeCount(SongRunOptions options) {
        options.ints.try_emplace("ResumeCountdown", 0);
        return options;
    }

    SongRun& run() { return run_; }
    SceneHarness& harness() { return run_.harness(); }
    Store& store() { return run_.engine().store(); }
    ChartSpawner& spawner() { return *run_.spawner(); }
    PauseUI& pause() { return *harness().Find<PauseUI>(true); }
    AudioSource& music() { return *spawner().Instruments; }

    // Steps until the instrumental plays audibly (after the count-in and the lead-in).
    bool StepToMusic() {
        if (!run_.StepToMatchStart()) return false;
        return harness().StepUntil([&] { return music().isPlaying() && music().time() > 0.0f; }, 20 * harness().fps());
    }
    // Leaves `seconds` of the instrumental.
    void CutMusic(float seconds = 0.1f) { music().SetTime(music().clip->length() - seconds); }
    // Steps until the match is over; false if it did not end within `limit` seconds.
    bool StepToEnd(double limit = 2.0) {
        return harness().StepUntil([&] { return spawner().isOver; }, static_cast<int>(limit * harness().fps()));
    }
    // Plays to just before the end, sets the bar and the player's score, then ends the match.
    bool EndWith(float bar, float score) {
        if (!StepToMusic()) return false;
        // Game time follows the music: after the jump it catches up (a few
        // seconds a frame), playing or missing every note it passes, which moves
        // the bar. The figures are set once that is over.
        CutMusic(1.0f);
        harness().StepSeconds(0.5);
        if (spawner().isOver) return false;
        run_.bar()->BarPosition = bar;
        run_.rightScore()->Score = score;
        return StepToEnd();
    }

    GameObject& Object(const std::string& name) {
        Ref<GameObject> object = FindObject(name);
        EXPECT_TRUE(object) << name;
        return *object;
    }
    bool Shown(const char* name) {
        Ref<GameObject> object = FindObject(name);
        return object && object->activeInHierarchy();
    }
    // Clicks the centre of the active UI object of that name.
    void Tap(const std::string& name) {
        Ref<GameObject> object = FindObject(name);
        ASSERT_TRUE(object) << name;
        Ref<UIRect> rect = object->GetBehaviour<UIRect>();
        ASSERT_TRUE(rect) << name;
        harness().Click(rect->worldRect().center());
    }

private:
    SongRun run_;
};

}  // namespace ac::test
