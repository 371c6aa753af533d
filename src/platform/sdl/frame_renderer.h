#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/draw_list.h"
#include "platform/sdl/column_cover.h"
#include "platform/sdl/scaled_parts.h"
#include "platform/sdl/sized_textures.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/texture_cache.h"

struct SDL_Renderer;
struct SDL_Rect;
struct SDL_FRect;
struct SDL_Texture;
struct SDL_Surface;

namespace ac::sdl {

// Draws a DrawList with SDL_RenderGeometry: every sprite, line, particle and
// UI image is textured triangles, so the software renderer draws the same
// frame as a GPU one. Texts go through the TextRenderer's cached textures.
class FrameRenderer {
public:
    FrameRenderer(SDL_Renderer* renderer, TextureCache& textures, TextRenderer& text);

    // Clears the window (letterbox bars black, the layout in the list's clear
    // colour) and draws the list. Does not present.
    void Draw(const DrawList& list);

    int drawCalls() const { return drawCalls_; }
    // Whether upright quads whose image is turned a quarter, a half or
    // mirrored are copied from a pre-turned texture (the default) or left to
    // the triangle rasteriser. Off only to compare the two.
    void setCopyTurnedQuads(bool on) { copyTurnedQuads_ = on; }
    // Whether images drawn upright at another size than their own are
    // copied from a copy made at that size (the default) or scaled by SDL
    // on every draw. Off only to compare the two.
    void setSizedCopies(bool on) { sizedCopies_ = on; }
    // Whether such images whose size keeps changing, or that spill far over
    // the layout, are scaled only where they show (ScaledParts, the default)
    // or by SDL on every draw. Off only to compare the two; nothing is
    // scaled here without sized copies either.
    void setScaledParts(bool on) { scaledParts_ = on; }
    // Whether a sprite drawn opaque over the same sprite a few rows from it
    // (a lane crowded with arrows) leaves out what it hides of that one (the
    // default; see ColumnCover) or both are drawn whole. Off only to compare
    // the two.
    void setColumnCovers(bool on) { columnCovers_ = on; }
    // Pixels of sprites left out so in the last frame.
    std::size_t hiddenPixels() const { return hiddenPixels_; }
    // Copies and sized copies are made only for SDL's software renderer: a
    // GPU turns and scales for free.
    bool software() const { return software_; }
    const SizedTextures& sizedTextures() const { return sized_; }
    const ScaledParts& scaledParts() const { return parts_; }
    const TextRenderer& textRenderer() const { return text_; }
    // Whether upright copies are drawn into the window's pixels here (the
    // default, on SDL's software renderer when it draws into a surface whose
    // pixels it hands out) or by SDL. Off only to compare the two.
    void setOwnBlits(bool on) { ownBlits_ = on; }
    // The surface SDL's software renderer draws into when it has no window
    // (a window's renderer finds its window's own).
    void setTargetSurface(SDL_Surface* surface) { targetSurface_ = surface; }
    int ownBlits() const { return ownBlitCount_; }  // copies drawn here in the last frame
    // The pixel format drawn into (found by itself for a window's renderer):
    // sized copies of opaque images are made in it, so drawing them is a
    // plain copy of rows.
    void setOutputFormat(std::uint32_t format);

private:
    void DrawTriangles(const DrawList& list, const DrawCommand& command);
    // What a copy draws: all of `texture` (part false) or its `src`, to `dst`.
    struct Copy {
        SDL_Texture* texture = nullptr;
        bool part = false;
        SDL_Rect src{};
        SDL_FRect dst{};
        bool written = false;  // drawn into the window's pixels already
    };
    // The copy that draws `image` into `dst` with the image in `orientation`
    // (see TextureCache::Oriented); no texture when the quad is left to SDL's
    // geometry (upright at the image's own size, or scaled by SDL).
    // `straight`: an opaque copy with no colour or alpha applied, after
    // everything queued before it, which a part may write into the window's
    // pixels itself.
    Copy CopySource(const std::string& image, SDL_Texture* upright, int orientation, const SDL_FRect& dst,
                    bool straight = false);
    void DrawGeometry(SDL_Texture* texture, const std::int32_t* indices, std::uint32_t count);
    // The surface drawn into when its pixels may be written here, else nullptr.
    SDL_Surface* OwnBlitSurface();
    // Draws `copy` (its texture times `color`, blended when `blend`) or a box
    // of `color` when it has no texture, into the surface here; false when it
    // must be left to SDL.
    // With `pieces` (in the copy's pixels), only those pieces of it.
    bool OwnBlit(const Copy& copy, const DrawVertex& color, bool blend, const std::vector<Piece>* pieces = nullptr);
    void DrawTextBox(const DrawText& text);
    // The lines of a top-aligned text that can show above the layout's bottom
    // edge; the whole text when it is not cut.
    std::string_view VisibleLines(const DrawText& text, int pixelSize) const;
    void SnapUprightRectangles(const DrawList& list);
    bool FirstDrawCovers(const DrawList& list, const SDL_Rect& area);
    void FindCovers(const DrawList& list);
    void FindColumns(const DrawList& list);
    // The pieces of the copy drawn for the quad at index `at` of the list
    // that the next sprite of its column leaves to show; nullptr: all of it.
    const std::vector<Piece>* ShownPieces(const Copy& copy, std::uint32_t at);
    // Whether the triangles at idx (`count` indices, at index `at` of the
    // list) lie wholly under a cover drawn after them.
    bool Covered(const DrawVertex* v, const std::int32_t* idx, int count, std::uint32_t at) const;

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    TextRenderer& text_;
    int drawCalls_ = 0;
    bool copyTurnedQuads_ = true;
    bool sizedCopies_ = true;
    bool scaledParts_ = true;
    bool ownBlits_ = true;
    bool columnCovers_ = true;
    bool software_ = false;
    SDL_Surface* targetSurface_ = nullptr;
    std::uint32_t outputFormat_ = 0;
    SDL_Surface* surface_ = nullptr;         // this frame's, when written here
    SDL_Surface* surfaceChecked_ = nullptr;  // the last one tried
    bool surfaceWritable_ = false;           // and whether it takes pixels written here
    int ownBlitCount_ = 0;
    std::vector<std::uint32_t> boxRow_;     // one row of a box's colour
    std::vector<std::int32_t> runIndices_;  // a run's indices from its first vertex
    SizedTextures sized_;
    ScaledParts parts_;
    std::uint64_t texturesGeneration_ = 0;
    SDL_Rect* clip_ = nullptr;          // the layout, while drawing
    float layoutBottom_ = 0.0f;         // window pixels, y down
    std::vector<DrawVertex> vertices_;  // the list's vertices as handed to SDL
    std::vector<bool> snap_;
    struct Cover {
        float x0, y0, x1, y1;  // window pixels
        std::uint32_t at;      // its first index in the list
    };
    static constexpr std::size_t kMaxCovers = 8;
    static constexpr double kLeastPartPixels = 128.0 * 128.0;
    std::vector<Cover> covers_;
    // Per triangle of the list: for the first of a quad, how many rows lower
    // the next sprite of its column is drawn over it (see FindColumns).
    static constexpr std::int32_t kNoColumn = INT32_MIN;
    std::vector<std::int32_t> columnOffset_;
    ColumnCover columns_;
    std::size_t hiddenPixels_ = 0;
};

}  // namespace ac::sdl
