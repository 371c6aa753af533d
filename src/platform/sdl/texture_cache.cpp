#include "platform/sdl/texture_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <utility>

#include "platform/log.h"

namespace ac::sdl {

TextureCache::TextureCache(SDL_Renderer* renderer, Resolver resolve)
    : renderer_(renderer), resolve_(std::move(resolve)) {}

TextureCache::~TextureCache() { Clear(); }

SDL_Texture* TextureCache::Get(const std::string& image) {
  if (image.empty()) return nullptr;
  if (auto it = textures_.find(image); it != textures_.end()) return it->second;

  SDL_Texture* texture = nullptr;
  std::optional<std::filesystem::path> file = resolve_ ? resolve_(image) : std::nullopt;
  if (!file) {
    LogLine("renderer: no image for \"" + image + "\"");
  } else {
    texture = IMG_LoadTexture(renderer_, file->string().c_str());
    if (!texture) {
      LogLine("renderer: cannot load " + file->string() + ": " + IMG_GetError());
    } else {
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
  }
  textures_.emplace(image, texture);
  return texture;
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

void TextureCache::Clear() {
  for (auto& [name, texture] : textures_) {
    if (texture) SDL_DestroyTexture(texture);
  }
  textures_.clear();
  if (white_) SDL_DestroyTexture(white_);
  white_ = nullptr;
}

}  // namespace ac::sdl
