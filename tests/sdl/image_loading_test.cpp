// Images decoded ahead on worker threads (TextureCache::Prefetch) and
// uploaded on the drawing thread give the frame the same pixels and the same
// opacity as images loaded when the drawing first meets them (SDL's software
// renderer on a surface, no window).

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/draw_list.h"
#include "platform/files/log.h"
#include "platform/sdl/texture_cache.h"
#include "support/temp_folder.h"
#include "surface_frame.h"

namespace ac {
namespace {

// name, size, and whether it has see-through texels
struct Art {
    const char* name;
    int width, height;
    bool alpha;
};
constexpr Art kArt[] = {{"sprite", 8, 4, true}, {"backdrop", 300, 170, false}, {"icon", 33, 17, true}};

class ImageLoading : public ::testing::Test {
protected:
    void SetUp() override {
        for (const Art& art : kArt) {
            SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(
                0, art.width, art.height, 32, art.alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB888);
            ASSERT_NE(image, nullptr);
            for (int y = 0; y < art.height; ++y) {
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(image->pixels) + y * image->pitch);
                for (int x = 0; x < art.width; ++x) {
                    const Uint8 a = !art.alpha ? 255 : x == art.width - 1 ? 0 : y % 2 ? 128 : 255;
                    row[x] = SDL_MapRGBA(image->format, static_cast<Uint8>(7 * x + 3 * y), static_cast<Uint8>(11 * y),
                                         static_cast<Uint8>(200 - x), a);
                }
            }
            ASSERT_EQ(IMG_SavePNG(image, (folder_.path() / (std::string(art.name) + ".png")).string().c_str()), 0);
            SDL_FreeSurface(image);
        }
        test::WriteFile(folder_.path() / "broken.png", "not an image");
    }

    std::unique_ptr<test::SurfaceFrame> Frame() {
        const std::filesystem::path dir = folder_.path();
        auto frame = std::make_unique<test::SurfaceFrame>(
            [dir](std::string_view path) -> std::optional<std::filesystem::path> {
                const auto file = dir / (std::string(path) + ".png");
                if (!std::filesystem::exists(file)) return std::nullopt;
                return file;
            },
            false);
        EXPECT_TRUE(frame->ok());
        return frame;
    }

    // Every image in a quad of its own, scaled and overlapping the next so
    // that blending shows, then the broken and the missing image.
    static DrawList Scene() {
        DrawList list;
        list.viewport = LayoutViewport::Fit(1280, 720);
        list.clearColor = Color{0.2f, 0.3f, 0.4f, 1.0f};
        float x = 20.0f;
        for (const char* name : {"sprite", "backdrop", "icon", "broken", "missing"}) {
            DrawVertex c[4];
            const float w = 260.0f, h = 190.0f;
            const float xs[4] = {x, x + w, x + w, x}, ys[4] = {40.0f, 40.0f, 40.0f + h, 40.0f + h};
            const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
            for (int k = 0; k < 4; ++k) {
                c[k].x = xs[k];
                c[k].y = ys[k];
                c[k].u = us[k];
                c[k].v = vs[k];
                c[k].g = 200;
            }
            list.AddQuad(name, c, "sprite");
            x += 200.0f;
        }
        return list;
    }

    static bool UploadAll(sdl::TextureCache& textures) {
        for (int i = 0; i < 2000; ++i) {
            if (textures.UploadDecoded()) return true;
            if (!textures.DecodeOne()) textures.WaitForDecoded(std::chrono::milliseconds(5));
        }
        return false;
    }

