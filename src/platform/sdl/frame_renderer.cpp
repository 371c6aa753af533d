#include "platform/sdl/frame_renderer.h"

#include <SDL.h>

#include "platform/sdl/pixel_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace ac::sdl {

namespace {

// Byte offset of the first code point after `count` code points of `utf8`.
std::size_t CodePointOffset(const std::string& utf8, int count) {
    std::size_t i = 0;
    for (int n = 0; n < count && i < utf8.size(); ++n) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
    return i;
}

// A quarter turn through a rotation leaves its corners a few millionths of
// a pixel off the axis.
bool Near(float a, float b) { return std::abs(a - b) <= 1e-3f; }

bool NearUnit(float a) { return Near(a, 0.0f) || Near(a, 1.0f); }

struct Box {
    float x0, y0, x1, y1;
};

Box Bounds(const DrawVertex* v, const std::int32_t* idx, int count) {
    Box b{v[idx[0]].x, v[idx[0]].y, v[idx[0]].x, v[idx[0]].y};
    for (int i = 1; i < count; ++i) {
        const DrawVertex& p = v[idx[i]];
        b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y), b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

// An upright rectangle of one colour drawn as two triangles over its four
// corners, with the whole image on it in some orientation (see
// TextureCache::Oriented): what a copy can draw. `orientation` 0 is the
// image upright, which SDL already copies by itself.
struct CopyQuad {
    SDL_FRect dst{};
    int orientation = 0;
    const DrawVertex* color = nullptr;
};

bool AsCopyQuad(const DrawVertex* v, const std::int32_t* idx, CopyQuad& out) {
    std::int32_t corner[4] = {-1, -1, -1, -1};  // top-left, top-right, bottom-left, bottom-right
    const auto [x0, y0, x1, y1] = Bounds(v, idx, 6);
    if (x1 - x0 < 0.5f || y1 - y0 < 0.5f) return false;
    int missing[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        int seen = 0;
        for (int i = 3 * t; i < 3 * t + 3; ++i) {
            const DrawVertex& p = v[idx[i]];
            const bool right = Near(p.x, x1), bottom = Near(p.y, y1);
            if (!(right || Near(p.x, x0)) || !(bottom || Near(p.y, y0))) return false;
            const int k = (right ? 1 : 0) + (bottom ? 2 : 0);
            if (corner[k] != -1 && corner[k] != idx[i]) return false;
            corner[k] = idx[i];
            seen |= 1 << k;
        }
        if (__builtin_popcount(static_cast<unsigned>(seen)) != 3) return false;
        missing[t] = __builtin_ctz(static_cast<unsigned>(~seen & 15));
    }
    // Each triangle leaves out one corner; they cover the rectangle when
    // those corners are opposite.
    if ((missing[0] ^ missing[1]) != 3) return false;
    const DrawVertex &tl = v[corner[0]], &tr = v[corner[1]], &bl = v[corner[2]], &br = v[corner[3]];
    for (const DrawVertex* p : {&tr, &bl, &br}) {
        if (p->r != tl.r || p->g != tl.g || p->b != tl.b || p->a != tl.a) return false;
        if (!NearUnit(p->u) || !NearUnit(p->v)) return false;
    }
    if (!NearUnit(tl.u) || !NearUnit(tl.v)) return false;
    const float ax = tr.u - tl.u, ay = tr.v - tl.v;  // the image's step across the quad
    const float dx = bl.u - tl.u, dy = bl.v - tl.v;  // and down it
    if (!Near(br.u, tl.u + ax + dx) || !Near(br.v, tl.v + ay + dy)) return false;
    const bool transposed = Near(ax, 0.0f);
    const float across = transposed ? ay : ax, down = transposed ? dx : dy;
    if (!Near(std::abs(across), 1.0f) || !Near(std::abs(down), 1.0f) || !Near(transposed ? ax : ay, 0.0f) ||
        !Near(transposed ? dy : dx, 0.0f)) {
        return false;
    }
    out.orientation = (transposed ? 4 : 0) + (across < 0 ? 2 : 0) + (down < 0 ? 1 : 0);
    out.dst = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
    out.color = &tl;
    return true;
}

bool Outside(const DrawVertex* v, const std::int32_t* idx, int count, const SDL_Rect& area) {
    const auto [x0, y0, x1, y1] = Bounds(v, idx, count);
    return x1 <= static_cast<float>(area.x) || y1 <= static_cast<float>(area.y) ||
           x0 >= static_cast<float>(area.x + area.w) || y0 >= static_cast<float>(area.y + area.h);
}

bool Contains(const Box& outer, const Box& inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
}

// Blending a fully transparent colour changes nothing: hidden touch zones
// and glows at rest would otherwise still cost a pass over their pixels.
bool Invisible(const DrawVertex* v, const std::int32_t* idx, int count) {
    for (int i = 0; i < count; ++i) {
        if (v[idx[i]].a != 0) return false;
    }
    return true;
}

// Runs `draw` over `rows` (the part `shown` of `dst`, in window pixels), or
// only over the pieces of it that `pieces` names (in the copy's pixels).
template <class Draw>
void ForPieces(const pixels::Rows& rows, const SDL_Rect& dst, const SDL_Rect& shown, const std::vector<Piece>* pieces,
               Draw draw) {
    if (!pieces) {
        draw(rows);
        return;
    }
    for (const Piece& p : *pieces) {
        const SDL_Rect piece{dst.x + p.x, dst.y + p.y, p.w, p.h};
        SDL_Rect cut{};
        if (!SDL_IntersectRect(&piece, &shown, &cut)) continue;
        const int dx = cut.x - shown.x, dy = cut.y - shown.y;
        pixels::Rows part = rows;
        part.dst = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(rows.dst) +
                                                    static_cast<std::ptrdiff_t>(dy) * rows.dstPitch) +
                   dx;
        part.src = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(rows.src) +
                                                          static_cast<std::ptrdiff_t>(dy) * rows.srcPitch) +
                   dx;
        part.width = cut.w;
        part.height = cut.h;
        draw(part);
    }
}

}  // namespace

