#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <SDL_rect.h>

struct SDL_Renderer;
struct SDL_Texture;

namespace ac::sdl {

// Images whose drawn size keeps changing (a camera zooming a background, a
// character breathing), or that are much larger on screen than the window,
// scaled here rather than by SDL: only the part that shows (the drawn
// rectangle cut to the clip) is scaled, into a texture kept from frame to
// frame, and a part drawn again with the same image, place and size is not
// scaled again. SDL's software renderer would scale the image on every
// draw, and a copy at each drawn size (SizedTextures) of a background
// zoomed past the window is a frame's work of its own.
//
// The texels are sampled as SDL samples them when it scales a whole image
// to a size (nearest texel, its 16.16 fixed-point steps from the middle of
// the first pixel), so a part shows what a copy at that size shows. The
// texels of a streaming texture are read where SDL keeps them, when its
// renderer hands them out on a lock (SDL's software renderer does); any
// other image's are read back from its texture once and kept while it is
// drawn this way.
//
// Sources are told apart by their texture: a caller that destroys or changes
// a source texture must call Clear first.
class ScaledParts {
public:
    explicit ScaledParts(SDL_Renderer* renderer);
    ~ScaledParts();
    ScaledParts(const ScaledParts&) = delete;
    ScaledParts& operator=(const ScaledParts&) = delete;

    // What to copy: `src` of `texture` (at its own size) to `dst`; when
    // `written`, the part is in the target's pixels already.
    struct Part {
        SDL_Texture* texture = nullptr;
        SDL_Rect src{};
        SDL_Rect dst{};
        bool written = false;
    };
    // Pixels a part may be written into directly (the window's), w x h of
    // `format` in rows of `pitch` bytes.
    struct Target {
        std::uint32_t* pixels = nullptr;
        int pitch = 0, w = 0, h = 0;
        std::uint32_t format = 0;
    };
    // All of `source` drawn over `drawn` (window pixels), the part of it
    // inside `clip`. No texture: nothing of it is inside, the source is not
    // a 32-bit image, the memory budget is spent or the renderer cannot read
    // textures back; the caller then lets SDL scale it. The texture has the
    // source's format; the caller sets colour, alpha and blend mode per draw
    // as for the source. Each call takes a texture of its own until
    // EndFrame.
    // With `into` (for a part drawn as an opaque copy, no colour or alpha
    // applied) the part is also written there, when it lies inside and has
    // the target's format: a large part is scaled and copied there band by
    // band on the helper threads, each band while it is still in the cache,
    // and a part that rests is copied there by them the same way, so that
    // the drawing thread makes no full pass over the window for it.
    Part Get(SDL_Texture* source, const SDL_Rect& drawn, const SDL_Rect& clip, const Target* into = nullptr);

    void Clear();
    // Call once per frame, after drawing.
    void EndFrame();

    std::size_t scaled() const { return scaled_; }      // parts scaled so far
    std::size_t reused() const { return reused_; }      // parts drawn again as they were
    std::size_t readBack() const { return readBack_; }  // images whose texels were read back
    std::size_t written() const { return written_; }    // parts written into a target
    std::size_t bytes() const { return bytes_; }        // texels kept and part textures
    // Whether a streaming texture of `format` lends its texels on a lock
    // (tried once per format).
    bool LockReadsTexels(std::uint32_t format);
    // Threads besides the drawing one that scale bands of a large part
    // (started when first needed). The default: up to three, one core left.
    void setHelpers(int count);

    // Part textures unused for kKeepFrames frames are dropped, an image's
    // texels after kKeepTexelsFrames (a pose that shows on every other beat
    // is not read back each time).
    static constexpr std::uint64_t kKeepFrames = 60;
    static constexpr std::uint64_t kKeepTexelsFrames = 1200;
    static constexpr std::size_t kBudgetBytes = std::size_t{64} << 20;

    // Scales all of a w x h image of 32-bit texels (rows of `pitch` bytes),
    // as drawn over drawnW x drawnH pixels, and writes the part of it from
    // pixel (x, y) of the drawn image, partW x partH pixels, to `out` (rows
    // of `outPitch` bytes).
    static void ScaleNearest(const std::uint32_t* texels, int pitch, int w, int h, int drawnW, int drawnH, int x, int y,
                             int partW, int partH, std::uint32_t* out, int outPitch);

private:
    class Helpers;
    static void ScaleRows(const std::uint32_t* texels, int pitch, int w, int h, int drawnW, int drawnH, int x, int y,
                          int partW, int partH, std::uint32_t* out, int outPitch, int firstRow, int endRow);
    struct Texels {
        std::vector<std::uint32_t> data;  // w * h, rows without padding
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
    };
    struct Content {
        SDL_Texture* source = nullptr;
        SDL_Rect drawn{}, part{};
        bool operator==(const Content& o) const;
    };
    struct Slot {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;  // its size: parts up to it fit
        std::uint32_t format = 0;
        Content content;  // what it holds; source nullptr: nothing
        std::uint64_t lastUsed = 0;
    };
    const Texels* TexelsOf(SDL_Texture* source, std::uint32_t format, int w, int h);
    Slot* SlotFor(const Content& content, std::uint32_t format);
    bool MakeRoom(std::size_t wanted);
    void DropSlot(Slot& slot);

    SDL_Renderer* renderer_;
    std::unordered_map<SDL_Texture*, Texels> texels_;
    std::unordered_map<std::uint32_t, bool> lockReads_;  // by format
    std::vector<Slot> slots_;
    std::size_t bytes_ = 0;
    std::size_t scaled_ = 0, reused_ = 0, readBack_ = 0, written_ = 0;
    std::uint64_t frame_ = 1;
    bool readBackWorks_ = true;
    int helperCount_ = DefaultHelpers();
    std::unique_ptr<Helpers> helpers_;
    static int DefaultHelpers();
};

}  // namespace ac::sdl
