#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace ac::sdl {

// Textures of art images, loaded once per resource path with SDL_image and
// kept until the renderer goes. A path that cannot be resolved or decoded is
// remembered as missing (logged once) so a broken sprite costs nothing per
// frame and draws as an untextured quad in its tint.
class TextureCache {
public:
    using Resolver = std::function<std::optional<std::filesystem::path>(std::string_view)>;

    // smooth: filter scaled images linearly. The software renderer filters
    // per pixel in plain C, which costs it a third of a frame on a
    // full-screen background; it samples the nearest texel instead.
    TextureCache(SDL_Renderer* renderer, Resolver resolve, bool smooth = true);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of resource path `image` (P of assets/P.png), or nullptr.
    SDL_Texture* Get(const std::string& image);
    // Whether the image has no transparent or translucent pixel (then it can
    // be drawn without blending when its tint is opaque). False when missing.
    bool IsOpaque(const std::string& image);
    // A 1x1 opaque white texture: untextured geometry is drawn with it so that
    // every draw call takes the same path through the renderer.
    SDL_Texture* White();
    // The image turned and mirrored so that a plain copy draws what a quad
    // with that texture mapping would: `orientation` is transposed * 4 +
    // mirrored across * 2 + mirrored down (window axes). Made once per image
    // and orientation, from the file; nullptr when the image is missing.
    SDL_Texture* Oriented(const std::string& image, int orientation);

    void Clear();
    std::size_t size() const { return textures_.size(); }
    // Changes whenever textures handed out before may have been destroyed.
    std::uint64_t generation() const { return generation_; }

private:
    SDL_Renderer* renderer_;
    Resolver resolve_;
    bool smooth_ = true;
    struct Entry {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
    };
    const Entry& Load(const std::string& image);

    std::unordered_map<std::string, Entry> textures_;
    std::unordered_map<std::string, SDL_Texture*> oriented_;  // image + '#' + orientation
    SDL_Texture* white_ = nullptr;
    std::uint64_t generation_ = 0;
};

}  // namespace ac::sdl