FrameRenderer::FrameRenderer(SDL_Renderer* renderer, TextureCache& textures, TextRenderer& text)
    : renderer_(renderer), textures_(textures), text_(text), sized_(renderer), parts_(renderer) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    textures_.setStreaming(software_);
    text_.setStreaming(software_);
    texturesGeneration_ = textures_.generation();
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) setOutputFormat(SDL_GetWindowPixelFormat(window));
}

void FrameRenderer::setOutputFormat(std::uint32_t format) {
    outputFormat_ = format;
    sized_.setOpaqueFormat(format);
    // A GPU converts for free; only the software renderer gains.
    if (software_) textures_.setOpaqueFormat(format);
}

// SDL's software renderer draws a pair of triangles that makes an upright
// rectangle as a rectangle fill or copy, cutting its corners down to whole
// pixels: neighbouring tiles then leave one-pixel seams between them. Corners
// of such triangles are rounded to whole pixels first, so the cut loses
// nothing and neighbours still meet.
void FrameRenderer::SnapUprightRectangles(const DrawList& list) {
    vertices_.assign(list.vertices.begin(), list.vertices.end());
    snap_.assign(vertices_.size(), false);
    const std::vector<std::int32_t>& idx = list.indices;
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const auto a = static_cast<std::size_t>(idx[i]), b = static_cast<std::size_t>(idx[i + 1]),
                   c = static_cast<std::size_t>(idx[i + 2]);
        const DrawVertex &va = vertices_[a], &vb = vertices_[b], &vc = vertices_[c];
        const bool level = Near(va.y, vb.y) || Near(vb.y, vc.y) || Near(vc.y, va.y);
        const bool plumb = Near(va.x, vb.x) || Near(vb.x, vc.x) || Near(vc.x, va.x);
        if (level && plumb) snap_[a] = snap_[b] = snap_[c] = true;
    }
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        if (!snap_[i]) continue;
        vertices_[i].x = std::round(vertices_[i].x);
        vertices_[i].y = std::round(vertices_[i].y);
    }
}