    test::TempFolder folder_{"arrowclash-image-loading"};
};

TEST_F(ImageLoading, DecodedOnWorkersDrawsTheSamePixels) {
    const DrawList scene = Scene();
    auto onDemand = Frame();
    const std::vector<std::uint32_t> expected = onDemand->Draw(scene);

    auto ahead = Frame();
    EXPECT_EQ(ahead->textures().Prefetch({"sprite", "backdrop", "icon", "broken", "missing"}), 4u);
    ASSERT_TRUE(UploadAll(ahead->textures()));
    EXPECT_EQ(ahead->textures().pending(), 0u);
    const std::vector<std::uint32_t> drawn = ahead->Draw(scene);
    ASSERT_EQ(drawn.size(), expected.size());
    EXPECT_TRUE(drawn == expected);

    for (const Art& art : kArt) {
        EXPECT_EQ(ahead->textures().IsOpaque(art.name), !art.alpha) << art.name;
        EXPECT_EQ(onDemand->textures().IsOpaque(art.name), !art.alpha) << art.name;
    }
}

TEST_F(ImageLoading, DrawingAnImageStillDecodingWaitsForIt) {
    const DrawList scene = Scene();
    auto onDemand = Frame();
    const std::vector<std::uint32_t> expected = onDemand->Draw(scene);
    auto ahead = Frame();
    ahead->textures().Prefetch({"backdrop", "sprite", "icon", "broken"});
    // No upload pass first: the drawing meets images that may still be decoding.
    EXPECT_TRUE(ahead->Draw(scene) == expected);
    EXPECT_EQ(ahead->textures().pending(), 0u);
}

// Images that may show later decode in the background: nothing waits for
// them, they arrive through the same uploads, and one drawn before its turn
// is decoded for that draw, with the same pixels.
TEST_F(ImageLoading, ImagesForLaterDoNotHoldUpTheFrame) {
    const DrawList scene = Scene();
    auto onDemand = Frame();
    const std::vector<std::uint32_t> expected = onDemand->Draw(scene);

    auto ahead = Frame();
    sdl::TextureCache& textures = ahead->textures();
    EXPECT_EQ(textures.Prefetch({"icon"}), 1u);
    EXPECT_EQ(textures.Prefetch({"backdrop", "sprite", "icon", "broken"}, true), 3u);
    EXPECT_EQ(textures.pendingLater(), 3u);
    ASSERT_TRUE(UploadAll(textures));  // the icon only
    EXPECT_EQ(textures.pending(), textures.pendingLater());
    // Uploaded as they come, without anybody asking for them.
    for (int i = 0; i < 400 && textures.pending() > 0; ++i) {
        textures.UploadDecoded();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(textures.pending(), 0u);
    EXPECT_TRUE(ahead->Draw(scene) == expected);

    // Drawn at once, before the background worker got to them.
    auto early = Frame();
    early->textures().Prefetch({"backdrop", "sprite", "icon", "broken"}, true);
    EXPECT_TRUE(early->Draw(scene) == expected);
    EXPECT_EQ(early->textures().pending(), 0u);
}

// An image may declare any size, and the decoder allocates what it says
// before it reads a pixel: one past the bound is refused from its header
// (here a real, small-in-memory image of 8,193 x 2).
TEST_F(ImageLoading, AnImageBeyondTheSizeBoundIsRefusedBeforeDecoding) {
    SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormat(0, 8193, 2, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(IMG_SavePNG(wide, (folder_.path() / "wide.png").string().c_str()), 0);
    SDL_FreeSurface(wide);
    LogCapture log;
    auto frame = Frame();
    EXPECT_EQ(frame->textures().Get("wide"), nullptr);
    EXPECT_TRUE(log.Contains("8193x2 pixels, more than 8192 on a side")) << (log.size() ? log.lines()[0] : "");
    EXPECT_NE(frame->textures().Get("sprite"), nullptr) << "other images still load";
}

struct PrefetchCase {
    std::vector<std::string> loadedFirst;
    std::vector<std::string> asked;
    std::size_t started;
};

class Prefetches : public ImageLoading, public ::testing::WithParamInterface<PrefetchCase> {};

TEST_P(Prefetches, DecodeOnlyWhatIsNeitherLoadedNorOnItsWay) {
    const PrefetchCase c = GetParam();
    auto frame = Frame();
    for (const std::string& image : c.loadedFirst) frame->textures().Get(image);
    EXPECT_EQ(frame->textures().Prefetch(c.asked), c.started);
    EXPECT_EQ(frame->textures().pending(), c.started);
    ASSERT_TRUE(UploadAll(frame->textures()));
    for (const std::string& image : c.asked) {
        const bool drawable = !image.empty() && image != "missing" && image != "broken";
        EXPECT_EQ(frame->textures().Get(image) != nullptr, drawable) << image;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Prefetches,
    ::testing::Values(PrefetchCase{{}, {"sprite", "icon", "sprite", ""}, 2},  // repeats and empty names once or never
                      PrefetchCase{{"sprite"}, {"sprite", "icon"}, 1},        // loaded already
                      PrefetchCase{{}, {"missing", "missing"}, 0},            // no file: known missing at once
                      PrefetchCase{{}, {"broken", "backdrop"}, 2}));          // not an image: found out on a worker

}  // namespace
}  // namespace ac
