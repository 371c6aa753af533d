#include "surface_frame.h"

#include <SDL_ttf.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ac::test {

DrawText TextIn(std::string text, float x, float y, float width, float height, float pixelSize) {
    DrawText t;
    t.text = std::move(text);
    t.x = x;
    t.y = y;
    t.width = width;
    t.height = height;
    t.pixelSize = pixelSize;
    t.color = Color::white();
    return t;
}

// An upright sprite, its corners in window order.
void AddSprite(DrawList& list, const std::string& image, float x0, float y0, float x1, float y1, Color tint,
               bool turned) {
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    DrawVertex corners[4];
    for (int i = 0; i < 4; ++i) {
        corners[i].x = xs[i];
        corners[i].y = ys[i];
        corners[i].r = ColorByte(tint.r);
        corners[i].g = ColorByte(tint.g);
        corners[i].b = ColorByte(tint.b);
        corners[i].a = ColorByte(tint.a);
        // Turned: the image's left edge runs along the quad's top edge.
        corners[i].u = turned ? vs[i] : us[i];
        corners[i].v = turned ? 1.0f - us[i] : vs[i];
    }
    list.AddQuad(image, corners, "sprite");
}

sdl::TextureCache::Resolver ImagesIn(std::filesystem::path folder) {
    return [folder = std::move(folder)](std::string_view path) -> std::optional<std::filesystem::path> {
        return folder / (std::string(path) + ".png");
    };
}

SoftwareRenderer::SoftwareRenderer(int width, int height) {
    target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (target) renderer = SDL_CreateSoftwareRenderer(target);
}

SoftwareRenderer::~SoftwareRenderer() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
}

SurfaceFrame::SurfaceFrame(sdl::TextureCache::Resolver resolve, bool smooth) {
    ttf_ = TTF_Init() == 0;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGB888);
    if (!ttf_ || !surface_) return;
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) return;
    if (!resolve) resolve = [](std::string_view) -> std::optional<std::filesystem::path> { return std::nullopt; };
    textures_ = std::make_unique<sdl::TextureCache>(renderer_, std::move(resolve), smooth);
    text_ = std::make_unique<sdl::TextRenderer>(renderer_, std::string(ARROWCLASH_ASSETS_DIR) + "/fonts/DejaVuSans.ttf",
                                                std::string(ARROWCLASH_ASSETS_DIR) + "/fonts/DejaVuSans-Bold.ttf");
    frame_ = std::make_unique<sdl::FrameRenderer>(renderer_, *textures_, *text_);
    frame_->setTargetSurface(surface_);
    frame_->setOutputFormat(surface_->format->format);
}

SurfaceFrame::~SurfaceFrame() {
    frame_.reset();
    text_.reset();
    textures_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (ttf_) TTF_Quit();
}

std::vector<std::uint32_t> SurfaceFrame::Draw(const DrawList& list) {
    frame_->Draw(list);
    SDL_RenderPresent(renderer_);
    const auto* p = static_cast<const std::uint32_t*>(surface_->pixels);
    return {p, p + static_cast<std::ptrdiff_t>(surface_->pitch / 4) * surface_->h};
}

}  // namespace ac::test
