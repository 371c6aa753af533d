// The end of a match on the real song scene: the winner from the bar, the
// best score and the unlock in the store, the rate panel draw, the ad
// request, and the end check's timing against the pause menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ads/pallas_ads.h"
#include "core/game_config.h"
#include "match_fixture.h"
#include "platform/files/log.h"
#include "platform/core/scene.h"

namespace ac {
namespace {

using test::ForSong;
using test::ShortMatch;

struct EndCase {
    const char* name;
    int song;
    float bar;
    float score;
    std::optional<float> storedBefore;  // the song's best before the match
    bool playerWins;
    const char* unlockKey;           // the key written to 1, or nullptr for none
    std::optional<float> bestAfter;  // nullopt: no best-score key for the song
};

class MatchEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(MatchEnd, WinnerBestScoreAndUnlock) {
    const EndCase& c = GetParam();
    ShortMatch m(ForSong(c.song));
    const std::string scoreKey = "score" + std::to_string(c.song);
    if (c.storedBefore) m.store().SetFloat(scoreKey, *c.storedBefore);
    ASSERT_TRUE(m.EndWith(c.bar, c.score));

    EXPECT_EQ(m.Shown("PlayerWinner"), c.playerWins);
    EXPECT_EQ(m.Shown("EnemyWinner"), !c.playerWins);
    EXPECT_EQ(m.spawner().playerWon(), c.playerWins);
    if (c.bestAfter) {
        EXPECT_FLOAT_EQ(m.store().GetFloat(scoreKey), *c.bestAfter);
    } else {
        EXPECT_FALSE(m.store().HasKey(scoreKey));
    }
    for (int item = 1; item <= 22; ++item) {
        const std::string key = "unlocked_item" + std::to_string(item);
        const bool expected = c.unlockKey && key == c.unlockKey;
        EXPECT_EQ(m.store().GetInt(key), expected ? 1 : 0) << key;
    }
    // Frozen: time scale 0, the tracks paused, no pause button.
    EXPECT_EQ(m.harness().time().timeScale(), 0.0f);
    EXPECT_FALSE(m.music().isPlaying());
    EXPECT_FALSE(m.Shown("PauseButton"));
    EXPECT_FALSE(m.spawner().playing());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MatchEnd,
    ::testing::Values(
        // A bar of exactly one half is the player's win.
        EndCase{"HalfBarWinsSong3", 3, 0.5f, 1200.0f, std::nullopt, true, "unlocked_item5", 1200.0f},
        EndCase{"JustOverHalfLoses", 3, 0.5001f, 1200.0f, std::nullopt, false, nullptr, 1200.0f},
        EndCase{"Song18UnlocksTheLast", 18, 0.1f, 50.0f, 10.0f, true, "unlocked_item20", 50.0f},
        EndCase{"Song19UnlocksNothing", 19, 0.0f, 50.0f, std::nullopt, true, nullptr, 50.0f},
        EndCase{"LowerScoreKeepsTheBest", 4, 0.9f, 300.0f, 800.0f, false, nullptr, 800.0f},
        EndCase{"ZeroScoreWritesNoKey", 5, 1.0f, 0.0f, std::nullopt, false, nullptr, std::nullopt},
        // Outside the catalogue: the first song's chart plays, nothing is stored.
        EndCase{"Index25StoresNothing", 25, 0.2f, 500.0f, std::nullopt, true, nullptr, std::nullopt},
        EndCase{"NegativeIndexStoresNothing", -1, 0.2f, 500.0f, std::nullopt, true, nullptr, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct EqualCase {
    const char* name;
    float score;
    bool saved;
};

class MatchEndStore : public ::testing::TestWithParam<EqualCase> {};

TEST_P(MatchEndStore, OnlyAHigherScoreIsWrittenAndSaved) {
    ShortMatch m(ForSong(6));
    // Left unsaved on purpose: only a save by the match end commits it. The
    // difficulty's own bests stand as high, so nothing else asks for a save.
    m.store().SetFloat("score6", 640.0f);
    m.store().SetFloat("bestScore6_normal", 640.0f);
    m.store().SetFloat("bestAccuracy6_normal", 100.0f);
    m.store().SetString("bestGrade6_normal", "S");
    ASSERT_TRUE(m.EndWith(0.8f, GetParam().score));  // a loss: no unlock save either
    const Store onDisk = Store::Open(m.harness().dataFolder());
    EXPECT_EQ(onDisk.HasKey("score6"), GetParam().saved);
    if (GetParam().saved) {
        EXPECT_FLOAT_EQ(onDisk.GetFloat("score6"), GetParam().score);
    }
}

INSTANTIATE_TEST_SUITE_P(Scores, MatchEndStore,
                         ::testing::Values(EqualCase{"Equal", 640.0f, false}, EqualCase{"Lower", 10.0f, false},
                                           EqualCase{"Higher", 640.5f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second game on the same data folder, started earlier, saved a higher
// best after this one read the store: the match end compares with the file
// as it is now and keeps the higher one, on disk and in this game.
TEST(MatchEndStore, AHigherBestSavedMeanwhileByAnotherGameIsKept) {
    ShortMatch m(ForSong(3));
    {
        Store other = Store::Open(m.harness().dataFolder());
        other.SetFloat("score3", 5000.0f);
        ASSERT_TRUE(other.Save());
    }
    ASSERT_TRUE(m.EndWith(0.2f, 1200.0f));
    const Store onDisk = Store::Open(m.harness().dataFolder());
    EXPECT_FLOAT_EQ(onDisk.GetFloat("score3"), 5000.0f);
    EXPECT_FLOAT_EQ(m.store().GetFloat("score3"), 5000.0f);
    EXPECT_EQ(onDisk.GetInt("unlocked_item5"), 1) << "the win still unlocks";
}

TEST(MatchEndText, BothResultTextsShowThePlayersScoreLine) {
    ShortMatch m;
    ASSERT_TRUE(m.EndWith(0.3f, 0.0f));
    const std::string line = m.run().rightScore()->ScoreText->text;
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(m.spawner().ScoreWinner->text, line);
    EXPECT_EQ(m.spawner().ScoreLoser->text, line);
}

// The rate panel: drawn one time in four while "updateok" is 0, never after.
TEST(RatePanel, OfferedOnAboutOneEndInFourUntilRated) {
    ShortMatch m;
    ASSERT_TRUE(m.EndWith(0.3f, 10.0f));
    ChartSpawner& spawner = m.spawner();
    auto offers = [&](int updateok, int ends) {
        m.store().SetInt("updateok", updateok);
        int shown = 0;
        for (int i = 0; i < ends; ++i) {
            spawner.NewVersionPanel->SetActive(false);
            spawner.isOver = false;
            spawner.gameover();
            shown += spawner.NewVersionPanel->activeSelf() ? 1 : 0;
        }
        return shown;
    };
    const int offered = offers(0, 800);
    EXPECT_GT(offered, 150);
    EXPECT_LT(offered, 250);
    EXPECT_EQ(offers(1, 400), 0);
}

TEST(RatePanel, ItsButtonsRateOrCloseIt) {
    ShortMatch m;
    m.store().SetInt("updateok", 0);
    ASSERT_TRUE(m.EndWith(0.3f, 10.0f));
    GameObject& panel = *m.spawner().NewVersionPanel;
    panel.SetActive(true);
    m.harness().Step();
    const Ref<UIRect> later = panel.FindChild("backToGame")->GetBehaviour<UIRect>();
    m.harness().Click(later->worldRect().center());
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(m.store().GetInt("updateok"), 0);

    panel.SetActive(true);
    m.harness().Step();
    const Ref<UIRect> rate = panel.FindChild("rate")->GetBehaviour<UIRect>();
    m.harness().Click(rate->worldRect().center());
    EXPECT_EQ(Store::Open(m.harness().dataFolder()).GetInt("updateok"), 1);  // saved
    ASSERT_EQ(m.harness().backend().openedUrls().size(), 1u);
    EXPECT_EQ(m.harness().backend().openedUrls()[0], config::kStoreLink);
}

TEST(EndCheck, DetectedOnTheFirstFrameTheMusicStopsAndOnlyOnce) {
    ShortMatch m;
    // The ad service lives across scenes; its pacing counter is left at 1.
    GameObject& adsObject = m.harness().scenes().persistent().CreateObject("Ads");
    Ref<PallasAds> ads = adsObject.AddBehaviour<PallasAds>();
    ASSERT_TRUE(m.StepToMusic());
    std::vector<std::string> lines;
    const LogSink previous = SetLogSink([&](std::string_view line) { lines.emplace_back(line); });
    ChartSpawner& spawner = m.spawner();
    // What the end check sees: the music's state when the frame's updates begin.
    bool playingAtUpdate = true;
    const EventToken token = m.harness().engine().phaseStarted.Subscribe([&](FramePhase phase) {
        if (phase == FramePhase::Update) playingAtUpdate = m.music().isPlaying();
    });
    m.CutMusic(0.25f);
    int framesAfterStop = -1;
    for (int frame = 0; frame < 240; ++frame) {
        m.harness().Step();
        if (!playingAtUpdate && framesAfterStop < 0) {
            framesAfterStop = 0;
            EXPECT_TRUE(spawner.isOver) << "the frame the music stopped";
        }
        if (framesAfterStop >= 0) ++framesAfterStop;
    }
    m.harness().engine().phaseStarted.Unsubscribe(token);
    SetLogSink(previous);
    ASSERT_GT(framesAfterStop, 100);
    // One paced request (the end ran once), made with the counter at 0 (an
    // interstitial shown), then the counter forced to 1.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "counter1 0"), 1);
    EXPECT_EQ(ads->counter1, 1);
}

TEST(EndCheck, APauseNeverEndsTheMatchAndResumingKeepsItGoing) {
    ShortMatch m;
    ASSERT_TRUE(m.StepToMusic());
    m.CutMusic(1.0f);
    m.pause().PauseOrUnpause();
    EXPECT_FALSE(m.music().isPlaying());
    m.harness().StepSeconds(3.0);
    EXPECT_FALSE(m.spawner().isOver);
    const float at = m.music().time();
    m.pause().PauseOrUnpause();
    m.harness().StepSeconds(0.5);
    EXPECT_TRUE(m.music().isPlaying());
    EXPECT_NEAR(m.music().time(), at + 0.5f, 0.02f);
    EXPECT_FALSE(m.spawner().isOver);
    ASSERT_TRUE(m.StepToEnd());
}

}  // namespace
}  // namespace ac
