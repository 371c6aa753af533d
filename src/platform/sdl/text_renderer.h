#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace ac::sdl {

enum class TextHAlign { Left, Center, Right };

// How a string is rasterised: size in window pixels (the reference layout's
// font size times the current layout scale), weight, and the wrap width in
// window pixels (0 = one line per '\n', no wrapping).
struct TextStyle {
    int pixelSize = 14;
    bool bold = false;
    int wrapWidth = 0;
    TextHAlign align = TextHAlign::Left;
    // The glyphs' colour, 0xRRGGBB. White texts are tinted per draw; a text
    // rendered in its colour spares SDL's software renderer a tinted blend
    // (its slowest) on every draw. A text is rendered in a colour only once
    // that colour has been asked for in its size and layout on two frames in
    // a row (else it comes white, see Rendered::color): a text whose colour
    // pulses is not rendered anew every frame, while a number that changes
    // in a steady colour (a score) comes in its colour at once.
    std::uint32_t color = 0xFFFFFF;
};

// SDL2_ttf text, rendered in the style's colour (white unless asked) into
// cached textures; the caller tints them with a colour and alpha modulation. A cache entry that has not been drawn
// for a while is dropped, so texts that change every frame (scores, timers)
// do not pile up.
class TextRenderer {
public:
    struct Rendered {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::uint32_t color = 0xFFFFFF;  // the glyphs' colour in the texture
    };

    TextRenderer(SDL_Renderer* renderer, std::filesystem::path regularFont, std::filesystem::path boldFont);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // False when the font files could not be opened; texts are then skipped.
    bool ok() const;
    // Whether textures are made streaming, so that their texels can be read
    // back by the frame renderer (SDL's software renderer).
    void setStreaming(bool on) { streaming_ = on; }

    // An empty text, or one that cannot be rendered, gives a null texture.
    Rendered Render(std::string_view text, const TextStyle& style);
    // Width in pixels of `text` on one line.
    int MeasureWidth(std::string_view text, int pixelSize, bool bold);
    int LineHeight(int pixelSize, bool bold);

    // Drops textures that were not used during the last kKeepFrames frames.
    void EndFrame();
    std::size_t cachedTextures() const { return cache_.size(); }
    std::size_t rasterised() const { return rasterised_; }  // texts rendered into textures so far

    // Short: a text that changes every frame (a score, a timer) would
    // otherwise keep a screenful of stale textures alive.
    static constexpr std::uint64_t kKeepFrames = 10;

private:
    struct Entry {
        Rendered rendered;
        std::uint64_t lastUsed = 0;
    };
    TTF_Font* Font(int pixelSize, bool bold);

    SDL_Renderer* renderer_;
    std::filesystem::path regular_;
    std::filesystem::path bold_;
    bool ok_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Entry> cache_;
    // The frames a colour was asked for in a size and layout, in a row.
    struct Streak {
        std::uint64_t first = 0, last = 0;
    };
    std::unordered_map<std::string, Streak> colorAsked_;
    bool streaming_ = false;
    std::uint64_t frame_ = 0;
    std::size_t rasterised_ = 0;
};

}  // namespace ac::sdl
