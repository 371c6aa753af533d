// Sprites turned by quarter turns or mirrored, and tinted ones, are copied
// from pre-turned images rather than rasterised as triangles (SDL's software
// renderer on a surface, no window): the pixels must be the ones the
// triangles draw.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/draw_list.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/texture_cache.h"
#include "support/temp_folder.h"
#include "surface_frame.h"

namespace ac {
namespace {

class TurnedQuads : public ::testing::Test {
protected:
    void SetUp() override {
        // An 8 x 4 image, every texel different, the right column see-through
        // and the bottom row half transparent, so any turn or blend shows.
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(image, nullptr);
        for (int y = 0; y < 4; ++y) {
            auto* row = static_cast<Uint8*>(image->pixels) + y * image->pitch;
            for (int x = 0; x < 8; ++x) {
                const Uint8 alpha = x == 7 ? 0 : y == 3 ? 128 : 255;
                const Uint32 px = SDL_MapRGBA(image->format, static_cast<Uint8>(30 * x + 10),
                                              static_cast<Uint8>(60 * y + 20), static_cast<Uint8>(200 - 20 * x), alpha);
                reinterpret_cast<Uint32*>(row)[x] = px;
            }
        }
        ASSERT_EQ(IMG_SavePNG(image, (folder_.path() / "arrow.png").string().c_str()), 0);
        SDL_FreeSurface(image);

        surface_ = std::make_unique<test::SurfaceFrame>(test::ImagesIn(folder_.path()), false);
        ASSERT_TRUE(surface_->ok());
    }

    std::vector<std::uint32_t> Draw(const DrawList& list, bool copyTurned) {
        surface_->frame().setCopyTurnedQuads(copyTurned);
        // Scaled sprites are compared with SDL's own scaling here.
        surface_->frame().setSizedCopies(false);
        return surface_->Draw(list);
    }

