#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/draw_list.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/texture_cache.h"

struct SDL_Renderer;
struct SDL_Rect;
struct SDL_Texture;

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

private:
    void DrawTriangles(const DrawList& list, const DrawCommand& command);
    void DrawGeometry(SDL_Texture* texture, const std::int32_t* indices, std::uint32_t count);
    void DrawTextBox(const DrawText& text);
    // The lines of a top-aligned text that can show above the layout's bottom
    // edge; the whole text when it is not cut.
    std::string_view VisibleLines(const DrawText& text, int pixelSize) const;
    void SnapUprightRectangles(const DrawList& list);
    bool FirstDrawCovers(const DrawList& list, const SDL_Rect& area);

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    TextRenderer& text_;
    int drawCalls_ = 0;
    bool copyTurnedQuads_ = true;
    SDL_Rect* clip_ = nullptr;          // the layout, while drawing
    float layoutBottom_ = 0.0f;         // window pixels, y down
    std::vector<DrawVertex> vertices_;  // the list's vertices as handed to SDL
    std::vector<bool> snap_;
};

}  // namespace ac::sdl
