// Images drawn at another size than their own, and plain boxes, are copied
// from a copy made at that size, or scaled where they show while their size
// keeps changing (SDL's software renderer on a surface, no window): the
// pixels must be those SDL's scaling and fills draw, and a copy must never
// outlive the size or the image it was made for.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/draw_list.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/sdl/scaled_parts.h"
#include "platform/sdl/sized_textures.h"
#include "platform/sdl/texture_cache.h"
#include "support/temp_folder.h"
#include "surface_frame.h"

namespace ac {
namespace {

// Every texel different; `seeThrough` makes the right column transparent
// and the bottom row half transparent.
void WriteImage(const std::filesystem::path& file, int w, int h, int shade, bool seeThrough) {
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(image, nullptr);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(image->pixels) + y * image->pitch);
        for (int x = 0; x < w; ++x) {
            const Uint8 alpha = !seeThrough ? 255 : x == w - 1 ? 0 : y == h - 1 ? 128 : 255;
            row[x] =
                SDL_MapRGBA(image->format, static_cast<Uint8>((30 * x + shade) % 256),
                            static_cast<Uint8>((60 * y + 20) % 256), static_cast<Uint8>(200 - 20 * (x % 8)), alpha);
        }
    }
    ASSERT_EQ(IMG_SavePNG(image, file.string().c_str()), 0);
    SDL_FreeSurface(image);
}

using test::AddSprite;

int Channel(std::uint32_t px, int shift) { return static_cast<int>((px >> shift) & 0xFF); }

struct Difference {
    int pixels = 0;    // pixels that differ at all
    int largest = 0;   // largest difference of a channel
    int coverage = 0;  // pixels drawn over the clear colour in one and not the other
};

Difference Compare(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    Difference d;
    const std::uint32_t clear = a[0];
    for (std::size_t i = 0; i < a.size(); ++i) {
        if ((a[i] & 0xFFFFFF) == (b[i] & 0xFFFFFF)) continue;
        ++d.pixels;
        for (int shift : {0, 8, 16})
            d.largest = std::max(d.largest, std::abs(Channel(a[i], shift) - Channel(b[i], shift)));
        d.coverage += (a[i] == clear) != (b[i] == clear);
    }
    return d;
}

class SizedCopies : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WriteImage(folder_.path() / "arrow.png", 8, 4, 10, true));
        ASSERT_NO_FATAL_FAILURE(WriteImage(folder_.path() / "wall.png", 16, 9, 40, false));
        surface_ = std::make_unique<test::SurfaceFrame>(test::ImagesIn(folder_.path()), false);
        ASSERT_TRUE(surface_->ok());
    }

    std::vector<std::uint32_t> Draw(const DrawList& list, bool sized) {
        surface_->frame().setSizedCopies(sized);
        return surface_->Draw(list);
    }
    // The list with sized copies on as many frames in a row as it takes for
    // the copies to be made and drawn from.
    std::vector<std::uint32_t> DrawSteady(const DrawList& list) {
        for (std::uint32_t i = 1; i < sdl::SizedTextures::kSteadyFrames; ++i) Draw(list, true);
        return Draw(list, true);
    }
    // SDL scaling on every draw against the copies.
    Difference SizedAgainstScaled(const DrawList& list) {
        const std::vector<std::uint32_t> scaled = Draw(list, false);
        return Compare(scaled, DrawSteady(list));
    }

    test::TempFolder folder_{"arrowclash-sized"};
    std::unique_ptr<test::SurfaceFrame> surface_;
};

