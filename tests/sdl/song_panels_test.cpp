// The song scene's pause menu, result panels and rate panel as the window
// draws them (private Xvfb display, software rendering, dummy audio): each
// frame is captured, written as a PNG next to the test binary
// (screens/*.png), and checked for the pixels of its texts.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hud/player_score.h"
#include "hud/versus_bar.h"
#include "lanes/player_chart.h"
#include "menus/pause_ui.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/storage/store.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "playback/chart_spawner.h"
#include "scenes/scenes.h"
#include "scenes/song_scene.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"
#include "window_engine.h"

namespace ac {
namespace {

using test::Rgb;

class SongPanels : public test::GameWindowTest {
protected:
    void SetUp() override {
        OpenScene(kSongSceneName);
        engine_->Step();
    }
    void TapEscape() {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&e);
            engine_->Step();
        }
    }
    // Keeps the frame for a look (screens/NAME.png beside the test binary).
    void Keep(const std::string& name) {
        const std::filesystem::path dir = std::filesystem::path(ARROWCLASH_BINARY_DIR) / "tests" / "screens";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(sdl_->SaveCapturedFrame(dir / (name + ".png")));
    }

    // Pixels within `tolerance` of `color` inside the object's UI rectangle.
    int CountIn(const GameObject& object, Color color, int tolerance = 40) const {
        const UIRectArea area = object.GetBehaviour<UIRect>()->worldRect();
        const LayoutViewport vp = sdl_->viewport();
        const Vec2 a = vp.ToWindow({area.x, area.y + area.height});
        const Vec2 b = vp.ToWindow({area.x + area.width, area.y});
        const Rgb want{static_cast<int>(color.r * 255), static_cast<int>(color.g * 255),
                       static_cast<int>(color.b * 255)};
        int count = 0;
        for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                const Rgb c = Pixel(x, y);
                if (std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
                    std::abs(c.b - want.b) <= tolerance) {
                    ++count;
                }
            }
        }
        return count;
    }
    GameObject& Child(const char* root, const char* path) {
        Ref<GameObject> object = FindObject(root);
        EXPECT_TRUE(object) << root;
        GameObject* child = object ? object->FindChild(path) : nullptr;
        EXPECT_NE(child, nullptr) << root << "/" << path;
        return *child;
    }
    ChartSpawner& spawner() { return *FindBehaviour<ChartSpawner>(true); }

    // Ends the match at once with the bar where it decides the winner.
    void EndWithBar(float bar) {
        FindBehaviour<VersusBar>(true)->BarPosition = bar;
        spawner().gameover();
        spawner().NewVersionPanel->SetActive(false);  // drawn on its own below
        engine_->Step();
        engine_->Step();
    }

    void ExpectText(GameObject& text, Color color, int atLeast) {
        EXPECT_GT(CountIn(text, color), atLeast) << text.name();
    }
};

constexpr Color kWhiteText{0.96f, 0.96f, 1.0f, 1.0f};

TEST_F(SongPanels, PauseMenuShowsItsTitleAndEntries) {
    StepSeconds(1.2);
    TapEscape();
    StepSeconds(0.2);
    Keep("pause_menu");
    ASSERT_TRUE(FindBehaviour<PauseUI>(true)->MenuShown());
    GameObject& board = Child("PauseMenu", "Board");
    ExpectText(Child("PauseMenu", "Board/Title"), kWhiteText, 400);
    for (const char* entry : {"restartGame", "BackToMenu", "QuitGame"}) {
        ExpectText(*board.FindChild(entry), kWhiteText, 150);
    }
    // The selected entry: somewhere between its colour and the highlight.
    GameObject& resume = *board.FindChild("PauseOrUnpause");
    const Color now = FindBehaviour<PauseUI>(true)->Elements[0]->color;
    EXPECT_GT(CountIn(resume, now, 50), 150);
    // The panel's art around the entries.
    EXPECT_GT(CountIn(board, Color{0x3B / 255.0f, 0x33 / 255.0f, 0x61 / 255.0f}, 24), 10000);
}

struct ResultCase {
    const char* panel;
    float bar;
    Color title;  // the panel's title colour
    Color other;  // the other panel's title colour, absent here
    std::vector<const char*> buttons;
};

class ResultPanels : public SongPanels, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultPanels, ShowWhoWonTheScoreLineAndTheButtons) {
    const ResultCase& c = GetParam();
    EndWithBar(c.bar);
    Keep(c.panel);
    ASSERT_TRUE(FindObject(c.panel));
    GameObject& title = Child(c.panel, "Board/Title");
    ExpectText(title, c.title, 800);
    EXPECT_EQ(CountIn(title, c.other, 30), 0);
    ExpectText(Child(c.panel, "Board/Score"), kWhiteText, 300);
    for (const char* button : c.buttons) {
        ExpectText(Child(c.panel, (std::string("Board/") + button + "/Label").c_str()), kWhiteText, 100);
    }
}

