#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace ac::sdl {

// Draws all of `source` over the render target as its texels are (times
// `tint`, 0xRRGGBB): no blending, no alpha or colour of its own; the
// source's modes are put back afterwards. 0 on success, as SDL_RenderCopy.
int CopyTexels(SDL_Renderer* renderer, SDL_Texture* source, std::uint32_t tint = 0xFFFFFF);

// Whether a streaming texture of `format` locked on `renderer` hands out its
// own texels (SDL's software renderer does; SDL promises only that what is
// written then is kept). Tried on a texture of its own each call.
bool LockLendsTexels(SDL_Renderer* renderer, std::uint32_t format);

// Copies of textures scaled once to the size they are drawn at. SDL's
// software renderer scales an image per pixel in plain C on every draw, and
// a scaled blend takes its slowest blitter; an image copied at its drawn
// size is a plain blit. The copy samples the texels the scaled draw would
// have: a source that lends its texels is scaled here (ScaledParts'
// sampling) into a streaming copy, which lends its own in turn; any other is
// drawn by the renderer into a texture of that size.
//
// A size is copied once it has been asked for on kSteadyFrames frames in a
// row, so a sprite that grows every frame (or a camera easing in and out)
// never makes a copy per frame; or at once when it is asked for
// kManyInAFrame times in one frame, since then a copy costs less than the
// scaled draws it saves (a crowd of arrows of one image that the camera's
// zoom resizes all together). A source keeps at most kCopiesPerSource copies
// of one shape and tint, kCopiesPerSmallSource when they are small (arrows
// drawn at many sizes at once: each is a blit, not a scale). Copies unused
// for kKeepFrames frames are dropped, and all of them stay within
// kBudgetBytes.
//
// Sources are told apart by their texture: a caller that destroys or changes
// a source texture must call Forget or Clear first.
class SizedTextures {
public:
    explicit SizedTextures(SDL_Renderer* renderer);
    ~SizedTextures();
    SizedTextures(const SizedTextures&) = delete;
    SizedTextures& operator=(const SizedTextures&) = delete;

    // `source` (all of it) at w x h pixels, or nullptr: not asked for on
    // enough frames in a row yet, over the budget, or the renderer cannot
    // draw into a texture. The copy has the source's blend mode unset (blended); the
    // caller sets colour, alpha and blend mode per draw as for the source.
    // `opaque`: the source has no transparent texel, so its copy may be
    // made in the opaque format (see setOpaqueFormat). `tint` (0xRRGGBB) is
    // multiplied into the copy's texels (a plain box of a colour is a white
    // texel sized and tinted).
    SDL_Texture* Get(SDL_Texture* source, int width, int height, bool opaque = false, std::uint32_t tint = 0xFFFFFF);
    // The format of copies of opaque sources: the one drawn into, so that
    // drawing them converts nothing. 0 (the default): the source's own.
    void setOpaqueFormat(std::uint32_t format) { opaqueFormat_ = format; }

    // Drops the copies of `source`.
    void Forget(SDL_Texture* source);
    void Clear();
    // Call once per frame, after drawing.
    void EndFrame();

    // A copy's texels times colour (r, g, b) and alpha `a`, premultiplied
    // (see pixels::Premultiply), rows of width * 4 bytes, for a copy drawn
    // many times in that tint; kept with the copy (a few tints each) and gone
    // with it. nullptr for a texture that is not a copy or lends no texels,
    // and for a tint not yet asked for twice in one frame (a fade changes
    // its alpha every frame: premultiplying it would cost more than it saves).
    const std::uint32_t* Premultiplied(SDL_Texture* copy, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                       std::uint8_t a);

    std::size_t copies() const;
    std::size_t made() const { return made_; }  // copies made so far
    std::size_t bytes() const { return bytes_; }

    static constexpr std::uint64_t kKeepFrames = 60;
    static constexpr std::uint32_t kSteadyFrames = 3;
    static constexpr std::size_t kCopiesPerSource = 2;
    static constexpr std::uint32_t kManyInAFrame = 3;
    static constexpr std::size_t kCopiesPerSmallSource = 48;
    static constexpr int kSmallPixels = 160 * 160;
    static constexpr std::size_t kBudgetBytes = std::size_t{48} << 20;

private:
    struct Key {
        SDL_Texture* source;
        int width, height;
        std::uint32_t tint;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        SDL_Texture* copy = nullptr;  // nullptr: asked for once so far
        std::uint64_t lastUsed = 0;
        std::uint32_t streak = 0;    // frames in a row it was asked for
        std::uint32_t askedNow = 0;  // times it was asked for this frame
        struct Tinted {
            std::uint32_t mod;  // 0xAARRGGBB
            std::vector<std::uint32_t> texels;
        };
        std::vector<Tinted> premultiplied;  // the latest first
        struct Asked {
            std::uint32_t mod = 0;
            std::uint64_t frame = 0;
        };
        std::array<Asked, 4> asked{};  // tints asked for lately, not premultiplied yet
    };
    SDL_Texture* Make(SDL_Texture* source, int width, int height, bool opaque, std::uint32_t tint);
    SDL_Texture* MakeFromTexels(SDL_Texture* source, int sourceW, int sourceH, std::uint32_t copyFormat, int width,
                                int height, std::uint32_t tint);
    bool LendsTexels(std::uint32_t format);
    bool MakeRoom(std::size_t wanted);
    bool MakeRoomBeside(SDL_Texture* source, int width, int height, std::uint32_t tint);
    void Drop(Entry& entry);

    SDL_Renderer* renderer_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::unordered_map<SDL_Texture*, Entry*> byCopy_;  // entries keep their place in the map
    std::size_t bytes_ = 0;
    std::size_t made_ = 0;
    std::uint64_t frame_ = 1;
    bool targetsWork_ = true;
    std::uint32_t opaqueFormat_ = 0;
    std::unordered_map<std::uint32_t, bool> lends_;  // by format
};

}  // namespace ac::sdl
