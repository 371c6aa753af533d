// The song scene in a real window on a private Xvfb display: hits light the
// player's receptors in their lane colours and show the combo counter, and
// both score lines stay readable in an 800 x 600 window.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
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
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/texture_cache.h"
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

}  // namespace
}  // namespace ac
