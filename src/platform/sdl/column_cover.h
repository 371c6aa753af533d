#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace ac::sdl {

// A piece of a sprite, in its texture's pixels.
struct Piece {
    int x, y, w, h;
};

// What of a sprite shows under the same sprite drawn opaque a few rows
// above or below it, later in the frame: a lane crowded with arrows stacks
// dozens of one image a few pixels apart, and each arrow shows little more
// than a band along one edge. Texels of alpha 255 drawn in an opaque tint
// replace what is below them, so the rows (or the middle of rows) of the
// first that lie under those of the second are left out; what is left is cut
// into a few pieces of whole rows.
//
// Textures are read through SDL_LockTexture (they must lend their texels,
// see LockLendsTexels) and must not change afterwards. What is read of one is
// kept while it is drawn, marked on the texture itself (its user data), so
// that another texture made later at the same address is read anew.
class ColumnCover {
public:
    // A row of a sprite: the columns with any alpha [lo, hi) (empty: none),
    // and its longest run of alpha 255 [opaqueLo, opaqueHi).
    struct Row {
        int lo = 0, hi = 0, opaqueLo = 0, opaqueHi = 0;
    };
    // The pieces of a sprite of `rows` that may show under the same rows
    // drawn opaque `offset` rows lower, cut into bands of `bandRows` rows.
    static std::vector<Piece> VisiblePieces(const std::vector<Row>& rows, int offset, int bandRows = kBandRows);

    // The pieces of `texture` (width x height) that may show when the same
    // texels are drawn opaque `offset` rows lower (higher when negative) over
    // it; nullptr when that cannot be told (then all of it is drawn). An
    // empty list: nothing of it shows.
    const std::vector<Piece>* Visible(SDL_Texture* texture, int width, int height, int offset);
    // Call once per frame, after drawing.
    void EndFrame();

    // Rows are cut into pieces of at most this many rows.
    static constexpr int kBandRows = 4;
    // What is read of a texture not drawn for this many frames is dropped.
    static constexpr std::uint64_t kKeepFrames = 120;

private:
    struct Shape {
        std::uint64_t lastUsed = 0;
        int width = 0, height = 0;
        bool read = false;  // false: its texels could not be read
        std::vector<Row> rows;
        std::unordered_map<int, std::vector<Piece>> byOffset;
    };
    Shape& ShapeOf(SDL_Texture* texture, int width, int height);

    std::unordered_map<SDL_Texture*, Shape> shapes_;  // nodes keep their address
    std::uint64_t frame_ = 1;
};

}  // namespace ac::sdl