// Whether the first thing drawn is an opaque upright image over all of
// `area`: then nothing of the clear below it would ever be seen.
bool FrameRenderer::FirstDrawCovers(const DrawList& list, const SDL_Rect& area) {
    if (list.commands.empty()) return false;
    const DrawCommand& first = list.commands.front();
    if (first.kind != DrawCommand::Kind::Triangles || first.texture.empty() || first.indexCount < 6) return false;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (std::uint32_t i = first.firstIndex; i < first.firstIndex + 6; ++i) {
        const DrawVertex& v = vertices_[static_cast<std::size_t>(list.indices[i])];
        if (v.a != 255) return false;
        x0 = std::min(x0, v.x), y0 = std::min(y0, v.y), x1 = std::max(x1, v.x), y1 = std::max(y1, v.y);
    }
    // Two triangles over their bounding box make an upright rectangle exactly
    // when their areas add up to the box's.
    float area2 = 0.0f;
    for (std::uint32_t i = first.firstIndex; i < first.firstIndex + 6; i += 3) {
        const DrawVertex& a = vertices_[static_cast<std::size_t>(list.indices[i])];
        const DrawVertex& b = vertices_[static_cast<std::size_t>(list.indices[i + 1])];
        const DrawVertex& c = vertices_[static_cast<std::size_t>(list.indices[i + 2])];
        area2 += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    const bool upright = std::abs(area2 - 2.0f * (x1 - x0) * (y1 - y0)) <= 1e-3f * (x1 - x0) * (y1 - y0);
    const bool covers = x0 <= static_cast<float>(area.x) && y0 <= static_cast<float>(area.y) &&
                        x1 >= static_cast<float>(area.x + area.w) && y1 >= static_cast<float>(area.y + area.h);
    return upright && covers && textures_.IsOpaque(first.texture);
}

// The largest opaque upright boxes and images of the list: whatever is
// drawn wholly under one of them before it is never seen.
void FrameRenderer::FindCovers(const DrawList& list) {
    covers_.clear();
    const float layoutArea = 1280.0f * 720.0f * list.viewport.scale * list.viewport.scale;
    for (const DrawCommand& command : list.commands) {
        if (command.kind != DrawCommand::Kind::Triangles) continue;
        if (!command.texture.empty() && !textures_.IsOpaque(command.texture)) continue;
        const std::int32_t* idx = list.indices.data() + command.firstIndex;
        for (std::uint32_t i = 0; i + 6 <= command.indexCount; i += 6) {
            CopyQuad quad;
            if (!AsCopyQuad(vertices_.data(), idx + i, quad) || quad.color->a != 255) continue;
            // Small ones hide little and would cost a test per draw.
            if (quad.dst.w * quad.dst.h * 64.0f < layoutArea) continue;
            covers_.push_back(
                {quad.dst.x, quad.dst.y, quad.dst.x + quad.dst.w, quad.dst.y + quad.dst.h, command.firstIndex + i});
        }
    }
    if (covers_.size() > kMaxCovers) {
        std::partial_sort(covers_.begin(), covers_.begin() + kMaxCovers, covers_.end(),
                          [](const Cover& a, const Cover& b) {
                              return (a.x1 - a.x0) * (a.y1 - a.y0) > (b.x1 - b.x0) * (b.y1 - b.y0);
                          });
        covers_.resize(kMaxCovers);
    }
}

bool FrameRenderer::Covered(const DrawVertex* v, const std::int32_t* idx, int count, std::uint32_t at) const {
    if (covers_.empty()) return false;
    const Box box = Bounds(v, idx, count);
    for (const Cover& c : covers_) {
        if (c.at > at && Contains(Box{c.x0, c.y0, c.x1, c.y1}, box)) return true;
    }
    return false;
}

// A lane crowded with arrows draws dozens of sprites of one image at one
// size and place across, each a few rows from the next: for each such quad,
// how many rows lower the next one drawn after it lies, when that one is
// opaque and overlaps it (ColumnCover then tells what of the first shows).
void FrameRenderer::FindColumns(const DrawList& list) {
    columnOffset_.assign(list.indices.size() / 3, kNoColumn);
    hiddenPixels_ = 0;
    if (!columnCovers_ || !software_ || !surface_ || vertices_.empty()) return;
    struct Quad {
        std::uint32_t at;
        SDL_Texture* image;
        int orientation, x, y, w, h;
        bool opaque;
    };
    static thread_local std::vector<Quad> quads;
    quads.clear();
    const DrawVertex* v = vertices_.data();
    for (const DrawCommand& command : list.commands) {
        // Particles fly each their own way: only sprites stand in columns.
        if (command.kind != DrawCommand::Kind::Triangles || command.texture.empty() ||
            std::strcmp(command.source, "sprite") != 0) {
            continue;
        }
        SDL_Texture* image = textures_.Get(command.texture);
        if (!image) continue;
        const std::int32_t* idx = list.indices.data() + command.firstIndex;
        for (std::uint32_t i = 0; i + 6 <= command.indexCount; i += 3) {
            CopyQuad quad;
            if (!AsCopyQuad(v, idx + i, quad)) continue;
            quads.push_back(Quad{command.firstIndex + i, image, quad.orientation,
                                 static_cast<int>(std::lround(quad.dst.x)), static_cast<int>(std::lround(quad.dst.y)),
                                 static_cast<int>(std::lround(quad.dst.w)), static_cast<int>(std::lround(quad.dst.h)),
                                 quad.color->a == 255});
            i += 3;
        }
    }
    // From the last drawn back: the latest quad of each column so far is the
    // next one drawn after the quad at hand.
    struct Column {
        SDL_Texture* image;
        int orientation, x, w, h;
        bool operator==(const Column&) const = default;
    };
    struct ColumnHash {
        std::size_t operator()(const Column& c) const {
            return std::hash<const void*>{}(c.image) ^ (static_cast<std::size_t>(c.x) * 0x9E3779B1u) ^
                   (static_cast<std::size_t>(c.w) << 20) ^ (static_cast<std::size_t>(c.h) << 40) ^
                   static_cast<std::size_t>(c.orientation);
        }
    };
    static thread_local std::unordered_map<Column, const Quad*, ColumnHash> next;
    next.clear();
    for (auto q = quads.rbegin(); q != quads.rend(); ++q) {
        const Quad*& later = next[Column{q->image, q->orientation, q->x, q->w, q->h}];
        if (later && later->opaque && std::abs(later->y - q->y) < q->h) {
            columnOffset_[q->at / 3] = later->y - q->y;
        }
        later = &*q;
    }
}

const std::vector<Piece>* FrameRenderer::ShownPieces(const Copy& copy, std::uint32_t at) {
    const std::int32_t offset = at / 3 < columnOffset_.size() ? columnOffset_[at / 3] : kNoColumn;
    if (offset == kNoColumn || !copy.texture || copy.part) return nullptr;
    Uint32 format = 0;
    int w = 0, h = 0;
    if (SDL_QueryTexture(copy.texture, &format, nullptr, &w, &h) != 0 || !parts_.LockReadsTexels(format) ||
        w != static_cast<int>(std::lround(copy.dst.w)) || h != static_cast<int>(std::lround(copy.dst.h))) {
        return nullptr;
    }
    const std::vector<Piece>* pieces = columns_.Visible(copy.texture, w, h, offset);
    if (pieces) {
        std::size_t shown = 0;
        for (const Piece& p : *pieces) shown += static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h);
        hiddenPixels_ += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) - shown;
    }
    return pieces;
}

