#pragma once

// The frame renderer on SDL's software renderer, drawing into a 1280 x 720
// surface with no window, for tests of what the renderer itself does.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/draw_list.h"
#include "platform/sdl/frame_renderer.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/texture_cache.h"

namespace ac::test {

// Images P as P.png in `folder`.
sdl::TextureCache::Resolver ImagesIn(std::filesystem::path folder);

// A white text in the box x, y, width, height (window pixels).
DrawText TextIn(std::string text, float x, float y, float width, float height, float pixelSize);

// An upright sprite of `image` over x0..x1, y0..y1 (window pixels), the
// image turned a quarter when `turned`: its left edge along the quad's top.
void AddSprite(DrawList& list, const std::string& image, float x0, float y0, float x1, float y1, Color tint,
               bool turned = false);

// SDL's software renderer on a surface of its own (RGB888), for tests of
// textures alone.
struct SoftwareRenderer {
    SoftwareRenderer(int width, int height);
    ~SoftwareRenderer();
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
};

class SurfaceFrame {
public:
    // `resolve` finds the images (none given: every image is missing).
    explicit SurfaceFrame(sdl::TextureCache::Resolver resolve = {}, bool smooth = true);
    ~SurfaceFrame();
    SurfaceFrame(const SurfaceFrame&) = delete;
    SurfaceFrame& operator=(const SurfaceFrame&) = delete;

    // The surface, renderer and fonts are there.
    bool ok() const { return frame_ != nullptr && text_->ok(); }
    // Draws the list, presents it and returns the surface's pixels (RGB888, rows of pitch / 4).
    std::vector<std::uint32_t> Draw(const DrawList& list);

    SDL_Surface* surface() const { return surface_; }
    sdl::TextRenderer& text() { return *text_; }
    sdl::TextureCache& textures() { return *textures_; }
    sdl::FrameRenderer& frame() { return *frame_; }

private:
    bool ttf_ = false;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<sdl::TextureCache> textures_;
    std::unique_ptr<sdl::TextRenderer> text_;
    std::unique_ptr<sdl::FrameRenderer> frame_;
};

}  // namespace ac::test