TEST_F(SizedCopies, DrawThePixelsOfSdlScaling) {
    struct Case {
        const char* name;
        const char* image;
        float w, h;  // drawn size
        Color tint;
        bool turned;
        int largest;  // allowed channel difference: SDL's unscaled blend rounds differently
    };
    const Color white{1, 1, 1, 1}, tinted{0.8f, 0.4f, 0.2f, 1}, faded{1, 0.6f, 0.3f, 0.5f};
    const Color panel{0.1f, 0.09f, 0.16f, 0.92f};
    const Case cases[] = {
        {"enlarged", "arrow", 24, 12, white, false, 1},      {"shrunk", "arrow", 4, 2, white, false, 1},
        {"uneven", "arrow", 21, 7, white, false, 1},         {"tinted", "arrow", 25, 13, tinted, false, 0},
        {"faded", "arrow", 40, 20, faded, false, 0},         {"turned", "arrow", 12, 24, white, true, 1},
        {"opaque wall", "wall", 1558, 877, white, false, 0}, {"tinted wall", "wall", 40, 27, tinted, false, 0},
        {"plain box", "", 340, 700, tinted, false, 0},       {"see-through box", "", 300, 90, panel, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList list;
        list.clearColor = Color{0.1f, 0.2f, 0.3f, 1};
        // Two overlapping sprites, the second blending over the first; the
        // wall spills over the layout's edges.
        const float x0 = c.w > 1280 ? -139 : 200, y0 = c.h > 720 ? -94 : 200;
        AddSprite(list, c.image, x0, y0, x0 + c.w, y0 + c.h, c.tint, c.turned);
        AddSprite(list, c.image, x0 + 3, y0 + 2, x0 + 3 + c.w, y0 + 2 + c.h, c.tint, c.turned);
        const std::size_t before = surface_->frame().sizedTextures().made();
        const std::size_t partsBefore = surface_->frame().scaledParts().scaled();
        const Difference d = SizedAgainstScaled(list);
        // An image far larger than the layout and spilling over it is
        // scaled where it shows instead (see ScaledPartsTest).
        const bool spills = c.w > 1280;
        // A plain box needs no copy: its colour is blended where it is drawn.
        const bool box = c.image[0] == '\0';
        EXPECT_EQ(surface_->frame().sizedTextures().made(), before + (spills || box ? 0 : 1)) << "no copy made";
        if (spills) {
            EXPECT_GT(surface_->frame().scaledParts().scaled(), partsBefore);
        }
        EXPECT_EQ(surface_->frame().drawCalls(), 2) << "not drawn from the copy";
        EXPECT_EQ(d.coverage, 0);
        EXPECT_LE(d.largest, c.largest) << d.pixels << " pixels differ";
    }
}

TEST_F(SizedCopies, FollowTheDrawnSize) {
    // A copy at one size must not be drawn for another: each size step is
    // compared with SDL's own scaling at that size.
    for (float w : {24.0f, 32.0f, 24.0f, 9.0f}) {
        SCOPED_TRACE(w);
        DrawList list;
        AddSprite(list, "arrow", 100, 100, 100 + w, 100 + w / 2, Color{1, 1, 1, 1});
        const Difference d = SizedAgainstScaled(list);
        EXPECT_EQ(d.coverage, 0);
        EXPECT_LE(d.largest, 2);
    }
}

TEST_F(SizedCopies, FollowAReloadedImage) {
    DrawList list;
    AddSprite(list, "wall", 0, 0, 64, 36, Color{1, 1, 1, 1});
    const std::vector<std::uint32_t> first = DrawSteady(list);
    ASSERT_GT(surface_->frame().sizedTextures().copies(), 0u);
    // The image changes on disk and the textures are loaded again.
    ASSERT_NO_FATAL_FAILURE(WriteImage(folder_.path() / "wall.png", 16, 9, 140, false));
    surface_->textures().Clear();
    const std::vector<std::uint32_t> reloaded = Draw(list, true);
    EXPECT_GT(Compare(first, reloaded).pixels, 1000);
    EXPECT_EQ(Compare(reloaded, Draw(list, false)).pixels, 0);
    EXPECT_EQ(Compare(reloaded, DrawSteady(list)).pixels, 0);
    EXPECT_GT(surface_->frame().sizedTextures().copies(), 0u);
}

TEST_F(SizedCopies, InvisibleQuadsAreNotDrawn) {
    DrawList list;
    AddSprite(list, "arrow", 100, 100, 300, 200, Color{1, 1, 1, 0});
    DrawVertex zone[4];
    const float xs[4] = {400, 600, 600, 400}, ys[4] = {100, 100, 700, 700};
    for (int i = 0; i < 4; ++i) {
        zone[i].x = xs[i];
        zone[i].y = ys[i];
        zone[i].a = 0;
    }
    list.AddQuad("", zone, "ui");
    Draw(list, true);
    EXPECT_EQ(surface_->frame().drawCalls(), 0);
}

// A background the camera zooms slowly changes size on every frame, so it
// is never copied at its size and SDL scales it on every draw: opaque images
// come in the format drawn into, which SDL scales with a plain stretch
// rather than converting each pixel. Translucent ones keep their alpha.
TEST_F(SizedCopies, OpaqueImagesComeInTheFormatDrawnInto) {
    struct Case {
        const char* image;
        bool inSurfaceFormat;
    };
    for (const Case& c : {Case{"wall", true}, Case{"arrow", false}}) {
        SCOPED_TRACE(c.image);
        Uint32 format = 0;
        ASSERT_EQ(SDL_QueryTexture(surface_->textures().Get(c.image), &format, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(format == surface_->surface()->format->format, c.inSurfaceFormat);
        EXPECT_EQ(SDL_ISPIXELFORMAT_ALPHA(format), !c.inSurfaceFormat);
    }
    // Scaled by SDL on every draw, as a zoom is: the same pixels as the
    // image in the format it was decoded in.
    for (const float w : {1558.0f, 1600.0f, 97.0f, 5.0f}) {
        SCOPED_TRACE(w);
        DrawList list;
        AddSprite(list, "wall", -139, -94, -139 + w, -94 + w * 9 / 16, Color{1, 1, 1, 1});
        AddSprite(list, "wall", 300, 200, 300 + w / 3, 200 + w / 5, Color{1, 1, 1, 0.5f});
        const std::vector<std::uint32_t> converted = Draw(list, false);
        surface_->textures().setOpaqueFormat(0);
        surface_->textures().Clear();
        const std::vector<std::uint32_t> decoded = Draw(list, false);
        surface_->textures().setOpaqueFormat(surface_->surface()->format->format);
        surface_->textures().Clear();
        const Difference d = Compare(decoded, converted);
        EXPECT_EQ(d.coverage, 0);
        EXPECT_LE(d.largest, 1) << d.pixels << " pixels differ";
    }
}

// Sizes that change on every frame (a zoom, a breathing sprite) are never
// copied whole: the part that shows is scaled from the image's texels, and
// must show what SDL's own scaling shows at that size.
TEST_F(SizedCopies, ChangingSizesAreScaledWhereTheyShow) {
    const Color white{1, 1, 1, 1}, tinted{0.8f, 0.4f, 0.2f, 1}, faded{1, 0.6f, 0.3f, 0.5f};
    const std::size_t copiesBefore = surface_->frame().sizedTextures().made();
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        const float grow = 7.0f * static_cast<float>(frame);
        DrawList list;
        list.clearColor = Color{0.1f, 0.2f, 0.3f, 1};
        // A background zoomed past the layout on every side, then sprites
        // over it, one hanging over the right edge, and a small one that SDL
        // scales by itself.
        AddSprite(list, "wall", -139 - grow, -94 - grow * 0.5625f, 1419 + grow, 814 + grow * 0.5625f, white);
        AddSprite(list, "arrow", 200, 200, 400 + grow, 300 + grow / 2, white);
        AddSprite(list, "arrow", 400, 300, 560 + grow, 460 + grow, tinted);
        AddSprite(list, "arrow", 1150, 500, 1330 + grow, 620 + grow / 3, faded);
        AddSprite(list, "wall", 600, 100, 640 + grow / 2, 127 + grow / 4, tinted);
        const std::size_t scaledBefore = surface_->frame().scaledParts().scaled();
        const std::vector<std::uint32_t> parts = Draw(list, true);
        EXPECT_EQ(surface_->frame().scaledParts().scaled(), scaledBefore + 4);
        const Difference d = Compare(Draw(list, false), parts);
        EXPECT_EQ(d.coverage, 0);
        EXPECT_LE(d.largest, 1) << d.pixels << " pixels differ";
    }
    EXPECT_EQ(surface_->frame().sizedTextures().made(), copiesBefore);
}

TEST_F(SizedCopies, APartShownAgainIsNotScaledAgain) {
    DrawList list;
    AddSprite(list, "wall", -139, -94, 1419, 814, Color{1, 1, 1, 1});
    AddSprite(list, "arrow", 200, 200, 400, 300, Color{1, 1, 1, 1});
    const std::vector<std::uint32_t> first = Draw(list, true);
    const sdl::ScaledParts& parts = surface_->frame().scaledParts();
    const std::size_t scaled = parts.scaled(), reused = parts.reused();
    EXPECT_EQ(Compare(first, Draw(list, true)).pixels, 0);
    EXPECT_EQ(parts.scaled(), scaled);
    EXPECT_EQ(parts.reused(), reused + 2);  // the sprite too, until its size has rested long enough for a copy
    // The images' own texels were scaled, where the renderer keeps them.
    EXPECT_EQ(parts.readBack(), 0u);
    // The layout moves (another window size): scaled again where it shows now.
    DrawList moved;
    AddSprite(moved, "wall", -100, -94, 1458, 814, Color{1, 1, 1, 1});
    const std::vector<std::uint32_t> after = Draw(moved, true);
    EXPECT_EQ(parts.scaled(), scaled + 1);
    EXPECT_EQ(Compare(after, Draw(moved, false)).coverage, 0);
}

// Upright copies blended into the surface here, against SDL drawing the same
// copies: every bit of the frame the same, for images opaque and see-through,
// tinted and faded, at their own size, copied at another and scaled where
// they show, and for boxes.
TEST_F(SizedCopies, OwnBlitsDrawWhatSdlDraws) {
    const Color white{1, 1, 1, 1}, tinted{0.8f, 0.4f, 0.2f, 1}, faded{1, 0.6f, 0.3f, 0.5f}, half{1, 1, 1, 0.5f};
    DrawList list;
    list.clearColor = Color{0.1f, 0.2f, 0.3f, 1};
    AddSprite(list, "wall", -100, -94, 1458, 814, white);  // scaled where it shows
    const Color tints[] = {white, tinted, faded, half, Color{0.3f, 0.9f, 0.5f, 0.92f}};
    for (int i = 0; i < 5; ++i) {
        const float x = 100.0f + 150.0f * static_cast<float>(i);
        AddSprite(list, "arrow", x, 100, x + 8, 104, tints[i]);                                 // its own size
        AddSprite(list, "arrow", x + 3, 102, x + 43, 122, tints[i]);                            // a copy at another
        AddSprite(list, "arrow", x, 200, x + 12, 224, tints[i], true);                          // turned
        AddSprite(list, "wall", x, 300, x + 16, 309, tints[i]);                                 // opaque
        AddSprite(list, "wall", x + 5, 305, x + 69, 341, tints[i]);                             // opaque, copied
        AddSprite(list, "", x, 400, x + 120, 480, tints[i]);                                    // a box
        AddSprite(list, "", x + 1270 - 150.0f * 5, 500, x + 1400 - 150.0f * 5, 560, tints[i]);  // over the edge
    }
    surface_->frame().setOwnBlits(false);
    DrawSteady(list);
    const std::vector<std::uint32_t> bySdl = Draw(list, true);
    EXPECT_EQ(surface_->frame().ownBlits(), 0);
    surface_->frame().setOwnBlits(true);
    const std::vector<std::uint32_t> own = Draw(list, true);
    EXPECT_GE(surface_->frame().ownBlits(), 20);
    int differing = 0;
    for (std::size_t i = 0; i < own.size(); ++i) differing += own[i] != bySdl[i];
    EXPECT_EQ(differing, 0);

    // Sizes drawn for the first time have no copy yet: SDL scales those,
    // turned ones from their turned image (here shrunk, so that what is
    // drawn is smaller than that image).
    DrawList fresh;
    fresh.clearColor = list.clearColor;
    for (int i = 0; i < 5; ++i) {
        const float x = 100.0f + 150.0f * static_cast<float>(i);
        // Each at a size of its own: no crowd of one size that is copied at once.
        const float more = static_cast<float>(i);
        AddSprite(fresh, "wall", x, 100, x + 7, 113 + more, tints[i], true);
        AddSprite(fresh, "arrow", x, 200, x + 31, 217 + more, tints[i], true);
        AddSprite(fresh, "arrow", x, 300, x + 29, 313 + more, tints[i]);
    }
    surface_->frame().setOwnBlits(true);
    const std::vector<std::uint32_t> ownFirst = Draw(fresh, true);
    surface_->frame().setOwnBlits(false);
    const std::vector<std::uint32_t> sdlFirst = Draw(fresh, true);
    differing = 0;
    for (std::size_t i = 0; i < ownFirst.size(); ++i) differing += ownFirst[i] != sdlFirst[i];
    EXPECT_EQ(differing, 0);
}

// A large opaque image drawn as it is where it shows (a zoomed background) is
// written into the surface's pixels by the helper threads, when its part
// changed and when it rests, after what SDL had queued before it and under
// what comes after: every bit as SDL draws it. Tinted or faded it is left to
// the blends as before.
TEST_F(SizedCopies, ABackgroundIsWrittenStraightIntoTheSurface) {
    const Color white{1, 1, 1, 1}, tinted{0.8f, 0.4f, 0.2f, 1}, faded{1, 1, 1, 0.6f};
    const sdl::ScaledParts& parts = surface_->frame().scaledParts();
    struct Step {
        float grow;
        Color tint;
        bool written;
    };
    const Step steps[] = {{0, white, true},  {0, white, true},    {9, white, true},   {17, white, true},
                          {17, white, true}, {17, tinted, false}, {17, faded, false}, {17, white, true}};
    float last = -1.0f;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.grow) + " " + std::to_string(step.tint.b));
        DrawList list;
        list.clearColor = Color{0.1f, 0.2f, 0.3f, 1};
        // Astride the background's edge at its own size: SDL's to draw, and
        // still queued when the background is drawn.
        AddSprite(list, "arrow", 896 + step.grow, 300, 904 + step.grow, 304, white);
        AddSprite(list, "wall", -100 - step.grow, -60 - step.grow, 900 + step.grow, 500 + step.grow, step.tint);
        AddSprite(list, "arrow", 300, 200, 340, 220, tinted);
        const std::size_t written = parts.written(), scaled = parts.scaled();
        const std::vector<std::uint32_t> own = Draw(list, true);
        EXPECT_EQ(parts.written(), written + (step.written ? 1 : 0));
        EXPECT_EQ(parts.scaled(), scaled + (step.grow != last ? 1 : 0));
        last = step.grow;
        surface_->frame().setOwnBlits(false);
        const std::vector<std::uint32_t> bySdl = Draw(list, true);
        surface_->frame().setOwnBlits(true);
        int differing = 0;
        for (std::size_t i = 0; i < own.size(); ++i) differing += own[i] != bySdl[i];
        EXPECT_EQ(differing, 0);
    }
}

