#include "platform/sdl/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>
#include <utility>

#include "platform/log.h"

namespace ac::sdl {

TextureCache::TextureCache(SDL_Renderer* renderer, Resolver resolve, bool smooth)
    : renderer_(renderer), resolve_(std::move(resolve)), smooth_(smooth) {}

TextureCache::~TextureCache() { Clear(); }

SDL_Texture* TextureCache::Get(const std::string& image) {
    if (image.empty()) return nullptr;
    return Load(image).texture;
}

bool TextureCache::IsOpaque(const std::string& image) {
    if (image.empty()) return false;
    return Load(image).opaque;
}

namespace {

// Converted first: a palette image keeps its transparency in the palette or
// a colour key, not in an alpha channel.
bool HasOnlyOpaquePixels(SDL_Surface* surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    bool opaque = true;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h && opaque; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return opaque;
}

}  // namespace

const TextureCache::Entry& TextureCache::Load(const std::string& image) {
    if (auto it = textures_.find(image); it != textures_.end()) return it->second;

    Entry entry;
    std::optional<std::filesystem::path> file = resolve_ ? resolve_(image) : std::nullopt;
    if (!file) {
        LogLine("renderer: no image for \"" + image + "\"");
    } else if (SDL_Surface* surface = IMG_Load(file->string().c_str())) {
        entry.opaque = HasOnlyOpaquePixels(surface);
        entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        if (entry.texture) {
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(entry.texture, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        } else {
            LogLine("renderer: cannot make a texture of " + file->string() + ": " + SDL_GetError());
        }
    } else {
        LogLine("renderer: cannot load " + file->string() + ": " + IMG_GetError());
    }
    return textures_.emplace(image, entry).first->second;
}

SDL_Texture* TextureCache::White() {
    if (white_) return white_;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 255));
    white_ = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (white_) SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    return white_;
}

SDL_Texture* TextureCache::Oriented(const std::string& image, int orientation) {
    const std::string key = image + '#' + std::to_string(orientation);
    if (auto it = oriented_.find(key); it != oriented_.end()) return it->second;
    SDL_Texture*& texture = oriented_[key];
    std::optional<std::filesystem::path> file = (Get(image) && resolve_) ? resolve_(image) : std::nullopt;
    SDL_Surface* loaded = file ? IMG_Load(file->string().c_str()) : nullptr;
    SDL_Surface* src = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!src) return texture;
    const bool transposed = (orientation & 4) != 0, mirrorX = (orientation & 2) != 0, mirrorY = (orientation & 1) != 0;
    const int w = transposed ? src->h : src->w, h = transposed ? src->w : src->h;
    if (SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {
        SDL_LockSurface(src);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                                  static_cast<std::ptrdiff_t>(y) * out->pitch);
            const int along = mirrorY ? h - 1 - y : y;
            for (int x = 0; x < w; ++x) {
                const int across = mirrorX ? w - 1 - x : x;
                const int sx = transposed ? along : across, sy = transposed ? across : along;
                row[x] = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                          static_cast<std::ptrdiff_t>(sy) * src->pitch + sx * 4);
            }
        }
        SDL_UnlockSurface(src);
        texture = SDL_CreateTextureFromSurface(renderer_, out);
        SDL_FreeSurface(out);
        if (texture) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, smooth_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        }
    }
    SDL_FreeSurface(src);
    return texture;
}

void TextureCache::Clear() {
    ++generation_;
    for (auto& [key, texture] : oriented_) {
        if (texture) SDL_DestroyTexture(texture);
    }
    oriented_.clear();
    for (auto& [name, entry] : textures_) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    }
    textures_.clear();
    if (white_) SDL_DestroyTexture(white_);
    white_ = nullptr;
}

}  // namespace ac::sdl