    test::TempFolder folder_{"arrowclash-turned"};
    std::unique_ptr<test::SurfaceFrame> surface_;
};

// A sprite as the stage emits it: its corners turned about its centre by
// cos/sin (a few millionths off the axis), the image's corners mirrored
// across when asked.
void AddSprite(DrawList& list, float cx, float cy, float halfW, float halfH, float degrees, bool mirror, Color tint) {
    const float rad = degrees * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    const float local[4][2] = {{-halfW, -halfH}, {halfW, -halfH}, {halfW, halfH}, {-halfW, halfH}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    DrawVertex corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i].x = cx + local[i][0] * cs - local[i][1] * sn;
        corners[i].y = cy + local[i][0] * sn + local[i][1] * cs;
        corners[i].r = ColorByte(tint.r);
        corners[i].g = ColorByte(tint.g);
        corners[i].b = ColorByte(tint.b);
        corners[i].a = ColorByte(tint.a);
        corners[i].u = mirror ? 1.0f - uv[i][0] : uv[i][0];
        corners[i].v = uv[i][1];
    }
    list.AddQuad("arrow", corners, "sprite");
}

TEST_F(TurnedQuads, TurnedMirroredAndTintedSpritesDrawThePixelsOfTheTriangles) {
    struct Case {
        float degrees;
        bool mirror;
        float scale;  // drawn size over the image's
        Color tint;
    };
    const Color white{1, 1, 1, 1}, tinted{0.8f, 0.4f, 0.2f, 1}, faded{1, 0.6f, 0.3f, 0.5f};
    const Case cases[] = {
        {90, false, 1, white},  {180, false, 1, white}, {270, false, 1, white}, {0, true, 1, white},
        {90, true, 1, white},   {180, true, 1, tinted}, {90, false, 3, white},  {270, false, 3, tinted},
        {180, false, 5, faded}, {90, true, 4, faded},   {0, false, 3, tinted},  {0, false, 1, faded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees, mirror " << c.mirror << ", scale " << c.scale
                                        << ", alpha " << c.tint.a);
        const bool quarter = std::fmod(c.degrees, 180.0f) != 0.0f;
        DrawList list;
        list.clearColor = Color{0.1f, 0.2f, 0.3f, 1};
        AddSprite(list, 200, 200, 4 * c.scale, 2 * c.scale, c.degrees, c.mirror, c.tint);
        // A second sprite over the first: it blends over it.
        if (!quarter) AddSprite(list, 204, 202, 4 * c.scale, 2 * c.scale, c.degrees, c.mirror, c.tint);
        const std::vector<std::uint32_t> triangles = Draw(list, false);
        const int callsAsTriangles = surface_->frame().drawCalls();
        const std::vector<std::uint32_t> copied = Draw(list, true);
        const int callsCopied = surface_->frame().drawCalls();
        ASSERT_EQ(triangles.size(), copied.size());
        const int pitch = surface_->surface()->pitch / 4;
        int differing = 0;
        if (!quarter) {
            for (std::size_t i = 0; i < copied.size(); ++i) differing += triangles[i] != copied[i];
        } else {
            // SDL's triangles sample a quarter-turned image unevenly (on some rows
            // one texel twice and its neighbour never); the copy must be the
            // unturned sprite, which SDL copies exactly, turned pixel for pixel.
            DrawList upright;
            upright.clearColor = list.clearColor;
            AddSprite(upright, 200, 200, 4 * c.scale, 2 * c.scale, 0, c.mirror, c.tint);
            const std::vector<std::uint32_t> straight = Draw(upright, true);
            const int r = static_cast<int>(6 * c.scale);
            for (int py = 200 - r; py < 200 + r; ++py) {
                for (int px = 200 - r; px < 200 + r; ++px) {
                    // Pixel centres: a turn by 90 degrees (clockwise, y down) takes
                    // the upright offset (x, y) to (-y, x); 270 degrees to (y, -x).
                    const int ux = c.degrees == 90 ? py : 399 - py, uy = c.degrees == 90 ? 399 - px : px;
                    differing += copied[static_cast<std::size_t>(py * pitch + px)] !=
                                 straight[static_cast<std::size_t>(uy * pitch + ux)];
                }
            }
        }
        EXPECT_EQ(differing, 0);
        // The sprite is drawn at all (not just the clear colour both times).
        const std::uint32_t clear = triangles[0];
        int drawn = 0;
        for (std::uint32_t px : copied) drawn += px != clear;
        EXPECT_GT(drawn, static_cast<int>(20 * c.scale * c.scale));
        if (c.degrees != 0 || c.mirror) {
            EXPECT_EQ(callsCopied, quarter ? callsAsTriangles : callsAsTriangles + 1) << "not copied";
        }
    }
}

TEST_F(TurnedQuads, QuadsOutsideTheLayoutAreNotDrawn) {
    DrawList list;
    AddSprite(list, -50, 200, 8, 4, 90, false, Color{1, 1, 1, 1});
    AddSprite(list, 200, 800, 8, 4, 0, false, Color{1, 1, 1, 1});
    Draw(list, true);
    EXPECT_EQ(surface_->frame().drawCalls(), 0);
    AddSprite(list, 200, 200, 8, 4, 0, false, Color{1, 1, 1, 1});
    Draw(list, true);
    EXPECT_EQ(surface_->frame().drawCalls(), 1);
}

// Whatever lies wholly under an opaque box drawn later is never seen.
TEST_F(TurnedQuads, QuadsUnderALaterOpaqueBoxAreNotDrawn) {
    struct Case {
        const char* name;
        float spriteX;  // the sprite's centre; the box spans 100..400
        float boxAlpha;
        bool hidden;
    };
    const Case cases[] = {
        {"wholly under", 250, 1.0f, true},
        {"sticking out", 398, 1.0f, false},
        {"under a see-through box", 250, 0.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto listWith = [&](bool sprite) {
            DrawList list;
            list.clearColor = Color{0.1f, 0.2f, 0.3f, 1};
            if (sprite) AddSprite(list, c.spriteX, 200, 8, 4, 90, false, Color{1, 1, 1, 1});
            DrawVertex box[4];
            const float xs[4] = {100, 400, 400, 100}, ys[4] = {100, 100, 300, 300};
            for (int i = 0; i < 4; ++i) {
                box[i].x = xs[i];
                box[i].y = ys[i];
                box[i].u = i == 1 || i == 2 ? 1.0f : 0.0f;
                box[i].v = i >= 2 ? 1.0f : 0.0f;
                box[i].g = 128;
                box[i].a = ColorByte(c.boxAlpha);
            }
            list.AddQuad("", box, "ui");
            return list;
        };
        const std::vector<std::uint32_t> without = Draw(listWith(false), true);
        const int callsWithout = surface_->frame().drawCalls();
        const std::vector<std::uint32_t> with = Draw(listWith(true), true);
        EXPECT_EQ(surface_->frame().drawCalls(), c.hidden ? callsWithout : callsWithout + 1);
        EXPECT_EQ(with == without, c.hidden);
    }
}

}  // namespace
}  // namespace ac
