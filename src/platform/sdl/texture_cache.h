#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace ac::sdl {

// A texture of `surface`'s pixels. A streaming one (when asked for and the
// renderer makes it) lends its texels to the frame renderer.
SDL_Texture* UploadSurface(SDL_Renderer* renderer, SDL_Surface* surface, bool streaming);

// Textures of art images, loaded once per resource path with SDL_image and
// kept until the renderer goes. A path that cannot be resolved or decoded is
// remembered as missing (logged once) so a broken sprite costs nothing per
// frame and draws as an untextured quad in its tint.
//
// Images asked for ahead (Prefetch) are decoded on worker threads and by the
// thread that draws while it waits for them; only that thread uploads them
// to the renderer. The pixels are
// released as soon as they are uploaded: a texture keeps no copy of them here.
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

    // The pixel format opaque images are uploaded in, from the next upload
    // on: the one drawn into, so that SDL's software renderer scales them
    // with its plain stretch instead of its per-pixel converting blitter (a
    // full-screen background a camera zooms is scaled on every frame).
    // 0 (the default): the format SDL picks.
    void setOpaqueFormat(std::uint32_t format) { opaqueFormat_ = format; }
    // Whether images are uploaded as streaming textures, from the next
    // upload on: SDL's software renderer then lends their texels on a lock,
    // which the frame renderer scales parts of (see ScaledParts) without a
    // copy of its own.
    void setStreaming(bool on) { streaming_ = on; }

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

    // Starts decoding those of `images` that are neither loaded nor being
    // decoded, on worker threads (none for a single image: DecodeOne or the
    // Get that needs it decodes it). Returns how many were started.
    // `later`: images that may show some time from now, decoded by a single
    // worker in the background; nothing waits for them (UploadDecoded) until
    // a Get needs one.
    std::size_t Prefetch(const std::vector<std::string>& images, bool later = false);
    // Uploads the images decoded so far (at most kLaterUploadsPerCall of those
    // asked for `later`); true when none is left decoding (those aside).
    bool UploadDecoded();
    static constexpr std::size_t kLaterUploadsPerCall = 2;
    // Decodes one of the images no worker has taken yet, on this thread
    // (which would otherwise only wait); false when every one is taken.
    bool DecodeOne();
    // Waits until a decode finishes, at most `timeout`.
    void WaitForDecoded(std::chrono::milliseconds timeout);
    // Images asked for ahead and not uploaded yet.
    std::size_t pending() const { return pending_.size(); }
    std::size_t pendingLater() const;

    void Clear();
    std::size_t size() const { return textures_.size(); }
    // Whether `image` has been loaded (or found missing), without loading it.
    bool IsLoaded(const std::string& image) const { return textures_.count(image) != 0; }
    // Changes whenever textures handed out before may have been destroyed.
    std::uint64_t generation() const { return generation_; }

    // The pixels of a decoded image, as the workers leave them: RGBA32, and
    // whether every one of them is opaque. nullptr surface: it could not be loaded.
    struct Decoded {
        SDL_Surface* surface = nullptr;
        bool opaque = false;
        std::string error;
    };
    static Decoded Decode(const std::filesystem::path& file);

private:
    SDL_Texture* Upload(SDL_Surface* surface) { return UploadSurface(renderer_, surface, streaming_); }
    SDL_Renderer* renderer_;
    Resolver resolve_;
    bool smooth_ = true;
    std::uint32_t opaqueFormat_ = 0;
    bool streaming_ = false;
    struct Entry {
        SDL_Texture* texture = nullptr;
        bool opaque = false;
    };
    const Entry& Load(const std::string& image);
    Entry Upload(const std::filesystem::path& file, Decoded decoded);
    struct Batch;
    // Finishes the pending decode of `image` (waiting for it) and uploads it.
    const Entry* TakePending(const std::string& image);

    // image -> (its batch, its slot in the batch)
    std::unordered_map<std::string, std::pair<std::shared_ptr<Batch>, std::size_t>> pending_;
    std::vector<std::shared_ptr<Batch>> batches_;

    std::unordered_map<std::string, Entry> textures_;
    // The turned textures of an image, by orientation; looked up per quad
    // drawn, so by the image's name alone.
    struct Turned {
        std::array<SDL_Texture*, 8> texture{};
        std::uint8_t tried = 0;  // a bit per orientation
    };
    std::unordered_map<std::string, Turned> oriented_;
    SDL_Texture* white_ = nullptr;
    std::uint64_t generation_ = 0;
};

}  // namespace ac::sdl