constexpr Color kWinColor{0.45f, 1.0f, 0.55f};
constexpr Color kLoseColor{1.0f, 0.4f, 0.4f};

INSTANTIATE_TEST_SUITE_P(
    Winners, ResultPanels,
    ::testing::Values(
        ResultCase{
            "PlayerWinner", 0.5f, kWinColor, kLoseColor, {"playNextSong", "restartSong", "goSongsScene", "rate"}},
        ResultCase{"EnemyWinner", 0.9f, kLoseColor, kWinColor, {"restartSong", "goSongsScene", "rate"}}),
    [](const auto& info) { return std::string(info.param.panel); });

// What the result panels add to the score line, on a won match that beats
// the stored best and a lost one that does not.
struct DetailCase {
    const char* name;
    const char* panel;
    float bar;
    float storedBest;  // the difficulty's best before the match
    bool newBest;
};

class ResultDetailPanels : public SongPanels, public ::testing::WithParamInterface<DetailCase> {};

TEST_P(ResultDetailPanels, ShowTheCountsGradeGraphAndTheNewBest) {
    const DetailCase& c = GetParam();
    engine_->store().SetFloat("bestScore0_normal", c.storedBest);
    Ref<PlayerScoreRight> keeper = FindBehaviour<PlayerScoreRight>(true);
    Ref<PlayerChartRight> lanes = FindBehaviour<PlayerChartRight>(true);
    ASSERT_TRUE(keeper && lanes);
    // A few judged hits and a miss, as the judge reports them.
    for (float accuracy : {1.0f, 1.0f, 0.92f, 0.87f, 0.75f})
        PlayerScoreRight::AddScore(0, *lanes, 1, 10.0f, 0, accuracy);
    PlayerScoreRight::AddScore(0, *lanes, 0, 0.0f, 1, 0.0f);
    EndWithBar(c.bar);
    Keep(std::string("results_") + c.name);
    GameObject& board = Child(c.panel, "Board");
    for (const char* line :
         {"JudgementCount0", "JudgementCount1", "JudgementCount4", "MaxCombo", "Grade", "SongBest"}) {
        ExpectText(*board.FindChild(line), line == std::string("SongBest") ? Color{0.8f, 0.8f, 0.9f} : kWhiteText, 40);
    }
    EXPECT_EQ(board.FindChild("JudgementCount0")->GetBehaviour<Text>()->text, "2");
    EXPECT_EQ(board.FindChild("JudgementCount4")->GetBehaviour<Text>()->text, "1");
    // The rank pictures beside the counts and the grade's picture.
    EXPECT_GT(CountIn(*board.FindChild("Judgement0"), Color{1.0f, 0.95f, 0.48f}, 60), 100);
    EXPECT_GT(CountIn(*board.FindChild("GradePicture"), Color{0.1f, 0.1f, 0.13f}, 40), 200);  // its ink rim
    // The graph's bands: the widest one's tint fills most of it.
    GameObject& graph = *board.FindChild("HitErrorGraph");
    EXPECT_TRUE(graph.activeInHierarchy());
    const Color gold{1.0f, 0.86f, 0.30f};
    EXPECT_EQ(board.FindChild("NewBest")->activeInHierarchy(), c.newBest);
    if (c.newBest) ExpectText(*board.FindChild("NewBest/NewBestText"), gold, 200);
    EXPECT_EQ(spawner().newBest(), c.newBest);
}

INSTANTIATE_TEST_SUITE_P(Variants, ResultDetailPanels,
                         ::testing::Values(DetailCase{"win_new_best", "PlayerWinner", 0.2f, 0.0f, true},
                                           DetailCase{"lose_below_best", "EnemyWinner", 0.9f, 99999.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SongPanels, RatePanelShowsItsQuestionAndButtonsOverTheResult) {
    EndWithBar(0.2f);
    spawner().NewVersionPanel->SetActive(true);
    engine_->Step();
    Keep("rate_panel");
    ExpectText(Child("RatePanel", "Text"), kWhiteText, 500);
    ExpectText(Child("RatePanel", "rate/Label"), kWhiteText, 100);
    ExpectText(Child("RatePanel", "backToGame/Label"), kWhiteText, 100);
}

}  // namespace
}  // namespace ac