void FrameRenderer::Draw(const DrawList& list) {
    drawCalls_ = 0;
    ownBlitCount_ = 0;
    surface_ = OwnBlitSurface();
    if (textures_.generation() != texturesGeneration_) {
        // The images the copies were made from may be gone.
        sized_.Clear();
        parts_.Clear();
        texturesGeneration_ = textures_.generation();
    }
    SnapUprightRectangles(list);
    FindCovers(list);
    FindColumns(list);
    const LayoutViewport& vp = list.viewport;
    SDL_Rect layout{static_cast<int>(std::lround(vp.offsetX)), static_cast<int>(std::lround(vp.offsetY)),
                    static_cast<int>(std::lround(1280.0f * vp.scale)),
                    static_cast<int>(std::lround(720.0f * vp.scale))};
    // Clearing is a full pass over the pixels: only the letterbox bars are
    // cleared, and the layout only when no opaque background covers it.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    int windowW = 0, windowH = 0;
    SDL_GetRendererOutputSize(renderer_, &windowW, &windowH);
    const SDL_Rect bars[4] = {{0, 0, windowW, layout.y},
                              {0, layout.y + layout.h, windowW, windowH - layout.y - layout.h},
                              {0, layout.y, layout.x, layout.h},
                              {layout.x + layout.w, layout.y, windowW - layout.x - layout.w, layout.h}};
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
    }
    if (!FirstDrawCovers(list, layout)) {
        SDL_SetRenderDrawColor(renderer_, ColorByte(list.clearColor.r), ColorByte(list.clearColor.g),
                               ColorByte(list.clearColor.b), 255);
        SDL_RenderFillRect(renderer_, &layout);
    }
    // Nothing of the stage or the UI spills into the letterbox bars.
    SDL_RenderSetClipRect(renderer_, &layout);
    clip_ = &layout;
    layoutBottom_ = static_cast<float>(layout.y + layout.h);
    // Untextured geometry blends by the renderer's draw mode.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const DrawCommand& command : list.commands) {
        if (command.kind == DrawCommand::Kind::Triangles) {
            DrawTriangles(list, command);
        } else if (command.text < list.texts.size()) {
            DrawTextBox(list.texts[command.text]);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_ = nullptr;
    text_.EndFrame();
    sized_.EndFrame();
    parts_.EndFrame();
    columns_.EndFrame();
}

