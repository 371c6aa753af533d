// The song scene in a real window on a private Xvfb display: hits light the
// player's receptors in their lane colours and show the combo counter, and
// both score lines stay readable in an 800 x 600 window.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <functional>
#include <memory>

#include "hud/combo_counter.h"
#include "hud/player_score.h"
#include "lanes/falling_arrow.h"
#include "lanes/player_chart.h"
#include "platform/engine/engine.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/texture_cache.h"
#include "platform/storage/store.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "scenes/scenes.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"
#include "window_engine.h"

namespace ac {
namespace {

using test::Rgb;

// A box of window pixels, y down.
struct Box {
    int x0, y0, x1, y1;
};

class SongWindow : public test::GameWindowTest {
protected:
    void SetUp() override { OpenScene("SongScene"); }
    // Where a point of the stage is in the window.
    SDL_Point WindowOfStage(Vec3 world) const {
        const Vec3 p = Camera::Main()->WorldToScreenPoint(world);
        const Vec2 w = sdl_->viewport().ToWindow({p.x, p.y});
        return {static_cast<int>(w.x), static_cast<int>(w.y)};
    }
    // The window pixels of a UI rectangle.
    Box WindowBox(const UIRect& rect) const {
        const UIRectArea r = rect.worldRect();
        const Vec2 topLeft = sdl_->viewport().ToWindow({r.x, r.y + r.height});
        const Vec2 bottomRight = sdl_->viewport().ToWindow({r.x + r.width, r.y});
        return {static_cast<int>(topLeft.x), static_cast<int>(topLeft.y), static_cast<int>(bottomRight.x),
                static_cast<int>(bottomRight.y)};
    }
    static bool Ink(Rgb p) { return p.r > 200 && p.g > 200 && p.b > 200; }
    int InkPixels(Box b) const {
        int n = 0;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) n += Ink(Pixel(x, y));
        return n;
    }
    // The height of the first run of rows with text ink in the box: the
    // first line of its text, in window pixels.
    int FirstLineHeight(Box b) const {
        int first = -1;
        for (int y = b.y0; y < b.y1; ++y) {
            int ink = 0;
            for (int x = b.x0; x < b.x1; ++x) ink += Ink(Pixel(x, y));
            if (ink > 0 && first < 0) first = y;
            if (ink == 0 && first >= 0) return y - first;
        }
        return first < 0 ? 0 : b.y1 - first;
    }
};

TEST_F(SongWindow, HitsLightTheirReceptorsAndShowTheCombo) {
    StepSeconds(0.5);  // set-up done, before the count-in has spawned anything
    Ref<PlayerChartRight> lanes = FindBehaviour<PlayerChartRight>(true);
    Ref<ComboCounter> combo = FindBehaviour<ComboCounter>(true);
    ASSERT_TRUE(lanes && combo);
    const Box comboBox = WindowBox(*combo->gameObject().GetBehaviour<UIRect>());
    const int inkBefore = InkPixels(comboBox);

    // The hit sparks wear the lane colours too: off, so that only the
    // receptors' own light is seen.
    for (const auto& row : PlayerChartRight::kLaneTable) ((*lanes).*row.particle)->gameObject().SetActive(false);

    // Three hits on Left, Down and Up; Right stays unlit.
    const Direction hit[] = {Direction::Left, Direction::Down, Direction::Up};
    for (Direction lane : hit) {
        lanes->CreateFallingArrow(lane, NoteType::Normal, 0.0f);
        auto arrow = lanes->Arrows.back();
        arrow->ChartSpeed = 0.0f;
        arrow->NormalizedPosition = 1.0f;
        lanes->PressCheck(lane, false);
        ASSERT_TRUE(arrow->removed());
    }
    ASSERT_EQ(combo->combo(), 3);
    engine_->Step();  // drawn

    // The lit receptors' middles wear their lane's colour: Up green, Down
    // cyan, Left purple; the unlit one keeps its dark grey core.
    auto centre = [&](Direction lane) {
        const Ref<GameObject>& receptor = (*lanes).*PlayerChartRight::LaneOf(lane).receptor;
        const SDL_Point at = WindowOfStage(receptor->transform().position());
        return Pixel(at.x, at.y);
    };
    const Rgb up = centre(Direction::Up), down = centre(Direction::Down), left = centre(Direction::Left);
    const Rgb unlit = centre(Direction::Right);
    EXPECT_GT(up.g, up.r + 80) << up.r << "," << up.g << "," << up.b;
    EXPECT_GT(up.g, up.b + 40);
    EXPECT_GT(down.b, down.r + 80) << down.r << "," << down.g << "," << down.b;
    EXPECT_GT(down.g, down.r + 80);
    EXPECT_GT(left.r, left.g + 60) << left.r << "," << left.g << "," << left.b;
    EXPECT_GT(left.b, left.g + 60);
    EXPECT_LT(unlit.r + unlit.g + unlit.b, 3 * 90) << unlit.r << "," << unlit.g << "," << unlit.b;
    EXPECT_LT(std::abs(unlit.r - unlit.g) + std::abs(unlit.g - unlit.b), 60);

    // "3 COMBO" over the player's lanes.
    EXPECT_GE(InkPixels(comboBox), inkBefore + 150) << "before " << inkBefore;
}

// The poses, arrows and rank pictures of the match are decoded in the
// background from the scene's first frame on, not when they first show.
TEST_F(SongWindow, ImagesThatShowLaterAreLoadedAhead) {
    sdl::TextureCache* textures = sdl_->textureCache();
    ASSERT_NE(textures, nullptr);
    ASSERT_TRUE(StepUntil([&] { return textures->pending() == 0; }, 600));
    for (const char* image : {"art/chars/player/hit_up", "art/chars/player/hit_left", "art/notes/arrow_down",
                              "art/ranks/sick", "art/ranks/shizzle"}) {
        EXPECT_TRUE(textures->IsLoaded(image)) << image;
    }
    // None of them has shown yet: the count-in is still on.
    EXPECT_LT(engine_->time().time(), 2.0);
}

TEST_F(SongWindow, BothScoreLinesAreReadableAt800By600) {
    engine_->SetResolution(800, 600, false);
    ASSERT_TRUE(StepUntil([&] { return sdl_->capturedWidth() == 800; }, 600));
    StepSeconds(0.3);
    ASSERT_FLOAT_EQ(sdl_->viewport().scale, 0.625f);
    Ref<PlayerScore> opponent = FindBehaviour<PlayerScore>(true);
    Ref<PlayerScoreRight> player = FindBehaviour<PlayerScoreRight>(true);
    ASSERT_TRUE(opponent && player);
    for (const Text* text : {opponent->ScoreText.get(), player->ScoreText.get()}) {
        ASSERT_NE(text, nullptr);
        ASSERT_FALSE(text->text.empty());
        const Box box = WindowBox(*text->gameObject().GetBehaviour<UIRect>());
        EXPECT_GE(FirstLineHeight(box), 12) << text->text;
        EXPECT_GE(InkPixels(box), 200) << text->text;
    }
}

// The HUD keeps off the lanes at every window size: a frame with the score
// plates, the combo, the rank words and the song time shown and the same
// frozen frame with them hidden differ outside both sides' lane columns
// (the HUD is there) and nowhere inside them.
struct HudSize {
    int width, height;
    bool upScroll = false;  // stored "scrll" 1 before the scene: the HUD on the other edges
};

class HudOffTheLanes : public SongWindow, public ::testing::WithParamInterface<HudSize> {
protected:
    void SetUp() override {
        if (GetParam().upScroll) {
            Store store = Store::Open(data_.path());
            store.SetInt("scrll", 1);
            ASSERT_TRUE(store.Save());
        }
        SongWindow::SetUp();
    }
};

TEST_P(HudOffTheLanes, AtThisWindowSize) {
    const HudSize size = GetParam();
    engine_->SetResolution(size.width, size.height, false);
    ASSERT_TRUE(StepUntil([&] { return sdl_->capturedWidth() == size.width; }, 600));
    StepSeconds(0.3);
    Ref<PlayerChartRight> lanes = FindBehaviour<PlayerChartRight>(true);
    Ref<PlayerChart> opponent = FindBehaviour<PlayerChart>(true);
    ASSERT_TRUE(lanes && opponent);
    // Hits on both sides: the combo shows and each side's rank word rises.
    for (int i = 0; i < 4; ++i) {
        PlayerScoreRight::AddScore(lanes->ID, *lanes, 1, 10.0f, 0, 1.0f);
        PlayerScore::AddScore(opponent->ID, *opponent, 1, 10.0f, 0, 1.0f);
    }
    engine_->Step();
    engine_->Step();
    engine_->time().SetTimeScale(0.0f);
    for (int i = 0; i < 3; ++i) engine_->Step();
    const std::vector<std::uint32_t> shown = sdl_->capturedPixels();
    const std::filesystem::path dir = std::filesystem::path(ARROWCLASH_BINARY_DIR) / "tests" / "screens";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(sdl_->SaveCapturedFrame(dir / ("hud_" + std::to_string(size.width) + "x" + std::to_string(size.height) +
                                               (size.upScroll ? "_up" : "") + ".png")));
    const Box combo = WindowBox(*FindObject("PlayerCombo")->GetBehaviour<UIRect>());
    std::vector<Ref<GameObject>> hud;
    for (const char* name : {"PlayerScorePlate", "OpponentScorePlate", "PlayerCombo", "SongTime"}) {
        hud.push_back(FindObject(name));
        ASSERT_TRUE(hud.back()) << name;
    }
    for (GameObject* words :
         {lanes->RankTextSick->gameObject().parent(), opponent->RankTextSick->gameObject().parent()}) {
        hud.emplace_back(words);
    }
    for (const Ref<GameObject>& object : hud) object->SetActive(false);
    for (int i = 0; i < 3; ++i) engine_->Step();
    const std::vector<std::uint32_t> hidden = sdl_->capturedPixels();
    ASSERT_EQ(shown.size(), hidden.size());
    // The combo stands on the stage: a dark rim runs round its glyphs, so
    // the frame with it has more near-black pixels there than without.
    {
        auto dark = [&](const std::vector<std::uint32_t>& frame) {
            int n = 0;
            for (int y = std::max(combo.y0, 0); y < std::min(combo.y1, size.height); ++y) {
                for (int x = std::max(combo.x0, 0); x < std::min(combo.x1, size.width); ++x) {
                    const std::uint32_t v = frame[static_cast<std::size_t>(y * size.width + x)];
                    n += ((v >> 16) & 0xFF) < 40 && ((v >> 8) & 0xFF) < 40 && (v & 0xFF) < 40;
                }
            }
            return n;
        };
        EXPECT_GT(dark(shown) - dark(hidden), 1000 * size.width / 1280)
            << "no outline round the combo: " << dark(shown) << " vs " << dark(hidden);
    }

    // Each side's columns: its receptors' middles, widened by half an arrow
    // and a little more, over the window's whole height.
    std::vector<std::pair<int, int>> columns;
    auto addColumns = [&](const auto& side) {
        int lo = size.width, hi = 0;
        for (const auto& row : std::decay_t<decltype(side)>::kLaneTable) {
            const Vec3 at = (side.*row.receptor)->transform().position();
            lo = std::min(lo, WindowOfStage(at - Vec3{0.6f, 0.0f, 0.0f}).x);
            hi = std::max(hi, WindowOfStage(at + Vec3{0.6f, 0.0f, 0.0f}).x);
        }
        columns.emplace_back(std::max(lo, 0), std::min(hi, size.width));
    };
    addColumns(*lanes);
    addColumns(*opponent);
    // The characters' faces: the upper half of each shown character's
    // picture, its middle two thirds across.
    std::vector<Box> faces;
    for (const char* name : {"Opponent0", "Player"}) {
        Ref<GameObject> character = FindObject(name);
        ASSERT_TRUE(character) << name;
        const Ref<SpriteRenderer> look = character->GetBehaviour<SpriteRenderer>();
        const Vec3 feet = character->transform().position();
        const SDL_Point topLeft = WindowOfStage(feet + Vec3{-look->size.x / 3.0f, look->size.y, 0.0f});
        const SDL_Point bottomRight = WindowOfStage(feet + Vec3{look->size.x / 3.0f, look->size.y * 0.5f, 0.0f});
        faces.push_back({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
    }
    int onFaces = 0;
    int insideChanged = 0, outsideChanged = 0;
    Box box{size.width, size.height, 0, 0};  // where the lanes changed
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * size.width + x);
            if ((shown[i] & 0xFFFFFFu) == (hidden[i] & 0xFFFFFFu)) continue;
            const bool inLanes = std::any_of(columns.begin(), columns.end(),
                                             [x](const auto& c) { return x >= c.first && x < c.second; });
            ++(inLanes ? insideChanged : outsideChanged);
            onFaces += std::any_of(faces.begin(), faces.end(),
                                   [x, y](const Box& f) { return x >= f.x0 && x < f.x1 && y >= f.y0 && y < f.y1; });
            if (inLanes) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x);
                box.y1 = std::max(box.y1, y);
            }
        }
    }
    EXPECT_EQ(insideChanged, 0) << "HUD pixels over the lanes, within x " << box.x0 << ".." << box.x1 << ", y "
                                << box.y0 << ".." << box.y1 << "; lanes " << columns[0].first << ".."
                                << columns[0].second << " and " << columns[1].first << ".." << columns[1].second;
    EXPECT_GT(outsideChanged, size.width * 20) << "the HUD drew nothing";
    EXPECT_EQ(onFaces, 0) << "HUD pixels on a character's face";
}

INSTANTIATE_TEST_SUITE_P(Sizes, HudOffTheLanes,
                         ::testing::Values(HudSize{1280, 720}, HudSize{800, 600}, HudSize{1920, 1080},
                                           HudSize{1280, 720, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    (info.param.upScroll ? "UpScroll" : "");
                         });

}  // namespace
}  // namespace ac
