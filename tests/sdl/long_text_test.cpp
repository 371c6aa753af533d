// Long texts in the frame renderer (SDL's software renderer on a surface, no
// window): a text of hundreds of lines hanging from its top is drawn
// exactly as its visible part is, without rasterising the lines below the
// window.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/texture_cache.h"

namespace ac {
namespace {

std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "-Note: " + std::to_string(i) + ".25|0 Transform: True\n";
    return text;
}

class LongText : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        textures_ = std::make_unique<sdl::TextureCache>(
            renderer_, [](std::string_view) -> std::optional<std::filesystem::path> { return std::nullopt; });
        text_ =
            std::make_unique<sdl::TextRenderer>(renderer_, std::string(ARROWCLASH_ASSETS_DIR) + "/fonts/DejaVuSans.ttf",
                                                std::string(ARROWCLASH_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf");
        ASSERT_TRUE(text_->ok());
        frame_ = std::make_unique<sdl::FrameRenderer>(renderer_, *textures_, *text_);
    }
    void TearDown() override {
        frame_.reset();
        text_.reset();
        textures_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        TTF_Quit();
    }

    DrawText Box(std::string text, TextVAlignment v = TextVAlignment::Top) const {
        DrawText t;
        t.text = std::move(text);
        t.x = 300;
        t.y = 20;
        t.width = 400;
        t.height = 680;
        t.pixelSize = 12;
        t.vAlign = v;
        t.color = Color::white();
        return t;
    }
    std::vector<std::uint32_t> Draw(const DrawText& t) {
        DrawList list;
        list.AddText(t, "ui");
        frame_->Draw(list);
        SDL_RenderPresent(renderer_);
        const auto* p = static_cast<const std::uint32_t*>(surface_->pixels);
        return {p, p + static_cast<std::ptrdiff_t>(surface_->pitch / 4) * surface_->h};
    }
    sdl::TextStyle StyleOf(const DrawText& t) const {
        sdl::TextStyle s;
        s.pixelSize = 12;
        s.wrapWidth = static_cast<int>(t.width);
        return s;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdl::TextureCache> textures_;
    std::unique_ptr<sdl::TextRenderer> text_;
    std::unique_ptr<sdl::FrameRenderer> frame_;
};

TEST_F(LongText, ATopAlignedTextIsDrawnAsItsVisibleLinesWithoutTheRest) {
    const DrawText full = Box(Lines(300));
    const std::vector<std::uint32_t> fullFrame = Draw(full);
    EXPECT_EQ(text_->cachedTextures(), 1u);
    // The whole text was never rasterised: asking for it makes a new texture.
    text_->Render(full.text, StyleOf(full));
    EXPECT_EQ(text_->cachedTextures(), 2u);

    // 100 lines already run past the window's bottom: the same picture.
    const std::vector<std::uint32_t> shortFrame = Draw(Box(Lines(100)));
    EXPECT_EQ(fullFrame, shortFrame);
    int lit = 0;
    for (std::uint32_t px : fullFrame) lit += (px & 0xFF) > 128;
    EXPECT_GT(lit, 5000) << "no text drawn";
}

TEST_F(LongText, TextsCentredOrHangingFromTheirBottomAreNotCut) {
    const DrawText centred = Box(Lines(60), TextVAlignment::Middle);
    Draw(centred);
    const std::size_t cached = text_->cachedTextures();
    text_->Render(centred.text, StyleOf(centred));
    EXPECT_EQ(text_->cachedTextures(), cached);
}

}  // namespace
}  // namespace ac