void FrameRenderer::DrawTriangles(const DrawList& list, const DrawCommand& command) {
    if (command.indexCount == 0 || vertices_.empty()) return;
    // Untextured (and image-less) geometry goes without a texture: the
    // software renderer fills it instead of sampling a white texel per pixel.
    SDL_Texture* texture = command.texture.empty() ? nullptr : textures_.Get(command.texture);
    const DrawVertex* v = vertices_.data();
    const std::int32_t* idx = list.indices.data() + command.firstIndex;
    // Opaque images in opaque tints replace what is below: no blending, which
    // the software renderer does per pixel.
    const bool opaqueImage = texture && textures_.IsOpaque(command.texture);
    if (texture) {
        bool opaque = opaqueImage;
        for (std::uint32_t i = 0; opaque && i < command.indexCount; ++i) opaque = v[idx[i]].a == 255;
        SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    // The software renderer copies upright quads of an upright image by
    // itself but rasterises turned ones triangle by triangle, about a third
    // dearer per pixel: those are copied from a pre-turned image instead.
    // It also scales an image per pixel on every draw: one drawn at another
    // size than its own is copied from a copy made at that size. Quads that
    // miss the layout, are wholly transparent or lie wholly under an opaque
    // box or image drawn later are left out.
    // Plain boxes are blended per pixel by SDL's fill, its slowest path:
    // those are copied from a box of their colour made once at their size.
    std::uint32_t run = 0;
    for (std::uint32_t i = 0; i + 6 <= command.indexCount; i += 3) {
        CopyQuad quad;
        const bool outside = (clip_ && Outside(v, idx + i, 6, *clip_)) || Invisible(v, idx + i, 6) ||
                             Covered(v, idx + i, 6, command.firstIndex + i);
        const bool copyable = !outside && software_ && AsCopyQuad(v, idx + i, quad);
        Copy copy;
        copy.dst = quad.dst;
        bool opaque = opaqueImage, tinted = true;
        if (copyable && texture) {
            // A large opaque image drawn as it is (a background) may be
            // scaled straight into the window's pixels: what is queued before
            // it lands first.
            const DrawVertex& c = *quad.color;
            const bool straight = surface_ && opaqueImage && c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255 &&
                                  static_cast<double>(quad.dst.w) * quad.dst.h >= kLeastPartPixels;
            if (straight) {
                DrawGeometry(texture, idx + run, i - run);
                run = i;
            }
            copy = CopySource(command.texture, texture, quad.orientation, quad.dst, straight);
        } else if (copyable && command.texture.empty() && sizedCopies_ && surface_ &&
                   OwnBlit(copy, *quad.color, true)) {
            // A plain box: its colour blended here, with no copy of it.
            DrawGeometry(texture, idx + run, i - run);
            run = i + 6;
            ++drawCalls_;
            i += 3;
            continue;
        } else if (copyable && command.texture.empty() && sizedCopies_) {
            copy.texture = sized_.Get(
                textures_.White(), static_cast<int>(std::lround(quad.dst.w)), static_cast<int>(std::lround(quad.dst.h)),
                true, (std::uint32_t{quad.color->r} << 16) | (std::uint32_t{quad.color->g} << 8) | quad.color->b);
            opaque = true;
            tinted = false;
        }
        if (!outside && !copy.texture) continue;
        DrawGeometry(texture, idx + run, i - run);
        run = i + 6;
        if (!copy.texture) {
            i += 3;
            continue;
        }
        const bool blend = !(opaque && quad.color->a == 255);
        DrawVertex mod = *quad.color;
        if (!tinted) mod.r = mod.g = mod.b = 255;
        if (copy.written) {
            ++ownBlitCount_;
            ++drawCalls_;
        } else if (surface_ && OwnBlit(copy, mod, blend, ShownPieces(copy, command.firstIndex + i))) {
            ++drawCalls_;
        } else {
            if (tinted) {
                SDL_SetTextureColorMod(copy.texture, quad.color->r, quad.color->g, quad.color->b);
            } else {
                SDL_SetTextureColorMod(copy.texture, 255, 255, 255);
            }
            SDL_SetTextureAlphaMod(copy.texture, quad.color->a);
            SDL_SetTextureBlendMode(copy.texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_RenderCopyF(renderer_, copy.texture, copy.part ? &copy.src : nullptr, &copy.dst);
            ++drawCalls_;
        }
        i += 3;
    }
    DrawGeometry(texture, idx + run, command.indexCount - run);
}

FrameRenderer::Copy FrameRenderer::CopySource(const std::string& image, SDL_Texture* upright, int orientation,
                                              const SDL_FRect& dst, bool straight) {
    Copy copy;
    copy.dst = dst;
    SDL_Texture* source = upright;
    if (orientation != 0) {
        source = copyTurnedQuads_ ? textures_.Oriented(image, orientation) : nullptr;
        if (!source) return copy;
    }
    if (sizedCopies_) {
        int w = 0, h = 0;
        SDL_QueryTexture(source, nullptr, nullptr, &w, &h);
        // The corners are whole pixels (see SnapUprightRectangles).
        const SDL_Rect drawn{static_cast<int>(std::lround(dst.x)), static_cast<int>(std::lround(dst.y)),
                             static_cast<int>(std::lround(dst.w)), static_cast<int>(std::lround(dst.h))};
        if (drawn.w != w || drawn.h != h) {
            // A large image that spills over the layout (a zoomed background)
            // is scaled only where it shows: a copy of all of it at each size
            // it rests at would cost a frame of its own.
            SDL_Rect shown{};
            const bool spills = clip_ && 4.0 * drawn.w * drawn.h >= 1.0 * clip_->w * clip_->h &&
                                SDL_IntersectRect(&drawn, clip_, &shown) && !SDL_RectEquals(&shown, &drawn);
            if (!spills || !scaledParts_) {
                if (SDL_Texture* sized = sized_.Get(source, drawn.w, drawn.h, textures_.IsOpaque(image))) {
                    copy.texture = sized;
                    return copy;
                }
            }
            // A size that keeps changing: the part that shows, scaled here.
            // Small sprites (arrows, thousands in an editor) SDL scales as
            // cheaply by itself, without a texture each.
            const bool large = static_cast<double>(drawn.w) * drawn.h >= kLeastPartPixels;
            if (scaledParts_ && clip_ && large) {
                ScaledParts::Target target;
                if (straight && surface_) {
                    SDL_RenderFlush(renderer_);
                    target = ScaledParts::Target{static_cast<std::uint32_t*>(surface_->pixels), surface_->pitch,
                                                 surface_->w, surface_->h, surface_->format->format};
                }
                const ScaledParts::Part part = parts_.Get(source, drawn, *clip_, target.pixels ? &target : nullptr);
                if (part.texture) {
                    copy.texture = part.texture;
                    copy.part = true;
                    copy.written = part.written;
                    copy.src = part.src;
                    copy.dst = SDL_FRect{static_cast<float>(part.dst.x), static_cast<float>(part.dst.y),
                                         static_cast<float>(part.dst.w), static_cast<float>(part.dst.h)};
                    return copy;
                }
            }
        }
    }
    if (orientation != 0) copy.texture = source;
    return copy;
}

// SDL's software renderer draws into its window's surface (or the one it was
// made for). Whether pixels written there are what it draws into is tried
// once per surface: a point drawn by SDL must be found there.
SDL_Surface* FrameRenderer::OwnBlitSurface() {
    // Without the vector path (a target with no SSE2) SDL's own blitters are as quick.
    if (!software_ || !ownBlits_ || !pixels::HasVector() || SDL_GetRenderTarget(renderer_)) return nullptr;
    SDL_Surface* surface = targetSurface_;
    if (!surface) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        surface = window ? SDL_GetWindowSurface(window) : nullptr;
    }
    if (!surface || SDL_MUSTLOCK(surface) || surface->format->format != SDL_PIXELFORMAT_RGB888) return nullptr;
    if (surface != surfaceChecked_) {
        surfaceChecked_ = surface;
        surfaceWritable_ = true;
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        for (const std::uint32_t probe : {0x5AA53Cu, 0x3C5AA5u}) {
            SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(probe >> 16), static_cast<Uint8>(probe >> 8),
                                   static_cast<Uint8>(probe), 255);
            SDL_RenderDrawPoint(renderer_, 0, 0);
            SDL_RenderFlush(renderer_);
            surfaceWritable_ =
                surfaceWritable_ && (*static_cast<const std::uint32_t*>(surface->pixels) & 0xFFFFFF) == probe;
        }
    }
    return surfaceWritable_ ? surface : nullptr;
}