// The sampling itself, against SDL scaling a whole image into a texture of
// the drawn size: the same texels exactly, for any part of it, split into
// bands on helper threads or not.
TEST(ScaledParts, SampleTheTexelsOfAWholeScaledImage) {
    constexpr int kW = 37, kH = 23;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    std::vector<std::uint32_t> texels(kW * kH);
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u);
    SDL_Texture* source = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kW, kH);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(SDL_UpdateTexture(source, nullptr, texels.data(), kW * 4), 0);
    SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    struct Case {
        int drawnW, drawnH;
        SDL_Rect part;  // inside the drawn image
    };
    const Case cases[] = {
        {37, 23, {0, 0, 37, 23}},
        {111, 69, {0, 0, 111, 69}},
        {100, 61, {13, 7, 50, 40}},
        {20, 11, {0, 0, 20, 11}},
        {19, 40, {5, 3, 14, 37}},
        {1, 1, {0, 0, 1, 1}},
        {2000, 1300, {30, 40, 1900, 1200}},
        // Near a zoom of one (a camera's): runs of neighbouring texels with a
        // repeat or a skip now and then.
        {41, 25, {0, 0, 41, 25}},
        {35, 22, {2, 1, 30, 20}},
        {39, 24, {3, 2, 33, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.drawnW) + "x" + std::to_string(c.drawnH));
        SDL_Texture* whole =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, c.drawnW, c.drawnH);
        ASSERT_NE(whole, nullptr);
        ASSERT_EQ(SDL_SetRenderTarget(renderer, whole), 0);
        ASSERT_EQ(SDL_RenderCopy(renderer, source, nullptr, nullptr), 0);
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(c.part.w) * c.part.h);
        ASSERT_EQ(SDL_RenderReadPixels(renderer, &c.part, SDL_PIXELFORMAT_ARGB8888, expected.data(), c.part.w * 4), 0);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_DestroyTexture(whole);

        std::vector<std::uint32_t> part(expected.size());
        sdl::ScaledParts::ScaleNearest(texels.data(), kW * 4, kW, kH, c.drawnW, c.drawnH, c.part.x, c.part.y, c.part.w,
                                       c.part.h, part.data(), c.part.w * 4);
        EXPECT_EQ(part, expected);
    }
    // Through Get: large parts on helper threads, one right after the other
    // (a zoom changing on every frame), and the same without them.
    for (const int helpers : {3, 0}) {
        SCOPED_TRACE(helpers);
        sdl::ScaledParts parts(renderer);
        parts.setHelpers(helpers);
        const SDL_Rect clip{0, 0, 1280, 720};
        SDL_Texture* read = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1280, 720);
        ASSERT_NE(read, nullptr);
        std::vector<std::uint32_t> expected(1280 * 720), shown(1280 * 720);
        for (int step = 0; step < 24; ++step) {
            SCOPED_TRACE(step);
            const SDL_Rect drawn{-30 - step, -40 - step, 2000 + 2 * step, 1300 + 2 * step};
            const sdl::ScaledParts::Part got = parts.Get(source, drawn, clip);
            ASSERT_NE(got.texture, nullptr);
            EXPECT_TRUE(SDL_RectEquals(&got.dst, &clip));
            sdl::ScaledParts::ScaleNearest(texels.data(), kW * 4, kW, kH, drawn.w, drawn.h, -drawn.x, -drawn.y, 1280,
                                           720, expected.data(), 1280 * 4);
            ASSERT_EQ(SDL_SetRenderTarget(renderer, read), 0);
            SDL_SetTextureBlendMode(got.texture, SDL_BLENDMODE_NONE);
            ASSERT_EQ(SDL_RenderCopy(renderer, got.texture, &got.src, nullptr), 0);
            ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), 1280 * 4), 0);
            SDL_SetRenderTarget(renderer, nullptr);
            ASSERT_EQ(shown, expected);
            parts.EndFrame();
        }
        SDL_DestroyTexture(read);
        EXPECT_EQ(parts.scaled(), 24u);
        EXPECT_EQ(parts.readBack(), 1u);  // a static texture lends no texels
        // Nothing inside the clip: nothing to draw.
        EXPECT_EQ(parts.Get(source, SDL_Rect{1300, 0, 50, 50}, clip).texture, nullptr);
    }
    SDL_DestroyTexture(source);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// The policy of the copies themselves, on a renderer of their own.
