/*
 * Works out which rectangles of a picture still show when the same picture is drawn again over it,
 * `offset` rows further down in the same columns. ShapeOf reduces a texture's alpha to two column
 * spans per row, one for what shows and one for what is opaque. VisiblePieces compares each row
 * with the row that lands on it, and Visible keeps the result per texture and offset. EndFrame
 * advances the frame count by which unused textures are dropped.
 */
#include "platform/sdl/column_cover.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>

namespace ac::sdl {

namespace {

// Half-open range of columns: x1 is the first column outside.
struct Span {
    int x0, x1;
    bool empty() const { return x1 <= x0; }
};

}  // namespace

// Pieces may take in more than what shows, never less. With four rows showing columns 0..10,
// opaque in 3..7, offset 2 and bandRows 1, the first two rows give one piece 10 wide and 2 high;
// the last two give columns 0..3 and 7..10, each 2 high.
std::vector<Piece> ColumnCover::VisiblePieces(const std::vector<Row>& rows, int offset, int bandRows) {
    std::vector<Piece> out;
    const int n = static_cast<int>(rows.size());
    bandRows = std::max(1, bandRows);
    constexpr std::size_t kNone = SIZE_MAX;
    std::size_t before[2] = {kNone, kNone};  // the pieces of the band before
    for (int b0 = 0; b0 < n; b0 += bandRows) {
        const int b1 = std::min(n, b0 + bandRows);
        int first = -1, last = -1;
        Span hull{INT_MAX, INT_MIN};
        // What may be left out in every row of the band: the columns where
        // none of them shows anything.
        Span skip{INT_MIN, INT_MAX};
        for (int r = b0; r < b1; ++r) {
            const Row& row = rows[static_cast<std::size_t>(r)];
            if (row.hi <= row.lo) continue;
            Span hidden{0, 0};
            const int over = r - offset;  // the row of the later one on this row
            if (over >= 0 && over < n) {
                const Row& cover = rows[static_cast<std::size_t>(over)];
                // Only the opaque run of the later row hides anything; its translucent texels let
                // this row through.
                hidden = Span{std::max(row.lo, cover.opaqueLo), std::min(row.hi, cover.opaqueHi)};
            }
            const bool left = hidden.empty() || hidden.x0 > row.lo, right = hidden.empty() || hidden.x1 < row.hi;
            if (!left && !right) continue;  // all of it under the later one
            if (first < 0) first = r;
            last = r;
            if (hidden.empty()) {
                hull = Span{std::min(hull.x0, row.lo), std::max(hull.x1, row.hi)};
                // An empty skip stays empty, as later rows can only raise x0 and lower x1. One
                // uncovered row thus keeps the band in one piece.
                skip = Span{0, 0};
                continue;
            }
            hull = Span{std::min(hull.x0, left ? row.lo : hidden.x1), std::max(hull.x1, right ? row.hi : hidden.x0)};
            // A side with nothing to show sets no limit, so the other rows decide how far the gap
            // reaches there.
            skip = Span{std::max(skip.x0, left ? hidden.x0 : INT_MIN), std::min(skip.x1, right ? hidden.x1 : INT_MAX)};
        }
        // `before` may stay as it is: the rows missing in between keep a later piece from joining
        // on.
        if (first < 0) continue;
        Span parts[2] = {hull, {0, 0}};
        if (!skip.empty() && skip.x0 < hull.x1 && skip.x1 > hull.x0) {
            parts[0] = Span{hull.x0, std::max(hull.x0, skip.x0)};
            parts[1] = Span{std::min(hull.x1, skip.x1), hull.x1};
        }
        // A piece over the same columns as one of the band before that ends
        // where it starts goes on with that one.
        std::size_t now[2] = {kNone, kNone};
        for (int k = 0; k < 2; ++k) {
            const Span& s = parts[k];
            if (s.empty()) continue;
            const Piece piece{s.x0, first, s.x1 - s.x0, last + 1 - first};
            for (const std::size_t i : before) {
                if (i == kNone) continue;
                Piece& p = out[i];
                if (p.x == piece.x && p.w == piece.w && p.y + p.h == piece.y) {
                    p.h += piece.h;
                    now[k] = i;
                }
            }
            if (now[k] == kNone) {
                now[k] = out.size();
                out.push_back(piece);
            }
        }
        before[0] = now[0];
        before[1] = now[1];
    }
    return out;
}

ColumnCover::Shape& ColumnCover::ShapeOf(SDL_Texture* texture, int width, int height) {
    Shape& shape = shapes_[texture];
    shape.lastUsed = frame_;
    // A new texture at a freed one's address does not carry this pointer yet, so the old entry is
    // not mistaken for it. New pixels in the same texture do not cause another read.
    if (SDL_GetTextureUserData(texture) == &shape && shape.width == width && shape.height == height) return shape;
    shape = Shape{};
    // The reset wiped the stamp, along with the rows and the pieces cached for each offset.
    shape.lastUsed = frame_;
    shape.width = width;
    shape.height = height;
    SDL_SetTextureUserData(texture, &shape);
    Uint32 format = 0;
    int access = 0, w = 0, h = 0;
    if (SDL_QueryTexture(texture, &format, &access, &w, &h) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
        w != width || h != height || (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888)) {
        // The entry stays with `read` false, so a texture that does not qualify is not queried
        // again on every call.
        return shape;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return shape;
    shape.rows.resize(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* texel = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(pixels) +
                                                                   static_cast<std::ptrdiff_t>(y) * pitch);
        Row& row = shape.rows[static_cast<std::size_t>(y)];
        row = Row{w, 0, 0, 0};
        int run = -1;  // start of the run of opaque texels in progress
        // One step past the end counts as transparent, which closes a run that reaches the right
        // edge. Alphas 0, 128, 255, 255 give lo 1, hi 4 and the opaque run 2..4.
        for (int x = 0; x <= w; ++x) {
            const std::uint32_t alpha = x < w ? texel[x] >> 24 : 0;  // the top byte in both formats
            if (alpha != 0) row.lo = std::min(row.lo, x), row.hi = x + 1;
            if (alpha == 255 && run < 0) run = x;
            if (alpha != 255 && run >= 0) {
                // Only the longest run is kept, the first among equals. Shorter ones count as not
                // covering, which costs some drawing but hides nothing wrongly.
                if (x - run > row.opaqueHi - row.opaqueLo) row.opaqueLo = run, row.opaqueHi = x;
                run = -1;
            }
        }
        if (row.hi <= row.lo) row.lo = row.hi = 0;
    }
    SDL_UnlockTexture(texture);
    shape.read = true;
    return shape;
}

// Null means the texture could not be read, an empty list that nothing shows. The pointer leads
// into the cache, so it must not be kept past EndFrame.
const std::vector<Piece>* ColumnCover::Visible(SDL_Texture* texture, int width, int height, int offset) {
    Shape& shape = ShapeOf(texture, width, height);
    if (!shape.read) return nullptr;
    auto [it, fresh] = shape.byOffset.try_emplace(offset);
    if (fresh) it->second = VisiblePieces(shape.rows, offset);
    return &it->second;
}

void ColumnCover::EndFrame() {
    ++frame_;
    for (auto it = shapes_.begin(); it != shapes_.end();) {
        // erase returns the next entry, so the loop goes on without touching the removed one.
        it = frame_ - it->second.lastUsed > kKeepFrames ? shapes_.erase(it) : std::next(it);
    }
}

}  // namespace ac::sdl