bool FrameRenderer::OwnBlit(const Copy& copy, const DrawVertex& color, bool blend, const std::vector<Piece>* pieces) {
    // Whole pixels at the source's size: a plain blit.
    const SDL_FRect& d = copy.dst;
    const SDL_Rect dst{static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)),
                       static_cast<int>(std::lround(d.w)), static_cast<int>(std::lround(d.h))};
    if (!Near(d.x, static_cast<float>(dst.x)) || !Near(d.y, static_cast<float>(dst.y)) ||
        !Near(d.w, static_cast<float>(dst.w)) || !Near(d.h, static_cast<float>(dst.h))) {
        return false;
    }
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    const bool white = color.r == 255 && color.g == 255 && color.b == 255;
    if (copy.texture) {
        if (SDL_QueryTexture(copy.texture, &format, &access, &w, &h) != 0 || access != SDL_TEXTUREACCESS_STREAMING) {
            return false;
        }
        // What SDL does with these is done here alike; anything else is left to it.
        const bool argb = format == SDL_PIXELFORMAT_ARGB8888, rgb = format == SDL_PIXELFORMAT_RGB888;
        const bool abgr = format == SDL_PIXELFORMAT_ABGR8888;
        if (!(argb || (rgb && white) || (abgr && blend)) || !parts_.LockReadsTexels(format)) return false;
    } else if (outputFormat_ != SDL_PIXELFORMAT_RGB888) {
        return false;  // boxes are drawn as SDL draws their copies, made in this format
    }
    // All of the texture, or the part asked for, at its own size: anything
    // scaled is SDL's.
    const SDL_Rect src = copy.part ? copy.src : SDL_Rect{0, 0, w, h};
    if (copy.texture &&
        (src.w != dst.w || src.h != dst.h || src.x < 0 || src.y < 0 || src.x + src.w > w || src.y + src.h > h)) {
        return false;
    }
    SDL_Rect bounds{0, 0, surface_->w, surface_->h}, shown{};
    if (clip_ && !SDL_IntersectRect(&bounds, clip_, &bounds)) return true;
    if (!SDL_IntersectRect(&dst, &bounds, &shown)) return true;
    // What SDL has queued so far lands first.
    SDL_RenderFlush(renderer_);
    pixels::Rows rows;
    rows.dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface_->pixels) +
                                                static_cast<std::ptrdiff_t>(shown.y) * surface_->pitch) +
               shown.x;
    rows.dstPitch = surface_->pitch;
    rows.width = shown.w;
    rows.height = shown.h;
    if (!copy.texture) {
        // A box: every row the same row of its colour, drawn as SDL draws a
        // copy of it in the opaque format.
        boxRow_.assign(static_cast<std::size_t>(shown.w),
                       (std::uint32_t{color.r} << 16) | (std::uint32_t{color.g} << 8) | color.b);
        rows.src = boxRow_.data();
        rows.srcPitch = 0;
        if (color.a == 255) {
            pixels::Copy(rows);
        } else {
            pixels::BlendFaded(rows, color.a);
        }
        ++ownBlitCount_;
        return true;
    }
    const SDL_Rect area{src.x + shown.x - dst.x, src.y + shown.y - dst.y, shown.w, shown.h};
    // All that shows, or only the pieces of it asked for.
    const auto each = [&](auto draw) { ForPieces(rows, dst, shown, pieces, draw); };
    // A copy drawn in a tint (a lane's arrows) blends from its tinted texels,
    // premultiplied once.
    const bool tinted = blend && !(white && color.a == 255) && format != SDL_PIXELFORMAT_RGB888;
    if (tinted && !copy.part) {
        if (const std::uint32_t* p = sized_.Premultiplied(copy.texture, color.r, color.g, color.b, color.a)) {
            rows.src = p + static_cast<std::ptrdiff_t>(area.y) * w + area.x;
            rows.srcPitch = w * 4;
            each([](const pixels::Rows& r) { pixels::BlendPremultiplied(r); });
            ++ownBlitCount_;
            return true;
        }
    }
    void* texels = nullptr;
    if (SDL_LockTexture(copy.texture, &area, &texels, &rows.srcPitch) != 0) return false;
    rows.src = static_cast<const std::uint32_t*>(texels);
    if (format == SDL_PIXELFORMAT_RGB888) {
        // Without an alpha channel: copied, or faded by the alpha alone.
        if (!blend) {
            each([](const pixels::Rows& r) { pixels::Copy(r); });
        } else if (color.a == 255) {
            each([](const pixels::Rows& r) { pixels::CopyColour(r); });
        } else {
            each([&](const pixels::Rows& r) { pixels::BlendFaded(r, color.a); });
        }
    } else if (!blend && white) {
        each([](const pixels::Rows& r) { pixels::CopyColour(r); });
    } else if (!blend) {
        each([&](const pixels::Rows& r) { pixels::Modulate(r, color.r, color.g, color.b); });
    } else {
        const pixels::Order order = format == SDL_PIXELFORMAT_ABGR8888 ? pixels::Order::Abgr : pixels::Order::Argb;
        if (white && color.a == 255) {
            each([&](const pixels::Rows& r) { pixels::Blend(r, order); });
        } else {
            each([&](const pixels::Rows& r) { pixels::BlendModulated(r, color.r, color.g, color.b, color.a, order); });
        }
    }
    SDL_UnlockTexture(copy.texture);
    ++ownBlitCount_;
    return true;
}