TEST(SizedTextures, CopyASizeOnlyOnceItIsAskedForAgain) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    SDL_Texture* source = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8);
    ASSERT_NE(source, nullptr);
    {
        sdl::SizedTextures sized(renderer);
        // Two sprites growing together every frame never make a copy.
        for (int frame = 0; frame < 10; ++frame) {
            EXPECT_EQ(sized.Get(source, 10 + frame, 10 + frame), nullptr);
            EXPECT_EQ(sized.Get(source, 10 + frame, 10 + frame), nullptr);
            sized.EndFrame();
        }
        EXPECT_EQ(sized.copies(), 0u);
        // A size asked for on enough frames in a row makes one.
        auto steady = [&](int w, int h) {
            for (std::uint32_t i = 1; i < sdl::SizedTextures::kSteadyFrames; ++i) {
                EXPECT_EQ(sized.Get(source, w, h), nullptr);
                sized.EndFrame();
            }
            return sized.Get(source, w, h);
        };
        SDL_Texture* copy = steady(20, 20);
        ASSERT_NE(copy, nullptr);
        int w = 0, h = 0;
        SDL_QueryTexture(copy, nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, 20);
        EXPECT_EQ(h, 20);
        EXPECT_EQ(sized.Get(source, 20, 20), copy);
        EXPECT_EQ(sized.bytes(), 20u * 20u * 4u);
        // Unused for long enough, it goes.
        for (std::uint64_t frame = 0; frame <= sdl::SizedTextures::kKeepFrames + 1; ++frame) sized.EndFrame();
        EXPECT_EQ(sized.copies(), 0u);
        EXPECT_EQ(sized.bytes(), 0u);
        // A source keeps its latest copies of one shape only, and copies of
        // other shapes beside them.
        for (int size = 200; size < 200 + static_cast<int>(sdl::SizedTextures::kCopiesPerSource) + 3; ++size) {
            ASSERT_NE(steady(size, size), nullptr);
            sized.EndFrame();
        }
        EXPECT_EQ(sized.copies(), sdl::SizedTextures::kCopiesPerSource);
        for (int size = 200; size < 204; ++size) {
            ASSERT_NE(steady(size * 3, size), nullptr);
            sized.EndFrame();
        }
        EXPECT_EQ(sized.copies(), 2 * sdl::SizedTextures::kCopiesPerSource);
        sized.Forget(source);
        // Small ones (arrows) keep many sizes of one shape: here all drawn
        // in one frame, by three sprites each.
        const int smallSizes = static_cast<int>(sdl::SizedTextures::kCopiesPerSmallSource);
        for (int size = 30; size < 30 + smallSizes + 3; ++size) {
            for (std::uint32_t i = 0; i < sdl::SizedTextures::kManyInAFrame; ++i) sized.Get(source, size, size);
        }
        EXPECT_EQ(sized.copies(), sdl::SizedTextures::kCopiesPerSmallSource);
        sized.EndFrame();
        sized.Forget(source);
        // A crowd of sprites at one size that changes every frame (a zoom on
        // many arrows): a copy from the third draw of a size in a frame on.
        for (int frame = 0; frame < 5; ++frame) {
            const int size = 20 + frame;
            for (std::uint32_t i = 1; i < sdl::SizedTextures::kManyInAFrame; ++i) {
                EXPECT_EQ(sized.Get(source, size, size), nullptr);
            }
            SDL_Texture* crowd = sized.Get(source, size, size);
            ASSERT_NE(crowd, nullptr);
            EXPECT_EQ(sized.Get(source, size, size), crowd);
            sized.EndFrame();
        }
        // Forgetting a source drops its copies.
        sized.Forget(source);
        EXPECT_EQ(sized.copies(), 0u);
        // A copy beyond the budget is never made.
        EXPECT_EQ(steady(8000, 8000), nullptr);
    }
    SDL_DestroyTexture(source);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

}  // namespace
}  // namespace ac