// SDL looks at every vertex it is handed (whether its texture coordinates
// leave the image) on every call: each call gets only the vertices its
// indices use, or a list of many sprites drawn in many runs costs the square
// of their number.
void FrameRenderer::DrawGeometry(SDL_Texture* texture, const std::int32_t* indices, std::uint32_t count) {
    if (count == 0) return;
    const auto [low, high] = std::minmax_element(indices, indices + count);
    const std::int32_t first = *low;
    if (first > 0) {
        runIndices_.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) runIndices_[i] = indices[i] - first;
        indices = runIndices_.data();
    }
    const DrawVertex* v = vertices_.data() + first;
    SDL_RenderGeometryRaw(renderer_, texture, &v->x, sizeof(DrawVertex), reinterpret_cast<const SDL_Color*>(&v->r),
                          sizeof(DrawVertex), &v->u, sizeof(DrawVertex), *high - first + 1, indices,
                          static_cast<int>(count), 4);
    ++drawCalls_;
}

// A long text (a list of thousands of lines) would be rasterised whole every
// time it changes, although the window shows only its first lines. Each
// source line is at least one drawn line, so cutting after as many source
// lines as fit above the bottom edge keeps everything visible. Only a text
// that hangs from its top (and is not turned) keeps its place when cut.
std::string_view FrameRenderer::VisibleLines(const DrawText& t, int pixelSize) const {
    const std::string_view text = t.text;
    if (t.vAlign != TextVAlignment::Top || t.rotation != 0.0f) return text;
    const float lineHeight = static_cast<float>(std::max(1, text_.LineHeight(pixelSize, t.bold)));
    const float room = layoutBottom_ - t.y;
    const std::size_t fit = room <= 0.0f ? 1 : static_cast<std::size_t>(room / lineHeight) + 2;
    std::size_t end = 0;
    for (std::size_t line = 0; line < fit; ++line) {
        end = text.find('\n', end);
        if (end == std::string_view::npos) return text;
        ++end;
    }
    return text.substr(0, end);
}

void FrameRenderer::DrawTextBox(const DrawText& t) {
    if (ColorByte(t.color.a) == 0) return;  // the caret too is in the text's colour
    const int pixelSize = std::max(1, static_cast<int>(std::lround(t.pixelSize)));
    TextStyle style;
    style.pixelSize = pixelSize;
    style.bold = t.bold;
    style.wrapWidth = t.wrap ? std::max(1, static_cast<int>(std::floor(t.width))) : 0;
    style.align = t.hAlign == TextHAlignment::Center  ? TextHAlign::Center
                  : t.hAlign == TextHAlignment::Right ? TextHAlign::Right
                                                      : TextHAlign::Left;
    // The software renderer's tinted blend is its slowest: there the text is
    // rendered in its colour and only its alpha is applied per draw.
    std::uint8_t red = ColorByte(t.color.r), green = ColorByte(t.color.g), blue = ColorByte(t.color.b);
    if (software_) style.color = (std::uint32_t{red} << 16) | (std::uint32_t{green} << 8) | blue;
    const TextRenderer::Rendered r = text_.Render(VisibleLines(t, pixelSize), style);
    const float w = static_cast<float>(r.width),
                h = r.texture ? static_cast<float>(r.height) : static_cast<float>(text_.LineHeight(pixelSize, t.bold));
    float x = t.x, y = t.y;
    if (t.hAlign == TextHAlignment::Center) x += (t.width - w) * 0.5f;
    if (t.hAlign == TextHAlignment::Right) x += t.width - w;
    if (t.vAlign == TextVAlignment::Middle) y += (t.height - h) * 0.5f;
    if (t.vAlign == TextVAlignment::Bottom) y += t.height - h;
    x = std::round(x);
    y = std::round(y);

    const float cx = t.x + t.width * 0.5f, cy = t.y + t.height * 0.5f;
    const float rad = t.rotation * 3.14159265f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    auto place = [&](float px, float py, float u, float v, bool colored = true) {
        DrawVertex out;
        const float dx = px - cx, dy = py - cy;
        out.x = cx + dx * cs - dy * sn;
        out.y = cy + dx * sn + dy * cs;
        out.r = colored ? red : 255;
        out.g = colored ? green : 255;
        out.b = colored ? blue : 255;
        out.a = ColorByte(t.color.a);
        out.u = u;
        out.v = v;
        return out;
    };
    static const int quad[6] = {0, 1, 2, 0, 2, 3};
    auto drawGlyphs = [&](SDL_Texture* texture, bool tint, float dx, float dy) {
        // Upright in its own colour, its corners on whole pixels: blended
        // here like any copy (a tinted one is left to SDL, whose tinted
        // geometry rounds its own way).
        const DrawVertex mod = place(0, 0, 0, 0, tint);
        if (surface_ && mod.r == 255 && mod.g == 255 && mod.b == 255 && t.rotation == 0.0f) {
            Copy copy;
            copy.texture = texture;
            copy.dst = SDL_FRect{x + dx, y + dy, w, h};
            if (OwnBlit(copy, mod, true)) {
                ++drawCalls_;
                return;
            }
        }
        const DrawVertex v[4] = {place(x + dx, y + dy, 0, 0, tint), place(x + w + dx, y + dy, 1, 0, tint),
                                 place(x + w + dx, y + h + dy, 1, 1, tint), place(x + dx, y + h + dy, 0, 1, tint)};
        SDL_RenderGeometryRaw(renderer_, texture, &v->x, sizeof(DrawVertex), reinterpret_cast<const SDL_Color*>(&v->r),
                              sizeof(DrawVertex), &v->u, sizeof(DrawVertex), 4, quad, 6, 4);
        ++drawCalls_;
    };
    if (r.texture && t.outline) {
        // The rim: the glyphs in near black, shifted round the text by about
        // a twelfth of its size (one window pixel at least).
        const std::uint8_t keep[3] = {red, green, blue};
        red = green = blue = 12;
        TextStyle dark = style;
        if (software_) dark.color = 0x0C0C0C;
        const TextRenderer::Rendered rim = text_.Render(VisibleLines(t, pixelSize), dark);
        if (rim.texture) {
            const float d = std::max(1.0f, std::round(t.pixelSize / 12.0f));
            const bool tint = rim.color == 0xFFFFFF;
            for (const auto& [dx, dy] :
                 {std::pair{-d, 0.0f}, std::pair{d, 0.0f}, std::pair{0.0f, -d}, std::pair{0.0f, d}, std::pair{-d, -d},
                  std::pair{d, -d}, std::pair{-d, d}, std::pair{d, d}}) {
                drawGlyphs(rim.texture, tint, dx, dy);
            }
        }
        red = keep[0];
        green = keep[1];
        blue = keep[2];
    }
    if (r.texture) drawGlyphs(r.texture, r.color == 0xFFFFFF, 0.0f, 0.0f);  // else the texture has the colour
    if (t.caret >= 0) {
        const std::size_t end = CodePointOffset(t.text, t.caret);
        const float cxPos =
            x + static_cast<float>(text_.MeasureWidth(std::string_view(t.text).substr(0, end), pixelSize, t.bold));
        const float lineH = static_cast<float>(text_.LineHeight(pixelSize, t.bold));
        const float top = r.texture ? y : t.y + (t.height - lineH) * 0.5f;
        const float width = std::max(1.0f, t.pixelSize / 12.0f);
        const DrawVertex v[4] = {place(cxPos, top, 0, 0), place(cxPos + width, top, 1, 0),
                                 place(cxPos + width, top + lineH, 1, 1), place(cxPos, top + lineH, 0, 1)};
        SDL_RenderGeometryRaw(renderer_, textures_.White(), &v->x, sizeof(DrawVertex),
                              reinterpret_cast<const SDL_Color*>(&v->r), sizeof(DrawVertex), &v->u, sizeof(DrawVertex),
                              4, quad, 6, 4);
        ++drawCalls_;
    }
}

}  // namespace ac::sdl
